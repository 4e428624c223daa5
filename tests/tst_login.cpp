// The login dialog on a first start and after: what it shows, what it writes,
// the creation question, the after-connect steps and the server-name page.
#include "accounts/gui/AccountsWindows.h"
#include "accounts/gui/CariKartPenceresi.h"
#include "app/gui/AppConfig.h"
#include "support/PgServer.h"

#include "app/gui/GirisPenceresi.h"
#include "app/gui/PasswordStore.h"
#include "db/Database.h"
#include "ui/DataGrid.h"
#include "ui/Messages.h"
#include "ui/SharedLists.h"
#include "ui/WindowRegistry.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace savu;

// A window with work it cannot let go of: it refuses to close.
class StubbornWindow : public QWidget {
protected:
    // Ignoring the close event keeps the window open, so a company switch that must first close
    // every window cannot finish; aWindowThatCannotCloseKeepsTheCompany relies on this.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// Each test runs against a fresh temporary home that holds the ini file. Messages are scripted, so
// questions get canned answers in order, and every message shown is recorded for the checks.
class TestLogin : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;

    // Every path is resolved inside m_home, so init must have run first. m_home is replaced for
    // each test, so a path from one test does not point into the next test's folder.
    QString path(const QString& name) const { return m_home->filePath(name); }
    // The configuration sits in an "ayar" subfolder of the temporary home, which may not exist
    // yet; writeConfig creates it before writing.
    QString configFile() const { return path(QStringLiteral("ayar/savu.ini")); }
    // A new AppConfig is built on each call, so each read sees what is on disk at that moment,
    // including what the dialog itself wrote.
    AppConfig config() const { return AppConfig(configFile()); }
    // Returns an empty string when the file cannot be opened, for example before anything wrote
    // it, so the contains checks then fail instead of reading garbage.
    QString fileText() const
    {
        QFile f(configFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Callers pass only key lines; the [MSSQL] header is added here. WriteOnly truncates the file,
    // so each call replaces the whole file rather than appending to it.
    void writeConfig(const QString& text) const
    {
        QDir().mkpath(QFileInfo(configFile()).absolutePath());
        QFile f(configFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The test writes "\n" line ends. The dialog writes "\r\n" back, which is what the later
        // contains checks look for.
        f.write(("[MSSQL]\n" + text).toUtf8());
    }
    // Fields are looked up by object name. From the defaults checked in the first test, 1 holds
    // the server, 2 the user, 3 the password and 4 the instance, or the port for PostgreSQL.
    static QLineEdit* edit(QWidget& w, int n) { return w.findChild<QLineEdit*>(QStringLiteral("cxTextEdit%1").arg(n)); }
    // Clicks the "Bağlan" button. Its messages, dialog result and database state are checked right
    // after the click, except the damage check, which is waited for.
    static void connectPressed(GirisPenceresi& login)
    {
        QTest::mouseClick(login.findChild<QPushButton*>(QStringLiteral("suiButton1")), Qt::LeftButton);
    }
    // A static local, built once. "\r" is the line break inside the question the dialog asks when
    // the company database is missing.
    static const QString& questionText()
    {
        static const QString q = QStringLiteral("Firma Veri Tabanı Bulunamadı...\rYeni Veri Tabanı açılsın mı?");
        return q;
    }

private slots:
    // The application name is set before any path is derived. The password store stays off for
    // every test except the one that switches it on for a moment.
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("savu"));
        PasswordStore::setEnabled(false);
    }

    void init()
    {
        // Every path the program derives (data, configuration) lands in a
        // fresh folder, never in the real home.
        m_home = std::make_unique<QTemporaryDir>();
        // HOME and the three XDG variables all point at the same temporary folder, so any standard
        // location the program looks up falls inside it.
        for (const char* var : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
            qputenv(var, m_home->path().toUtf8());
        // Resets the scripted messages between tests, so later checks on shown() count only this
        // test's messages. Tests that ask questions script their own answers.
        Messages::script();
        // Drops windows and after-connect steps registered by an earlier test, for example the
        // steps afterConnectSteps adds.
        WindowRegistry::instance().clear();
    }

    void cleanup()
    {
        // Closing the shared connection lets the next test start with isOpen() false, which
        // creationQuestion and afterConnectSteps check.
        Database::shared().close();
        WindowRegistry::instance().clear();
    }

    void firstStartShowsDefaultsAndWritesEveryKey()
    {
        GirisPenceresi login(config());
        QCOMPARE(login.windowTitle(), QStringLiteral("Giriş"));
        QCOMPARE(edit(login, 1)->text(), QStringLiteral("localhost"));
        QCOMPARE(edit(login, 2)->text(), QStringLiteral("sa"));
        QCOMPARE(edit(login, 3)->text(), QString());
        QCOMPARE(edit(login, 4)->text(), QStringLiteral("SQLEXPRESS"));
        // With the default sqlite engine, fields 1–4 are disabled and SpeedButton1 is hidden.
        // serverNameFromThePage shows the button appearing with mssql and a SunucuAdresi key.
        QCOMPARE(login.engine(), QStringLiteral("sqlite"));
        for (int n = 1; n <= 4; ++n)
            QVERIFY(!edit(login, n)->isEnabled());
        QVERIFY(login.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->isHidden());

        // Answering "no" to the creation question leaves no company file, so the dialog is not
        // accepted. The login keys are written all the same.
        Messages::script({ false });
        connectPressed(login);

        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().kind, Messages::Shown::Question);
        QCOMPARE(Messages::shown().first().caption, QStringLiteral("Dikkat"));
        QCOMPARE(Messages::shown().first().text, questionText());
        QVERIFY(login.result() != QDialog::Accepted);

        // The date uses the Turkish short format and follows "LastLogin =" with a blank before
        // "=", unlike the other keys.
        const QString today
            = QLocale(QLocale::Turkish, QLocale::Turkey).toString(QDate::currentDate(), QLocale::ShortFormat);
        const QString text = fileText();
        // Each key must end in "\r\n". The password and company keys are never written, and
        // declining creation leaves no sqlite file.
        for (const QString& line :
            { QStringLiteral("[MSSQL]"), QStringLiteral("Yazan=orvek"), QStringLiteral("Sunucu=localhost"),
                QStringLiteral("Instance=SQLEXPRESS"), QStringLiteral("Kullanici=sa"),
                QStringLiteral("LastLogin =") + today, QStringLiteral("Motor=sqlite") })
            QVERIFY2(text.contains(line + "\r\n"), qPrintable(line + " yok:\n" + text));
        QVERIFY(!text.contains(QStringLiteral("Parola")));
        QVERIFY(!text.contains(QStringLiteral("Firma")));
        QVERIFY(!QFile::exists(config().connectionSettings().sqliteFile()));
    }

    void creationQuestion_data()
    {
        // One row per answer to the creation question; the row name states the expected outcome.
        QTest::addColumn<bool>("answer");
        QTest::newRow("Hayır: hiçbir şey oluşmaz") << false;
        QTest::newRow("Evet: firma oluşur, ikinci Bağlan açar") << true;
    }

    void creationQuestion()
    {
        QFETCH(bool, answer);
        writeConfig("Firma=Deneme Nakliyat\nVeriKlasoru=" + path("veri") + "\n");
        // The file path is VeriKlasoru, then the company name, then ".sqlite": here "veri/Deneme
        // Nakliyat.sqlite" under the temporary home.
        const QString company = config().connectionSettings().sqliteFile();
        QCOMPARE(company, path("veri/Deneme Nakliyat.sqlite"));
        GirisPenceresi login(config());
        login.show();

        // The first "Bağlan" only creates the company. Even after "yes", the dialog stays visible
        // and the shared database stays closed, so a second press is needed to open it.
        Messages::script({ answer });
        connectPressed(login);
        QCOMPARE(QFile::exists(company), answer);
        QVERIFY(login.isVisible());
        QStringList expected { questionText() };
        if (answer)
            expected << QStringLiteral("Firma Veri Tabanı [Deneme Nakliyat] olarak açıldı...");
        QCOMPARE(Messages::shownTexts(), expected);
        QVERIFY(!Database::shared().isOpen());
        if (!answer)
            return;

        // Cleared so the second press can be checked to show nothing at all.
        Messages::clearShown();
        QSignalSpy connected(&login, &GirisPenceresi::connected);
        // The second press opens the created file: connected is emitted exactly once, and the
        // dialog is accepted and hidden.
        connectPressed(login);
        QCOMPARE(connected.size(), 1);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QVERIFY(!login.isVisible());
        QVERIFY(Messages::shownTexts().isEmpty());
        QVERIFY(Database::shared().isOpen());
        QCOMPARE(Database::shared().companyName(), QStringLiteral("Deneme Nakliyat"));
    }

    void damagedCompanyStopsSavesUntilTheUserDecides_data()
    {
        // One row per answer to the damage question: "no" stops saving, "yes" lets it go on.
        QTest::addColumn<bool>("goOn");
        QTest::newRow("Hayır: kayıtlar durur") << false;
        QTest::newRow("Evet: kayda devam") << true;
    }

    void damagedCompanyStopsSavesUntilTheUserDecides()
    {
        QFETCH(bool, goOn);
        writeConfig("Firma=Hasarli\nVeriKlasoru=" + path("veri") + "\n");
        const QString company = config().connectionSettings().sqliteFile();
        // Builds the company file directly, with no dialog involved, so it can be damaged before
        // the login opens it.
        Database::createCompany(config().connectionSettings());
        int page = 0, pageSize = 0;
        {
            // A separate named connection reads the root page of TBLKartHareket and the page size.
            // The block scope closes it before the file is overwritten.
            Database db(QStringLiteral("damage"));
            db.openFile(company);
            page = db.scalar("SELECT rootpage FROM sqlite_master WHERE name='TBLKartHareket'").toInt();
            pageSize = db.scalar("PRAGMA page_size").toInt();
        }
        QFile f(company);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // SQLite numbers pages from 1, so page p starts at (p-1)*pageSize. For example, page 3
        // with 4096-byte pages starts at byte 8192.
        QVERIFY(f.seek(qint64(page - 1) * pageSize));
        // The table's whole root page is overwritten with 0xA5 bytes, leaving the rest of the file
        // intact.
        f.write(QByteArray(pageSize, '\xA5'));
        f.close();

        GirisPenceresi login(config());
        Messages::script({ goOn });
        connectPressed(login);
        QCOMPARE(login.result(), int(QDialog::Accepted)); // the check does not hold the user up
        // The check runs after the dialog is accepted, so the question is polled for up to 20 s
        // rather than checked at once.
        QTRY_COMPARE_WITH_TIMEOUT(Messages::shown().size(), 1, 20000);
        const Messages::Shown& asked = Messages::shown().first();
        QCOMPARE(asked.kind, Messages::Shown::Question);
        QVERIFY2(asked.text.contains(QStringLiteral("bozulma bulundu")), qPrintable(asked.text));
        // The question names the backup folder veri/Yedekler in the platform's native separators.
        QVERIFY(asked.text.contains(QDir::toNativeSeparators(path("veri/Yedekler"))));
        // "No" puts the shared database into read-only mode, and the insert then throws AppError
        // with "Kayıtlar durduruldu". "Yes" leaves writing on, so the insert goes through.
        QCOMPARE(Database::shared().isReadOnly(), !goOn);
        try {
            Database::shared().insert("TBLCari", { { "CariKod", "1" }, { "CariUnv", "YENİ" } });
            QVERIFY(goOn);
        } catch (const AppError& e) {
            QVERIFY(!goOn);
            QVERIFY(e.message().contains(QStringLiteral("Kayıtlar durduruldu")));
        }
    }

    void failedCreationLeavesNoFile()
    {
        // The company's folder cannot be made: a file has its name. (A script
        // failing half-way is covered where the company is built; the file
        // is built under a hidden name and only then takes the company's.)
        QFile blocker(path("engel"));
        // A file named "engel" occupies the folder name, so "engel/veri" can never be created as a
        // directory.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        writeConfig("VeriKlasoru=" + path("engel/veri") + "\n");
        const QString company = config().connectionSettings().sqliteFile();
        GirisPenceresi login(config());
        Messages::script({ true });
        connectPressed(login);

        // Two messages: the question, answered "yes", then an Error for the failed creation. No
        // file is left behind and the dialog is not accepted.
        QCOMPARE(Messages::shown().size(), 2);
        QCOMPARE(Messages::shown().at(1).kind, Messages::Shown::Error);
        QVERIFY(!QFile::exists(company));
        QVERIFY(login.result() != QDialog::Accepted);
    }

    void afterConnectSteps_data()
    {
        // Per row: the label of the failing step, the steps that ran, the messages shown, and
        // whether the dialog ended accepted with the database open.
        QTest::addColumn<QString>("failingLabel");
        QTest::addColumn<QStringList>("ran");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("accepted");
        // A labelled step that fails is reported as label plus error text, "TBLCari \r" + "tablo
        // yok", and the steps after it still run.
        QTest::newRow("etiketli adım hata verir, sonraki adımlar çalışır")
            << QStringLiteral("TBLCari \r") << QStringList { "1", "3" }
            << QStringList { QStringLiteral("TBLCari \rtablo yok") } << true;
        // An unlabelled step that fails stops the steps after step 1. The failure is treated as a
        // missing database, so the creation question is asked and answered "no".
        QTest::newRow("etiketsiz adım hata verir, yeni veri tabanı sorulur")
            << QString() << QStringList { "1" } << QStringList { questionText() } << false;
    }

    void afterConnectSteps()
    {
        QFETCH(QString, failingLabel);
        QFETCH(QStringList, ran);
        QFETCH(QStringList, texts);
        QFETCH(bool, accepted);
        writeConfig("VeriKlasoru=" + path("veri") + "\n");
        // The company exists, so the connect succeeds and reaches the after-connect steps.
        Database::createCompany(config().connectionSettings());

        QStringList steps;
        WindowRegistry& registry = WindowRegistry::instance();
        // Steps run in the order they are added. [&] captures steps by reference, which stays
        // valid because the dialog lives in the same scope.
        registry.addAfterConnect(QStringLiteral("TBLArac \r"), [&] { steps << "1"; });
        registry.addAfterConnect(failingLabel, [] { throw AppError(QStringLiteral("tablo yok")); });
        registry.addAfterConnect(QStringLiteral("TBLGunluk \r"), [&] { steps << "3"; });

        GirisPenceresi login(config());
        // A single "no" covers the row where the creation question is asked. The other row shows
        // no question at all.
        Messages::script({ false });
        connectPressed(login);
        QCOMPARE(steps, ran);
        QCOMPARE(Messages::shownTexts(), texts);
        QCOMPARE(login.result() == QDialog::Accepted, accepted);
        QCOMPARE(Database::shared().isOpen(), accepted);
    }

    void configurationIsReadAsWindowsReadsIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("server");
        // The default company name that AppConfig falls back to when the key is missing or blank.
        const QString none = AppConfig::DefaultFirma;
        // The rows show the reading rules. Section and key names ignore case, blanks and tabs
        // around key and value are trimmed, and the first line of a key wins. Another section's
        // keys are ignored, and a blank value falls back to the default. A missing Sunucu gives
        // "localhost".
        QTest::newRow("as written") << "[MSSQL]\nFirma=Kuzey\nSunucu=s1\n"
                                    << "Kuzey"
                                    << "s1";
        QTest::newRow("blanks around =") << "[MSSQL]\nFirma = Kuzey\nSunucu =  s1  \n"
                                         << "Kuzey"
                                         << "s1";
        QTest::newRow("keys in another case") << "[MSSQL]\nfirma=Kuzey\nSUNUCU=s1\n"
                                              << "Kuzey"
                                              << "s1";
        // "FİRMA" with a dotted capital İ does not count as Firma, so the tab-separated line below
        // supplies "Kuzey".
        QTest::newRow("tabs and indent, Windows lines") << "[MSSQL]\r\n  FİRMA=x\r\n\tFirma\t=\tKuzey\r\n"
                                                        << "Kuzey"
                                                        << "localhost";
        QTest::newRow("section in another case") << "[mssql]\nfirma = Kuzey\n"
                                                 << "Kuzey"
                                                 << "localhost";
        QTest::newRow("the first line of a key counts") << "[MSSQL]\nFirma=Kuzey\nFIRMA = Güney\n"
                                                        << "Kuzey"
                                                        << "localhost";
        QTest::newRow("another section's key is not read") << "[Diger]\nFirma=Güney\n[MSSQL]\nSunucu=s1\n"
                                                           << none << "s1";
        QTest::newRow("blank value") << "[MSSQL]\nFirma =  \n" << none << "localhost";
    }

    void configurationIsReadAsWindowsReadsIt()
    {
        QFETCH(QString, text);
        QFETCH(QString, company);
        QFETCH(QString, server);
        // The raw text is written without writeConfig, because these rows need control over the
        // section line.
        QDir().mkpath(QFileInfo(configFile()).absolutePath());
        QFile f(configFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        QCOMPARE(config().company(), company);
        QCOMPARE(config().server(), server);
        // connectionSettings gets its company name by the same reading rules as company().
        QCOMPARE(config().connectionSettings().companyName, company);
    }

    void writingKeepsOneLinePerKey()
    {
        QDir().mkpath(QFileInfo(configFile()).absolutePath());
        QFile f(configFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // An existing file with a lower-case section, lower-case keys and a password line.
        f.write("[mssql]\nfirma = Kuzey\nlastlogin = 1.1.2000\nsunucu = eski\nPAROLA = gizli\n");
        f.close();
        // The arguments are engine, server, instance and user, in that order, as the later
        // Sunucu=yeni check shows.
        config().writeLogin(
            { QStringLiteral("sqlite"), QStringLiteral("yeni"), QStringLiteral("SQLEXPRESS"), QStringLiteral("sa") });

        const QString text = fileText();
        const QString today
            = QLocale(QLocale::Turkish, QLocale::Turkey).toString(QDate::currentDate(), QLocale::ShortFormat);
        // The section header and the firma line keep their spelling. lastlogin and sunucu are
        // replaced by lines in the writer's own case, each key ends up on one line, and the
        // password line is dropped.
        for (const QString& line : { QStringLiteral("[mssql]\r\n"), QStringLiteral("firma = Kuzey\r\n"),
                 "LastLogin =" + today + "\r\n", QStringLiteral("Sunucu=yeni\r\n") })
            QVERIFY2(text.contains(line), qPrintable(line + " yok:\n" + text));
        QCOMPARE(text.count('['), 1);
        QCOMPARE(text.count(QStringLiteral("lastlogin"), Qt::CaseInsensitive), 1);
        QCOMPARE(text.count(QStringLiteral("sunucu"), Qt::CaseInsensitive), 1);
        QVERIFY(!text.contains(QStringLiteral("parola"), Qt::CaseInsensitive));
        QCOMPARE(config().company(), QStringLiteral("Kuzey"));
        QCOMPARE(config().server(), QStringLiteral("yeni"));
    }

    void reconnectingToAnotherCompanyClosesTheFirstOnesWindows()
    {
        // Two companies, a customer each.
        const QString folder = path("veri");
        const QStringList names { QStringLiteral("Ankara Nakliyat"), QStringLiteral("Bolu Nakliyat") };
        for (const QString& name : names) {
            writeConfig("Firma=" + name + "\nVeriKlasoru=" + folder + "\n");
            Database::createCompany(config().connectionSettings());
            // A separate "doldur" connection puts one customer into each company, named after that
            // company.
            Database fill(QStringLiteral("doldur"));
            fill.openFile(config().connectionSettings().sqliteFile());
            fill.insert(QStringLiteral("TBLCari"),
                { { "CariKod", "1" }, { "CariUnv", name + " müşterisi" }, { "CariDovizTipi", "TL" } });
        }
        registerAccountsWindows();
        WindowRegistry& registry = WindowRegistry::instance();
        // The login is registered with the Program lifetime and fetched from the registry, so the
        // same dialog is used for both connects.
        registry.registerWindow(
            QStringLiteral("Login1"), [this] { return new GirisPenceresi(config()); },
            WindowRegistry::Lifetime::Program);
        auto* login = registry.window<GirisPenceresi>(QStringLiteral("Login1"));

        writeConfig("Firma=Ankara Nakliyat\nVeriKlasoru=" + folder + "\n");
        connectPressed(*login);
        QCOMPARE(Database::shared().companyName(), QStringLiteral("Ankara Nakliyat"));
        // A customer-card window opened under Ankara shows Ankara's only customer.
        QPointer<CariKartPenceresi> first = qobject_cast<CariKartPenceresi*>(registry.show(QStringLiteral("CariKart")));
        QVERIFY(first);
        QCOMPARE(first->customers()->currentValue(QStringLiteral("CariUnv")).toString(),
            QStringLiteral("Ankara Nakliyat müşterisi"));

        // "Çıkış", the other company, "Bağlan".
        writeConfig("Firma=Bolu Nakliyat\nVeriKlasoru=" + folder + "\n");
        // The second connect goes through the same dialog, shown again, with the configuration now
        // naming Bolu.
        login->show();
        connectPressed(*login);
        QCOMPARE(Database::shared().companyName(), QStringLiteral("Bolu Nakliyat"));
        QVERIFY(Messages::shown().isEmpty());
        // The window that showed Ankara's customer is gone: nothing of it can
        // be saved by key into Bolu.
        QVERIFY(first.isNull());
        // The reopened window and the shared customer list both hold only Bolu's single row.
        auto* again = qobject_cast<CariKartPenceresi*>(registry.show(QStringLiteral("CariKart")));
        QCOMPARE(again->customers()->rowCount(), 1);
        QCOMPARE(again->customers()->currentValue(QStringLiteral("CariUnv")).toString(),
            QStringLiteral("Bolu Nakliyat müşterisi"));
        SqlListModel* lookups = SharedLists::instance().customersByTitle();
        QCOMPARE(lookups->rowCount(), 1);
        QCOMPARE(lookups->value(0, QStringLiteral("CariUnv")).toString(), QStringLiteral("Bolu Nakliyat müşterisi"));
    }

    void aWindowThatCannotCloseKeepsTheCompany()
    {
        writeConfig("VeriKlasoru=" + path("veri") + "\n");
        Database::createCompany(config().connectionSettings());
        WindowRegistry& registry = WindowRegistry::instance();
        // Registered like any other window, so the login's company switch has to close it.
        registry.registerWindow(QStringLiteral("Inatci"), [] { return new StubbornWindow; });
        GirisPenceresi login(config());
        connectPressed(login);
        QVERIFY(Database::shared().isOpen());
        QPointer<QWidget> stubborn = registry.show(QStringLiteral("Inatci"));

        login.show();
        // A table created on the current connection; it is counted after the second press.
        Database::shared().exec(QStringLiteral("CREATE TABLE Isaret (x)"));
        // The second press meets a window that refuses to close. That window stays visible and the
        // login stays visible, so the dialog is not accepted.
        connectPressed(login);
        QVERIFY(stubborn);
        QVERIFY(stubborn->isVisible());
        QVERIFY(login.isVisible());
        // Still the connection of before: nothing was switched.
        QCOMPARE(Database::shared().scalar(QStringLiteral("SELECT COUNT(*) FROM Isaret")).toInt(), 0);
    }

    void enterWalksTheFieldsAndNeverConnects()
    {
        // With mssql the fields are enabled; with sqlite they are disabled and cannot take focus.
        writeConfig("Motor=mssql\n");
        GirisPenceresi login(config());
        login.show();
        // Waiting for activation makes sure focus and key events reach the dialog's widgets.
        QVERIFY(QTest::qWaitForWindowActive(&login));
        edit(login, 1)->setFocus();
        const QList<QWidget*> order { edit(login, 2), edit(login, 3),
            login.findChild<QPushButton*>(QStringLiteral("suiButton1")) };
        for (QWidget* next : order) {
            // Return moves focus from field 1 to 2, then 3, then the button. On the password field
            // it only moves focus to the button without pressing it, as the empty message list
            // confirms.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        QVERIFY(Messages::shown().isEmpty());
    }

    void otherEngineIsRefusedAndPasswordNotWritten()
    {
        writeConfig("Motor=mssql\nSunucu=sunucu1\n");
        GirisPenceresi login(config());
        // The engine comes from Motor, and a non-sqlite engine enables the password field.
        QCOMPARE(login.engine(), QStringLiteral("mssql"));
        QVERIFY(edit(login, 3)->isEnabled());
        edit(login, 3)->setText(QStringLiteral("gizli-parola"));
        connectPressed(login);

        // mssql is refused with a single Error. Motor and LastLogin are still written, but the
        // typed password never is.
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().kind, Messages::Shown::Error);
        QVERIFY(Messages::shown().first().text.contains(QStringLiteral("\"mssql\" veri tabanı türü bu sürümde yok")));
        const QString text = fileText();
        QVERIFY(text.contains(QStringLiteral("Motor=mssql\r\n")));
        QVERIFY(text.contains(QStringLiteral("LastLogin =")));
        QVERIFY(!text.contains(QStringLiteral("gizli")));
        QVERIFY(!text.contains(QStringLiteral("Parola")));
    }

    // The scrolling hint names the engine the dialog will connect to.
    void hintNamesTheEngineChosen()
    {
        writeConfig("Firma=X\n");
        GirisPenceresi login(config());
        // The scrolling hint is a label. Changing the engine combo box updates its text at once,
        // with no connect needed.
        auto* hint = login.findChild<QLabel*>(QStringLiteral("RzMarqueeStatus1"));
        auto* engine = login.findChild<QComboBox*>(QStringLiteral("cbMotor"));
        QVERIFY(hint->text().contains(QStringLiteral("[SQLite Veri Tabanı ile Bağlantı")));
        QVERIFY(!hint->text().contains(QStringLiteral("MSSQL")));
        engine->setCurrentIndex(engine->findData(QStringLiteral("postgresql")));
        QVERIFY(hint->text().contains(QStringLiteral("[PostgreSQL Sunucu ile Bağlantı")));
    }

    // The server engine: the question creates the company on the server,
    // the next "Bağlan" opens it; the password never reaches the file.
    void serverEngineCreatesAndOpensTheCompany()
    {
        // Needs the PostgreSQL server programs, so the test is skipped where they are missing.
        if (!savu::test::PgServer::installed())
            QSKIP("PostgreSQL sunucu programları kurulu değil.");
        const auto& pg = savu::test::PgServer::instance();
        writeConfig("Firma=Sunucu Firma\n");
        GirisPenceresi login(config());
        login.show();
        auto* engine = login.findChild<QComboBox*>(QStringLiteral("cbMotor"));
        // The default instance name is no port: the box beside the server is
        // emptied, its placeholder shows the default port.
        QCOMPARE(edit(login, 4)->text(), QStringLiteral("SQLEXPRESS"));
        // Switching to postgresql enables field 1, clears the SQL Server instance name and shows
        // 5432 as the placeholder port.
        engine->setCurrentIndex(engine->findData(QStringLiteral("postgresql")));
        QVERIFY(edit(login, 1)->isEnabled());
        QCOMPARE(edit(login, 4)->text(), QString());
        QCOMPARE(edit(login, 4)->placeholderText(), QStringLiteral("5432"));
        // The server field gets the test server's socket folder; libpq takes a directory as host
        // to mean a Unix-domain socket.
        edit(login, 1)->setText(pg.socketFolder());
        edit(login, 4)->setText(QString::number(pg.port()));
        edit(login, 2)->setText(QStringLiteral("postgres"));
        edit(login, 3)->setText(QStringLiteral("gizli-parola"));

        // "Yes" creates the company on the server but does not open it; the second press opens it.
        Messages::script({ true });
        connectPressed(login);
        QCOMPARE(Messages::shownTexts(),
            (QStringList { questionText(), QStringLiteral("Firma Veri Tabanı [Sunucu Firma] olarak açıldı...") }));
        QVERIFY(!Database::shared().isOpen());

        Messages::clearShown();
        QSignalSpy connected(&login, &GirisPenceresi::connected);
        connectPressed(login);
        QCOMPARE(connected.size(), 1);
        QVERIFY(Database::shared().isOpen());
        // The dialect reports a server engine. Motor=postgresql is written, the password is not.
        QVERIFY(Database::shared().dialect().isServer());
        QCOMPARE(Database::shared().companyName(), QStringLiteral("Sunucu Firma"));
        const QString text = fileText();
        QVERIFY(text.contains(QStringLiteral("Motor=postgresql\r\n")));
        QVERIFY(!text.contains(QStringLiteral("gizli")));

        // A port that is no number is refused with a message.
        Database::shared().close();
        Messages::clearShown();
        // A port that is not a number ("beş") gives a single message mentioning "port".
        edit(login, 4)->setText(QStringLiteral("beş"));
        connectPressed(login);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY(Messages::shown().first().text.contains(QStringLiteral("port")));
    }

    void withoutKeyChainThePasswordIsNotStored()
    {
        // No session bus, as on a headless machine: the key chain does not
        // answer and nothing falls back to a file.
        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        const QByteArray display = qgetenv("DISPLAY");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DISPLAY");
        // The store is switched on only around the write and read, then off again, as the other
        // tests expect.
        PasswordStore::setEnabled(true);
        const QString account
            = PasswordStore::account(QStringLiteral("mssql"), QStringLiteral("test"), QStringLiteral("sa"));
        const bool stored = PasswordStore::write(account, QStringLiteral("gizli"));
        const QString read = PasswordStore::read(account);
        PasswordStore::setEnabled(false);
        // Only variables that were set before are restored; an unset one stays unset.
        if (!bus.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        if (!display.isEmpty())
            qputenv("DISPLAY", display);
        QVERIFY(!stored);
        QCOMPARE(read, QString());
        // Nothing lands as a file at the top level of the temporary home.
        QVERIFY(QDir(m_home->path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    }

    void serverNameFromThePage_data()
    {
        // Per row: the HTTP status, the page body, the server field's expected text and whether an
        // Error is shown.
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("error");
        // On 200 the body, trimmed of its "\r\n", becomes the server name. On 404 the field keeps
        // "eski" and one Error is shown.
        QTest::newRow("sayfa gelir") << QByteArray("200 OK") << QByteArray("sunucu.firma.local\r\n")
                                     << QStringLiteral("sunucu.firma.local") << false;
        QTest::newRow("sayfa yok") << QByteArray("404 Not Found") << QByteArray("yok") << QStringLiteral("eski")
                                   << true;
    }

    void serverNameFromThePage()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, server);
        QFETCH(bool, error);

        // A minimal HTTP server on loopback, with a port chosen by the system.
        QTcpServer web;
        QVERIFY(web.listen(QHostAddress::LocalHost));
        QByteArray request;
        // Captures by reference are valid because done.wait below keeps this scope alive while the
        // dialog fetches the page.
        connect(&web, &QTcpServer::newConnection, this, [&] {
            QTcpSocket* s = web.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [&, s] {
                // Data is collected across readyRead calls until the blank line that ends the
                // headers. Only then is one reply sent, with a Content-Length, and the socket
                // closed.
                request += s->readAll();
                if (!request.contains("\r\n\r\n"))
                    return;
                s->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\nContent-Length: "
                    + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                s->disconnectFromHost();
            });
        });
        // The page address carries the listening port. With mssql and this key, SpeedButton1
        // becomes visible.
        writeConfig(QStringLiteral("Motor=mssql\nSunucu=eski\nSunucuAdresi=http://127.0.0.1:%1/fb/savu.html\n")
                        .arg(web.serverPort()));

        GirisPenceresi login(config());
        auto* button = login.findChild<QToolButton*>(QStringLiteral("SpeedButton1"));
        QVERIFY(!button->isHidden());
        QSignalSpy done(&login, &GirisPenceresi::serverNameFetched);
        QTest::mouseClick(button, Qt::LeftButton);
        // Waits up to 10 s for serverNameFetched. The signal is also emitted when the page is
        // missing, since the 404 row waits on it too.
        QVERIFY(done.wait(10000));

        QCOMPARE(edit(login, 1)->text(), server);
        QVERIFY(request.startsWith("GET /fb/savu.html HTTP/1.1\r\n"));
        QVERIFY(request.contains("\r\nAccept: text/html, */*\r\n"));
        QCOMPARE(Messages::shown().size(), error ? 1 : 0);
        if (error)
            QCOMPARE(Messages::shown().first().kind, Messages::Shown::Error);
    }
};

// Creates the application object and runs every private slot as a test, with init and cleanup
// around each one and the _data slots feeding rows.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
