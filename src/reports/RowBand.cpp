/*
 * Finds, in a filled report's HTML, the longest run of table rows whose tags are identical and
 * which differ only in their cell text, then rebuilds the document around that run. `find` makes
 * two passes with `scan`, which splits the HTML into tags (read by `readTag`) and text pieces. The
 * first pass tracks open tables, the current row's state and the current run, and keeps the
 * longest run in `best`. The second pass walks only that run and records each row's "<tr" offset
 * and each cell's text through `plainText`. `htmlWith`, `htmlWithRows` and `rowMarkup` splice the
 * stored HTML at those offsets, so they need a band returned by `find`.
 */
#include "reports/RowBand.h"

namespace savu {

namespace {

    // An empty view counts as blank, so an empty text piece is ignored like whitespace.
    bool blankOnly(QStringView s)
    {
        for (QChar c : s)
            if (!RowBand::isBlank(c))
                return false;
        return true;
    }

    // Tags that may stand around a cell's text without changing how the
    // cell is laid out beyond its character format.
    bool isInline(QStringView name)
    {
        // Any tag inside a row that is not tr, td, th or one of these names makes the row unfit
        // for a band.
        static const char* const names[]
            = { "b", "i", "u", "s", "em", "strong", "span", "font", "small", "big", "sub", "sup", "code", "tt" };
        for (const char* n : names)
            if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    // Offsets index the scanned HTML, and `name` views into it, so a Tag must not outlive that
    // string.
    struct Tag {
        qsizetype begin = 0;
        qsizetype end = 0; // just after '>'
        QStringView name; // into the HTML, any case; "!--" for a comment
        bool closing = false;
    };

    // The tag starting at `i` (html[i] == '<'); false when the text there is
    // no tag (a lone '<' is text).
    bool readTag(const QString& html, qsizetype i, Tag& tag)
    {
        const qsizetype n = html.size();
        tag.begin = i;
        // A comment becomes one tag up to its "-->", or to the end of the text when it is never
        // closed, so any '<' or '>' inside it is never read as markup.
        if (html.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype e = html.indexOf(QLatin1String("-->"), i + 4);
            tag.end = e < 0 ? n : e + 3;
            tag.name = u"!--";
            tag.closing = false;
            return true;
        }
        qsizetype j = i + 1;
        tag.closing = j < n && html[j] == QLatin1Char('/');
        if (tag.closing)
            ++j;
        const qsizetype nameStart = j;
        // The name is letters, digits and '!'. For example "<!DOCTYPE" gives "!DOCTYPE", while "<
        // b" or "<>" gives an empty name and is treated as text.
        while (j < n && (html[j].isLetterOrNumber() || html[j] == QLatin1Char('!')))
            ++j;
        if (j == nameStart)
            return false;
        // A view, not a lower-cased copy: a long report has millions of tags.
        tag.name = QStringView(html).mid(nameStart, j - nameStart);
        // The quote state keeps a '>' inside a quoted attribute value from ending the tag.
        QChar quote;
        for (; j < n; ++j) {
            const QChar c = html[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('>')) {
                break;
            }
        }
        // With no closing '>', j stops at n, and qMin keeps the end at the text's length instead
        // of one past it.
        tag.end = qMin(n, j + 1);
        return true;
    }

    bool named(const Tag& t, const char* name)
    {
        return t.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    }

    // Calls `onTag(tag)` and `onText(begin, end)` for the pieces of
    // html[from, to) in order.
    template <class OnTag, class OnText>
    void scan(const QString& html, qsizetype from, qsizetype to, OnTag onTag, OnText onText)
    {
        // `text` marks where the pending text piece began. It moves only past real tags, so a lone
        // '<' stays inside the surrounding text.
        qsizetype i = from;
        qsizetype text = from;
        Tag tag;
        while (i < to) {
            const qsizetype lt = html.indexOf(QLatin1Char('<'), i);
            if (lt < 0 || lt >= to)
                break;
            if (!readTag(html, lt, tag)) {
                i = lt + 1;
                continue;
            }
            // Two adjacent tags produce no empty text call.
            if (lt > text)
                onText(text, lt);
            onTag(tag);
            // A tag that runs past `to` leaves `text` beyond `to`, and then no trailing text is
            // reported.
            i = text = tag.end;
        }
        if (to > text)
            onText(text, to);
    }

    // "#65" decodes as decimal and "#x41" as hex. Named entities must match exactly, so "AMP" does
    // not. An empty result tells `plainText` to keep the '&' as a literal.
    QString entity(QStringView name)
    {
        if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint code = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'))
                ? name.mid(2).toUInt(&ok, 16)
                : name.mid(1).toUInt(&ok, 10);
            // Unparsable numbers, zero and values above the last Unicode code point are refused.
            if (!ok || code == 0 || code > 0x10FFFF)
                return {};
            const char32_t c = code;
            return QString::fromUcs4(&c, 1);
        }
        static const struct {
            const char* name;
            char16_t c;
        } named[] = { { "amp", u'&' }, { "lt", u'<' }, { "gt", u'>' }, { "quot", u'"' }, { "apos", u'\'' },
            { "nbsp", u'\u00A0' } };
        for (const auto& e : named)
            if (name == QLatin1String(e.name))
                return QString(QChar(e.c));
        return {};
    }

} // namespace

// Only these five ASCII characters count as blank. U+00A0, which comes from "&nbsp;", survives
// collapsing and keeps its width.
bool RowBand::isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QLatin1Char('\r')
        || c == QLatin1Char('\f');
}

// For example, "  a \n b&amp;c " becomes "a b&c". Leading blanks are dropped because `out` is
// still empty. Trailing blanks are dropped because a space is written only before the next
// non-blank character.
QString RowBand::plainText(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    bool blank = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (isBlank(c)) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty())
            out += QLatin1Char(' ');
        blank = false;
        if (c == QLatin1Char('&')) {
            const qsizetype semi = raw.indexOf(QLatin1Char(';'), i + 1);
            // The ';' must come within 10 characters of the '&'. Otherwise, or for an unknown name
            // such as "&foo;", the '&' and the rest are copied one character at a time.
            if (semi > i && semi - i <= 10) {
                const QString e = entity(raw.mid(i + 1, semi - i - 1));
                if (!e.isEmpty()) {
                    out += e;
                    // Setting i to the ';' lets the loop's ++i step past it.
                    i = semi;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

std::optional<RowBand> RowBand::find(const QString& html, int minRows)
{
    // One pass over the tags: each row's markup (its tags, text left out) is
    // compared with the row before; runs of equal rows separated by nothing
    // but blanks are measured, and the longest is kept.
    struct Open {
        int index;
        int rows;
    };
    // A stack of open tables. `index` is the table's opening order across the document, and `rows`
    // counts the <tr> tags seen in it so far.
    QList<Open> tables;
    int tableCount = 0;

    // `rowOk` says whether the current row may join a band. `tagAfterText` is set when an inline
    // tag follows text in the current cell, so any further text there would be a second piece.
    bool inRow = false, rowOk = false, inCell = false, cellHasText = false, tagAfterText = false;
    bool gapClean = false; // nothing but blanks since the last row ended
    qsizetype rowBegin = 0;
    int rowTable = -1, rowInTable = -1, rowCells = 0;
    // `shape` holds the row's tags verbatim, attributes included. A row whose class attribute
    // differs from the row before therefore starts a new run.
    QString shape, previousShape;

    struct Run {
        qsizetype begin = 0, end = 0;
        int rows = 0, table = -1, firstRow = -1, cells = 0;
    };
    // `best` is replaced only by a strictly longer run, so the first of two equally long runs
    // wins.
    Run run, best;
    auto closeRun = [&] {
        if (run.rows > best.rows)
            best = run;
        run = Run();
    };

    auto onTag = [&](const Tag& t) {
        if (named(t, "tr")) {
            if (t.closing) {
                if (!inRow)
                    return;
                inRow = false;
                const bool continues
                    = rowOk && run.rows > 0 && gapClean && shape == previousShape && rowTable == run.table;
                // A row that breaks the run closes it. Only a fit row starts a new run, with zero
                // rows, and the increment below counts it.
                if (!continues) {
                    closeRun();
                    if (rowOk)
                        run = Run { rowBegin, t.end, 0, rowTable, rowInTable, rowCells };
                }
                if (rowOk) {
                    ++run.rows;
                    run.end = t.end;
                }
                // Swapped, not copied: the next row's markup reuses the buffer.
                if (rowOk)
                    std::swap(previousShape, shape);
                else
                    previousShape.clear();
                // Any tag, or any non-blank text, before the next <tr> clears this flag and splits
                // the run.
                gapClean = true;
                return;
            }
            // A <tr> arriving while a row is still open ends the run, and that unclosed row is
            // dropped.
            if (inRow) // a row left open: no part of a band
                closeRun();
            inRow = true;
            rowOk = !tables.isEmpty();
            inCell = false;
            rowBegin = t.begin;
            rowTable = tables.isEmpty() ? -1 : tables.last().index;
            // Post-increment numbers the rows within their table from 0, counting rows of any
            // kind.
            rowInTable = tables.isEmpty() ? -1 : tables.last().rows++;
            rowCells = 0;
            // resize(0) empties the buffer but keeps its capacity for the next row.
            shape.resize(0);
            return;
        }
        // Between rows, every tag (a comment or "</tbody><tbody>" too) breaks the gap; only table
        // opens and closes change the stack.
        if (!inRow) {
            gapClean = false;
            if (named(t, "table")) {
                if (!t.closing)
                    tables << Open { tableCount++, 0 };
                else if (!tables.isEmpty())
                    tables.removeLast();
            }
            return;
        }
        shape += QStringView(html).mid(t.begin, t.end - t.begin);
        if (named(t, "td") || named(t, "th")) {
            inCell = !t.closing;
            if (inCell) {
                ++rowCells;
                cellHasText = tagAfterText = false;
            }
        } else if (inCell && isInline(t.name)) {
            tagAfterText = cellHasText;
        } else {
            // Comments fall here too, since "!--" is not an inline name. A nested table is pushed
            // so that rows inside it are counted against it.
            rowOk = false; // a block, picture, line break or table inside the row
            if (named(t, "table") && !t.closing)
                tables << Open { tableCount++, 0 };
            else if (named(t, "table") && !tables.isEmpty())
                tables.removeLast();
        }
    };
    // Whitespace between tags never affects the shape, the gap or the cell state.
    auto onText = [&](qsizetype b, qsizetype e) {
        if (blankOnly(QStringView(html).mid(b, e - b)))
            return;
        if (!inRow) {
            gapClean = false;
            return;
        }
        if (!inCell || tagAfterText)
            rowOk = false; // text outside the cells, or two pieces in one
        cellHasText = true;
    };
    scan(html, 0, html.size(), onTag, onText);
    // Closes the run that was still open when the HTML ended.
    closeRun();
    // A `minRows` below 1 acts as 1. Rows without any td or th cannot form a band.
    if (best.rows < qMax(1, minRows) || best.cells == 0)
        return std::nullopt;

    RowBand band;
    band.m_html = html;
    band.m_end = best.end;
    band.m_cells = best.cells;
    band.m_table = best.table;
    band.m_firstRow = best.firstRow;
    band.m_texts.reserve(qsizetype(best.rows) * best.cells);
    band.m_rowBegin.reserve(best.rows);
    int cell = -1;
    bool cellOpen = false;
    // The second pass covers only [best.begin, best.end). It gives each cell one string, which
    // stays empty when the cell has no text.
    scan(
        html, best.begin, best.end,
        [&](const Tag& t) {
            if (named(t, "tr") && !t.closing) {
                band.m_rowBegin << t.begin;
                cell = -1;
            } else if (named(t, "td") || named(t, "th")) {
                cellOpen = !t.closing;
                if (cellOpen) {
                    ++cell;
                    band.m_texts << QString();
                }
            }
        },
        [&](qsizetype b, qsizetype e) {
            if (cellOpen && cell >= 0) {
                const QString t = plainText(QStringView(html).mid(b, e - b));
                // Blank-only text yields an empty string and leaves the cell's entry alone.
                if (!t.isEmpty())
                    band.m_texts.last() = t;
            }
        });
    // If the counts disagree with the first pass, nothing is returned instead of a band whose
    // texts and rows are misaligned.
    if (band.m_rowBegin.size() != best.rows || band.m_texts.size() != qsizetype(best.rows) * best.cells)
        return std::nullopt;
    return band;
}

// Keeps the HTML before the first row's "<tr", then each chosen row followed by '\n', then
// everything after the last "</tr>". For example, rows {0, 2} of a three-row band drop row 1. Each
// index must lie in [0, rowCount()). The 400 per row only sizes the reservation.
QString RowBand::htmlWith(const QList<int>& rows) const
{
    QString out;
    const qsizetype begin = m_rowBegin.first();
    out.reserve(m_html.size() - (m_end - begin) + rows.size() * 400);
    out += QStringView(m_html).left(begin);
    for (int r : rows) {
        const qsizetype b = m_rowBegin[r];
        // Each row reaches to the next row's "<tr", taking along the blanks between rows. The last
        // row stops at m_end, so text after the band is not copied twice.
        const qsizetype e = r + 1 < m_rowBegin.size() ? m_rowBegin[r + 1] : m_end;
        out += QStringView(m_html).mid(b, e - b);
        out += QLatin1Char('\n');
    }
    out += QStringView(m_html).mid(m_end);
    return out;
}

// Uses the same bounds as `htmlWith`, so the markup includes any blanks before the next row.
QString RowBand::rowMarkup(int r) const
{
    const qsizetype b = m_rowBegin[r];
    const qsizetype e = r + 1 < m_rowBegin.size() ? m_rowBegin[r + 1] : m_end;
    return m_html.mid(b, e - b);
}

// Each string replaces the whole band and is followed by '\n'. An empty list removes the band
// altogether.
QString RowBand::htmlWithRows(const QStringList& markup) const
{
    QString out;
    const qsizetype begin = m_rowBegin.first();
    out += QStringView(m_html).left(begin);
    for (const QString& row : markup) {
        out += row;
        out += QLatin1Char('\n');
    }
    out += QStringView(m_html).mid(m_end);
    return out;
}

} // namespace savu
