/*
 * Builds one report from a template, its data and its title and company info, and passes it to the
 * HTML renderer, the paged document or the spreadsheet and CSV exporters. make loads the company's
 * template from the database's template folder, while withDefaultTemplate uses the shipped one.
 * Both take the title from the catalogue and the company name from the firm settings. document()
 * lays out a long streamed dataset from its source and anything else from the full HTML.
 */
#include "reports/Report.h"

#include "db/Database.h"
#include "db/FirmaAyarlari.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportExport.h"

namespace savu {

Report::Report(ReportTemplate tpl, ReportDataset data, ReportInfo info)
    : m_template(std::move(tpl))
    , m_data(std::move(data))
    , m_info(std::move(info))
{
}

ReportInfo Report::infoFor(Database& db, const QString& name)
{
    const ReportKind* kind = ReportCatalog::find(name);
    ReportInfo info;
    // A name the catalogue does not know prints as its own title.
    info.title = kind ? kind->title : name;
    info.company = FirmaAyarlari(db).rapordakiFirmaAdi();
    return info;
}

Report Report::make(Database& db, const QString& name, ReportDataset data)
{
    return Report(ReportTemplate::load(ReportTemplate::folderFor(db), name), std::move(data), infoFor(db, name));
}

Report Report::withDefaultTemplate(Database& db, const QString& name, ReportDataset data)
{
    return Report(ReportTemplate::defaultFor(name), std::move(data), infoFor(db, name));
}

QString Report::html() const
{
    return ReportRenderer::html(m_template, m_data, m_info);
}

ReportDocument Report::document() const
{
    // Only a streamed dataset with at least directRows() rows takes the streamed path. With the
    // default of 101, a 5000-row ledger is streamed and a 50-row one is rendered whole.
    const int standIns = ReportDocument::directRows();
    if (m_data.isStreamed() && m_data.streamedRowCount() >= standIns) {
        // A null result falls through to the full HTML below. When it is non-null, a copy of this
        // report is captured so the document can still ask for the whole HTML if it cannot paint
        // the rows as a band.
        if (std::shared_ptr<const StreamedRows> rows = ReportRenderer::streamedRows(m_template, m_data)) {
            const Report whole = *this;
            return ReportDocument(ReportRenderer::html(m_template, m_data, m_info, standIns), std::move(rows), standIns,
                [whole] { return whole.html(); });
        }
    }
    return ReportDocument(html());
}

void Report::writePdf(const QString& path) const
{
    document().writePdf(path, m_info.title);
}

void Report::writeXlsx(const QString& path) const
{
    // The spreadsheet and CSV are written from the dataset alone, so the template's layout has no
    // effect on them.
    ReportExport::writeXlsx(m_data, path, m_info.title);
}

void Report::writeCsv(const QString& path) const
{
    ReportExport::writeCsv(m_data, path);
}

} // namespace savu
