// The key convention, walked through every window the program registers:
// Escape closes each one (asking first where something typed is unsaved),
// each has a "Kapat" and a foot line naming its keys, every button (and every
// item of a button's menu) has an Alt+letter of its own that a US keyboard
// types, and Insert, Enter, Delete and F2 press the window's own
// "new", "open", "delete" and "save" where it has them.
#include "accounts/gui/AccountsWindows.h"
#include "cards/gui/CardsWindows.h"
#include "db/StartingCompany.h"
#include "docnumbers/gui/DocNumberWindows.h"
#include "reports/gui/AylikRaporlari.h"
#include "reports/gui/GecmisPencereleri.h"
#include "reports/gui/GenelBakisPencereleri.h"
#include "reports/gui/HesapRaporuWindows.h"
#include "stock/gui/StockWindows.h"
#include "support/TestCompany.h"
#include "support/Widgets.h"
#include "trips/gui/TripWindows.h"
#include "ui/DataGrid.h"
#include "ui/DateBox.h"
#include "ui/GridView.h"
#include "ui/Messages.h"
#include "ui/SharedLists.h"
#include "ui/WindowKeys.h"
#include "ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace savu;
using savu::test::TestCompany;

namespace {

void registerEveryWindow()
{
    WindowRegistry::instance().clear();
    registerTripsWindows();
    registerAccountsWindows();
    registerAylikRaporlari();
    registerHesapRaporu();
    registerGenelBakis();
    registerStockWindows();
    registerCardsWindows();
    registerDocNumberWindows();
    registerGecmis();
}

QStringList everyWindow()
{
    registerEveryWindow();
    return WindowRegistry::instance().names();
}

// Shows the window as its menu command does; modal ones are shown without
// their own loop, so the test can type into them.
QWidget* open(const QString& name)
{
    QWidget* w = WindowRegistry::instance().window(name);
    w->show();
    w->raise();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
        return nullptr;
    return w;
}

// What is wrong with the window's Alt letters: every button with a caption
// has one, and every item of a button's menu; each is a letter a US keyboard
// types, and no two in the window (or in one menu) share it. Labels, tabs
// and check boxes that have one count among them.
QStringList altLetterProblems(QWidget* w)
{
    QStringList problems;
    static const QRegularExpression letter("[A-Za-z]");
    auto check = [&problems](QHash<QChar, QString>& taken, const QString& caption, bool needed) {
        const QChar c = WindowKeys::altLetter(caption);
        if (c.isNull()) {
            if (needed)
                problems << caption + " has no Alt letter";
        } else if (!WindowKeys::typable(c)) {
            problems << caption + " has an Alt letter a US keyboard lacks";
        } else if (taken.contains(c)) {
            problems << caption + " shares its Alt letter with " + taken.value(c);
        } else {
            taken.insert(c, caption);
        }
    };
    QHash<QChar, QString> taken;
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->window() == w && l->buddy())
            check(taken, l->text(), false);
    for (QTabBar* bar : w->findChildren<QTabBar*>())
        for (int i = 0; bar->window() == w && i < bar->count(); ++i)
            check(taken, bar->tabText(i), false);
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if (b->window() != w)
            continue;
        const bool box = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
        // The small "?" and "…" buttons beside fields have their own keys.
        check(taken, b->text(), !box && b->text().contains(letter));
        if (auto* t = qobject_cast<QToolButton*>(b); t && t->menu()) {
            QHash<QChar, QString> items;
            for (QAction* a : t->menu()->actions())
                if (!a->isSeparator())
                    check(items, a->text(), true);
        }
    }
    return problems;
}

} // namespace

class TestWindowKeys : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_company = std::make_unique<TestCompany>(true);
        m_company->addCustomer("1", "Bir Nakliyat");
        // As a firm's new company: the vehicle-expense window has its lines.
        StartingCompany::addRows(m_company->db());
        SharedLists& lists = SharedLists::instance();
        for (auto refresh : { &SharedLists::refreshCustomers, &SharedLists::refreshVehicles,
                 &SharedLists::refreshPersonnel, &SharedLists::refreshDefinitions, &SharedLists::refreshCards })
            (lists.*refresh)();
        registerEveryWindow();
        Messages::script();
    }

    void cleanup()
    {
        WindowRegistry::instance().clear();
        SharedLists::instance().clearAll();
        Messages::stopScript();
        m_company.reset();
    }

    void everyWindowClosesOnEscapeAndHasAKapat_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString& n : everyWindow())
            QTest::newRow(qPrintable(n)) << n;
    }

    void everyWindowClosesOnEscapeAndHasAKapat()
    {
        QFETCH(QString, name);
        QWidget* w = open(name);
        QVERIFY2(w, "the window did not open");
        WindowKeys* keys = WindowKeys::find(w);
        QVERIFY(keys);
        QAbstractButton* kapat = keys->button(WindowKeys::Kapat);
        QVERIFY2(kapat && kapat->isVisibleTo(w), "no Kapat inside the window");
        QVERIFY(keys->statusText().contains("Esc Kapat"));

        const QStringList problems = altLetterProblems(w);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));

        // From wherever the focus is. A window that asks before it drops an
        // entry is answered "Evet".
        Messages::script({ true });
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
        QVERIFY2(!w->isVisible(), "Escape did not close it");
        Messages::script();

        QVERIFY(open(name));
        Messages::script({ true });
        kapat->click();
        QVERIFY2(!w->isVisible(), "Kapat did not close it");
    }

    // Insert, Enter, Delete and F2 press the window's buttons; what the
    // buttons then do is each window's own test.
    void conventionKeysPressTheirButtons_data() { everyWindowClosesOnEscapeAndHasAKapat_data(); }

    void conventionKeysPressTheirButtons()
    {
        QFETCH(QString, name);
        QWidget* w = open(name);
        QVERIFY(w);
        WindowKeys* keys = WindowKeys::find(w);
        QAbstractItemView* list = nullptr;
        for (DataGrid* g : w->findChildren<DataGrid*>())
            if (g->isVisibleTo(w) && g->view()->isEnabled()) {
                list = g->view();
                break;
            }
        struct Case {
            WindowKeys::Command command;
            Qt::Key key;
            bool inList;
        };
        int tried = 0;
        for (const Case& c :
            { Case { WindowKeys::Yeni, Qt::Key_Insert, false }, Case { WindowKeys::Kaydet, Qt::Key_F2, false },
                Case { WindowKeys::Ac, Qt::Key_Return, true }, Case { WindowKeys::Sil, Qt::Key_Delete, true } }) {
            QAbstractButton* b = keys->button(c.command);
            if (!b || !b->isEnabled() || (c.inList && !list))
                continue;
            ++tried;
            // Only the press is counted: the button's own work (a modal
            // entry, a question) is not this test's.
            QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
            QSignalSpy pressed(b, &QAbstractButton::clicked);
            int menus = 0;
            if (auto* t = qobject_cast<QToolButton*>(b); t && t->menu()) {
                connect(t->menu(), &QMenu::aboutToShow, this, [&menus, t] {
                    ++menus;
                    QTimer::singleShot(0, t->menu(), &QMenu::close);
                });
            }
            QWidget* target = c.inList ? static_cast<QWidget*>(list) : w;
            if (c.inList)
                list->setFocus();
            QTest::keyClick(target, c.key);
            QVERIFY2(
                pressed.count() + menus == 1, qPrintable(QString("key %1 did not press %2").arg(c.key).arg(b->text())));
        }
        if (name == "GuFisler1" || name == "HesapIslem1" || name == "CariKart" || name == "AracKart1")
            QVERIFY(tried >= 3);
        w->close();
    }

    // The shared rule that gives Alt letters, to buttons and to menus alike.
    void lettersAreTypableAndFree_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("a word's first letter before the rest")
            << QStringList { "Cari Borç/Alacak", "Cari Tahsilat", "Cari Borç ", "Muh. Tahsil", "Muh. Tediye" }
            << QStringList { "&Cari Borç/Alacak", "Cari &Tahsilat", "Cari &Borç ", "&Muh. Tahsil", "M&uh. Tediye" };
        QTest::newRow("a letter the US keyboard lacks is moved")
            << QStringList { "&İşlemler", "&Raporlar", "&Çıkış" } << QStringList { "İş&lemler", "&Raporlar", "Çı&kış" };
        QTest::newRow("a chosen free letter stays, a taken one moves")
            << QStringList { "&Kaydet", "Y&edek", "&Kapat" } << QStringList { "&Kaydet", "Y&edek", "K&apat" };
        QTest::newRow("no free letter: unmarked")
            << QStringList { "&Kartlar", "&Çıkış", "?" } << QStringList { "&Kartlar", "Çıkış", "?" };
    }

    void lettersAreTypableAndFree()
    {
        QFETCH(QStringList, captions);
        QFETCH(QStringList, marked);
        QSet<QChar> used;
        QCOMPARE(WindowKeys::markLetters(captions, &used), marked);
    }

    // Nobody gives the keyboard back when a window closes where no window
    // manager runs: the window the user was in gets it, and the saved
    // notice of an entry dialog shows there.
    void theKeyboardGoesBackToTheWindowBehind()
    {
        QWidget* list = open("HesapIslem1");
        QVERIFY(list);
        QDialog entry(list);
        entry.setWindowFlag(Qt::Window);
        entry.show();
        QTRY_COMPARE(QApplication::activeWindow(), &entry);
        entry.hide();
        WindowKeys::savedBehind();
        QTRY_COMPARE(QApplication::activeWindow(), list);
        QTRY_VERIFY(WindowKeys::find(list)->statusText().contains("Kaydedildi."));
        list->close();
    }

    // A pre-filled date box takes a date typed over it when the window
    // opens with the focus in it.
    void typedDateReplacesTheShownOne()
    {
        DateBox box;
        box.setValue(QDate(2026, 12, 13));
        QVERIFY(savu::test::showActive(&box));
        box.setFocus(Qt::OtherFocusReason);
        QVERIFY(box.hasSelectedText());
        QTest::keyClicks(&box, "30.11.2026");
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(box.value(), QDate(2026, 11, 30));

        // With the cursor at the end of a date it was given, typing starts
        // anew.
        box.setValue(QDate(2026, 12, 13));
        box.deselect();
        box.end(false);
        QTest::keyClicks(&box, "01122026");
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(box.value(), QDate(2026, 12, 1));
    }

private:
    std::unique_ptr<TestCompany> m_company;
};

QTEST_MAIN(TestWindowKeys)
#include "tst_windowkeys.moc"
