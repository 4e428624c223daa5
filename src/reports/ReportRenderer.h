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
#include <memory>

namespace savu {

class ReportTemplate;
class StreamedRows;

struct ReportInfo {
    QString title;
    QString company;
    QDateTime printedAt = QDateTime::currentDateTime();
};

class ReportRenderer {
public:
    // Throws AppError when the template does not render (the message names
    // the template file).
    // With `markerRows` >= 0 the rows section is filled with that many
    // stand-in rows instead of the data's (see StreamedRows).
    static QString html(
        const ReportTemplate& tpl, const ReportDataset& data, const ReportInfo& info, int markerRows = -1);
    // How the rows of a long report are made one by one from the data, or
    // nothing when the template's rows cannot be made that way (a section or
    // an unescaped value inside the rows).
    static std::shared_ptr<const StreamedRows> streamedRows(const ReportTemplate& tpl, const ReportDataset& data);
    // The names a template may use, for the designer's field list.
    static QStringList placeholders(const ReportDataset& data);
};

} // namespace savu
