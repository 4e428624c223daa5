// A fresh company database in a temporary folder, open on its own connection,
// for one test. Removed with the object.
#pragma once

#include "db/Database.h"

#include <QTemporaryDir>

namespace savu::test {

class TestCompany {
public:
    // Also makes it the program's shared connection when `shared` is true
    // (window tests: the windows use the shared one).
    explicit TestCompany(bool shared = false);
    ~TestCompany();

    Database& db() { return *m_db; }
    QString file() const { return m_file; }
    QString folder() const { return m_dir.path(); }

    qint64 addCustomer(const QString& code, const QString& title);
    qint64 count(const QString& table, const QString& where = {}, const QVariantMap& params = {});

private:
    QTemporaryDir m_dir;
    QString m_file;
    Database* m_db = nullptr;
    std::unique_ptr<Database> m_own;
};

} // namespace savu::test
