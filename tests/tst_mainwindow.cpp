// The main window: its captions and hidden items, commands that reach their
// windows by instance name (and stay disabled without one), errors in a
// command, the fixed notices, the backup and remembered window positions.
#include "app/gui/AnaPencere.h"
#include "app/gui/AppConfig.h"
#include "app/gui/Application.h"
#include "app/gui/GirisPenceresi.h"
#include "app/gui/IniFormat.h"
#include "app/gui/MainCommands.h"
#include "app/gui/SingleInstance.h"
#include "support/TestCompany.h"
#include "ui/DateBox.h"
#include "ui/Messages.h"
#include "ui/WindowGeometry.h"
#include "ui/WindowKeys.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <memory>

using namespace savu;

// A window that arrives from another part of the program.
class FakeCustomers : public QWidget {
    Q_OBJECT
public:
    // Counts calls to requery. The trigger test expects 1 after the first opening and 2 after the
    // toolbar click, so the main window requeries its target window on every opening.
    int requeries = 0;
    // When set, requery throws AppError before counting; the error test uses this to make a
    // command fail after its window already exists.
    bool fail = false;
public slots:
    void requery()
    {
        if (fail)
            throw AppError(QStringLiteral("Cari listesi okunamadı"));
        ++requeries;
    }
};

// Each test builds its own AnaPencere on a config file in m_home, and helpers answer modal dialogs
// from inside their own event loops. m_home is the temporary directory that initTestCase makes the
// home and XDG folders.
class TestMainWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    // Each call makes a fresh AppConfig on the same savu.ini, so the settings file lives and dies
    // with m_home.
    AppConfig config() const { return AppConfig(m_home.filePath(QStringLiteral("savu.ini"))); }
    // Returns null when no QAction has that object name; most tests dereference the result
    // directly and so rely on the name being right.
    static QAction* action(QWidget& w, const QString& name) { return w.findChild<QAction*>(name); }
    // A caption as the user reads it: the mnemonic mark is not shown.
    static QString shown(const QString& text) { return QString(text).remove(QLatin1Char('&')); }
    // Answers the next modal dialog once it is up.
    template <class F> static void whenModal(F f)
    {
        // A zero timer runs only once an event loop turns, which here is the modal dialog's own
        // exec. whenModal must therefore be called before the trigger that opens the dialog,
        // because the trigger returns only after the dialog closes. A failing QVERIFY leaves the
        // lambda only, not the calling test.
        QTimer::singleShot(0, [f] {
            QWidget* modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            f(modal);
        });
    }

private slots:
    void initTestCase()
    {
        // Sends every settings, data and cache file the program writes into the temporary home.
        for (const char* var : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
            qputenv(var, m_home.path().toUtf8());
        // Message boxes take this name as their caption; fixedNotices checks it.
        QApplication::setApplicationDisplayName(QStringLiteral("Savu Kovra"));
    }

    void init()
    {
        // Every test compares the whole list from Messages::shown(), so this runs before each one.
        Messages::script();
        // Clearing the registry and the designer makes commands start disabled, as
        // commandReachesItsWindowOnceRegistered and designItemsCallTheDesigner check first.
        WindowRegistry::instance().clear();
        MainCommands::setReportDesigner({});
    }

    // Each row holds an action's object name, its caption without the mnemonic mark, and whether
    // it is visible. Captions repeat (GnlkFi1 and GnlkFi2 both read "Günlük Fiş"), so items are
    // found by object name only; the three stock items are expected hidden.
    void captionsAndHiddenItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("visible");
        const QList<std::tuple<const char*, const char*, bool>> rows = {
            { "Hesaplemleri1", "Hesap İşlemleri", true },
            { "GnlkFi1", "Günlük Fiş", true },
            { "BelgeNo1", "Belge No", true },
            { "BankaHareketleri1", "Banka Hareketleri Aktar", true },
            { "CariBARaporu1", "Cari B/A Raporu", true },
            { "HesapRaporu2", "Hesap Raporu", true },
            { "AylkRapor1", "Aylık Rapor", true },
            { "GenelBak1", "Genel Bakış", true },
            { "StokRaporu1", "Stok Raporu", false },
            { "CariKart1", "Cari Kart", true },
            { "AraKart1", "Araç Kartı", true },
            { "PersonelKartMenu1", "Personel Kartı", true },
            { "KrediKartBilgileri1", "Kredi Kart Bilgileri", true },
            { "StokKartMenu1", "Stok Kartı", false },
            { "CarilemTanmlar1", "İşlem Tanımları", true },
            { "DisaridanAktar1", "Dışarıdan Aktar…", true },
            { "GnlkFi2", "Günlük Fiş", true },
            { "GnlkRapor2", "Günlük Rapor", true },
            { "HesapRaporu1", "Hesap Raporu", true },
            { "AylkFi2", "Aylık Fiş", true },
            { "AylkRapor2", "Aylık Rapor", true },
            { "CariList1", "Cari List", true },
            { "BorRaporu1", "Borç/Alacak Raporu", true },
            { "PersonelKartListele1", "Personel Kart Listele", true },
            { "KullanimKilavuzu1", "Kullanım Kılavuzu\tF1", true },
            { "GenelYardm1", "Genel Yardım", true },
            { "UzakdanYardm1", "Uzakdan Yardım", true },
            { "Hakknda1", "Hakkında", true },
            { "Yedekle1", "Yedekle", true },
            { "k1", "Çıkış", true },
            { "RzToolButton1", "Hesap İşlemleri", true },
            { "RzToolButton2", "Günlük İşlemler", true },
            { "RzToolButton7", "Stok İşlemleri", false },
            { "RzToolButton3", "Cari Kart", true },
            { "RzToolButton8", "Kredi Kartı", true },
            { "RzToolButton4", "Araç Kartı", true },
            { "RzToolButton5", "Personel Kartı", true },
            { "RzToolButton6", "Aylık Rapor", true },
            { "RzToolButton11", "Genel Bakış", true },
            { "RzToolButton10", "No Düzenle", true },
            { "RzToolButton9", "Çıkış", true },
        };
        // Each row is named after the object name, so a failure points at the action.
        for (const auto& [name, caption, visible] : rows)
            QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(caption) << visible;
    }

    void captionsAndHiddenItems()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(bool, visible);
        AnaPencere w(config());
        QCOMPARE(w.objectName(), QStringLiteral("Menuler1"));
        QCOMPARE(w.windowTitle(), QStringLiteral("SavuNakliyat   V1.19  -  Orvek Yazılım"));
        QAction* a = action(w, name);
        QVERIFY2(a, qPrintable(name));
        // KullanimKilavuzu1 keeps "\tF1" because the shortcut is part of its text.
        QCOMPARE(shown(a->text()), caption);
        // QAction::isVisible reports the action's own flag, so this holds while the window is
        // never shown.
        QCOMPARE(a->isVisible(), visible);
    }

    void menusInOrder()
    {
        AnaPencere w(config());
        QStringList titles;
        for (QAction* a : w.menuBar()->actions())
            titles << shown(a->text());
        // Seven top-level entries, with "Çıkış" last.
        QCOMPARE(titles, (QStringList { "İşlemler", "Raporlar", "Kartlar", "Tanımlar", "Yardım", "Yedek", "Çıkış" }));
        QStringList tools;
        // Toolbar order is not the numeric order of the names: 7 follows 2, 8 follows 3, and 11
        // comes before 10 and 9.
        for (QAction* a : w.findChild<QToolBar*>(QStringLiteral("RzToolbar1"))->actions())
            tools << a->objectName();
        QCOMPARE(tools,
            (QStringList { "RzToolButton1", "RzToolButton2", "RzToolButton7", "RzToolButton3", "RzToolButton8",
                "RzToolButton4", "RzToolButton5", "RzToolButton6", "RzToolButton11", "RzToolButton10",
                "RzToolButton9" }));
    }

    // Breadth-first walk: levels starts with the menu bar and each submenu is queued, each level
    // getting a new taken set, so a letter may repeat only across levels.
    void everyMenuLevelHasItsOwnMnemonics()
    {
        AnaPencere w(config());
        QList<QWidget*> levels { w.menuBar() };
        while (!levels.isEmpty()) {
            QWidget* level = levels.takeFirst();
            QHash<QChar, QString> taken;
            for (QAction* a : level->actions()) {
                if (a->isSeparator())
                    continue;
                // Exactly one '&' per caption, so no caption may hold a literal ampersand, which
                // would need "&&".
                QCOMPARE(a->text().count(QLatin1Char('&')), 1);
                // A letter any keyboard types with Alt: no "İ", no "Ç".
                const QChar letter = WindowKeys::altLetter(a->text());
                QVERIFY2(WindowKeys::typable(letter), qPrintable(a->text()));
                // Keys are uppercased, so "a" and "A" collide; the message shows both captions.
                QVERIFY2(
                    !taken.contains(letter.toUpper()), qPrintable(a->text() + " / " + taken.value(letter.toUpper())));
                taken.insert(letter.toUpper(), a->text());
                if (a->menu())
                    levels << a->menu();
            }
        }
    }

    // Each row holds the Alt letter and the object name of the popup it opens. An empty menu means
    // the item opens the Login1 dialog instead. İşlemler uses "l" because "İ" is not typable.
    void altAndTheLetterOpensTheMenu_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("menu");
        QTest::newRow("İşlemler") << "l"
                                  << "kk1";
        QTest::newRow("Raporlar") << "r"
                                  << "Raporlar1";
        QTest::newRow("Kartlar") << "a"
                                 << "Kartlar1";
        QTest::newRow("Tanımlar") << "t"
                                  << "Aralar1";
        QTest::newRow("Yardım") << "y"
                                << "Yardm1";
        QTest::newRow("Yedek") << "e"
                               << "Yedek1";
        QTest::newRow("Çıkış") << "k" << QString();
    }

    void altAndTheLetterOpensTheMenu()
    {
        QFETCH(QString, letter);
        QFETCH(QString, menu);
        AnaPencere w(config());
        // Only the "Çıkış" row reaches this dialog; the other rows register it unused.
        WindowRegistry::instance().registerWindow(QStringLiteral("Login1"), [] { return new QDialog; });
        w.show();
        // Alt mnemonics act only in the active window, so the keys are sent only after activation.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QString shownModal;
        // Queued before the key press, since the press opens a modal dialog and returns only after
        // it closes.
        if (menu.isEmpty()) {
            whenModal([&](QWidget* modal) {
                shownModal = modal->objectName();
                static_cast<QDialog*>(modal)->reject();
            });
        }
        const QChar c = letter.at(0);
        // For letters, Qt::Key equals the uppercase Unicode value, so "l" gives Qt::Key_L while
        // the event text stays "l".
        QTest::sendKeyEvent(QTest::Press, &w, Qt::Key(c.toUpper().unicode()), letter, Qt::AltModifier);
        QTest::sendKeyEvent(QTest::Release, &w, Qt::Key(c.toUpper().unicode()), letter, Qt::AltModifier);
        if (menu.isEmpty()) {
            QCOMPARE(shownModal, QStringLiteral("Login1"));
            return;
        }
        // The popup opens through the event loop, hence the polling check.
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(QApplication::activePopupWidget()->objectName(), menu);
        QApplication::activePopupWidget()->close();
    }

    // Each row holds an action and the one notice it shows. An empty text means nothing at all is
    // shown, as for remote help with no program to start. The About text equals the window title.
    void fixedNotices_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("Hakkında") << "Hakknda1"
                                  << "SavuNakliyat   V1.19  -  Orvek Yazılım";
        QTest::newRow("Genel Yardım") << "GenelYardm1"
                                      << "Yardım dosyası bulunamadı";
        QTest::newRow("Uzakdan Yardım, program yok") << "UzakdanYardm1" << QString();
    }

    void fixedNotices()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        AnaPencere w(config());
        action(w, name)->trigger();
        // The whole list is compared, so a second message would fail the row too.
        QCOMPARE(Messages::shownTexts(), text.isEmpty() ? QStringList() : QStringList { text });
        if (!text.isEmpty())
            QCOMPARE(Messages::shown().first().caption, QStringLiteral("Savu Kovra"));
    }

    // The test calls refreshCommands after registering and only then expects the item to be
    // enabled.
    void commandReachesItsWindowOnceRegistered()
    {
        AnaPencere w(config());
        w.show();
        // With nothing registered, both the menu item and its toolbar twin start disabled.
        QVERIFY(!action(w, "CariKart1")->isEnabled());
        QVERIFY(!action(w, "RzToolButton3")->isEnabled());

        FakeCustomers* customers = nullptr;
        WindowRegistry::instance().registerWindow(
            QStringLiteral("CariKart"), [&] { return customers = new FakeCustomers; });
        w.refreshCommands();
        QVERIFY(action(w, "CariKart1")->isEnabled());
        // Registering CariKart enables only its own commands.
        QVERIFY(!action(w, "AraKart1")->isEnabled());

        action(w, "CariKart1")->trigger();
        QVERIFY(customers);
        QCOMPARE(customers->objectName(), QStringLiteral("CariKart"));
        QVERIFY(customers->isVisible());
        QCOMPARE(customers->requeries, 1);
        // After hiding, the toolbar shows the same instance again. A new instance would have reset
        // requeries to 1, so reaching 2 proves it is reused.
        customers->hide();
        QTest::mouseClick(w.findChild<QToolButton*>(QStringLiteral("RzToolButton3")), Qt::LeftButton);
        QVERIFY(customers->isVisible());
        QCOMPARE(customers->requeries, 2);
        // Successful commands add no message.
        QVERIFY(Messages::shown().isEmpty());
    }

    void modalCommandAndPresetDate()
    {
        AnaPencere w(config());
        WindowRegistry& registry = WindowRegistry::instance();
        registry.registerWindow(QStringLiteral("CariIslemTan1"), [] { return new QDialog; });
        // The factory presets the end date to 2001-01-01 so the check below can tell that opening
        // the report moved it.
        registry.registerWindow(QStringLiteral("AylikRap1"), [] {
            auto* report = new QWidget;
            auto* end = new DateBox(report);
            end->setObjectName(QStringLiteral("cxDateEdit2"));
            end->setValue(QDate(2001, 1, 1));
            return report;
        });
        w.refreshCommands();

        QString shownModal;
        whenModal([&](QWidget* modal) {
            shownModal = modal->objectName();
            static_cast<QDialog*>(modal)->reject();
        });
        // CarilemTanmlar1 opens its window as a modal dialog, answered by the whenModal above.
        action(w, "CarilemTanmlar1")->trigger();
        QCOMPARE(shownModal, QStringLiteral("CariIslemTan1"));

        QTest::mouseClick(w.findChild<QToolButton*>(QStringLiteral("RzToolButton6")), Qt::LeftButton);
        auto* date = registry.window(QStringLiteral("AylikRap1"))->findChild<DateBox*>(QStringLiteral("cxDateEdit2"));
        // Opening through RzToolButton6 set the end date to today.
        QCOMPARE(date->value(), QDate::currentDate());
    }

    // Both failure kinds are covered: GuFisler1 throws from its factory and CariKart throws from
    // requery. The About command after them must still work.
    void errorInACommandIsShownAndTheProgramGoesOn()
    {
        AnaPencere w(config());
        WindowRegistry& registry = WindowRegistry::instance();
        registry.registerWindow(QStringLiteral("GuFisler1"), []() -> QWidget* {
            throw AppError(QStringLiteral("Fiş listesi açılamadı"), QStringLiteral("no such table: TBLGunluk"));
        });
        registry.registerWindow(QStringLiteral("CariKart"), [] {
            auto* c = new FakeCustomers;
            c->fail = true;
            return c;
        });
        w.refreshCommands();

        action(w, "GnlkFi1")->trigger();
        action(w, "CariKart1")->trigger();
        action(w, "Hakknda1")->trigger();
        QCOMPARE(Messages::shown().size(), 3);
        // Failures come out as Error and the About text as Notice. Each error keeps the sentence
        // in text and the engine's message in detail.
        QCOMPARE(Messages::shown().at(0).kind, Messages::Shown::Error);
        // The sentence is shown; the engine's words wait behind "Ayrıntılar".
        QCOMPARE(Messages::shown().at(0).text, QStringLiteral("Fiş listesi açılamadı"));
        QCOMPARE(Messages::shown().at(0).detail, QStringLiteral("no such table: TBLGunluk"));
        QCOMPARE(Messages::shown().at(1).text, QStringLiteral("Cari listesi okunamadı"));
        QCOMPARE(Messages::shown().at(2).kind, Messages::Shown::Notice);
        // No override cursor is left behind after the failed commands.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void errorEscapingAnEventIsShown()
    {
        // Thrown from a queued timer slot, outside any command. The Application object built in
        // main is what shows it.
        QTimer::singleShot(0, [] { throw AppError(QStringLiteral("Beklenmeyen kayıt")); });
        // The timer fires only once the event loop runs, which QTRY's polling provides.
        QTRY_COMPARE(Messages::shownTexts(), QStringList { QStringLiteral("Beklenmeyen kayıt") });
        QCOMPARE(Messages::shown().first().kind, Messages::Shown::Error);
    }

    void exitCommands()
    {
        AnaPencere w(config());
        w.show();
        WindowRegistry::instance().registerWindow(QStringLiteral("Login1"), [] { return new QDialog; });
        QString shownModal;
        whenModal([&](QWidget* modal) {
            shownModal = modal->objectName();
            static_cast<QDialog*>(modal)->reject();
        });
        // The k1 menu item shows Login1, and after the login is rejected the main window stays up.
        action(w, "k1")->trigger();
        QCOMPARE(shownModal, QStringLiteral("Login1"));
        QVERIFY(w.isVisible());

        // The toolbar exit hides the main window directly, with no login shown.
        action(w, "RzToolButton9")->trigger();
        QVERIFY(!w.isVisible());
    }

    // The Kapat button always ends the program. Esc and the close box end it only with no
    // connection; with one, the main window comes back.
    void closingTheLogin_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("programEnds");
        for (const bool connected : { false, true }) {
            const char* state = connected ? "bağlıyken" : "bağlantı yokken";
            // Row names come out as, for example, "Kapat, bağlıyken".
            QTest::addRow("Kapat, %s", state) << "Kapat" << connected << true;
            QTest::addRow("Esc, %s", state) << "Esc" << connected << !connected;
            QTest::addRow("kapatma kutusu, %s", state) << "kutu" << connected << !connected;
        }
    }

    void closingTheLogin()
    {
        QFETCH(QString, how);
        QFETCH(bool, connected);
        QFETCH(bool, programEnds);
        std::unique_ptr<test::TestCompany> company;
        // Only connected rows make a TestCompany; the last check expects the shared database to be
        // open exactly then.
        if (connected)
            company = std::make_unique<test::TestCompany>(true);
        AnaPencere w(config());
        w.show();
        WindowRegistry::instance().registerWindow(
            QStringLiteral("Login1"), [&] { return new GirisPenceresi(config(), &w); },
            WindowRegistry::Lifetime::Program);
        bool mainWindowAfterLogin = false;
        // As main() does: the login runs inside the event loop.
        QTimer::singleShot(0, &w, &AnaPencere::showLogin);
        whenModal([&](QWidget* login) {
            QCOMPARE(login->objectName(), QStringLiteral("Login1"));
            if (how == "Kapat")
                QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("suiButton2")), Qt::LeftButton);
            else if (how == "Esc")
                QTest::keyClick(login, Qt::Key_Escape);
            else
                login->close();
            // Queued after the login closes: it records whether the main window is back, then
            // triggers the toolbar exit so the loop can end with 0. In rows where the program ends
            // first, mainWindowAfterLogin stays false.
            QTimer::singleShot(0, &w, [&] {
                mainWindowAfterLogin = w.isVisible();
                w.findChild<QAction*>(QStringLiteral("RzToolButton9"))->trigger();
            });
        });
        // A safety net only: a loop that does not end fails the test.
        QObject net;
        // The net object is the timer's context, so the timer dies with it at the end of this
        // function and cannot fire in a later test. exit(99) makes the comparison with 0 fail.
        QTimer::singleShot(10000, &net, [] { QCoreApplication::exit(99); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(mainWindowAfterLogin, !programEnds);
        QCOMPARE(Database::shared().isOpen(), connected);
    }

    void secondStartBringsTheMainWindowBack()
    {
        AnaPencere w(config());
        w.showMinimized();
        QVERIFY(w.isMinimized());
        // The first object listens and forwards activateRequested to bringToFront. A second,
        // temporary one plays the new start.
        SingleInstance running;
        QVERIFY(running.listen());
        connect(&running, &SingleInstance::activateRequested, &w, &AnaPencere::bringToFront);
        QVERIFY(SingleInstance().activateRunning());
        // The request arrives through the event loop, hence the polling.
        QTRY_VERIFY(!w.isMinimized());
        QVERIFY(w.isVisible());
    }

    void designItemsCallTheDesigner()
    {
        AnaPencere w(config());
        // With no designer set, design items are disabled; init resets the designer before every
        // test.
        QVERIFY(!action(w, "GnlkFi2")->isEnabled());
        QStringList opened;
        MainCommands::setReportDesigner([&](QWidget*, const QString& name) { opened << name; });
        w.refreshCommands();
        // Eight items trigger but six names are expected, in this order, so two of them add
        // nothing to the list.
        for (const char* name : { "GnlkFi2", "GnlkRapor2", "HesapRaporu1", "AylkFi2", "AylkRapor2", "CariList1",
                 "BorRaporu1", "PersonelKartListele1" })
            action(w, name)->trigger();
        QCOMPARE(opened, (QStringList { "GunlukFis", "GunlukRap", "HesapRap", "AylikRap", "BARap", "PerList" }));
    }

    void backupCopiesTheCompany()
    {
        test::TestCompany company(true);
        company.addCustomer(QStringLiteral("C1"), QStringLiteral("Ilgaz Nakliyat"));
        AnaPencere w(config());
        const QString target = m_home.filePath(QStringLiteral("yedek.BAK"));
        QString title, proposed;
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            title = dialog->windowTitle();
            // Records the name the dialog offers before selectFile replaces it.
            proposed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            dialog->selectFile(target);
            // QFileDialog::accept is protected, so it is called through the meta-object system.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        action(w, "Yedekle1")->trigger();

        QCOMPARE(title, QStringLiteral("Yedekle"));
        // The date part has no zero padding: 7 March 2025 gives "7_3_2025", as the next line
        // checks directly.
        QCOMPARE(proposed,
            QStringLiteral("Test_Firma_") + QDate::currentDate().toString(QStringLiteral("d_M_yyyy")) + ".BAK");
        QCOMPARE(w.backupFileName(QDate(2025, 3, 7)), QStringLiteral("Test_Firma_7_3_2025.BAK"));
        QCOMPARE(Messages::shownTexts(), QStringList { QStringLiteral("Yedekleme Tamamlandı") });
        // A separate connection named "yedek" opens the copy, and it must hold the customer added
        // above.
        Database copy(QStringLiteral("yedek"));
        copy.openFile(target);
        QCOMPARE(
            copy.scalar(QStringLiteral("SELECT CariUnv FROM TBLCari")).toString(), QStringLiteral("Ilgaz Nakliyat"));
    }

    // A target starting with "company" means the company file plus the rest of the text: mid(7)
    // drops "company", so "company-journal" becomes the file name plus "-journal". Other targets
    // are relative to a second temporary folder that holds a link to the file and a link to the
    // company folder.
    void backupIsNeverWrittenOntoTheOpenCompany_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("the file itself") << "company";
        QTest::newRow("a link to it") << "link.BAK";
        QTest::newRow("through a linked folder") << "folder/Test_Firma.sqlite";
        QTest::newRow("its journal") << "company-journal";
    }

    void backupIsNeverWrittenOntoTheOpenCompany()
    {
        QFETCH(QString, target);
        test::TestCompany company(true);
        company.addCustomer(QStringLiteral("C1"), QStringLiteral("Ilgaz Nakliyat"));
        QTemporaryDir elsewhere;
        QVERIFY(QFile::link(company.file(), elsewhere.filePath("link.BAK")));
        QVERIFY(QFile::link(company.folder(), elsewhere.filePath("folder")));
        // "folder/Test_Firma.sqlite" reaches the company file through the linked folder.
        const QString path = target.startsWith("company") ? company.file() + target.mid(7) : elsewhere.filePath(target);
        // A byte snapshot of the company file, or empty if it cannot be read.
        const QByteArray before = [&] {
            QFile f(company.file());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();

        AnaPencere w(config());
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            dialog->selectFile(path);
            // The dialog's own question about replacing a file: yes.
            QTimer::singleShot(0, [] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    box->button(QMessageBox::Yes)->click();
            });
            QMetaObject::invokeMethod(dialog, "accept");
        });
        action(w, "Yedekle1")->trigger();

        // Exactly one message, the refusal, with no completion notice after it.
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().kind, Messages::Shown::Error);
        QVERIFY2(Messages::shown().first().text.startsWith(
                     QStringLiteral("Yedek, açık olan firma veri tabanı dosyasının üzerine yazılamaz.")),
            qPrintable(Messages::shown().first().text));
        QFile after(company.file());
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
        // The link is still a link, and the company folder gains no journal or any other file.
        QVERIFY(QFileInfo(elsewhere.filePath("link.BAK")).isSymLink());
        QCOMPARE(QDir(company.folder()).entryList(QDir::Files), QStringList { "Test_Firma.sqlite" });
        // The company goes on taking saves.
        company.addCustomer(QStringLiteral("C2"), QStringLiteral("Bolu Nakliyat"));
        QCOMPARE(company.count("TBLCari"), qint64(2));
    }

    // Geometry is kept by object name: a second widget with the same name receives the size saved
    // when the first was shown and hidden. Only the size is compared.
    void windowPositionsAreRemembered()
    {
        const QString file = m_home.filePath(QStringLiteral("pencere.ini"));
        WindowGeometry::setStorage(file, IniFormat::format());
        const QRect where(40, 50, 420, 310);
        {
            QWidget w;
            w.setObjectName(QStringLiteral("AracKart1"));
            WindowGeometry::track(&w);
            w.setGeometry(where);
            w.show();
            w.hide();
        }
        QWidget again;
        again.setObjectName(QStringLiteral("AracKart1"));
        WindowGeometry::track(&again);
        QCOMPARE(again.geometry().size(), where.size());
        // Storage is cleared so later tests do not read or write pencere.ini.
        WindowGeometry::clearStorage();
    }
};

// The program's own application object, which catches what escapes an event.
int main(int argc, char** argv)
{
    // The Application must exist before the test object, since every test builds widgets.
    Application app(argc, argv);
    TestMainWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainwindow.moc"
