/*
 * Builds the manual window: back, forward, contents and close buttons over a QTextBrowser. Back
 * and forward follow the browser's history signals. The title follows each page's document title.
 * showPage turns a folder and a "page.html#part" into a local URL, loads the folder's style sheet
 * when the folder changes, and scrolls to the anchor.
 */
#include "ui/KilavuzPenceresi.h"

#include "ui/Manual.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace savu {

KilavuzPenceresi::KilavuzPenceresi(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(Manual::WindowName);
    setWindowTitle(QStringLiteral("Kullanım Kılavuzu"));

    auto* buttons = new QHBoxLayout;
    // setAutoDefault(false) keeps Enter from pressing a button while reading.
    auto button = [this, buttons](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* back = button("Geri", QStringLiteral("◀ Geri"));
    QPushButton* forward = button("Ileri", QStringLiteral("İleri ▶"));
    QPushButton* contents = button("Icindekiler", QStringLiteral("İçindekiler"));
    buttons->addStretch();
    QPushButton* close = button("Kapat", QStringLiteral("Kapat"));

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("Metin"));
    // Addresses outside the manual (the maker's site) go to the system's
    // browser; the manual's own pages stay here.
    m_browser->setOpenExternalLinks(true);

    // Both start disabled until the browser reports history to go back or forward to.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    // Contents opens the index page of the folder last passed to showPage.
    connect(contents, &QPushButton::clicked, this, [this] { showPage(m_folder, Manual::IndexPage); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        const QString manual = QStringLiteral("Kullanım Kılavuzu");
        // An empty title gives just "Kullanım Kılavuzu", and a title that already contains it is
        // used as is. Any other title, say "Faturalar", becomes "Kullanım Kılavuzu — Faturalar".
        if (title.isEmpty() || title.contains(manual))
            setWindowTitle(title.isEmpty() ? manual : title);
        else
            setWindowTitle(manual + QStringLiteral(" — ") + title);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
    // Wide enough for the pictures of the widest windows.
    resize(1100, 760);
}

void KilavuzPenceresi::showPage(const QString& folder, const QString& page)
{
    // The sheet is read only when the folder changes; if the file cannot be opened, the previous
    // default sheet stays.
    if (folder != m_folder) {
        // The pages link their style sheet for a web browser; Qt's browser
        // does not follow such a link, so it gets the sheet as the default.
        QFile css(QDir(folder).filePath(QStringLiteral("kilavuz.css")));
        if (css.open(QIODevice::ReadOnly))
            m_browser->document()->setDefaultStyleSheet(QString::fromUtf8(css.readAll()));
    }
    m_folder = folder;
    // For "page.html#part", the file is page.html and the fragment is "part"; with no '#', the
    // whole string is the file.
    const qsizetype hash = page.indexOf(QLatin1Char('#'));
    QUrl url = QUrl::fromLocalFile(QDir(folder).filePath(hash < 0 ? page : page.left(hash)));
    if (hash >= 0)
        url.setFragment(page.mid(hash + 1));
    // Asking for the page already shown reloads it instead of setting the same source again.
    if (m_browser->source() == url)
        m_browser->reload();
    else
        m_browser->setSource(url);
    // The anchor is scrolled to explicitly, so it is reached after a reload as well as after a new
    // source.
    if (url.hasFragment())
        m_browser->scrollToAnchor(url.fragment());
}

void KilavuzPenceresi::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window instead of reaching QWidget.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace savu
