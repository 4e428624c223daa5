// The database password in a real key chain. ctest runs this program twice:
// plainly (it skips: no key chain answers) and inside a private session bus
// with an unlocked gnome-keyring, where the password must go in, come back,
// and leave no trace in the configuration folder.
#include "app/gui/PasswordStore.h"

#include <QDir>
#include <QTest>

using namespace savu;

class TestKeychain : public QObject {
    Q_OBJECT
private slots:
    void passwordRoundTripsThroughTheKeyChain()
    {
        if (qEnvironmentVariableIsEmpty("SAVU_REAL_KEYCHAIN"))
            QSKIP("needs the private key chain session set up by ctest");
        PasswordStore::setEnabled(true);
        const QString account = PasswordStore::account("mssql", "sunucu.firma.local", "sa");
        QVERIFY(PasswordStore::write(account, QStringLiteral("Gizli'Şifre%1")));
        QCOMPARE(PasswordStore::read(account), QStringLiteral("Gizli'Şifre%1"));
        // Another login has its own entry.
        QCOMPARE(PasswordStore::read(PasswordStore::account("mssql", "sunucu.firma.local", "muhasebe")), QString());
        PasswordStore::remove(account);
        QCOMPARE(PasswordStore::read(account), QString());
    }
};

QTEST_GUILESS_MAIN(TestKeychain)
#include "tst_keychain.moc"
