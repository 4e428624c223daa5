// A company a firm starts working in. A bare company has no transaction
// types, so the first collection would offer an empty "İşlem Türü" list and
// "Araç Giderleri" would refuse; a new company made for a firm (the login's
// "Yeni Veri Tabanı", `savu-cli init`) starts instead with the types a
// Turkish freight firm uses and its vehicle expenses marked for the expense
// sheet. The user changes them as any other definition. Copies, sample
// companies and tests start from a bare one.
#pragma once

#include <QString>
#include <QStringList>

namespace savu {

class Database;
struct ConnectionSettings;

class StartingCompany {
public:
    // Creates the company (Database::createCompany) with the starting rows.
    // On the embedded engine they are written before the file takes its
    // name, so the company appears whole; on a server right after, in one
    // transaction.
    static void create(const ConnectionSettings& settings);
    static void createFile(const QString& sqliteFile);
    // Writes the starting rows, in one transaction.
    static void addRows(Database& db);
    // The transaction types, in the order they are offered; `true`: a
    // vehicle expense.
    static QList<std::pair<QString, bool>> definitions();
};

} // namespace savu
