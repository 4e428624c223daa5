// A report's layout: an HTML file with Mustache placeholders, one per report
// in the folder "Dizayn" beside the company data, where the user may change
// it. The program carries a default for each report and writes the folder
// with all of them the first time a company prints or designs anything.
//
// A template that is missing or does not parse is never replaced silently by
// whatever was loaded before: load() throws a TemplateProblem naming the file,
// and the caller offers the default instead. An empty or unreadable file (what
// a full disk or a lost permission leaves; nobody designs an empty layout)
// and a company folder where "Dizayn" cannot be made (a read-only folder)
// give the shipped template, with a notice() the caller shows.
#pragma once

#include "db/AppError.h"

#include <QString>

namespace savu {

class Database;

class TemplateProblem : public AppError {
public:
    enum Kind { Missing, Broken };
    TemplateProblem(Kind kind, QString path, QString message, QString detail = {})
        : AppError(std::move(message), std::move(detail))
        , m_kind(kind)
        , m_path(std::move(path))
    {
    }
    Kind kind() const { return m_kind; }
    const QString& path() const { return m_path; }

private:
    Kind m_kind;
    QString m_path;
};

class ReportTemplate {
public:
    ReportTemplate() = default;
    ReportTemplate(QString name, QString source, QString path = {});

    // "<company folder>/Dizayn"; for a company without a file, the per-user
    // data folder's "Dizayn".
    static QString folderFor(const Database& db);
    static QString fileName(const QString& name) { return name + QStringLiteral(".html"); }
    static QString pathIn(const QString& folder, const QString& name);
    // Creates the folder with every default template when it does not exist
    // yet. Throws AppError when it cannot be written.
    static void ensureFolder(const QString& folder);
    // Reads and checks the company's template; throws TemplateProblem.
    static ReportTemplate load(const QString& folder, const QString& name);
    // The template the program ships; throws AppError for an unknown report.
    static ReportTemplate defaultFor(const QString& name);
    static QString defaultSource(const QString& name);
    // Writes the shipped template over the company's file and returns it.
    static ReportTemplate restoreDefault(const QString& folder, const QString& name);
    static void save(const QString& path, const QString& source); // throws AppError

    const QString& name() const { return m_name; }
    const QString& source() const { return m_source; }
    const QString& path() const { return m_path; }
    bool isNull() const { return m_name.isEmpty(); }
    // The parser's complaint, empty when the template is sound.
    QString error() const;
    // Why the shipped template stands in for the company's; empty otherwise.
    const QString& notice() const { return m_notice; }

private:
    QString m_name;
    QString m_source;
    QString m_path;
    QString m_notice;
};

} // namespace savu
