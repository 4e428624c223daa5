#include "reports/ReportDocument.h"

#include "db/AppError.h"
#include "db/PrivateFiles.h"
#include "reports/RowBand.h"
#include "reports/StreamedRows.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <climits>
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

    // Where the rows of a table meet, half-way between the text of two rows
    // (in the cell padding and border); edge[r] is the top of row r, the last
    // one the table's bottom.
    QList<qreal> rowEdges(const QTextDocument& doc, QTextTable* t)
    {
        QAbstractTextDocumentLayout* layout = doc.documentLayout();
        const QRectF frame = layout->frameBoundingRect(t);
        const int rows = t->rows();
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
        QList<qreal> edge(rows + 1);
        edge[0] = frame.top();
        edge[rows] = frame.bottom();
        for (int r = 1; r < rows; ++r)
            edge[r] = (bottom[r - 1] + top[r]) / 2;
        return edge;
    }

    void collectTable(const QTextDocument& doc, QTextTable* t, QList<Atom>& atoms, QList<HeaderBand>& headers)
    {
        const int rows = t->rows();
        if (rows == 0)
            return;
        const QList<qreal> edge = rowEdges(doc, t);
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
    void simplifyGrids(QTextFrame& frame, const QTextTable* longTable = nullptr)
    {
        for (QTextFrame* child : frame.childFrames()) {
            auto* t = qobject_cast<QTextTable*>(child);
            QTextTableFormat f = t ? t->format() : QTextTableFormat();
            if (t && (t->rows() > exactGridRows || t == longTable) && f.borderCollapse() && f.border() <= 1
                && f.borderStyle() == QTextFrameFormat::BorderStyle_Outset && !hasOwnCellBorders(t)) {
                f.setBorderCollapse(false);
                f.setBorder(f.border() / 2);
                f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                f.setBorderBrush(f.borderBrush().color().lighter());
                t->setFormat(f);
            }
            simplifyGrids(*child, longTable);
        }
    }

    std::unique_ptr<QTextDocument> newDocument()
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
        return doc;
    }

    void tablesIn(QTextFrame* frame, QList<QTextTable*>& out)
    {
        for (QTextFrame* child : frame->childFrames()) {
            if (auto* t = qobject_cast<QTextTable*>(child))
                out << t;
            tablesIn(child, out);
        }
    }

    // The distinct cells of a table row, left to right.
    QList<QTextTableCell> rowCells(QTextTable* t, int row)
    {
        QList<QTextTableCell> cells;
        for (int c = 0; c < t->columns(); ++c) {
            const QTextTableCell cell = t->cellAt(row, c);
            if (cell.isValid() && cell.row() == row && cell.column() == c)
                cells << cell;
            else if (cell.isValid() && cell.column() == c)
                return {}; // spans rows: not a row of its own
        }
        return cells;
    }

    // Whether a line may break inside the text: at a blank, or after a
    // hyphen or a slash. Letters, digits and the marks of dates and amounts
    // ("01.03.2025", "1.234,56") keep together.
    bool mayBreak(const QString& text)
    {
        for (QChar c : text)
            if (c.isSpace() || c == QLatin1Char('-') || c == QLatin1Char('/') || c == QChar(0x00AD)
                || c == QChar(0x2010) || c == QChar(0x2013) || c == QChar(0x2014) || c == QLatin1Char('?')
                || c == QLatin1Char('!') || c == QLatin1Char('}') || c == QLatin1Char(')') || c == QLatin1Char(']')
                || c == QLatin1Char('%') || c == QLatin1Char('+') || c.category() == QChar::Punctuation_Open
                || c.unicode() > 0x2E7F)
                return true;
        return false;
    }

    // The least width a text needs on a line: its widest piece between two
    // places where a line may break.
    qreal leastWidth(const QString& text, const QFontMetricsF& m)
    {
        QTextBoundaryFinder f(QTextBoundaryFinder::Line, text);
        qreal widest = 0;
        qsizetype from = 0;
        for (qsizetype at = f.toNextBoundary(); at >= 0; at = f.toNextBoundary()) {
            widest = qMax(widest, m.horizontalAdvance(QStringView(text).mid(from, at - from).trimmed().toString()));
            from = at;
        }
        return widest;
    }

    // The width of an amount, a date or a number as the sum of its
    // characters' widths: shaping every one of them (most are met once in a
    // long report) was most of the time a long report took to measure. Only
    // for a font that sets these characters side by side unchanged, checked
    // pair by pair (no kerning between any two); other texts are shaped.
    class NumberWidths {
    public:
        explicit NumberWidths(const QFontMetricsF& m)
        {
            for (int i = 0; i < chars.size(); ++i)
                m_advance[i] = m.horizontalAdvance(QString(chars[i]));
            for (int i = 0; i < chars.size(); ++i)
                for (int j = 0; j < chars.size(); ++j)
                    if (m.horizontalAdvance(QString(chars[i]) + chars[j]) != m_advance[i] + m_advance[j])
                        return;
            m_usable = true;
        }

        // Nothing when the text has other characters.
        std::optional<qreal> width(const QString& text) const
        {
            if (!m_usable)
                return std::nullopt;
            qreal w = 0;
            for (const QChar c : text) {
                const qsizetype i = chars.indexOf(c);
                if (i < 0)
                    return std::nullopt;
                w += m_advance[i];
            }
            return w;
        }

    private:
        static constexpr QStringView chars = u"0123456789.,-";
        qreal m_advance[chars.size()] = {};
        bool m_usable = false;
    };

    // ---- a long run of alike rows, painted without Qt's table layout ----

    // A column of the band as Qt laid out its sample rows.
    struct BandColumn {
        qreal left = 0; // text box, document coordinates
        qreal width = 0;
        QFont font;
        QColor color;
        Qt::Alignment align = Qt::AlignLeft;
        bool wrap = true;
        QBrush background;
        qreal lineHeight = 0;
        qreal ascent = 0;
    };

    // The long rows of a report: their cells' texts (RowBand), the columns
    // and formats Qt gave a few of them in a document holding only those few
    // (`doc`), and where every row falls. Positions are "virtual": those of
    // the document as if Qt had laid out every row; the document's own below
    // the band are `shift()` less.
    // Texts measured or shaped once per column and kept: enough to cover
    // what repeats in a column (dates, customers, plates), bounded so that
    // a column of a million different amounts does not keep them all.
    constexpr int keptTexts = 20000;
    constexpr int shapedTexts = 5000;

    struct Band {
        // The band as found in the HTML: every row's texts; or, for rows
        // kept in their source, one stand-in row whose cell texts and markup
        // are patterns to fill with each row's values (StreamedRows).
        RowBand rows;
        std::shared_ptr<const StreamedRows> source;
        int n = 0; // rows in the band
        QList<bool> filled; // per cell: its pattern takes values
        // Streamed: the texts of the rows at hand (those being painted, the
        // sample), and of the row being read; the values of the sample rows.
        mutable QHash<int, QStringList> window;
        mutable int currentRow = -1;
        mutable QStringList current;
        QHash<int, QStringList> values;
        QTextTable* table = nullptr;
        qreal docTop = 0; // the sample rows in the document
        qreal docBottom = 0;
        // The top of each row laid out so far, then the bottom of the last:
        // the band's bottom once every row is laid out.
        QList<qreal> top;
        qreal extra = 0; // what a row has besides its text
        QList<BandColumn> columns;
        // Per column, for measuring a text on one line: the font's metrics,
        // the quick way for numbers, the widths of the texts met (bounded).
        struct Measure {
            std::unique_ptr<QFontMetricsF> metrics;
            std::unique_ptr<NumberWidths> numbers;
            QHash<QString, float> known;
        };
        mutable std::vector<Measure> measures;
        // Per column, the heights of the texts wrapped so far: a text
        // repeated down a column is laid out once.
        mutable QList<QHash<QString, qreal>> heights;
        // Per column, the texts met more than once, shaped into glyphs on
        // first painting: a repeated text is shaped once, not once per row.
        mutable QList<QHash<QString, std::optional<QList<QGlyphRun>>>> shaped;
        QTextOption::WrapMode wrapMode = QTextOption::WordWrap;
        qreal textOffset = 0; // from a row's top to its text
        qreal border = 0; // each cell's border, and the table's
        qreal padding = 0;
        QBrush borderBrush;
        qreal frameLeft = 0;
        qreal frameRight = 0;

        int count() const { return n; }
        int laidOut() const { return int(top.size()) - 1; }
        bool complete() const { return laidOut() >= n; }

        const QString& text(int row, int cell) const
        {
            if (!source)
                return rows.text(row, cell);
            if (row == currentRow)
                return current[cell];
            return window.find(row)->at(cell);
        }

        QStringList texts(const QStringList& values) const
        {
            QStringList out;
            out.reserve(rows.cellCount());
            for (int c = 0; c < rows.cellCount(); ++c)
                out << (filled[c] ? StreamedRows::text(rows.text(0, c), values) : rows.text(0, c));
            return out;
        }

        // Rows [first, last) in order, each at text(row, cell) while `f`
        // runs with the row's number and (streamed) its values; `f` returns
        // false to stop.
        template <class F> void each(int first, int last, F f) const
        {
            if (!source) {
                for (int r = first; r < last; ++r)
                    if (!f(r, static_cast<const QStringList*>(nullptr)))
                        return;
                return;
            }
            struct Done {
                const Band* b;
                ~Done() { b->currentRow = -1; }
            } done { this };
            source->read(first, last, [&](qint64 r, const QStringList& v) {
                current = texts(v);
                currentRow = int(r);
                return f(int(r), &v);
            });
        }

        // Streamed: the rows [first, last) at hand for painting, read when
        // they are not (with the next pages' too: the preview turns pages).
        void load(int first, int last) const
        {
            if (!source || first >= last)
                return;
            bool all = true;
            for (int r = first; r < last && all; ++r)
                all = window.contains(r);
            if (all)
                return;
            window.clear();
            const int ahead = qMin(n, last + 4 * (last - first));
            each(first, ahead, [&](int r, const QStringList*) {
                window.insert(r, current);
                return true;
            });
        }

        // The document's markup with these rows as the band.
        QString htmlWith(const QList<int>& list) const
        {
            if (!source)
                return rows.htmlWith(list);
            QStringList markup;
            for (int r : list)
                markup << StreamedRows::html(rows.rowMarkup(0), values.value(r));
            return rows.htmlWithRows(markup);
        }

        qreal shift() const { return top.last() - docBottom; }

        // A text's width on one line in a column. Many repeat (a customer,
        // a zero, a plate): each is measured once, and shaped once when
        // painted (see paintRows).
        float textWidth(int cell, const QString& text) const
        {
            if (text.isEmpty())
                return 0;
            Measure& m = measures[cell];
            auto it = m.known.constFind(text);
            if (it != m.known.constEnd()) {
                QHash<QString, std::optional<QList<QGlyphRun>>>& repeated = shaped[cell];
                if (repeated.size() < shapedTexts && !repeated.contains(text))
                    repeated.insert(text, std::nullopt);
                return *it;
            }
            const std::optional<qreal> quick = m.numbers->width(text);
            const float w = float(quick ? *quick : m.metrics->horizontalAdvance(text));
            if (m.known.size() < keptTexts)
                m.known.insert(text, w);
            return w;
        }

        bool oneLine(int row, int cell) const
        {
            const BandColumn& c = columns[cell];
            return !c.wrap || textWidth(cell, text(row, cell)) <= c.width + 0.01;
        }

        QTextLayout* wrapped(int row, int cell, QPaintDevice* device) const
        {
            const BandColumn& c = columns[cell];
            auto* l = new QTextLayout(text(row, cell), c.font, device);
            QTextOption o;
            // Columns are sized by some of the rows (see makeBand): a later
            // piece too wide for its column breaks inside rather than run
            // over the next one. Pieces that fit wrap as Qt wraps them.
            o.setWrapMode(wrapMode == QTextOption::WordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : wrapMode);
            o.setAlignment(c.align);
            l->setTextOption(o);
            l->beginLayout();
            qreal y = 0;
            for (QTextLine line = l->createLine(); line.isValid(); line = l->createLine()) {
                line.setLineWidth(c.width);
                line.setPosition(QPointF(0, y));
                y += line.height();
            }
            l->endLayout();
            return l;
        }

        // `remember` keeps the heights of the texts wrapped (see heights).
        qreal textHeight(int row, QPaintDevice* device, bool remember = false) const
        {
            QList<QHash<QString, qreal>>* known = remember ? &heights : nullptr;
            qreal h = 0;
            for (int c = 0; c < columns.size(); ++c) {
                if (oneLine(row, c)) {
                    h = qMax(h, columns[c].lineHeight);
                    continue;
                }
                auto height = [&] {
                    const std::unique_ptr<QTextLayout> l(wrapped(row, c, device));
                    return l->boundingRect().height();
                };
                if (!known) {
                    h = qMax(h, height());
                    continue;
                }
                QHash<QString, qreal>& heights = (*known)[c];
                auto it = heights.constFind(text(row, c));
                if (it != heights.constEnd()) {
                    h = qMax(h, *it);
                    continue;
                }
                const qreal textHeight = height();
                if (heights.size() < keptTexts)
                    heights.insert(text(row, c), textHeight);
                h = qMax(h, textHeight);
            }
            return h;
        }

        // Row `r`, the next one, laid out below the last.
        void addRow(int r, QPaintDevice* device) { top << top.last() + extra + textHeight(r, device, true); }

        // Lays out the rows up to `last` that are not yet, reading them once;
        // `f` is told of each (its number) and stops the work by returning
        // false.
        template <class F> void layOutRows(int last, QPaintDevice* device, F f)
        {
            if (laidOut() >= last)
                return;
            each(laidOut(), last, [&](int r, const QStringList*) {
                addRow(r, device);
                return f(r);
            });
        }

        // Rows [first, last) painted at their virtual places.
        void paintRows(QPainter& p, int first, int last, QPaintDevice* device) const
        {
            if (first >= last)
                return;
            for (int r = first; r < last; ++r) {
                const qreal y = top[r];
                const qreal h = top[r + 1] - y;
                for (int c = 0; c < columns.size(); ++c) {
                    const BandColumn& col = columns[c];
                    if (col.background.style() != Qt::NoBrush)
                        p.fillRect(QRectF(col.left - padding, y + border, col.width + 2 * padding, h - 2 * border),
                            col.background);
                    const QString& text = this->text(r, c);
                    if (text.isEmpty())
                        continue;
                    p.setPen(col.color);
                    if (oneLine(r, c)) {
                        qreal x = col.left;
                        if (col.align & Qt::AlignRight)
                            x += col.width - textWidth(c, text);
                        else if (col.align & Qt::AlignHCenter)
                            x += (col.width - textWidth(c, text)) / 2;
                        auto repeated = shaped[c].find(text);
                        if (repeated == shaped[c].end()) {
                            p.setFont(col.font);
                            p.drawText(QPointF(x, y + textOffset + col.ascent), text);
                            continue;
                        }
                        if (!*repeated) {
                            QTextLayout l(text, col.font, device);
                            l.beginLayout();
                            QTextLine line = l.createLine();
                            line.setPosition(QPointF(0, 0));
                            l.endLayout();
                            *repeated = l.glyphRuns();
                        }
                        for (const QGlyphRun& g : std::as_const(**repeated))
                            p.drawGlyphRun(QPointF(x, y + textOffset), g);
                    } else {
                        // A text on several lines (a customer's title in a
                        // narrow column) is wrapped and shaped once too.
                        auto repeated = shaped[c].find(text);
                        if (repeated == shaped[c].end()) {
                            const std::unique_ptr<QTextLayout> l(wrapped(r, c, device));
                            l->draw(&p, QPointF(col.left, y + textOffset));
                            continue;
                        }
                        if (!*repeated) {
                            const std::unique_ptr<QTextLayout> l(wrapped(r, c, device));
                            *repeated = l->glyphRuns();
                        }
                        for (const QGlyphRun& g : std::as_const(**repeated))
                            p.drawGlyphRun(QPointF(col.left, y + textOffset), g);
                    }
                }
                // Each cell's own border, top and bottom, across the row.
                if (border > 0) {
                    const qreal left = frameLeft + border;
                    const qreal right = frameRight - border;
                    p.fillRect(QRectF(left, y, right - left, border), borderBrush);
                    p.fillRect(QRectF(left, y + h - border, right - left, border), borderBrush);
                }
            }
            // The upright lines: a cell's right border beside the next one's
            // left, the table's and the cell's at either end.
            if (border > 0) {
                const qreal y = top[first];
                const qreal h = top[last] - y;
                const BandColumn& firstColumn = columns.first();
                const BandColumn& lastColumn = columns.last();
                p.fillRect(QRectF(frameLeft, y, firstColumn.left - padding - frameLeft, h), borderBrush);
                for (int c = 1; c < columns.size(); ++c) {
                    const qreal x = columns[c - 1].left + columns[c - 1].width + padding;
                    p.fillRect(QRectF(x, y, columns[c].left - padding - x, h), borderBrush);
                }
                const qreal x = lastColumn.left + lastColumn.width + padding;
                p.fillRect(QRectF(x, y, frameRight - x, h), borderBrush);
            }
        }
    };

    // Runs of fewer alike rows are left to Qt: a short table costs little,
    // and the band needs its table drawn with the plain grid (simplifyGrids).
    int bandRows = exactGridRows + 1;

    // The rows read from a source before its first page, to size the
    // columns by (see makeBand): a few milliseconds' reading, and enough
    // for the first pages to be laid out with them.
    constexpr int sizingRowCount = 1000;

    BandColumn columnFormat(const QTextDocument& doc, const QTextTableCell& cell, QPaintDevice& device)
    {
        BandColumn c;
        const QTextBlock block = doc.findBlock(cell.firstPosition());
        QTextCharFormat chars = block.charFormat();
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid()) {
                chars = it.fragment().charFormat();
                break;
            }
        c.font = QFont(chars.font(), &device);
        c.color = chars.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : chars.foreground().color();
        c.align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        c.wrap = !block.blockFormat().nonBreakableLines();
        c.background = cell.format().background();
        const QFontMetricsF m(c.font, &device);
        c.ascent = m.ascent();
        // A line as Qt's layout makes it (its height, not the font's spacing).
        QTextLayout line(QStringLiteral("Xy"), c.font, &device);
        line.beginLayout();
        QTextLine l = line.createLine();
        l.setLineWidth(1e6);
        line.endLayout();
        c.lineHeight = l.height();
        c.ascent = l.ascent();
        return c;
    }

    std::unique_ptr<QTextDocument> parseHtml(const QString& html, int longTable = -1)
    {
        auto doc = newDocument();
        // Read before the document has a layout: with one attached, setHtml()
        // lays the whole text out at no width, and that work is thrown away.
        doc->setHtml(html);
        QList<QTextTable*> tables;
        if (longTable >= 0)
            tablesIn(doc->rootFrame(), tables);
        simplifyGrids(*doc->rootFrame(), longTable >= 0 && longTable < tables.size() ? tables[longTable] : nullptr);
        return doc;
    }

    // The band's table in a document of some of its rows, checked: the
    // sample rows stand where expected and have the band's cells.
    QTextTable* bandTable(QTextDocument& doc, const RowBand& band, int sampleRows)
    {
        QList<QTextTable*> tables;
        tablesIn(doc.rootFrame(), tables);
        if (band.tableIndex() >= tables.size())
            return nullptr;
        QTextTable* t = tables[band.tableIndex()];
        if (t->rows() < band.firstRow() + sampleRows)
            return nullptr;
        for (int r = band.firstRow(); r < band.firstRow() + sampleRows; ++r)
            if (rowCells(t, r).size() != band.cellCount())
                return nullptr;
        return t;
    }

    // Finds the band of a filled report, or of one filled with `standIns`
    // stand-in rows whose rows stay in `source`; reads each column's format
    // from the document; then measures the texts of the rows (of the first
    // rows, read from a source) on one line and picks the rows the band's
    // columns are sized by (`sample`).
    std::optional<Band> makeBand(const QString& html, QPagedPaintDevice& device,
        const std::shared_ptr<const StreamedRows>& source, int standIns, QList<int>& sample)
    {
        std::optional<RowBand> found = RowBand::find(html, source ? standIns : bandRows);
        if (!found)
            return std::nullopt;
        Band b;
        b.rows = std::move(*found);
        b.source = source;
        if (source && b.rows.rowCount() != standIns)
            return std::nullopt;
        b.n = source ? int(source->rowCount()) : b.rows.rowCount();
        const int n = b.n;
        const int cells = b.rows.cellCount();

        // First the formats: for each column the first row with text there.
        // A stand-in row has text wherever a value goes.
        QList<BandColumn> formats;
        if (source) {
            for (int c = 0; c < cells; ++c)
                b.filled << StreamedRows::hasMarker(b.rows.text(0, c));
            const QString markup = StreamedRows::html(b.rows.rowMarkup(0), QStringList(1024, QStringLiteral("0")));
            const std::unique_ptr<QTextDocument> doc = parseHtml(b.rows.htmlWithRows({ markup }), b.rows.tableIndex());
            QTextTable* t = bandTable(*doc, b.rows, 1);
            if (!t)
                return std::nullopt;
            for (int c = 0; c < cells; ++c)
                formats << columnFormat(*doc, rowCells(t, b.rows.firstRow())[c], device);
        } else {
            QList<int> formatRow(cells, 0);
            for (int c = 0; c < cells; ++c)
                for (int r = 0; r < n; ++r)
                    if (!b.rows.text(r, c).isEmpty()) {
                        formatRow[c] = r;
                        break;
                    }
            QList<int> rows = formatRow;
            std::sort(rows.begin(), rows.end());
            rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
            const std::unique_ptr<QTextDocument> doc = parseHtml(b.rows.htmlWith(rows), b.rows.tableIndex());
            QTextTable* t = bandTable(*doc, b.rows, int(rows.size()));
            if (!t)
                return std::nullopt;
            for (int c = 0; c < cells; ++c) {
                const int r = b.rows.firstRow() + int(rows.indexOf(formatRow[c]));
                formats << columnFormat(*doc, rowCells(t, r)[c], device);
            }
        }
        b.columns = formats;

        // Qt sizes a column by its widest text on one line and its widest
        // unbreakable piece: the rows holding those, with a row giving each
        // column's format, give the columns all the rows would. Rows kept
        // in their source are not all read for that, or the first page
        // would wait for the last row: the first sizingRows are, and rows of
        // the extremes the source knows (its least and greatest amounts, the
        // bounds of a running balance, the last row's number) stand for the
        // rest. A later text wider than its column wraps there like any
        // long text, and its row is laid out taller.
        struct Column {
            QHash<QString, qreal> leastOf;
            int format = -1, widest = 0, tightest = 0;
            qreal widestWidth = -1, leastWidest = -1;
        };
        std::vector<Column> col(cells);
        b.measures.resize(cells);
        for (int c = 0; c < cells; ++c) {
            b.measures[c].metrics = std::make_unique<QFontMetricsF>(formats[c].font, &device);
            b.measures[c].numbers = std::make_unique<NumberWidths>(*b.measures[c].metrics);
        }
        b.shaped.resize(cells);
        b.heights.resize(cells);
        // Whether row `r` is one the columns are measured by.
        auto decides = [&](int r) {
            bool candidate = r == 0;
            for (int c = 0; c < cells; ++c) {
                Column& k = col[c];
                const QString& text = b.text(r, c);
                const float w = b.textWidth(c, text);
                if (!text.isEmpty() && k.format < 0)
                    k.format = r, candidate = true;
                if (w > k.widestWidth)
                    k.widestWidth = w, k.widest = r, candidate = true;
                // The least width is never more than the whole width, and is
                // the whole width where no line may break.
                if (w > k.leastWidest) {
                    qreal least = w;
                    if (formats[c].wrap && mayBreak(text)) {
                        auto it = k.leastOf.constFind(text);
                        if (it != k.leastOf.constEnd()) {
                            least = *it;
                        } else {
                            least = leastWidth(text, *b.measures[c].metrics);
                            if (k.leastOf.size() < keptTexts)
                                k.leastOf.insert(text, least);
                        }
                    }
                    if (least > k.leastWidest)
                        k.leastWidest = least, k.tightest = r, candidate = true;
                }
            }
            return candidate;
        };
        const int measured = source ? qMin(n, sizingRowCount) : n;
        QSet<int> candidates;
        b.each(0, measured, [&](int r, const QStringList* values) {
            const bool candidate = decides(r);
            if (source) {
                // Kept until their heights are known (placeBand).
                b.window.insert(r, b.current);
                if (candidate) {
                    b.values.insert(r, *values);
                    candidates.insert(r);
                }
            }
            return true;
        });
        sample.clear();
        for (const Column& k : col)
            sample << qMax(k.format, 0) << k.widest << k.tightest;
        std::sort(sample.begin(), sample.end());
        sample.erase(std::unique(sample.begin(), sample.end()), sample.end());
        if (source) {
            // Only the sample rows' values stay.
            for (int r : std::as_const(candidates))
                if (!sample.contains(r))
                    b.values.remove(r);
            // The extremes as rows after the last, laid out with the sample
            // only, never painted.
            if (measured < n) {
                const QList<QStringList> extremes = source->extremes();
                for (int i = 0; i < extremes.size(); ++i) {
                    b.values.insert(n + i, extremes[i]);
                    b.window.insert(n + i, b.texts(extremes[i]));
                    sample << n + i;
                }
            }
        }
        return b;
    }

    // Reads the columns and the rows' places from the document laid out
    // with the sample rows; false when the table is not one the band can
    // draw like Qt (then Qt lays out every row).
    bool placeBand(Band& b, QTextDocument& doc, const QList<int>& sample, QPaintDevice& device)
    {
        QTextTable* t = bandTable(doc, b.rows, int(sample.size()));
        if (!t)
            return false;
        const QTextTableFormat f = t->format();
        if ((f.borderCollapse() && f.border() > 0) || f.cellSpacing() > 0.01)
            return false;
        QAbstractTextDocumentLayout* layout = doc.documentLayout();
        const int first = b.rows.firstRow();
        const QList<qreal> edge = rowEdges(doc, t);
        b.table = t;
        b.docTop = edge[first];
        b.docBottom = edge[first + sample.size()];
        const QList<QTextTableCell> cells = rowCells(t, first);
        qreal textTop = edge[first + 1];
        for (int c = 0; c < cells.size(); ++c) {
            const QRectF r = layout->blockBoundingRect(doc.findBlock(cells[c].firstPosition()));
            b.columns[c].left = r.left();
            b.columns[c].width = r.width();
            textTop = qMin(textTop, r.top());
        }
        b.textOffset = textTop - b.docTop;
        // Cell spacing 0: between two cells' text stand both paddings and
        // both cells' borders (lengths of the format in the layout's units,
        // read off the layout itself); beyond the first and the last cell's
        // the table's own border too.
        const qreal around = f.cellPadding() + f.border();
        const qreal gap = cells.size() > 1 ? b.columns[1].left - b.columns[0].left - b.columns[0].width : 0;
        const qreal scale = cells.size() > 1 && around > 0 ? gap / (2 * around) : device.logicalDpiY() / 96.0;
        b.border = f.border() * scale;
        b.padding = f.cellPadding() * scale;
        b.frameLeft = b.columns.first().left - b.padding - 2 * b.border;
        b.frameRight = b.columns.last().left + b.columns.last().width + b.padding + 2 * b.border;
        b.borderBrush = f.borderBrush().style() == Qt::NoBrush ? QBrush(Qt::black) : f.borderBrush();
        b.wrapMode = doc.defaultTextOption().wrapMode();

        // What a row has besides its text: the same for every row.
        b.extra = edge[first + 1] - edge[first] - b.textHeight(sample.first(), &device);
        // The first rows, whose texts are at hand (read for the sizing, or
        // held), are laid out now; the rest when asked (Band::layOutRows).
        b.top = { b.docTop };
        const int ready = qMin(b.count(), sizingRowCount);
        for (int r = 0; r < ready; ++r)
            b.addRow(r, &device);
        if (b.source)
            for (auto it = b.window.begin(); it != b.window.end();)
                it = sample.contains(it.key()) ? std::next(it) : b.window.erase(it);
        return true;
    }

    // A report laid out: Qt's document (of the whole HTML, or of the HTML
    // with a few of the band's rows) and the band painted beside it.
    struct Laid {
        std::unique_ptr<QTextDocument> doc;
        std::optional<Band> band;
        QList<int> sample; // band rows in the document
        // The pieces of the document a page break may not cut: all of them
        // without a band; with one, those above it and those below it (in
        // the document's places, which the band's rows push down), its own
        // being its rows.
        QList<Atom> before;
        QList<Atom> after;
        int bandTable = -1; // the header band of the band's table
        bool bandBreak = false; // a page break before the band
        QList<HeaderBand> headers;
        qreal end = 0;
        qreal width = 0;

        Atom bandAtom(int r) const
        {
            return Atom { band->top[r], band->top[r + 1], bandTable, false, false, r == 0 && bandBreak };
        }
    };

    // Cuts the pieces of a report into pages as they come, only between
    // pieces (lines, table rows); the pages before the last piece's are
    // final.
    class PageCutter {
    public:
        PageCutter(const QList<HeaderBand>& headers, qreal pageHeight)
            : m_headers(headers)
            , m_height(pageHeight)
        {
        }

        // A piece kept with the next waits for it: a table's header stays
        // with its first row.
        void add(const Atom& a)
        {
            m_pending << a;
            if (!a.keepWithNext)
                flush();
        }

        void finish(qreal end)
        {
            flush();
            m_page.bottom = qMax(end, m_page.top);
            if (m_pages.isEmpty() || m_page.bottom > m_page.top + 0.5)
                m_pages << m_page;
        }

        const QList<ReportPage>& pages() const { return m_pages; }

    private:
        void flush()
        {
            for (const Atom& a : std::as_const(m_pending))
                place(a, m_pending.last().bottom);
            m_pending.clear();
        }

        // `bottom`: of the pieces kept with this one.
        void place(const Atom& a, qreal bottom)
        {
            auto headerHeight = [&] { return m_page.headerBottom - m_page.headerTop; };
            if ((a.breakBefore || bottom - m_page.top + headerHeight() > m_height) && a.top > m_page.top) {
                m_page.bottom = a.top;
                m_pages << m_page;
                m_page = ReportPage { a.top, 0, 0, 0 };
                if (a.table >= 0 && !a.isHeader)
                    m_page.headerTop = m_headers[a.table].top, m_page.headerBottom = m_headers[a.table].bottom;
            }
            // Taller than a page on its own: it has to be cut somewhere.
            while (a.bottom - m_page.top + headerHeight() > m_height) {
                const qreal room = qMax(m_height - headerHeight(), m_height / 4);
                m_page.bottom = m_page.top + room;
                m_pages << m_page;
                m_page.top = m_page.bottom;
            }
        }

        const QList<HeaderBand>& m_headers;
        qreal m_height = 0;
        QList<Atom> m_pending;
        QList<ReportPage> m_pages;
        ReportPage m_page { 0, 0, 0, 0 };
    };

    QList<ReportPage> cut(const QList<Atom>& atoms, const QList<HeaderBand>& headers, qreal end, qreal pageHeight)
    {
        PageCutter cutter(headers, pageHeight);
        for (const Atom& a : atoms)
            cutter.add(a);
        cutter.finish(end);
        return cutter.pages();
    }

    // The pieces of the document around the band's sample rows, which
    // stand for its rows.
    void splitAtBand(Laid& l, const QList<Atom>& atoms)
    {
        const Band& b = *l.band;
        bool placed = false;
        for (const Atom& a : atoms) {
            if (!a.isHeader && a.top >= b.docTop - 0.01 && a.bottom <= b.docBottom + 0.01) {
                if (!placed)
                    l.bandTable = a.table, l.bandBreak = a.breakBefore;
                placed = true;
                continue;
            }
            (placed ? l.after : l.before) << a;
        }
    }

    Laid layOutReport(const ReportDocument& document, QPagedPaintDevice& device)
    {
        Laid l;
        const std::shared_ptr<const StreamedRows>& source = document.streamedRows();
        QList<int> sample;
        if (std::optional<Band> band = makeBand(document.html(), device, source, document.standInRows(), sample)) {
            l.doc = parseHtml(band->htmlWith(sample), band->rows.tableIndex());
            ReportDocument::layOut(*l.doc, device);
            if (placeBand(*band, *l.doc, sample, device)) {
                l.band = std::move(band);
                l.sample = sample;
            }
        }
        if (!l.band) {
            // Stand-in rows that cannot be painted as a band: the report is
            // filled with its rows after all.
            l.doc = parseHtml(source ? document.wholeHtml() : document.html());
            ReportDocument::layOut(*l.doc, device);
        }
        QList<Atom> atoms;
        collect(*l.doc, atoms, l.headers);
        l.end = l.doc->size().height();
        l.width = qMax(l.doc->textWidth(), l.doc->size().width());
        if (l.band)
            splitAtBand(l, atoms);
        else
            l.before = atoms;
        return l;
    }

    // The band's rows [first, last) that the part [top, bottom) of the
    // report shows; first == last when none.
    std::pair<int, int> bandRange(const Band& b, qreal top, qreal bottom)
    {
        const qreal bandTop = qMax(top, b.docTop), bandBottom = qMin(bottom, b.top.last());
        if (bandBottom <= bandTop)
            return { 0, 0 };
        const int first = int(std::upper_bound(b.top.cbegin(), b.top.cend(), bandTop + 0.01) - b.top.cbegin()) - 1;
        const int last = int(std::lower_bound(b.top.cbegin(), b.top.cend(), bandBottom - 0.01) - b.top.cbegin());
        return { first, last };
    }

    // The part [top, bottom) of the laid-out report, in its own coordinates.
    void paintSlice(QPainter& p, const Laid& l, qreal top, qreal bottom, QPaintDevice* device)
    {
        if (bottom <= top)
            return;
        if (!l.band) {
            l.doc->drawContents(&p, QRectF(0, top, l.width, bottom - top));
            return;
        }
        const Band& b = *l.band;
        if (qMin(bottom, b.docTop) > top)
            l.doc->drawContents(&p, QRectF(0, top, l.width, qMin(bottom, b.docTop) - top));
        const qreal bandTop = qMax(top, b.docTop), bandBottom = qMin(bottom, b.top.last());
        if (bandBottom > bandTop) {
            const auto [first, last] = bandRange(b, top, bottom);
            b.load(first, last);
            // A row taller than a page is cut at the page's edge.
            const bool cutRow = b.top[first] < bandTop - 0.01 || b.top[last] > bandBottom + 0.01;
            p.save();
            if (cutRow)
                p.setClipRect(QRectF(0, bandTop, l.width, bandBottom - bandTop));
            b.paintRows(p, first, last, device);
            p.restore();
        }
        const qreal after = qMax(top, b.top.last());
        if (bottom > after) {
            p.save();
            p.translate(0, b.shift());
            l.doc->drawContents(&p, QRectF(0, after - b.shift(), l.width, bottom - after));
            p.restore();
        }
    }

    // One page as the printer gets it, the origin at the top left of the
    // printable area. The printer, the PDF file and the preview all paint
    // through here, so what is previewed is what is printed.
    // `pages`: all the report's, or the first of them while the rest are
    // still being laid out (`whole` false: the page count is not known).
    void paintOnePage(QPainter& p, const Laid& l, const QList<ReportPage>& pages, int index, QPagedPaintDevice& device,
        bool whole = true)
    {
        const ReportPage& page = pages[index];
        p.save();
        qreal y = 0;
        if (page.headerBottom > page.headerTop) {
            p.save();
            p.translate(0, -page.headerTop);
            paintSlice(p, l, page.headerTop, page.headerBottom, &device);
            p.restore();
            y = page.headerBottom - page.headerTop;
        }
        p.save();
        p.translate(0, y - page.top);
        paintSlice(p, l, page.top, page.bottom, &device);
        p.restore();
        p.setFont(reportFont());
        p.setPen(Qt::black);
        p.drawText(QRectF(0, ReportDocument::bodyHeight(device), l.width, footerHeight(device)),
            Qt::AlignHCenter | Qt::AlignBottom,
            whole ? QStringLiteral("Sayfa %1 / %2").arg(index + 1).arg(pages.size())
                  : QStringLiteral("Sayfa %1 / …").arg(index + 1));
        p.restore();
    }

    // Every page in order. Rows kept in their source are read once, as the
    // pages come: each page is painted as soon as its rows are there, and
    // the rows of the pages painted are let go.
    void paintLaid(QPagedPaintDevice& device, const Laid& l, const QList<ReportPage>& pages)
    {
        QPainter p(&device);
        int next = 0;
        auto paintUpTo = [&](int rows) {
            for (; next < pages.size(); ++next) {
                const ReportPage& page = pages[next];
                if (l.band && l.band->source) {
                    const auto [first, last] = bandRange(*l.band, page.top, page.bottom);
                    if (last > rows)
                        return;
                    // Rows of earlier pages are done with.
                    for (auto it = l.band->window.begin(); it != l.band->window.end();)
                        it = it.key() < first ? l.band->window.erase(it) : std::next(it);
                }
                if (next > 0)
                    device.newPage();
                paintOnePage(p, l, pages, next, device);
            }
        };
        if (!l.band || !l.band->source) {
            paintUpTo(INT_MAX);
            return;
        }
        const Band& b = *l.band;
        b.window.clear();
        paintUpTo(0);
        b.each(0, b.count(), [&](int r, const QStringList*) {
            b.window.insert(r, b.current);
            paintUpTo(r + 1);
            return true;
        });
        paintUpTo(INT_MAX);
    }

    // What the PDF writer writes, gathered and passed on to the file a
    // megabyte at a time; the first write the file refuses is kept.
    class CheckedSink : public QIODevice {
    public:
        explicit CheckedSink(QSaveFile& file)
            : m_file(file)
        {
            open(QIODevice::WriteOnly);
        }
        // Writes what is left; the error, empty when every byte went out.
        QString finish()
        {
            pass();
            return m_error;
        }

    protected:
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char* data, qint64 size) override
        {
            if (!m_error.isEmpty())
                return -1;
            m_buffer.append(data, size);
            if (m_buffer.size() >= (1 << 20))
                pass();
            return size;
        }

    private:
        void pass()
        {
            if (m_buffer.isEmpty() || !m_error.isEmpty())
                return;
            if (m_file.write(m_buffer) != m_buffer.size())
                m_error = m_file.error() != QFileDevice::NoError ? m_file.errorString()
                                                                 : QStringLiteral("Diskte yer kalmadı.");
            m_buffer.clear();
        }

        QSaveFile& m_file;
        QByteArray m_buffer;
        QString m_error;
    };

} // namespace

struct ReportPages::Data {
    Laid laid;
    std::optional<PageCutter> cutter;
    QPagedPaintDevice* device = nullptr;
    bool complete = false;
    bool busy = false;

    const QList<ReportPage>& pages() const { return cutter->pages(); }

    // The pieces known: those above the band and its rows laid out.
    void start()
    {
        cutter.emplace(laid.headers, ReportDocument::bodyHeight(*device));
        for (const Atom& a : std::as_const(laid.before))
            cutter->add(a);
        if (laid.band)
            for (int r = 0; r < laid.band->laidOut(); ++r)
                cutter->add(laid.bandAtom(r));
        finishWhenWhole();
    }

    // Once every row is laid out, what follows the band moves down below
    // it and the last pages are cut.
    void finishWhenWhole()
    {
        if (complete || (laid.band && !laid.band->complete()))
            return;
        qreal shift = 0;
        if (laid.band) {
            const Band& b = *laid.band;
            shift = b.shift();
            for (HeaderBand& h : laid.headers)
                if (h.top >= b.docBottom - 0.01)
                    h.top += shift, h.bottom += shift;
        }
        for (Atom a : std::as_const(laid.after)) {
            if (laid.band && a.top >= laid.band->docBottom - 0.01)
                a.top += shift, a.bottom += shift;
            cutter->add(a);
        }
        laid.end += shift;
        cutter->finish(laid.end);
        complete = true;
    }
};

QList<ReportPage> ReportDocument::paginate(const QTextDocument& doc, qreal pageHeight)
{
    QList<Atom> atoms;
    QList<HeaderBand> headers;
    collect(doc, atoms, headers);
    return cut(atoms, headers, doc.size().height(), pageHeight);
}

void ReportDocument::setDirectRows(int rows)
{
    bandRows = qMax(exactGridRows + 1, rows);
}

ReportDocument::ReportDocument(QString html)
    : m_html(std::move(html))
    , m_layout(layoutFromHtml(m_html))
{
}

ReportDocument::ReportDocument(
    QString html, std::shared_ptr<const StreamedRows> rows, int standIns, std::function<QString()> whole)
    : m_html(std::move(html))
    , m_layout(layoutFromHtml(m_html))
    , m_rows(std::move(rows))
    , m_standIns(standIns)
    , m_whole(std::move(whole))
{
}

int ReportDocument::directRows()
{
    return bandRows;
}

int ReportDocument::sizingRows()
{
    return sizingRowCount;
}

QString ReportDocument::wholeHtml() const
{
    return m_whole ? m_whole() : m_html;
}

std::unique_ptr<QTextDocument> ReportDocument::parse() const
{
    return parseHtml(m_html);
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
    Laid l;
    l.doc.reset(&doc);
    l.width = doc.textWidth();
    paintLaid(device, l, pages);
    (void)l.doc.release(); // the caller's
}

int ReportDocument::paint(QPagedPaintDevice& device) const
{
    const ReportPages pages(*this, device);
    paintLaid(device, pages.d->laid, pages.d->pages());
    return pages.count();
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
    writer.setPageLayout(m_layout);
    return ReportPages(*this, writer).count();
}

ReportPages::ReportPages(const ReportDocument& document, QPagedPaintDevice& device, Extent extent)
    : d(std::make_unique<Data>())
{
    d->laid = layOutReport(document, device);
    d->device = &device;
    d->start();
    // Rows held in memory were all read anyway (into the report's text):
    // only a source's rows wait to be asked for.
    if (extent == Extent::Whole || !d->laid.band || !d->laid.band->source)
        layOutRest();
}

ReportPages::~ReportPages() = default;

int ReportPages::count() const
{
    return int(d->pages().size());
}

bool ReportPages::isComplete() const
{
    return d->complete;
}

void ReportPages::layOutRest(const std::function<bool(qint64 done, qint64 all)>& progress)
{
    // Asked again from within `progress` (which may run the event loop),
    // the reading under way goes on.
    if (d->complete || d->busy)
        return;
    d->busy = true;
    struct Done {
        Data* d;
        ~Done() { d->busy = false; }
    } done { d.get() };
    Band& b = *d->laid.band;
    int sinceTold = 0;
    b.layOutRows(b.count(), d->device, [&](int r) {
        d->cutter->add(d->laid.bandAtom(r));
        if (!progress || ++sinceTold < 64)
            return true;
        sinceTold = 0;
        return progress(r + 1, b.count());
    });
    d->finishWhenWhole();
}

void ReportPages::paintPage(QPainter& painter, int index) const
{
    Q_ASSERT(index >= 0 && index < count());
    const Laid& l = d->laid;
    if (l.band && l.band->source) {
        // The page's rows first: when they cannot be read (a lost
        // connection), the page says so instead of showing some of them.
        const ReportPage& page = d->pages()[index];
        try {
            const auto [first, last] = bandRange(*l.band, page.top, page.bottom);
            l.band->load(first, last);
        } catch (const AppError& e) {
            painter.save();
            painter.setFont(reportFont());
            painter.setPen(Qt::red);
            painter.drawText(QRectF(0, 0, l.width, ReportDocument::bodyHeight(*d->device)),
                Qt::AlignCenter | Qt::TextWordWrap, e.message());
            painter.restore();
            return;
        }
    }
    paintOnePage(painter, l, d->pages(), index, *d->device, d->complete);
}

int ReportPages::rowsAtHand() const
{
    return d->laid.band && d->laid.band->source ? int(d->laid.band->window.size()) : 0;
}

void ReportDocument::writePdf(const QString& path, const QString& title) const
{
    const QString shown = QDir::toNativeSeparators(path);
    // Tried before anything is laid out: a target that cannot be written
    // fails at once.
    PrivateFiles::refuseDatabaseTarget(path);
    // Written as the pages are painted, to a temporary file renamed over
    // the target when whole. The PDF writer does not look at what its device
    // accepted, so the device below remembers a write the disk refused (a
    // disk that fills up) and the file is then given up, never left cut off.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw AppError(QStringLiteral("PDF dosyası yazılamadı:\n%1").arg(shown), file.errorString());
    CheckedSink sink(file);
    try {
        QPdfWriter writer(&sink);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Savu Nakliyat"));
        print(writer);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    const QString problem = sink.finish();
    if (!problem.isEmpty()) {
        file.cancelWriting();
        throw AppError(QStringLiteral("PDF dosyası yazılamadı:\n%1").arg(shown), problem);
    }
    if (!file.commit())
        throw AppError(QStringLiteral("PDF dosyası yazılamadı:\n%1").arg(shown), file.errorString());
}

} // namespace savu
