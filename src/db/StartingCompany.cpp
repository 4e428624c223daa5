/*
 * Fills a new company with twelve transaction types in TBLCTanim: six payment types with Secim
 * false and six vehicle expenses with Secim true. create chooses the embedded-file path or the
 * server path, and both end in addRows.
 */
#include "db/StartingCompany.h"

#include "db/Database.h"

namespace savu {

QList<std::pair<QString, bool>> StartingCompany::definitions()
{
    return { { QStringLiteral("EFT"), false }, { QStringLiteral("Havale"), false }, { QStringLiteral("Nakit"), false },
        { QStringLiteral("Çek"), false }, { QStringLiteral("Senet"), false }, { QStringLiteral("Kredi Kartı"), false },
        { QStringLiteral("Lastik"), true }, { QStringLiteral("Bakım Onarım"), true },
        { QStringLiteral("Otoyol/Köprü"), true }, { QStringLiteral("Sigorta"), true },
        { QStringLiteral("Muayene"), true }, { QStringLiteral("MTV"), true } };
}

void StartingCompany::addRows(Database& db)
{
    Transaction tx(db);
    // Rows go in the list's order, and commit is reached only after all twelve inserts.
    for (const auto& [name, expense] : definitions())
        db.insert(QStringLiteral("TBLCTanim"),
            { { QStringLiteral("CariIslem"), name }, { QStringLiteral("Secim"), expense } });
    tx.commit();
}

void StartingCompany::createFile(const QString& sqliteFile)
{
    Database::createFile(sqliteFile, {}, &StartingCompany::addRows);
}

void StartingCompany::create(const ConnectionSettings& settings)
{
    // A setting that is not a server means the embedded file engine.
    if (!settings.isServer()) {
        createFile(settings.sqliteFile());
        return;
    }
    Database::createCompany(settings);
    // This connection is opened only for writing the rows and is closed right after.
    Database db(QStringLiteral("savu-starting-company"));
    db.open(settings);
    addRows(db);
    db.close();
}

} // namespace savu
