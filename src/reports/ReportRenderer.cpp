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

    const QList<ReportField>& fields = ds.fields();
    data rows { data::type::list };
    for (int r = 0; r < ds.rowCount(); ++r) {
        data row;
        row.set("sira", text(QString::number(r + 1)));
        const QVariantList& values = ds.row(r);
        for (int i = 0; i < fields.size(); ++i)
            row.set(fields[i].name.toStdString(), text(ReportDataset::format(fields[i], values.value(i))));
        rows << row;
    }
    ctx.set("satirlar", rows);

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
