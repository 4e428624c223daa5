#include "reports/ReportDocument.h"

#include "db/AppError.h"
#include "db/PrivateFiles.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <optional>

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

    // A piece of the document that a page break must not cut: a line of text
    // outside tables, or a table row. A table's header rows stay with the row
    // after them and are repeated above the rest of the table on later pages.
    struct Atom {
        qreal top = 0;
        qreal bottom = 0;
        int table = -1; // index into the header bands, when the table has a header
        bool keepWithNext = false;
        bool isHeader = false;
        bool breakBefore = false; // "page-break-before: always" (or after, on the one before)
    };

    bool breaksBefore(const QTextFormat& f)
    {
        return f.intProperty(QTextFormat::PageBreakPolicy) & QTextFormat::PageBreak_AlwaysBefore;
    }

    bool breaksAfter(const QTextFormat& f)
    {
        return f.intProperty(QTextFormat::PageBreakPolicy) & QTextFormat::PageBreak_AlwaysAfter;
    }

    struct HeaderBand {
        qreal top = 0;
        qreal bottom = 0;
    };

    void collectTable(const QTextDocument& doc, QTextTable* t, QList<Atom>& atoms, QList<HeaderBand>& headers)
    {
        QAbstractTextDocumentLayout* layout = doc.documentLayout();
        const QRectF frame = layout->frameBoundingRect(t);
        const int rows = t->rows();
        if (rows == 0)
            return;
        QList<qreal> top(rows, frame.bottom()), bottom(rows, frame.top());
        // Every question about a cell (its row, its place) is a search of the
        // whole document, so each cell is asked as little as possible: a cell
        // spanning several rows or columns is recognised by being the one met
        // just before, and a cell of one paragraph is placed by one look-up.
        QList<std::optional<QTextTableCell>> above(t->columns());
        for (int r = 0; r < rows; ++r) {
            std::optional<QTextTableCell> left;
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                const bool seen = (left && *left == cell) || (above[c] && *above[c] == cell);
                left = above[c] = cell;
                if (!cell.isValid() || seen)
                    continue;
                const QTextBlock first = doc.findBlock(cell.firstPosition());
                const QTextBlock last = doc.findBlock(cell.lastPosition());
                const QRectF firstRect = layout->blockBoundingRect(first);
                top[r] = qMin(top[r], firstRect.top());
                bottom[r]
                    = qMax(bottom[r], last == first ? firstRect.bottom() : layout->blockBoundingRect(last).bottom());
            }
        }
        // Cut half-way between the text of two rows: in the cell padding and border.
        QList<qreal> edge(rows + 1);
        edge[0] = frame.top();
        edge[rows] = frame.bottom();
        for (int r = 1; r < rows; ++r)
            edge[r] = (bottom[r - 1] + top[r]) / 2;

        const int first = int(atoms.size());
        const int headerRows = qBound(0, t->format().headerRowCount(), rows);
        int index = -1;
        if (headerRows > 0 && headerRows < rows) {
            index = int(headers.size());
            headers << HeaderBand { edge[0], edge[headerRows] };
            atoms << Atom { edge[0], edge[headerRows], index, true, true };
        }
        for (int r = headerRows; r < rows; ++r)
            atoms << Atom { edge[r], edge[r + 1], index, false, false };
        atoms[first].breakBefore = breaksBefore(t->format());
    }

    void collect(const QTextDocument& doc, QList<Atom>& atoms, QList<HeaderBand>& headers)
    {
        QAbstractTextDocumentLayout* layout = doc.documentLayout();
        bool breakNext = false;
        for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
            const int first = int(atoms.size());
            QTextFormat format;
            if (QTextFrame* f = it.currentFrame()) {
                format = f->frameFormat();
                if (auto* t = qobject_cast<QTextTable*>(f)) {
                    collectTable(doc, t, atoms, headers);
                } else {
                    const QRectF r = layout->frameBoundingRect(f);
                    atoms << Atom { r.top(), r.bottom() };
                }
            } else {
                const QTextBlock b = it.currentBlock();
                format = b.blockFormat();
                const QRectF r = layout->blockBoundingRect(b);
                const QTextLayout* tl = b.layout();
                if (!tl || tl->lineCount() == 0)
                    atoms << Atom { r.top(), r.bottom() };
                for (int i = 0; tl && i < tl->lineCount(); ++i) {
                    const QRectF line = tl->lineAt(i).rect();
                    atoms << Atom { r.top() + line.top(), r.top() + line.bottom() };
                }
            }
            if (atoms.size() > first) {
                atoms[first].breakBefore = atoms[first].breakBefore || breaksBefore(format) || breakNext;
                breakNext = false;
            }
            breakNext = breakNext || breaksAfter(format);
        }
    }

    QFont reportFont()
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(8.5);
        return f;
    }

    qreal footerHeight(QPaintDevice& device)
    {
        return QFontMetricsF(reportFont(), &device).height() * 2;
    }

    bool hasOwnCellBorders(QTextTable* t)
    {
        static const QTextFormat::Property styles[]
            = { QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellBottomBorderStyle,
                  QTextFormat::TableCellLeftBorderStyle, QTextFormat::TableCellRightBorderStyle };
        for (int r = 0; r < t->rows(); ++r)
            for (int c = 0; c < t->columns(); ++c) {
                const QTextFormat f = t->cellAt(r, c).format();
                for (const auto s : styles)
                    if (f.hasProperty(s))
                        return true;
            }
        return false;
    }

    // Tables longer than this draw their one-line grid without Qt's border
    // collapsing (below); shorter ones, such as a voucher's legs, are cheap
    // either way and keep Qt's own drawing to the pixel.
    constexpr int exactGridRows = 100;

    // The report templates draw their grid the usual HTML way: border="1",
    // cellspacing="0" and "border-collapse: collapse". Qt works out each edge
    // of a collapsed cell from its neighbours, and every neighbour is found by
    // a search through the whole document, at layout and again at painting:
    // a few milliseconds per row, more the longer the report, and most of the
    // time of a long one. Half the border on the table and half on each cell,
    // uncollapsed and in the one colour the collapsed grid uses (the lit side
    // of Qt's default raised edge), draws the same grid with plain per-cell
    // borders. The text has about a pixel less room across the table (a
    // heading that only just fitted may wrap) and rows are a fraction of a
    // pixel shorter (a long report may fit a row more on a page). Tables with
    // their own cell borders or another border look keep Qt's drawing.
    void simplifyGrids(QTextFrame& frame)
    {
        for (QTextFrame* child : frame.childFrames()) {
            auto* t = qobject_cast<QTextTable*>(child);
            QTextTableFormat f = t ? t->format() : QTextTableFormat();
            if (t && t->rows() > exactGridRows && f.borderCollapse() && f.border() <= 1
                && f.borderStyle() == QTextFrameFormat::BorderStyle_Outset && !hasOwnCellBorders(t)) {
                f.setBorderCollapse(false);
                f.setBorder(f.border() / 2);
                f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                f.setBorderBrush(f.borderBrush().color().lighter());
                t->setFormat(f);
            }
            simplifyGrids(*child);
        }
    }

} // namespace

QList<ReportPage> ReportDocument::paginate(const QTextDocument& doc, qreal pageHeight)
{
    QList<Atom> atoms;
    QList<HeaderBand> headers;
    collect(doc, atoms, headers);
    const qreal end = doc.size().height();

    QList<ReportPage> pages;
    ReportPage page { 0, 0, 0, 0 };
    auto headerHeight = [&] { return page.headerBottom - page.headerTop; };
    for (int i = 0; i < atoms.size(); ++i) {
        const Atom& a = atoms[i];
        qreal bottom = a.bottom;
        for (int j = i; j + 1 < atoms.size() && atoms[j].keepWithNext; ++j)
            bottom = atoms[j + 1].bottom;
        if ((a.breakBefore || bottom - page.top + headerHeight() > pageHeight) && a.top > page.top) {
            page.bottom = a.top;
            pages << page;
            page = ReportPage { a.top, 0, 0, 0 };
            if (a.table >= 0 && !a.isHeader)
                page.headerTop = headers[a.table].top, page.headerBottom = headers[a.table].bottom;
        }
        // Taller than a page on its own: it has to be cut somewhere.
        while (a.bottom - page.top + headerHeight() > pageHeight) {
            const qreal room = qMax(pageHeight - headerHeight(), pageHeight / 4);
            page.bottom = page.top + room;
            pages << page;
            page.top = page.bottom;
        }
    }
    page.bottom = qMax(end, page.top);
    if (pages.isEmpty() || page.bottom > page.top + 0.5)
        pages << page;
    return pages;
}

ReportDocument::ReportDocument(QString html)
    : m_html(std::move(html))
    , m_layout(layoutFromHtml(m_html))
{
}

std::unique_ptr<QTextDocument> ReportDocument::parse() const
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(reportFont());
    doc->setDocumentMargin(0);
    // With Qt's default wrapping a table column's least width is one letter,
    // so a narrow column cut a title as "KARADENİ/Z" and an amount as
    // "123.456,/78". Breaking only where a line may break makes the longest
    // word (a whole amount) the least width of its column (see layOut for
    // the table too wide for that).
    QTextOption wrap = doc->defaultTextOption();
    wrap.setWrapMode(QTextOption::WordWrap);
    doc->setDefaultTextOption(wrap);
    // Read before the document has a layout: with one attached, setHtml()
    // lays the whole text out at no width, and that work is thrown away.
    doc->setHtml(m_html);
    simplifyGrids(*doc->rootFrame());
    return doc;
}

void ReportDocument::layOut(QTextDocument& doc, QPagedPaintDevice& device)
{
    // A new layout lays the whole text out at once, at screen resolution,
    // unless the page is empty: attach the device first, then set the width,
    // so the text is laid out once, with the device's metrics.
    doc.setPageSize(QSizeF(0, 0));
    doc.documentLayout()->setPaintDevice(&device);
    const qreal width = device.pageLayout().paintRectPixels(device.logicalDpiX()).width();
    doc.setTextWidth(width);
    // Lays out now rather than during the first page's painting. A table
    // whose whole words cannot fit across the page would run off its edge:
    // there, breaking inside words is the lesser harm.
    if (doc.size().width() > width + 1 && doc.defaultTextOption().wrapMode() == QTextOption::WordWrap) {
        QTextOption wrap = doc.defaultTextOption();
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        doc.setDefaultTextOption(wrap);
        doc.size();
    }
}

qreal ReportDocument::bodyHeight(QPagedPaintDevice& device)
{
    return device.pageLayout().paintRectPixels(device.logicalDpiX()).height() - footerHeight(device);
}

void ReportDocument::paintPages(QPagedPaintDevice& device, QTextDocument& doc, const QList<ReportPage>& pages)
{
    const qreal width = doc.textWidth();
    const qreal height = bodyHeight(device);
    const qreal footer = footerHeight(device);
    const QFont footerFont = reportFont();
    QPainter p(&device);
    for (int i = 0; i < pages.size(); ++i) {
        const ReportPage& page = pages[i];
        if (i > 0)
            device.newPage();
        qreal y = 0;
        if (page.headerBottom > page.headerTop) {
            p.save();
            p.translate(0, -page.headerTop);
            doc.drawContents(&p, QRectF(0, page.headerTop, width, page.headerBottom - page.headerTop));
            p.restore();
            y = page.headerBottom - page.headerTop;
        }
        p.save();
        p.translate(0, y - page.top);
        doc.drawContents(&p, QRectF(0, page.top, width, page.bottom - page.top));
        p.restore();
        p.setFont(footerFont);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, height, width, footer), Qt::AlignHCenter | Qt::AlignBottom,
            QStringLiteral("Sayfa %1 / %2").arg(i + 1).arg(pages.size()));
    }
}

int ReportDocument::paint(QPagedPaintDevice& device) const
{
    const std::unique_ptr<QTextDocument> doc = parse();
    layOut(*doc, device);
    const QList<ReportPage> pages = paginate(*doc, bodyHeight(device));
    paintPages(device, *doc, pages);
    return int(pages.size());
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
    const QString shown = QDir::toNativeSeparators(path);
    // Tried before anything is laid out: a target that cannot be written
    // fails at once.
    {
        QSaveFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw AppError(QStringLiteral("PDF dosyası yazılamadı:\n%1").arg(shown), probe.errorString());
        probe.cancelWriting();
    }
    // Laid out in memory, then written whole: the PDF writer does not look
    // at what its device accepted, so a disk that fills up under it would
    // leave a cut-off file.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Savu Nakliyat"));
        print(writer);
    }
    const QString problem = PrivateFiles::writeWhole(path, buffer.data());
    if (!problem.isEmpty())
        throw AppError(QStringLiteral("PDF dosyası yazılamadı:\n%1").arg(shown), problem);
}

} // namespace savu
