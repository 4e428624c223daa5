/*
 * Builds a dialog with three panes side by side: the placeholders the report's data offers, a
 * plain-text editor holding the template source, and a print preview of the report rendered
 * through that source. Typing restarts a single-shot timer, and when it fires refreshPreview
 * renders a copy of the report with the edited source into m_document, which the preview paints
 * from; a template or render error is shown above the preview instead. save checks the source,
 * writes it to the template's path and only then adopts it into m_report. Unsaved work is tracked
 * by the editor document's modified flag, which reject consults before closing.
 */
#include "reports/gui/ReportDesignerWindow.h"

#include "ui/Messages.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace savu {

namespace {

    // Gives the caption shown beside a placeholder in the field list: fixed placeholders come from
    // the table, the rest are looked up among the data's fields, and an empty string means no
    // caption is known.
    QString describe(const ReportDataset& ds, const QString& placeholder)
    {
        static const QHash<QString, QString> meta {
            { QStringLiteral("{{baslik}}"), QStringLiteral("Rapor başlığı") },
            { QStringLiteral("{{firma}}"), QStringLiteral("Firma adı") },
            { QStringLiteral("{{yazdirmaTarihi}}"), QStringLiteral("Yazdırma tarihi") },
            { QStringLiteral("{{yazdirmaSaati}}"), QStringLiteral("Yazdırma saati") },
            { QStringLiteral("{{satirSayisi}}"), QStringLiteral("Satır sayısı") },
            { QStringLiteral("{{#satirlar}}"), QStringLiteral("Satırların başı") },
            { QStringLiteral("{{/satirlar}}"), QStringLiteral("Satırların sonu") },
            { QStringLiteral("{{sira}}"), QStringLiteral("Satır numarası") },
        };
        if (meta.contains(placeholder))
            return meta.value(placeholder);
        // Strips two braces from each end, so "{{toplam.x}}" becomes "toplam.x"; dropping the
        // 7-character "toplam." prefix then leaves "x" with total set.
        QString name = placeholder.mid(2, placeholder.size() - 4);
        const bool total = name.startsWith(QLatin1String("toplam."));
        if (total)
            name = name.mid(7);
        // Header fields are tried first and only for plain names, so a header field shadows a row
        // field of the same name, while a total always refers to a row field.
        for (const ReportField& f : ds.headerFields())
            if (!total && f.name == name)
                return f.caption;
        if (const ReportField* f = ds.field(name))
            return total ? QStringLiteral("Toplam ") + f->caption : f->caption;
        return QString();
    }

} // namespace

// The dialog owns the printer through m_printer and lends it to the preview widget, which paints
// into it.
ReportDesignerWindow::ReportDesignerWindow(Report report, QWidget* parent)
    : QDialog(parent)
    , m_report(std::move(report))
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(QStringLiteral("Rapor Dizaynı - ") + m_report.info().title + QStringLiteral(" (")
        + QDir::toNativeSeparators(m_report.reportTemplate().path()) + QStringLiteral(")"));
    resize(1280, 800);

    m_fields = new QListWidget(this);
    m_fields->setObjectName(QStringLiteral("fieldList"));
    m_fields->setToolTip(QStringLiteral("Çift tıklanan alan, yazı imlecinin yerine eklenir."));
    // Each item shows the placeholder with its caption when there is one, but keeps the bare
    // placeholder under Qt::UserRole, and that is what gets inserted.
    for (const QString& p : ReportRenderer::placeholders(m_report.data())) {
        const QString d = describe(m_report.data(), p);
        auto* item = new QListWidgetItem(d.isEmpty() ? p : p + QStringLiteral("  ") + d, m_fields);
        item->setData(Qt::UserRole, p);
    }
    connect(m_fields, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem* item) { insertField(item->data(Qt::UserRole).toString()); });

    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("templateSource"));
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setPlainText(m_report.reportTemplate().source());
    // Clearing the flag after loading means reject asks only about changes the user makes.
    m_editor->document()->setModified(false);

    // Gives the printer the page layout of a document built from an empty string, so the preview
    // has a paper size before the first render succeeds.
    m_printer->setPageLayout(ReportDocument(QString()).pageLayout());
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("livePreview"));
    // The preview always paints whatever m_document last held; refreshPreview replaces it only
    // when rendering succeeds.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
        [this](QPrinter* printer) { m_document.paint(*printer); });
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("templateError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_error->hide();

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_error);
    rightLayout->addWidget(m_preview, 1);

    auto* split = new QSplitter(this);
    split->addWidget(m_fields);
    split->addWidget(m_editor);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    split->setStretchFactor(2, 3);
    split->setSizes({ 240, 560, 480 });

    auto* buttons = new QDialogButtonBox(this);
    auto button = [&](const QString& name, const QString& text) {
        QPushButton* b = buttons->addButton(text, QDialogButtonBox::ActionRole);
        b->setObjectName(name);
        // Keeps these buttons from becoming the dialog's default, so Enter does not press one of
        // them.
        b->setAutoDefault(false);
        return b;
    };
    connect(button(QStringLiteral("insertButton"), QStringLiteral("Alan Ekle")), &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* item = m_fields->currentItem())
            insertField(item->data(Qt::UserRole).toString());
    });
    connect(button(QStringLiteral("previewButton"), QStringLiteral("Önizle")), &QPushButton::clicked, this,
        &ReportDesignerWindow::refreshPreview);
    connect(button(QStringLiteral("saveButton"), QStringLiteral("Kaydet")), &QPushButton::clicked, this,
        &ReportDesignerWindow::save);
    connect(button(QStringLiteral("restoreButton"), QStringLiteral("Varsayılana Dön")), &QPushButton::clicked, this,
        &ReportDesignerWindow::restoreDefault);
    connect(button(QStringLiteral("closeButton"), QStringLiteral("Kapat")), &QPushButton::clicked, this,
        &ReportDesignerWindow::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(buttons);

    // The preview follows the typing after a short pause, not on every key.
    m_timer = new QTimer(this);
    // Restarting on every textChanged means the refresh fires 700 ms after the last edit, not 700
    // ms after the first.
    m_timer->setSingleShot(true);
    m_timer->setInterval(700);
    connect(m_timer, &QTimer::timeout, this, &ReportDesignerWindow::refreshPreview);
    connect(m_editor, &QPlainTextEdit::textChanged, m_timer, qOverload<>(&QTimer::start));

    // One render at construction so the preview is filled before any typing.
    refreshPreview();
}

ReportDesignerWindow::~ReportDesignerWindow() = default;

QString ReportDesignerWindow::source() const
{
    return m_editor->toPlainText();
}

void ReportDesignerWindow::setSource(const QString& text)
{
    m_editor->setPlainText(text);
    // Text set from outside counts as an unsaved change, so isModified and reject treat it as one.
    m_editor->document()->setModified(true);
}

bool ReportDesignerWindow::isModified() const
{
    return m_editor->document()->isModified();
}

int ReportDesignerWindow::previewPageCount() const
{
    // While an error is shown the preview holds older pages, so zero is reported instead of their
    // count.
    return m_error->isHidden() ? m_preview->pageCount() : 0;
}

QString ReportDesignerWindow::previewError() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

void ReportDesignerWindow::insertField(const QString& placeholder)
{
    m_editor->insertPlainText(placeholder);
    m_editor->setFocus();
}

// Renders a copy of the report with the editor's source, so m_report keeps the last saved template
// until save adopts the new one.
void ReportDesignerWindow::refreshPreview()
{
    // Stops a pending typing-triggered refresh from running again right after this one.
    m_timer->stop();
    Report r = m_report;
    r.setTemplate(ReportTemplate(m_report.reportTemplate().name(), source(), m_report.reportTemplate().path()));
    // The template's own error is checked first; only a source without one is rendered, and an
    // AppError raised while rendering becomes the same message, its detail preferred over its
    // message.
    QString problem = r.reportTemplate().error();
    if (problem.isEmpty()) {
        try {
            m_document = r.document();
        } catch (const AppError& e) {
            problem = e.detail().isEmpty() ? e.message() : e.detail();
        }
    }
    if (!problem.isEmpty()) {
        m_error->setText(QStringLiteral("Şablon hatası: ") + problem);
        m_error->show();
        return; // the last good pages stay in view
    }
    m_error->hide();
    // The printer takes the rendered document's page layout before repainting, so a layout change
    // in the source shows in the preview.
    m_printer->setPageLayout(m_document.pageLayout());
    m_preview->updatePreview();
    m_preview->fitToWidth();
}

bool ReportDesignerWindow::save()
{
    const QString text = source();
    // Built without a path only to get the error text; a source with an error is still written if
    // the user agrees.
    const QString problem = ReportTemplate(m_report.reportTemplate().name(), text).error();
    if (!problem.isEmpty()
        && !Messages::ask(this, QStringLiteral("Şablonda hata var:\n%1\n\nYine de kaydedilsin mi?").arg(problem)))
        return false;
    try {
        // If the write throws, neither m_report nor the modified flag changes, so the edits still
        // count as unsaved.
        ReportTemplate::save(m_report.reportTemplate().path(), text);
    } catch (const AppError& e) {
        Messages::error(this, e);
        return false;
    }
    // Only after a successful write does m_report take the new source and the flag clear.
    m_report.setTemplate(ReportTemplate(m_report.reportTemplate().name(), text, m_report.reportTemplate().path()));
    m_editor->document()->setModified(false);
    return true;
}

void ReportDesignerWindow::restoreDefault()
{
    if (!Messages::ask(this, QStringLiteral("Şablon, programla gelen haline döndürülecek. Emin misiniz?")))
        return;
    // The shipped source replaces the editor text and is written at once; if saving is declined or
    // fails, the file stays as it was while the editor holds the shipped text.
    m_editor->setPlainText(ReportTemplate::defaultSource(m_report.reportTemplate().name()));
    if (save())
        refreshPreview();
}

void ReportDesignerWindow::reject()
{
    // Esc and the "Kapat" button both end here; with unsaved edits the user is asked, and
    // declining keeps the dialog open.
    if (isModified()
        && !Messages::ask(this, QStringLiteral("Yapılan değişiklikler kaydedilmedi. Çıkılsın mı?"), Messages::Uyari))
        return;
    QDialog::reject();
}

} // namespace savu
