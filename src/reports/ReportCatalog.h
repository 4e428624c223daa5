// The program's printed reports: the name of each template file, the title
// the report prints and the item of the "Dizaynlar" menu that designs it.
#pragma once

#include <QList>
#include <QString>

namespace savu {

struct ReportKind {
    QString name; // template file name without extension: "HesapRap"
    QString title; // printed title: "Hesap İşlemleri"
    QString designerItem; // caption in the "Dizaynlar" menu; empty when designed elsewhere
};

class ReportCatalog {
public:
    static const QList<ReportKind>& all();
    static const ReportKind* find(const QString& name); // by template name, case-insensitive
    static const ReportKind* byDesignerItem(const QString& item); // by menu caption
};

} // namespace savu
