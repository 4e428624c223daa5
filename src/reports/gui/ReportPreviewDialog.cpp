/*
 * Builds the modal report preview: a toolbar whose actions drive a ReportPageView, over pages laid
 * out on a high-resolution printer, only the beginning of them at first. When the view reports a
 * painted page and the layout is incomplete, a zero-delay timer queues layOutRest. That method
 * runs ReportPages::layOutRest with a progress callback that, about every 50 ms, updates the
 * percentage, tells the view that pages were added, refreshes the page label and processes pending
 * events. m_layingOut prevents a second layout from starting, m_toLast holds a last-page request
 * until every page is laid out, and m_closed (set in done, cleared in showEvent) makes the
 * callback stop.
 */
#include "reports/gui/ReportPreviewDialog.h"

#include "reports/gui/ReportPageView.h"
#include "ui/Messages.h"
#include "ui/WindowKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace savu {

// m_document is initialised from m_report after the move, which works only because m_report is
// declared before m_document.
ReportPreviewDialog::ReportPreviewDialog(Report report, QWidget* parent)
    : QDialog(parent)
    , m_report(std::move(report))
    , m_document(m_report.document())
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(m_report.info().title.isEmpty() ? QStringLiteral("Önizleme")
                                                   : m_report.info().title + QStringLiteral(" - Önizleme"));
    setModal(true);
    resize(1000, 760);
    // The printer gets the document's page layout before ReportPages lays out on it, so the
    // preview's pages match the printed ones.
    m_printer->setPageLayout(m_document.pageLayout());
    m_printer->setDocName(m_report.info().title);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each toolbar action is connected to its slot and given an object name; a shortcut is set
    // only when one is passed.
    auto add = [&](const QString& name, const QString& text, auto slot, const QKeySequence& key = {}) {
        QAction* a = bar->addAction(text, this, slot);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    add(QStringLiteral("previousPage"), QStringLiteral("< Önceki"), &ReportPreviewDialog::previousPage,
        QKeySequence(Qt::Key_PageUp));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_pageLabel->setMinimumWidth(80);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_pageLabel);
    add(QStringLiteral("nextPage"), QStringLiteral("Sonraki >"), &ReportPreviewDialog::nextPage,
        QKeySequence(Qt::Key_PageDown));
    // Home and End as in any list; not buttons of their own.
    auto key = [&](const QString& name, auto slot, Qt::Key k) {
        // These actions are added to the dialog rather than the toolbar, so their shortcuts work
        // even though they have no button.
        auto* a = new QAction(this);
        a->setObjectName(name);
        a->setShortcut(QKeySequence(k));
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
    };
    key(QStringLiteral("firstPage"), &ReportPreviewDialog::firstPage, Qt::Key_Home);
    key(QStringLiteral("lastPage"), &ReportPreviewDialog::lastPage, Qt::Key_End);
    bar->addSeparator();
    add(QStringLiteral("zoomOut"), QStringLiteral("Küçült"), &ReportPreviewDialog::zoomOut, QKeySequence::ZoomOut);
    add(QStringLiteral("zoomIn"), QStringLiteral("Büyüt"), &ReportPreviewDialog::zoomIn, QKeySequence::ZoomIn);
    add(QStringLiteral("fitWidth"), QStringLiteral("Sayfa Genişliği"), &ReportPreviewDialog::fitToWidth);
    bar->addSeparator();
    add(QStringLiteral("print"), QStringLiteral("Yazdır"), &ReportPreviewDialog::print, QKeySequence::Print);
    // An empty name from askFile means the file dialog was cancelled, and nothing is written.
    add(QStringLiteral("exportPdf"), QStringLiteral("PDF"), [this] {
        const QString f = askFile(QStringLiteral("PDF dosyası (*.pdf)"), QStringLiteral(".pdf"));
        if (!f.isEmpty())
            exportPdf(f);
    });
    add(QStringLiteral("exportXlsx"), QStringLiteral("Excel"), [this] {
        const QString f = askFile(QStringLiteral("Excel dosyası (*.xlsx)"), QStringLiteral(".xlsx"));
        if (!f.isEmpty())
            exportXlsx(f);
    });
    add(QStringLiteral("exportCsv"), QStringLiteral("CSV"), [this] {
        const QString f = askFile(QStringLiteral("CSV dosyası (*.csv)"), QStringLiteral(".csv"));
        if (!f.isEmpty())
            exportCsv(f);
    });
    bar->addSeparator();
    add(QStringLiteral("close"), QStringLiteral("Kapat"), &QDialog::reject);
    // Every command by Alt and a letter (the export too), Escape closes,
    // the foot line names the keys: the program's one convention.
    WindowKeys::of(this);

    // Laid out on the printer, for the printer's text metrics; the view
    // scales the printer's pixels down to the screen.
    // The first pages only: a long report's rest is laid out once its
    // first page is on the screen.
    m_pages = std::make_shared<ReportPages>(m_document, *m_printer, ReportPages::Extent::Beginning);
    m_preview = new ReportPageView(this);
    m_preview->setObjectName(QStringLiteral("previewWidget"));
    // The view receives the printer's layout and logical DPI so that it can scale printer pixels
    // down to screen size.
    m_preview->setPages(m_pages.get(), m_printer->pageLayout(), m_printer->logicalDpiX());
    connect(m_preview, &ReportPageView::currentPageChanged, this, &ReportPreviewDialog::updatePageLabel);
    // The zero-delay timer runs the layout after this paint has returned, not inside it; a paint
    // while a layout is already running queues nothing.
    connect(m_preview, &ReportPageView::pagePainted, this, [this] {
        if (!m_pages->isComplete() && !m_layingOut)
            QTimer::singleShot(0, this, &ReportPreviewDialog::layOutRest);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_preview, 1);

    // Called last, once the view has been placed in the layout.
    m_preview->fitToWidth();
    updatePageLabel();
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

int ReportPreviewDialog::pageCount() const
{
    return m_preview->pageCount();
}

bool ReportPreviewDialog::isComplete() const
{
    return m_pages->isComplete();
}

void ReportPreviewDialog::layOutRest()
{
    // Returns at once on re-entry, for example when lastPage is called from a key handled in
    // processEvents during a running layout.
    if (m_pages->isComplete() || m_layingOut)
        return;
    m_layingOut = true;
    // The local shared_ptr keeps the pages alive if the dialog is deleted during processEvents;
    // the QPointer shows whether the dialog still exists.
    const std::shared_ptr<ReportPages> pages = m_pages;
    const QPointer<ReportPreviewDialog> self(this);
    // Slices of about 50 ms, the user's keys and the painting between them.
    QElapsedTimer slice;
    slice.start();
    try {
        pages->layOutRest([&](qint64 done, qint64 all) {
            // Within a slice the callback returns true at once and touches nothing; otherwise, for
            // example, 300 of 1200 rows gives 25 percent, and qMax prevents a division by zero
            // when the total is 0.
            if (slice.elapsed() < 50)
                return true;
            m_percent = int(done * 100 / qMax<qint64>(all, 1));
            m_preview->pagesAdded();
            updatePageLabel();
            QCoreApplication::processEvents();
            slice.restart();
            // Returning false stops the layout when the dialog has been deleted or closed.
            return self && !m_closed;
        });
    } catch (const AppError& e) {
        // Members and message boxes are used only when the dialog still exists.
        if (self) {
            m_layingOut = false;
            Messages::error(this, e);
        }
        return;
    }
    // The dialog may have been deleted inside processEvents, so none of its members may be
    // touched.
    if (!self)
        return;
    m_layingOut = false;
    m_preview->pagesAdded();
    // Completes a last-page request made while the layout was running.
    if (pages->isComplete() && m_toLast) {
        m_toLast = false;
        setCurrentPage(pageCount());
    }
    updatePageLabel();
}

int ReportPreviewDialog::currentPage() const
{
    return m_preview->currentPage();
}

void ReportPreviewDialog::setCurrentPage(int page)
{
    m_preview->setCurrentPage(page);
}

qreal ReportPreviewDialog::zoomFactor() const
{
    return m_preview->zoomFactor();
}

void ReportPreviewDialog::updatePageLabel()
{
    // When complete, the label reads "3 / 12"; otherwise the total is an ellipsis, followed by a
    // note that names a pending last-page request and, once it is above 0, the percentage.
    if (m_pages->isComplete())
        m_pageLabel->setText(QStringLiteral("%1 / %2").arg(m_preview->currentPage()).arg(m_preview->pageCount()));
    else
        m_pageLabel->setText(QStringLiteral("%1 / … (%2hesaplanıyor%3)")
                                 .arg(m_preview->currentPage())
                                 .arg(m_toLast ? QStringLiteral("son sayfa ") : QString())
                                 .arg(m_percent > 0 ? QStringLiteral(" %") + QString::number(m_percent) : QString()));
}

void ReportPreviewDialog::nextPage()
{
    // While the layout is incomplete, pageCount is only the number of pages laid out so far, so
    // this cannot move past them.
    setCurrentPage(qMin(currentPage() + 1, pageCount()));
}

void ReportPreviewDialog::previousPage()
{
    setCurrentPage(qMax(currentPage() - 1, 1));
}

void ReportPreviewDialog::done(int result)
{
    // The pages being laid out stop at the next slice.
    m_closed = true;
    // Setting the flag before closing lets the running layout's next callback see it.
    QDialog::done(result);
}

void ReportPreviewDialog::showEvent(QShowEvent* event)
{
    // Cleared so that a dialog shown again after being closed can lay out its pages again.
    m_closed = false;
    QDialog::showEvent(event);
}

void ReportPreviewDialog::firstPage()
{
    // Cancels a pending last-page request, so that finishing the layout does not move away from
    // page 1.
    m_toLast = false;
    setCurrentPage(1);
    updatePageLabel();
}

void ReportPreviewDialog::lastPage()
{
    if (m_pages->isComplete()) {
        setCurrentPage(pageCount());
        return;
    }
    // If a layout is already running, layOutRest returns at once, and the running loop honours
    // m_toLast when it finishes.
    m_toLast = true;
    updatePageLabel();
    layOutRest();
}

void ReportPreviewDialog::zoomIn()
{
    m_preview->zoomIn();
}

void ReportPreviewDialog::zoomOut()
{
    m_preview->zoomOut();
}

void ReportPreviewDialog::fitToWidth()
{
    m_preview->fitToWidth();
}

void ReportPreviewDialog::print()
{
    // A separate printer, so the choices made in the print dialog leave m_printer, which the
    // preview's pages were laid out on, unchanged.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_document.pageLayout());
    printer.setDocName(m_report.info().title);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Yazdır"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_document.paint(printer);
}

QString ReportPreviewDialog::askFile(const QString& filter, const QString& suffix)
{
    // Suggests a file in the user's documents folder named after the template, with the given
    // suffix.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString name = m_report.reportTemplate().name();
    QString f = QFileDialog::getSaveFileName(
        this, QStringLiteral("Dışa Aktar"), QDir(folder).filePath(name + suffix), filter);
    // The suffix is added when the user typed a name without it; the case-insensitive check keeps
    // "A.PDF" as it is.
    if (!f.isEmpty() && !f.endsWith(suffix, Qt::CaseInsensitive))
        f += suffix;
    return f;
}

bool ReportPreviewDialog::exportPdf(const QString& path)
{
    // Each export shows an AppError to the user and returns false instead of letting it propagate.
    try {
        m_document.writePdf(path, m_report.info().title);
        return true;
    } catch (const AppError& e) {
        Messages::error(this, e);
        return false;
    }
}

bool ReportPreviewDialog::exportXlsx(const QString& path)
{
    try {
        m_report.writeXlsx(path);
        return true;
    } catch (const AppError& e) {
        Messages::error(this, e);
        return false;
    }
}

bool ReportPreviewDialog::exportCsv(const QString& path)
{
    try {
        m_report.writeCsv(path);
        return true;
    } catch (const AppError& e) {
        Messages::error(this, e);
        return false;
    }
}

} // namespace savu
