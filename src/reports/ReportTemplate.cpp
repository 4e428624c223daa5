#include "reports/ReportTemplate.h"

#include "db/Database.h"
#include "db/PrivateFiles.h"
#include "reports/ReportCatalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <kainjow/mustache.hpp>

// The templates live in a static library: the resource must be pulled in by name.
static void initTemplateResources()
{
    Q_INIT_RESOURCE(templates);
}

namespace savu {

ReportTemplate::ReportTemplate(QString name, QString source, QString path)
    : m_name(std::move(name))
    , m_source(std::move(source))
    , m_path(std::move(path))
{
}

QString ReportTemplate::folderFor(const Database& db)
{
    if (!db.filePath().isEmpty())
        return QFileInfo(db.filePath()).absoluteDir().filePath(QStringLiteral("Dizayn"));
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Dizayn"));
}

QString ReportTemplate::pathIn(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(fileName(name));
}

QString ReportTemplate::defaultSource(const QString& name)
{
    initTemplateResources();
    const ReportKind* kind = ReportCatalog::find(name);
    QFile f(QStringLiteral(":/reports/") + (kind ? kind->name : name) + QStringLiteral(".html"));
    if (!kind || !f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("\"%1\" adında bir rapor yok.").arg(name));
    return QString::fromUtf8(f.readAll());
}

ReportTemplate ReportTemplate::defaultFor(const QString& name)
{
    const ReportKind* kind = ReportCatalog::find(name);
    return ReportTemplate(kind ? kind->name : name, defaultSource(name));
}

void ReportTemplate::save(const QString& path, const QString& source)
{
    PrivateFiles::makeFolder(QFileInfo(path).absolutePath());
    const QString problem = PrivateFiles::writeWhole(path, source.toUtf8());
    if (!problem.isEmpty())
        throw AppError(QStringLiteral("Rapor şablonu kaydedilemedi:\n%1").arg(QDir::toNativeSeparators(path)), problem);
}

void ReportTemplate::ensureFolder(const QString& folder)
{
    if (!QFileInfo(folder).isDir() && !PrivateFiles::makeFolder(folder))
        throw AppError(
            QStringLiteral("Rapor şablonlarının klasörü oluşturulamadı:\n%1").arg(QDir::toNativeSeparators(folder)));
    // Every shipped template the folder never had is written now, also into
    // a folder that is there already: a first report on a full disk may
    // have left it incomplete. One the user removed stays removed (the
    // window asks, the command line refuses): the hidden list names what
    // the program once put there.
    const QString listPath = QDir(folder).filePath(QStringLiteral(".yazilanlar"));
    QStringList written;
    {
        QFile list(listPath);
        if (list.open(QIODevice::ReadOnly))
            written = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool changed = false;
    for (const ReportKind& k : ReportCatalog::all()) {
        const QString path = pathIn(folder, k.name);
        if (QFileInfo::exists(path)) {
            if (!written.contains(k.name)) {
                written << k.name;
                changed = true;
            }
            continue;
        }
        if (written.contains(k.name))
            continue;
        save(path, defaultSource(k.name));
        written << k.name;
        changed = true;
    }
    if (changed) // not kept: the files are there, and are taken into it next time
        PrivateFiles::writeWhole(listPath, written.join(QLatin1Char('\n')).toUtf8(), true);
}

ReportTemplate ReportTemplate::load(const QString& folder, const QString& name)
{
    const ReportKind* kind = ReportCatalog::find(name);
    if (!kind)
        throw AppError(QStringLiteral("\"%1\" adında bir rapor yok.").arg(name));
    // An empty or unreadable file keeps its path, so that the designer
    // saves the mended layout over it.
    auto shipped = [&](const QString& notice, const QString& path = {}) {
        ReportTemplate t = defaultFor(kind->name);
        t.m_notice = notice;
        t.m_path = path;
        return t;
    };
    try {
        ensureFolder(folder);
    } catch (const AppError& e) {
        // A company in a folder the user may only read still prints; the
        // notice says what failed (the folder, or a file and why).
        if (!QFileInfo::exists(pathIn(folder, kind->name)))
            return shipped(e.message() + (e.detail().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(e.detail()))
                + QStringLiteral("\nProgramla gelen şablon kullanılıyor."));
    }
    const QString path = pathIn(folder, kind->name);
    const QString shown = QDir::toNativeSeparators(path);
    QFile f(path);
    if (!f.exists())
        throw TemplateProblem(
            TemplateProblem::Missing, path, QStringLiteral("Rapor şablonu bulunamadı:\n%1").arg(shown));
    if (!f.open(QIODevice::ReadOnly))
        return shipped(
            QStringLiteral("Rapor şablonu okunamadı:\n%1\nProgramla gelen şablon kullanılıyor.").arg(shown), path);
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return shipped(
            QStringLiteral("Rapor şablonu okunamadı:\n%1\nProgramla gelen şablon kullanılıyor.").arg(shown), path);
    if (QString::fromUtf8(bytes).trimmed().isEmpty())
        return shipped(QStringLiteral("Rapor şablonu boş:\n%1\nProgramla gelen şablon kullanılıyor.").arg(shown), path);
    const QString source = QString::fromUtf8(bytes);
    if (source.toUtf8() != bytes)
        throw TemplateProblem(TemplateProblem::Broken, path, QStringLiteral("Rapor şablonu hatalı:\n%1").arg(shown),
            QStringLiteral("Dosya UTF-8 metin değil."));
    ReportTemplate t(kind->name, source, path);
    const QString problem = t.error();
    if (!problem.isEmpty())
        throw TemplateProblem(
            TemplateProblem::Broken, path, QStringLiteral("Rapor şablonu hatalı:\n%1").arg(shown), problem);
    return t;
}

ReportTemplate ReportTemplate::restoreDefault(const QString& folder, const QString& name)
{
    ReportTemplate t = defaultFor(name);
    t.m_path = pathIn(folder, t.m_name);
    save(t.m_path, t.m_source);
    return t;
}

QString ReportTemplate::error() const
{
    if (m_source.trimmed().isEmpty())
        return QStringLiteral("Şablon boş.");
    kainjow::mustache::mustache parsed { m_source.toStdString() };
    return parsed.is_valid() ? QString() : QString::fromStdString(parsed.error_message());
}

} // namespace savu
