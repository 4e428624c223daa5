// Fills a template with a dataset. What a template sees:
//   {{baslik}} the report title, {{firma}} the firm's title, {{yazdirmaTarihi}}
//   (dd.MM.yyyy) and {{yazdirmaSaati}}, {{satirSayisi}};
//   {{#satirlar}} ... {{/satirlar}} once per row, each field by its column
//   name ({{Tarih}}, {{Borc}}) already formatted, and {{sira}} (1, 2, ...);
//   {{toplam.Borc}} the exact total of each amount and quantity field;
//   the header values (a voucher's fields) by their names at the top level.
#pragma once

#include "reports/ReportDataset.h"

#include <QDateTime>
#include <QString>

namespace savu {

class ReportTemplate;

struct ReportInfo {
    QString title;
    QString company;
    QDateTime printedAt = QDateTime::currentDateTime();
};

class ReportRenderer {
public:
    // Throws AppError when the template does not render (the message names
    // the template file).
    static QString html(const ReportTemplate& tpl, const ReportDataset& data, const ReportInfo& info);
    // The names a template may use, for the designer's field list.
    static QStringList placeholders(const ReportDataset& data);
};

} // namespace savu
