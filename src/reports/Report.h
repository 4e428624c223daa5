// One report ready to print: the company's template, the data and the
// title, company and print date. Everything a preview, the designer and
// `savu-cli report` do with a report goes through here.
#pragma once

#include "reports/ReportDataset.h"
#include "reports/ReportDocument.h"
#include "reports/ReportRenderer.h"
#include "reports/ReportTemplate.h"

namespace savu {

class Database;

class Report {
public:
    Report() = default;
    Report(ReportTemplate tpl, ReportDataset data, ReportInfo info);

    // The company's template for `name` (TemplateProblem when it is missing
    // or broken), the catalogue's title and the firm's title (the company's
    // name while the firm has given none).
    static Report make(Database& db, const QString& name, ReportDataset data);
    // Same, with the shipped template (the user's answer to a TemplateProblem).
    static Report withDefaultTemplate(Database& db, const QString& name, ReportDataset data);
    static ReportInfo infoFor(Database& db, const QString& name);

    const ReportTemplate& reportTemplate() const { return m_template; }
    void setTemplate(const ReportTemplate& tpl) { m_template = tpl; }
    const ReportDataset& data() const { return m_data; }
    const ReportInfo& info() const { return m_info; }

    QString html() const; // throws AppError when the template does not render
    // A long report read from its source (a streamed dataset) is laid out
    // and painted without all its rows held.
    ReportDocument document() const;

    void writePdf(const QString& path) const;
    void writeXlsx(const QString& path) const;
    void writeCsv(const QString& path) const;

private:
    ReportTemplate m_template;
    ReportDataset m_data;
    ReportInfo m_info;
};

} // namespace savu
