// A filled report laid out on pages with Qt's text layout.
//
// A4 portrait unless the template asks otherwise with
//   <meta name="sayfa" content="A4 yatay">   (A3/A4/A5, "yatay" or "dikey").
// The table header (<thead>) repeats on every page, a row that does not fit
// moves whole to the next page, and every page carries "Sayfa n / m" in a
// band at its foot. Qt's own pagination moves single lines of a table cell
// to the next page, which splits rows, so the document is laid out as one
// long page and cut here between rows. The same painting of a page
// (ReportPages) serves the PDF file, the printer and the preview, so what is
// previewed is what is printed.
//
// The text is laid out once per paint, at the device's width, and the cuts
// are read from that layout in one pass. A long table of alike rows (the
// rows a template repeats per dataset row, see RowBand) is not laid out by
// Qt whole: Qt lays out the document with the few rows that decide the
// columns, and every row is painted from its cells' texts in the formats Qt
// gave those (about 30 times faster; bench/bench_report). The columns of
// rows kept in their source are sized by the first rows and the extremes
// the source knows, so that the first pages are laid out without every row
// being read (a preview shows page 1 of a million rows at once) and the
// rest as it is asked for (ReportPages::layOutRest).
#pragma once

#include <QPageLayout>
#include <QString>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

namespace savu {

// One page's slice of the document laid out as a single long page, and the
// table header band repeated above it (empty when none).
struct ReportPage {
    qreal top = 0;
    qreal bottom = 0;
    qreal headerTop = 0;
    qreal headerBottom = 0;
};

class StreamedRows;

class ReportDocument {
public:
    ReportDocument() = default;
    explicit ReportDocument(QString html);
    // A long report whose rows stay in their source: `html` holds
    // `standIns` stand-in rows where the rows go (see StreamedRows), which
    // are laid out, measured and painted from `rows`, read as the pages need
    // them. `whole` makes the report filled with every row, for a table the
    // rows cannot be painted in (laid out by Qt whole).
    ReportDocument(
        QString html, std::shared_ptr<const StreamedRows> rows, int standIns, std::function<QString()> whole);

    const QString& html() const { return m_html; }
    const std::shared_ptr<const StreamedRows>& streamedRows() const { return m_rows; }
    int standInRows() const { return m_standIns; }
    QString wholeHtml() const;
    QPageLayout pageLayout() const { return m_layout; }

    // Paints every page on the device (which has its page layout set by the
    // caller or by print()); returns the number of pages.
    int paint(QPagedPaintDevice& device) const;
    // Sets the report's page layout on the device, then paints.
    int print(QPagedPaintDevice& device) const;
    int pageCount() const;
    void writePdf(const QString& path, const QString& title = {}) const; // throws AppError

    // The steps of paint(), public for measuring them one by one:
    // the HTML read into a text document, not laid out yet;
    std::unique_ptr<QTextDocument> parse() const;
    // laid out as one long page at the width of the device's printable area,
    // lines broken between words only (inside words only where a table could
    // not fit across the page otherwise);
    static void layOut(QTextDocument& doc, QPagedPaintDevice& device);
    // the height a page has for the document, above the page number band;
    static qreal bodyHeight(QPagedPaintDevice& device);
    // cut into pages of that height (see paginate);
    // and painted page by page, with "Sayfa n / m" under each.
    static void paintPages(QPagedPaintDevice& device, QTextDocument& doc, const QList<ReportPage>& pages);

    // A table's run of at least this many alike rows (default and least
    // 101) is painted row by row from the cells' texts instead of being laid
    // out by Qt whole; tests compare the two with a number no report reaches.
    static void setDirectRows(int rows);
    static int directRows();
    // How many of the first rows read from a source size its columns
    // (with the extremes the source knows; see ReportDocument above).
    static int sizingRows();

    // Cuts a document laid out without pages into pages of `pageHeight`, only
    // between lines and between table rows.
    static QList<ReportPage> paginate(const QTextDocument& doc, qreal pageHeight);

private:
    QString m_html;
    QPageLayout m_layout;
    std::shared_ptr<const StreamedRows> m_rows;
    int m_standIns = 0;
    std::function<QString()> m_whole;
};

// A report laid out once on a device and cut into pages, each painted when
// asked: a preview paints the pages on screen and no others. Printing paints
// every page through the same call.
class ReportPages {
public:
    // Whole: every page laid out at once (printing, PDF). Beginning: the
    // first pages (those of the rows the columns were sized by); the rest
    // come with layOutRest().
    enum class Extent { Whole, Beginning };

    // Lays out for `device` with the page layout it has; the device is used
    // again for painting and must outlive this.
    ReportPages(const ReportDocument& document, QPagedPaintDevice& device, Extent extent = Extent::Whole);
    ~ReportPages();
    ReportPages(const ReportPages&) = delete;
    ReportPages& operator=(const ReportPages&) = delete;

    // The pages laid out so far; all of them once complete.
    int count() const;
    bool isComplete() const;
    // Lays out the rest in one reading of the rows not laid out yet.
    // `progress` is told every few dozen rows how many of all are laid out,
    // and stops the work by returning false (a later call goes on from
    // there); it may run the event loop, and the pages counted meanwhile
    // may be painted. Throws AppError (the rows cannot be read).
    void layOutRest(const std::function<bool(qint64 done, qint64 all)>& progress = {});
    // Page `index` (from 0) in the device's pixels, the top left corner of
    // its printable area at the painter's origin; the painter may be on
    // another device, scaled from this one's pixels (its fonts then need
    // this device's resolution, see ReportPageView).
    void paintPage(QPainter& painter, int index) const;
    // How many rows' texts are held, of a long report read from its source
    // (for tests: a few pages' worth, never all).
    int rowsAtHand() const;

private:
    friend class ReportDocument;
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace savu
