#include "reports/ReportRenderer.h"

#include "reports/ReportTemplate.h"

#include <QDir>
#include <kainjow/mustache.hpp>

namespace savu {

namespace {

    using kainjow::mustache::data;

    data text(const QString& s)
    {
        return data(s.toStdString());
    }

} // namespace

QString ReportRenderer::html(const ReportTemplate& tpl, const ReportDataset& ds, const ReportInfo& info)
{
    data ctx;
    ctx.set("baslik", text(info.title));
    ctx.set("firma", text(info.company));
    ctx.set("yazdirmaTarihi", text(info.printedAt.toString(QStringLiteral("dd.MM.yyyy"))));
    ctx.set("yazdirmaSaati", text(info.printedAt.toString(QStringLiteral("HH:mm"))));
    ctx.set("satirSayisi", text(QString::number(ds.rowCount())));

    const QList<ReportField>& header = ds.headerFields();
    for (const ReportField& f : header)
        ctx.set(f.name.toStdString(), text(ReportDataset::format(f, ds.headerValues().value(f.name))));

    // Only the fields the template names (a name can only be used written
    // out): a dataset carries more columns than its template shows.
    const QList<ReportField>& fields = ds.fields();
    const QString& source = tpl.source();
    QList<int> used;
    std::vector<std::string> names;
    for (int i = 0; i < fields.size(); ++i)
        if (source.contains(fields[i].name)) {
            used << i;
            names.push_back(fields[i].name.toStdString());
        }
    const bool numbered = source.contains(QLatin1String("sira"));
    // The library's data copies whatever it is given, deeply: handing it a
    // list of ten thousand rows, each row into the list and the list into
    // the context, was most of the time a long report took to open. The
    // rows are moved into the context's own (non-const) list instead.
    ctx.set("satirlar", data { data::type::list });
    auto& rows = const_cast<kainjow::mustache::list&>(ctx.get("satirlar")->list_value());
    rows.reserve(ds.rowCount());
    for (int r = 0; r < ds.rowCount(); ++r) {
        data row;
        if (numbered)
            row.set("sira", text(QString::number(r + 1)));
        const QVariantList& values = ds.row(r);
        for (int k = 0; k < used.size(); ++k)
            row.set(names[k], text(ReportDataset::format(fields[used[k]], values.value(used[k]))));
        rows.push_back(std::move(row));
    }

    data totals;
    for (const ReportField& f : fields)
        if (f.isTotalled())
            totals.set(f.name.toStdString(), text(ReportDataset::format(f, ds.total(f.name))));
    ctx.set("toplam", totals);

    kainjow::mustache::mustache m { tpl.source().toStdString() };
    const std::string out = m.render(ctx);
    if (!m.is_valid() || !m.error_message().empty())
        throw AppError(QStringLiteral("Rapor şablonu hatalı:\n%1")
                           .arg(tpl.path().isEmpty() ? ReportTemplate::fileName(tpl.name())
                                                     : QDir::toNativeSeparators(tpl.path())),
            QString::fromStdString(m.error_message()));
    return QString::fromStdString(out);
}

QStringList ReportRenderer::placeholders(const ReportDataset& ds)
{
    QStringList out { QStringLiteral("{{baslik}}"), QStringLiteral("{{firma}}"), QStringLiteral("{{yazdirmaTarihi}}"),
        QStringLiteral("{{yazdirmaSaati}}"), QStringLiteral("{{satirSayisi}}") };
    for (const ReportField& f : ds.headerFields())
        out << QStringLiteral("{{%1}}").arg(f.name);
    out << QStringLiteral("{{#satirlar}}") << QStringLiteral("{{/satirlar}}") << QStringLiteral("{{sira}}");
    for (const ReportField& f : ds.fields())
        out << QStringLiteral("{{%1}}").arg(f.name);
    for (const ReportField& f : ds.fields())
        if (f.isTotalled())
            out << QStringLiteral("{{toplam.%1}}").arg(f.name);
    return out;
}

} // namespace savu
