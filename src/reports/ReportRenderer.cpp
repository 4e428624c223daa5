#include "reports/ReportRenderer.h"

#include "reports/ReportTemplate.h"
#include "reports/StreamedRows.h"

#include <QRegularExpression>
#include <optional>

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

namespace {

    // The fields a template prints in its rows (a name can only be used
    // written out): a dataset carries more columns than its template shows.
    QList<int> usedFields(const ReportTemplate& tpl, const ReportDataset& ds)
    {
        QList<int> used;
        const QList<ReportField>& fields = ds.fields();
        for (int i = 0; i < fields.size(); ++i)
            if (tpl.source().contains(fields[i].name))
                used << i;
        return used;
    }

    bool numbered(const ReportTemplate& tpl)
    {
        return tpl.source().contains(QLatin1String("sira"));
    }

    // What the rows section holds, between {{#satirlar}} and {{/satirlar}};
    // nothing when the template has none.
    std::optional<QString> rowsSection(const QString& source)
    {
        static const QRegularExpression open(QStringLiteral(R"(\{\{\s*#\s*satirlar\s*\}\})"));
        static const QRegularExpression close(QStringLiteral(R"(\{\{\s*/\s*satirlar\s*\}\})"));
        const QRegularExpressionMatch o = open.match(source);
        if (!o.hasMatch())
            return std::nullopt;
        const QRegularExpressionMatch c = close.match(source, o.capturedEnd());
        if (!c.hasMatch())
            return std::nullopt;
        return source.mid(o.capturedEnd(), c.capturedStart() - o.capturedEnd());
    }

} // namespace

QString ReportRenderer::html(const ReportTemplate& tpl, const ReportDataset& ds, const ReportInfo& info, int markerRows)
{
    data ctx;
    ctx.set("baslik", text(info.title));
    ctx.set("firma", text(info.company));
    ctx.set("yazdirmaTarihi", text(info.printedAt.toString(QStringLiteral("dd.MM.yyyy"))));
    ctx.set("yazdirmaSaati", text(info.printedAt.toString(QStringLiteral("HH:mm"))));
    ctx.set("satirSayisi", text(QString::number(ds.streamedRowCount())));

    const QList<ReportField>& header = ds.headerFields();
    for (const ReportField& f : header)
        ctx.set(f.name.toStdString(), text(ReportDataset::format(f, ds.headerValues().value(f.name))));

    const QList<ReportField>& fields = ds.fields();
    const QString& source = tpl.source();
    const QList<int> used = usedFields(tpl, ds);
    std::vector<std::string> names;
    for (int i : used)
        names.push_back(fields[i].name.toStdString());
    const bool withNumbers = numbered(tpl);
    // The library's data copies whatever it is given, deeply: handing it a
    // list of ten thousand rows, each row into the list and the list into
    // the context, was most of the time a long report took to open. The
    // rows are moved into the context's own (non-const) list instead.
    ctx.set("satirlar", data { data::type::list });
    auto& rows = const_cast<kainjow::mustache::list&>(ctx.get("satirlar")->list_value());
    if (markerRows >= 0) {
        // Stand-in rows: each field's marker (see StreamedRows).
        data row;
        if (withNumbers)
            row.set("sira", text(StreamedRows::marker(int(used.size()))));
        for (int k = 0; k < used.size(); ++k)
            row.set(names[k], text(StreamedRows::marker(k)));
        rows.reserve(markerRows);
        for (int i = 0; i < markerRows; ++i)
            rows.push_back(row);
    } else {
        rows.reserve(ds.rowCount());
        ds.forEachRow([&](const QVariantList& values) {
            data row;
            if (withNumbers)
                row.set("sira", text(QString::number(rows.size() + 1)));
            for (int k = 0; k < used.size(); ++k)
                row.set(names[k], text(ReportDataset::format(fields[used[k]], values.value(used[k]))));
            rows.push_back(std::move(row));
        });
    }

    // Only the totals the template prints, all in one pass over the rows.
    QStringList summed;
    for (const ReportField& f : fields)
        if (f.isTotalled() && source.contains(QLatin1String("toplam.") + f.name))
            summed << f.name;
    const QVariantMap sums = ds.totals(summed);
    data totals;
    for (const QString& name : std::as_const(summed))
        totals.set(name.toStdString(), text(ReportDataset::format(*ds.field(name), sums.value(name))));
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

std::shared_ptr<const StreamedRows> ReportRenderer::streamedRows(const ReportTemplate& tpl, const ReportDataset& ds)
{
    // Each row must be the same markup with the values in the same places:
    // no section, no unescaped value, no partial inside the rows.
    const std::optional<QString> section = rowsSection(tpl.source());
    if (!section)
        return nullptr;
    static const QRegularExpression plainOnly(QStringLiteral(R"(\{\{\s*[#^/{&>=!])"));
    if (section->contains(plainOnly))
        return nullptr;
    return std::make_shared<const StreamedRows>(ds, usedFields(tpl, ds), numbered(tpl));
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
