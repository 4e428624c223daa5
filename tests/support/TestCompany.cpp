#include "support/TestCompany.h"

#include <QUuid>

namespace savu::test {

TestCompany::TestCompany(bool shared)
{
    m_file = m_dir.filePath(QStringLiteral("Test_Firma.sqlite"));
    Database::createFile(m_file);
    if (shared) {
        m_db = &Database::shared();
    } else {
        m_own = std::make_unique<Database>(QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::Id128));
        m_db = m_own.get();
    }
    m_db->openFile(m_file);
}

TestCompany::~TestCompany()
{
    m_db->close();
}

qint64 TestCompany::addCustomer(const QString& code, const QString& title)
{
    return m_db->insert(QStringLiteral("TBLCari"),
                        {{"CariKod", code}, {"CariUnv", title}, {"CariDovizTipi", QStringLiteral("TL")}});
}

qint64 TestCompany::count(const QString& table, const QString& where, const QVariantMap& params)
{
    return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(table, where.isEmpty() ? QString() : " WHERE " + where),
                        params)
        .toLongLong();
}

} // namespace savu::test
