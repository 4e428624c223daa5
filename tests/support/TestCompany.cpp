/*
 * Builds each test's company database and opens it. The constructor first creates the company,
 * either as a randomly named database on the private PostgreSQL server or as an SQLite file in the
 * object's temporary folder. It then opens the company on the program's shared Database or on a
 * private one with a unique connection name. The destructor closes whichever one was used, and the
 * helpers below all read through that connection.
 */
#include "support/TestCompany.h"

#include <QUuid>

namespace savu::test {

// Delegates, so the engine comes from SAVU_TEST_ENGINE through defaultEngine.
TestCompany::TestCompany(bool shared)
    : TestCompany(defaultEngine(), shared)
{
}

TestCompany::TestCompany(Engine engine, bool shared)
    : m_engine(engine)
{
    if (engine == Engine::Postgres) {
        // A new database per test on the program's one private server.
        m_settings = PgServer::instance().settings(
            QStringLiteral("Test_Firma_") + QUuid::createUuid().toString(QUuid::Id128).left(12));
        Database::createCompany(m_settings);
    } else {
        m_file = m_dir.filePath(QStringLiteral("Test_Firma.sqlite"));
        Database::createFile(m_file);
        m_settings.companyName = QStringLiteral("Test_Firma");
        m_settings.dataFolder = m_dir.path();
    }
    if (shared) {
        m_db = &Database::shared();
    } else {
        // A unique connection name per object keeps two private connections from clashing, even
        // when several test companies exist at once.
        m_own = std::make_unique<Database>(QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::Id128));
        m_db = m_own.get();
    }
    m_db->open(m_settings);
}

TestCompany::~TestCompany()
{
    m_db->close();
}

QStringList TestCompany::cliArgs() const
{
    if (m_engine != Engine::Postgres)
        return { QStringLiteral("--db"), m_file };
    return { QStringLiteral("--pg"),
        QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
            .arg(m_settings.server)
            .arg(m_settings.port)
            .arg(m_settings.companyName, m_settings.user) };
}

bool TestCompany::hasIndex(const QString& name)
{
    // Each engine lists its indexes in its own catalog; the name is bound as a parameter rather
    // than pasted into the SQL.
    const QString sql = m_engine == Engine::Postgres
        ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = :pAd")
        : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = :pAd");
    return m_db->scalar(sql, { { QStringLiteral("pAd"), name } }).toLongLong() > 0;
}

qint64 TestCompany::addCustomer(const QString& code, const QString& title)
{
    return m_db->insert(QStringLiteral("TBLCari"),
        { { "CariKod", code }, { "CariUnv", title }, { "CariDovizTipi", QStringLiteral("TL") } });
}

qint64 TestCompany::count(const QString& table, const QString& where, const QVariantMap& params)
{
    // where is pasted into the SQL after WHERE, and its placeholders are filled from params; an
    // empty where counts every row of the table.
    return m_db
        ->scalar(
            QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(table, where.isEmpty() ? QString() : " WHERE " + where),
            params)
        .toLongLong();
}

} // namespace savu::test
