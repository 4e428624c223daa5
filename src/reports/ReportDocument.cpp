#include "reports/ReportDocument.h"

#include "db/AppError.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>

namespace savu {

namespace {

    QPageLayout layoutFromHtml(const QString& html)
    {
        QPageSize size(QPageSize::A4);
        auto orientation = QPageLayout::Portrait;
        static const QRegularExpression meta(
            QStringLiteral(R"re(<meta\s+name\s*=\s*"sayfa"\s+content\s*=\s*"([^"]*)")re"),
            QRegularExpression::CaseInsensitiveOption);
        const auto m = meta.match(html);
        if (m.hasMatch()) {
            const QString c = m.captured(1).toLower();
            if (c.contains(QLatin1String("a3")))
                size = QPageSize(QPageSize::A3);
            else if (c.contains(QLatin1String("a5")))
                size = QPageSize(QPageSize::A5);
            if (c.contains(QLatin1String("yatay")))
                orientation = QPageLayout::Landscape;
        }
        return QPageLayout(size, orientation, QMarginsF(12, 12, 12, 10), QPageLayout::Millimeter);
    }

    QFont reportFont()
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(8.5);
        return f;
    }

} // namespace

ReportDocument::ReportDocument(QString html)
    : m_html(std::move(html))
    , m_layout(layoutFromHtml(m_html))
{
}

int ReportDocument::paint(QPagedPaintDevice& device) const
{
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&device);
    doc.setDefaultFont(reportFont());
    doc.setDocumentMargin(0);
    doc.setHtml(m_html);

    const QRectF area = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const QFont footerFont = reportFont();
    const qreal footer = QFontMetricsF(footerFont, &device).height() * 2;
    const QSizeF page(area.width(), area.height() - footer);
    doc.setPageSize(page);
    const int pages = doc.pageCount();

    QPainter p(&device);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            device.newPage();
        p.save();
        p.translate(0, -i * page.height());
        doc.drawContents(&p, QRectF(0, i * page.height(), page.width(), page.height()));
        p.restore();
        p.setFont(footerFont);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, page.height(), page.width(), footer), Qt::AlignHCenter | Qt::AlignBottom,
            QStringLiteral("Sayfa %1 / %2").arg(i + 1).arg(pages));
    }
    return pages;
}

int ReportDocument::print(QPagedPaintDevice& device) const
{
    device.setPageLayout(m_layout);
    return paint(device);
}

int ReportDocument::pageCount() const
{
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    return print(writer);
}

void ReportDocument::writePdf(const QString& path, const QString& title) const
{
    QPdfWriter writer(path);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Savu Nakliyat"));
    print(writer);
    QFile f(path);
    if (!f.exists() || f.size() == 0)
        throw AppError(QStringLiteral("PDF dosyası yazılamadı:\n%1").arg(QDir::toNativeSeparators(path)));
}

} // namespace savu
