// The long run of alike rows in a filled report's HTML: the table row a
// template repeats once per dataset row ({{#satirlar}} ... {{/satirlar}}),
// recognised in the HTML by every row having the same markup and differing
// only in the text of its cells.
//
// Qt's rich text lays a table row out in about a millisecond, so a report of
// ten thousand rows spent seconds there. ReportDocument lets Qt lay out the
// document with a few of these rows only (those that decide the column
// widths) and paints every row of the band from its cells' texts with the
// formats Qt gave those few; the rest of the document (title, headings,
// totals, short reports) stays Qt's layout of the template's HTML.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace savu {

class RowBand {
public:
    // The longest run of at least `minRows` consecutive rows of one table
    // whose markup is the same but for the cells' text, every cell holding at
    // most one piece of text (inline tags such as <b> or <span> around it are
    // fine; a line break, a picture or a block inside a cell is not). Nothing
    // when there is none.
    static std::optional<RowBand> find(const QString& html, int minRows);

    int rowCount() const { return int(m_texts.size() / qMax(1, m_cells)); }
    int cellCount() const { return m_cells; }
    // A cell's text as the page shows it: blanks collapsed, entities decoded.
    const QString& text(int row, int cell) const { return m_texts[qsizetype(row) * m_cells + cell]; }

    // The document with the band cut down to these of its rows (ascending).
    QString htmlWith(const QList<int>& rows) const;
    // The document with these rows' markup in place of the band.
    QString htmlWithRows(const QStringList& markup) const;
    // A row's markup, from its "<tr" to the next row's.
    QString rowMarkup(int row) const;
    // Which <table> of the document holds the band (counted as the tags
    // open, from 0) and the band's first row in that table (counted from 0).
    int tableIndex() const { return m_table; }
    int firstRow() const { return m_firstRow; }

    // The blanks a page runs together into one space.
    static bool isBlank(QChar c);
    // Text between tags as the page shows it (exposed for tests).
    static QString plainText(QStringView raw);

private:
    QString m_html;
    QList<qsizetype> m_rowBegin; // offsets of each row's "<tr" in m_html
    qsizetype m_end = 0; // just after the last row's "</tr>"
    int m_cells = 0;
    int m_table = -1;
    int m_firstRow = -1;
    QList<QString> m_texts; // row-major
};

} // namespace savu
