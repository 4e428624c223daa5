/*
 * Exercises the application's Qt input widgets and helpers end to end: amount and date boxes,
 * display formats, Enter-key navigation, the record binder that maps widgets to table columns, and
 * the shared look-up lists. Most slots build a throwaway window and wait for it to become active,
 * so focus and key events behave as they do for a user. QTest key clicks then drive the widgets,
 * and the checks read back text, values, focus and shown messages. Slots that touch the database
 * open a TestCompany. The message script is stopped and the window registry cleared at the end, so
 * later slots start fresh.
 */
#include "support/Keys.h"
#include "support/TestCompany.h"
#include "ui/AmountDelegate.h"
#include "ui/DateBox.h"
#include "ui/DisplayFormat.h"
#include "ui/EnterKeyNavigator.h"
#include "ui/LookupBox.h"
#include "ui/Messages.h"
#include "ui/MoneyEdit.h"
#include "ui/RecordBinder.h"
#include "ui/SharedLists.h"
#include "ui/WindowRegistry.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

using namespace savu;
using savu::test::TestCompany;

namespace {

// Sees the events of the object it is installed on, as a window's filter does.
class EventSpy : public QObject {
public:
    // Takes the callback that receives every event reaching the object the spy is installed on;
    // the spy keeps that callback for its whole lifetime.
    explicit EventSpy(std::function<void(QEvent*)> seen)
        : m_seen(std::move(seen))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        m_seen(event);
        // Returning false lets the event go on to the object, so the spy only watches and never
        // swallows the Return it records.
        return false;
    }

private:
    std::function<void(QEvent*)> m_seen;
};

} // namespace

// QTest runs each private slot as one test case; a slot ending in _data adds the rows that its
// same-named partner reads with QFETCH.
class TestUiKit : public QObject {
    Q_OBJECT
private slots:
    // Stored counts hold four decimals, whatever the box shows: 1.234,56 becomes 12345600, and the
    // quantity 1,234 becomes 12340. Refused keystrokes never reach the text, so held can be
    // shorter than typed.
    void moneyEditReadsAndShowsTurkishAmounts_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("held"); // what the box holds after the keys
        QTest::addColumn<bool>("ok"); // an amount, not empty
        QTest::addColumn<qlonglong>("count");
        QTest::addColumn<QString>("shown"); // after leaving the box
        QTest::newRow("grouped") << 2 << "1.234,56"
                                 << "1.234,56" << true << 12345600LL << "1.234,56";
        QTest::newRow("plain comma") << 2 << "1234,5"
                                     << "1234,5" << true << 12345000LL << "1.234,50";
        QTest::newRow("negative") << 2 << "-12"
                                  << "-12" << true << -120000LL << "-12,00";
        // A point followed by a single digit is read as the decimal separator, so 1234.5 is
        // 1234,50 and gives count 12345000.
        QTest::newRow("point as decimal") << 2 << "1234.5"
                                          << "1234.5" << true << 12345000LL << "1.234,50";
        // The 5 would be a third decimal where two are allowed, so it is dropped as typed and 0,00
        // stays, reading as zero.
        QTest::newRow("third decimal refused") << 2 << "0,005"
                                               << "0,00" << true << 0LL << "0,00";
        QTest::newRow("letters refused") << 2 << "12a"
                                         << "12" << true << 120000LL << "12,00";
        // Every letter is refused and nothing is left: there is no value, yet the empty box still
        // counts as acceptable.
        QTest::newRow("no amount at all") << 2 << "on iki"
                                          << "" << false << 0LL << "";
        // With three decimals, 1,234 reads as one and 234 thousandths, which is 12340 in
        // four-decimal counts, not a grouped 1234.
        QTest::newRow("quantity") << 3 << "1,234"
                                  << "1,234" << true << 12340LL << "1,234";
        QTest::newRow("fourth decimal of a quantity refused") << 3 << "1,2345"
                                                              << "1,234" << true << 12340LL << "1,234";
        QTest::newRow("whole quantity") << 3 << "12"
                                        << "12" << true << 120000LL << "12,000";
    }
    // A text that is no amount (a lone sign, a pasted "1,2,3") gets the one
    // sentence every window shows, naming the field and what was typed.
    void moneyEditNamesATextThatIsNoAmount()
    {
        // A default box works with two decimals; setDecimals(3) below changes the example that the
        // message gives.
        MoneyEdit e;
        for (const QString& bad : { QStringLiteral("-"), QStringLiteral("1,2,3") }) {
            e.setText(bad);
            QCOMPARE(e.problem("Tutar"),
                QString("\"Tutar\" alanına geçerli bir tutar girin (girilen: \"%1\", örnek: 1.250,50).").arg(bad));
        }
        e.setDecimals(3);
        QVERIFY(e.problem("Miktar").endsWith("örnek: 12,5)."));
        // Empty, whole and grouped texts raise no problem, so problem returns an empty string for
        // each of them.
        for (const QString& good : { QString(), QStringLiteral("12"), QStringLiteral("1.250,50") }) {
            e.setText(good);
            QCOMPARE(e.problem("Tutar"), QString());
        }
    }

    void moneyEditReadsAndShowsTurkishAmounts()
    {
        QFETCH(int, decimals);
        QFETCH(QString, typed);
        QFETCH(QString, held);
        QFETCH(bool, ok);
        QFETCH(qlonglong, count);
        QFETCH(QString, shown);
        // The box needs a real active window, so that typing reaches it as key events, and a
        // second field to move focus to.
        QWidget w;
        auto* e = new MoneyEdit(&w);
        e->setDecimals(decimals);
        auto* next = new QLineEdit(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        e->setFocus();
        // Types key by key through the test helper, so each refused key is dropped before the text
        // is compared.
        savu::test::type(e, typed);
        QCOMPARE(e->text(), held);
        // Every row stays acceptable, the empty one included, because refused keys never leave an
        // unreadable text behind.
        QVERIFY(e->isAcceptable());
        QCOMPARE(e->value().has_value(), ok);
        if (ok)
            QCOMPARE(e->value()->count(), count);
        // Moving focus away reformats the text with grouping and padded decimals; for example,
        // 1234,5 becomes 1.234,50.
        next->setFocus(); // leaving tidies a readable amount
        QCOMPARE(e->text(), shown);
        // What is shown is what is kept.
        if (ok)
            QCOMPARE(e->value()->count(), count);
    }

    // Display rounds the four-decimal count to the box's decimals. 166399412 is 16639,9412 and
    // shows 16.639,94. 166399950 rounds up to 16.640,00. -49 is -0,0049 and shows 0,00 without a
    // sign.
    void storedAmountsShowTwoDecimalsAndKeepTheirFour_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<qlonglong>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("balance") << 2 << 166399412LL << "16.639,94";
        QTest::newRow("rounds up") << 2 << 166399950LL << "16.640,00";
        QTest::newRow("negative") << 2 << -12345LL << "-1,23";
        QTest::newRow("all but zero") << 2 << -49LL << "0,00";
        // With three decimals, count 12345 is 1,2345 and shows rounded to 1,235.
        QTest::newRow("quantity") << 3 << 12345LL << "1,235";
    }
    void storedAmountsShowTwoDecimalsAndKeepTheirFour()
    {
        QFETCH(int, decimals);
        QFETCH(qlonglong, stored);
        QFETCH(QString, shown);
        const Money m = Money::fromCount(stored);
        QWidget w;
        auto* e = new MoneyEdit(&w);
        e->setDecimals(decimals);
        auto* next = new QLineEdit(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // setValue keeps the exact four-decimal amount while the text shows it rounded.
        e->setValue(m);
        QCOMPARE(e->text(), shown);
        // Passing through the box changes nothing.
        e->setFocus();
        next->setFocus();
        QCOMPARE(e->text(), shown);
        // Focus in and out without editing leaves value() at the full stored count, not at the
        // rounded text.
        QCOMPARE(e->value(), std::optional(m));
        // A grid cell shows it the same way and its editor keeps it too.
        AmountDelegate delegate(decimals);
        // The delegate formats a Money variant the same way the box does, using the decimals it
        // was built with.
        QCOMPARE(delegate.displayText(QVariant::fromValue(m), QLocale()), shown);
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), QVariant::fromValue(m));
        QStyleOptionViewItem option;
        // The editor from createEditor is cast to MoneyEdit below; unique_ptr deletes it before w
        // goes out of scope.
        std::unique_ptr<QWidget> cell(delegate.createEditor(&w, option, model.index(0, 0)));
        delegate.setEditorData(cell.get(), model.index(0, 0));
        QCOMPARE(static_cast<MoneyEdit*>(cell.get())->text(), shown);
        // Writing the untouched editor back puts the unrounded Money into the model.
        delegate.setModelData(cell.get(), &model, model.index(0, 0));
        QCOMPARE(model.data(model.index(0, 0)).value<Money>(), m);
        // Once the user changes the text, the text is the amount.
        e->setFocus();
        e->selectAll();
        // Typing over the whole selection replaces the kept four-decimal amount with what the text
        // now says.
        savu::test::type(e, "5");
        QCOMPARE(e->value(), std::optional(Money::fromInt(5)));
    }

    void displayFormats()
    {
        // recordNo pads to six digits. money groups thousands and rounds -1234567.891 to two
        // decimals. quantity shows three decimals without grouping.
        QCOMPARE(DisplayFormat::recordNo(42), QString("000042"));
        QCOMPARE(DisplayFormat::money(Money::fromDouble(-1234567.891)), QString("-1.234.567,89"));
        QCOMPARE(DisplayFormat::quantity(Money::fromDouble(1234.5)), QString("1234,500"));
        QCOMPARE(DisplayFormat::date(QDateTime(QDate(2026, 3, 7), QTime(0, 0))), QString("07.03.2026"));
        // parseDate takes a single-digit day and month, a two-digit year (26 read as 2026) and the
        // ISO year-month-day form.
        QCOMPARE(DisplayFormat::parseDate("7.3.2026"), QDate(2026, 3, 7));
        QCOMPARE(DisplayFormat::parseDate("07.03.26"), QDate(2026, 3, 7));
        QCOMPARE(DisplayFormat::parseDate("2026-03-07"), QDate(2026, 3, 7));
        // amount rounds to the decimals it is given: count 166399412 with 2 decimals shows
        // 16.639,94.
        QCOMPARE(DisplayFormat::amount(Money::fromCount(166399412), 2), QString("16.639,94"));
    }

    // Typed as a user types: over a date already there, then Enter. What a
    // window's own Enter filter sees shows whether the box took its text first.
    void dateBoxTakesDatesAsTyped_data()
    {
        // The typed text replaces the 01.01.2026 set in the test. A taken date is reformatted as
        // dd.MM.yyyy; a refused one is kept exactly as typed.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("allowEmpty");
        QTest::addColumn<QDate>("date"); // invalid: refused, or empty when `held` is empty
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("problem"); // part of the message; empty when taken
        QTest::newRow("dotted") << "28.11.2026" << true << QDate(2026, 11, 28) << "28.11.2026"
                                << "";
        // Eight digits without dots split into day, month and a four-digit year. Six digits take a
        // two-digit year, so 281126 is 28.11.2026.
        QTest::newRow("digits only") << "28112026" << true << QDate(2026, 11, 28) << "28.11.2026"
                                     << "";
        QTest::newRow("two-digit year") << "28.11.26" << true << QDate(2026, 11, 28) << "28.11.2026"
                                        << "";
        QTest::newRow("six digits") << "281126" << true << QDate(2026, 11, 28) << "28.11.2026"
                                    << "";
        QTest::newRow("single-digit day and month") << "7.3.2026" << true << QDate(2026, 3, 7) << "07.03.2026"
                                                    << "";
        QTest::newRow("leap day") << "29.02.2028" << true << QDate(2028, 2, 29) << "29.02.2028"
                                  << "";
        // Rejected keys never get in: the a in 28a.11.2026 and the ninth digit are dropped, so
        // both rows end as a valid 28.11.2026.
        QTest::newRow("letters refused as typed") << "28a.11.2026" << true << QDate(2026, 11, 28) << "28.11.2026"
                                                  << "";
        QTest::newRow("ninth digit refused as typed") << "281120269" << true << QDate(2026, 11, 28) << "28.11.2026"
                                                      << "";
        // Checks that need a real calendar run on Enter. The text is kept, and the message names
        // the month's length, 28 days for February in both 2026 and 2027.
        QTest::newRow("no 31st of February") << "31.02.2026" << true << QDate() << "31.02.2026"
                                             << "\"31.02.2026\" diye bir tarih yok: Şubat 2026 28 gün çeker.";
        QTest::newRow("no 29th of February") << "29.02.2027" << true << QDate() << "29.02.2027"
                                             << "Şubat 2027 28 gün çeker";
        QTest::newRow("no 13th month") << "15.13.2026" << true << QDate() << "15.13.2026"
                                       << "ay 1 ile 12 arasında";
        QTest::newRow("day zero") << "00.05.2026" << true << QDate() << "00.05.2026"
                                  << "Mayıs 2026 31 gün çeker";
        // Years outside 1900 to 2100 are refused, and a three-digit year cannot be read at all.
        QTest::newRow("year 5005") << "01.01.5005" << true << QDate() << "01.01.5005"
                                   << "\"01.01.5005\" tarihinin yılı 1900 ile 2100 arasında olmalı.";
        QTest::newRow("year 1899") << "31121899" << true << QDate() << "31121899"
                                   << "1900 ile 2100 arasında";
        QTest::newRow("three-digit year") << "1.1.202" << true << QDate() << "1.1.202"
                                          << "okunamadı";
        // Clearing the box is taken when empty is allowed, giving an invalid date and one
        // dateChanged; it is refused otherwise.
        QTest::newRow("empty allowed") << "" << true << QDate() << ""
                                       << "";
        QTest::newRow("empty refused") << "" << false << QDate() << ""
                                       << "Tarih boş bırakılamaz";
    }
    void dateBoxTakesDatesAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, allowEmpty);
        QFETCH(QDate, date);
        QFETCH(QString, held);
        QFETCH(QString, problem);
        // Between script and stopScript, the checks read shown messages through shownTexts.
        Messages::script();
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* box = new DateBox;
        auto* next = new QLineEdit;
        layout->addWidget(box);
        layout->addWidget(next);
        box->setAllowEmpty(allowEmpty);
        // Starts from a date so every row types over existing text, as a user correcting a field
        // would.
        box->setValue(QDate(2026, 1, 1));
        // Enter navigation on the window moves focus to next once the date is taken.
        EnterKeyNavigator::install(&w);
        // A window's own Enter filter, installed after the box was made.
        QStringList seenByWindow;
        // Records the box text at each Return key press; when the box refuses, no Return is seen
        // and the list stays empty.
        EventSpy windowFilter([&](QEvent* e) {
            const int key = e->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(e)->key() : 0;
            if (key == Qt::Key_Return)
                seenByWindow << box->text();
        });
        // Installed on the box itself after the box was built, like a window that adds its own
        // filter later.
        box->installEventFilter(&windowFilter);
        QSignalSpy changed(box, &DateBox::dateChanged);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Tab focus and selectAll mimic entering the field, so the typed keys replace the whole
        // date.
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        // An empty row is made by deleting the selected text with Backspace.
        if (typed.isEmpty())
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClicks(box, typed);
        // Return goes to whichever widget holds focus, which is the box unless something moved it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        if (problem.isEmpty()) {
            QCOMPARE(Messages::shownTexts(), QStringList());
            QCOMPARE(QApplication::focusWidget(), next);
            QCOMPARE(box->value(), date);
            QCOMPARE(box->text(), held);
            QCOMPARE(box->isEmpty(), !date.isValid());
            // The spy saw the reformatted text, so the box had taken the typed date before the
            // Return reached the window's filter.
            QCOMPARE(seenByWindow, QStringList { held }); // after the text was taken
            // Exactly one dateChanged fires after the start at 01.01.2026, carrying the new date,
            // or an invalid date for empty.
            QCOMPARE(changed.size(), 1);
            QCOMPARE(changed.first().first().toDate(), date);
            return;
        }
        // Refused: said once, the text stays as typed, the focus stays, and
        // the window never saw the Enter.
        QCOMPARE(Messages::shownTexts().size(), 1);
        QVERIFY2(Messages::shownTexts().first().contains(problem), qPrintable(Messages::shownTexts().first()));
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(box->text(), held);
        QVERIFY(!box->value().isValid());
        QVERIFY(!box->isAcceptable());
        QCOMPARE(seenByWindow, QStringList());
        QCOMPARE(changed.size(), 0);
        // Leaving with Tab or a click is refused the same way.
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box);
        next->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), box);
        // Three messages in all: one each for Enter, Tab and the mouse focus attempt.
        QCOMPARE(Messages::shownTexts().size(), 3);
        QCOMPARE(box->text(), held);
        // Mended, it goes on.
        box->selectAll();
        QTest::keyClicks(box, "28.02.2026");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), next);
        QCOMPARE(box->value(), QDate(2026, 2, 28));
        // The mended date shows no further message, so the count stays at three.
        QCOMPARE(Messages::shownTexts().size(), 3);
        Messages::stopScript();
    }

    void dateBoxIsEmptiedAndPickedFromTheCalendar()
    {
        Messages::script();
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* d = new DateBox;
        auto* required = new DateBox;
        layout->addWidget(d);
        layout->addWidget(required);
        // required refuses empty; d allows it by default, as its first checks show.
        required->setAllowEmpty(false);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(d->isEmpty());
        QVERIFY(!d->value().isValid());
        QCOMPARE(d->placeholderText(), QString("gg.aa.yyyy"));
        d->setValue(QDate(2026, 3, 15));
        QCOMPARE(d->text(), QString("15.03.2026"));
        d->setFocus();
        // Ctrl+Delete empties a box that allows empty; the next case shows that a box refusing
        // empty ignores it.
        QTest::keyClick(d, Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(d->isEmpty());
        // A box that must hold a date is not emptied.
        required->setValue(QDate(2026, 3, 15));
        required->setFocus();
        QTest::keyClick(required, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(required->value(), QDate(2026, 3, 15));
        // A box shown from the database is not judged by passing through it.
        required->setValue({});
        d->setFocus(Qt::TabFocusReason);
        QCOMPARE(Messages::shownTexts(), QStringList());

        // F4 opens the calendar on the box's date; Enter there takes the day.
        d->setValue(QDate(2026, 3, 15));
        d->setFocus();
        // F4 opens a QCalendarWidget child whose selected date is the box's date.
        QTest::keyClick(d, Qt::Key_F4);
        auto* calendar = d->findChild<QCalendarWidget*>();
        QVERIFY(calendar && calendar->isVisible());
        QCOMPARE(calendar->selectedDate(), QDate(2026, 3, 15));
        QSignalSpy changed(d, &DateBox::dateChanged);
        calendar->setSelectedDate(QDate(2026, 4, 20));
        // Return goes to whatever has focus. It takes the selected day, closes the calendar, emits
        // one dateChanged and leaves focus on the box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!calendar->isVisible());
        QCOMPARE(d->value(), QDate(2026, 4, 20));
        QCOMPARE(d->text(), QString("20.04.2026"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(QApplication::focusWidget(), d);
        // A read-only box neither opens it nor empties.
        d->setReadOnly(true);
        QTest::keyClick(d, Qt::Key_F4);
        QVERIFY(!calendar->isVisible());
        QTest::keyClick(d, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(d->value(), QDate(2026, 4, 20));
        QCOMPARE(Messages::shownTexts(), QStringList());
        Messages::stopScript();
    }

    void enterMovesToTheNextField()
    {
        // Return and keypad Enter move focus in layout order through the line edit, combo, date
        // box and check box; the plain text edit keeps Enter.
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* a = new QLineEdit;
        auto* b = new QComboBox;
        b->addItems({ "TL", "USD" });
        auto* c = new DateBox;
        auto* d = new QCheckBox("Seçim");
        auto* memo = new QPlainTextEdit;
        for (QWidget* x : { static_cast<QWidget*>(a), static_cast<QWidget*>(b), static_cast<QWidget*>(c),
                 static_cast<QWidget*>(d), static_cast<QWidget*>(memo) })
            layout->addWidget(x);
        EnterKeyNavigator::install(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        a->setFocus();
        savu::test::type(a, "Ağrı");
        QTest::keyClick(a, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), b);
        QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), c);
        // The date box takes 1.2.2026 on Return before focus moves on, so its value reads as 1
        // February 2026.
        QTest::keyClicks(c, "1.2.2026");
        QTest::keyClick(c, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d);
        QCOMPARE(c->value(), QDate(2026, 2, 1));
        QTest::keyClick(d, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), memo);
        QTest::keyClick(memo, Qt::Key_Return); // a memo keeps Enter for its lines
        QCOMPARE(QApplication::focusWidget(), memo);
        // Return moved focus on without altering the line edit's text.
        QCOMPARE(a->text(), QString("Ağrı"));
    }

    void binderRoundTripsARowThroughTheSchema()
    {
        // refreshPersonnel runs before any personnel exist, so the look-up bound below starts with
        // zero rows.
        TestCompany c(true);
        SharedLists::instance().refreshPersonnel();
        const qint64 driver = c.db().insert("TBLPersonel", { { "AdSoyad", "Şükrü Öztürk" } });
        Q_UNUSED(driver);
        c.db().insert("TBLPersonel", { { "AdSoyad", "Ali Veli" } });

        QWidget w;
        auto* plaka = new QLineEdit(&w);
        auto* model = new QComboBox(&w);
        model->setEditable(true);
        auto* tipi = new QComboBox(&w);
        tipi->addItems({ "Çekici", "Dorse", "Otomobil" });
        auto* surucu = new LookupBox(&w);
        // Key and display both use AdSoyad, so the stored value is the name itself.
        surucu->setList(SharedLists::instance().personnel(), "AdSoyad", "AdSoyad");
        auto* kasko = new MoneyEdit(&w);
        auto* muayene = new DateBox(&w);
        auto* km = new QLineEdit(&w);
        RecordBinder binder("TBLArac");
        binder.bind(plaka, "ArcPlaka");
        binder.bind(model, "ArcModel");
        binder.bind(tipi, "ArcTipi");
        binder.bind(surucu, "ArcSurucu");
        binder.bind(kasko, "ArcKaskoUcreti");
        binder.bind(muayene, "ArcMuayeneTar");
        binder.bind(km, "ArcYagKM");

        // A driver added elsewhere appears after the shared list is refreshed,
        // and the chosen one stays chosen.
        QCOMPARE(surucu->count(), 0);
        SharedLists::instance().refreshPersonnel();
        QCOMPARE(surucu->count(), 2);
        // setKey matches regardless of case: the lower-case name selects Şükrü Öztürk.
        surucu->setKey("şükrü öztürk");
        QCOMPARE(surucu->currentText(), QString("Şükrü Öztürk"));
        c.db().insert("TBLPersonel", { { "AdSoyad", "Can Demir" } });
        // After a refresh that grows the list to three rows, the chosen key is still selected.
        SharedLists::instance().refreshPersonnel();
        QCOMPARE(surucu->count(), 3);
        QCOMPARE(surucu->key().toString(), QString("Şükrü Öztürk"));

        plaka->setText("34 ŞİK 34");
        model->setEditText("2019");
        tipi->setCurrentIndex(0);
        kasko->setText("12.345,67");
        muayene->setValue(QDate(2026, 5, 1));
        km->setText("15000");
        // read collects column values from the bound widgets, and insert writes them as a new
        // TBLArac row.
        const qint64 id = c.db().insert("TBLArac", binder.read());

        // clear empties every bound widget, so the load that follows proves the values come from
        // the database.
        binder.clear();
        QCOMPARE(plaka->text(), QString());
        QVERIFY(muayene->isEmpty());
        binder.load(c.db().fetch("TBLArac", id));
        QCOMPARE(plaka->text(), QString("34 ŞİK 34"));
        QCOMPARE(model->currentText(), QString("2019"));
        QCOMPARE(tipi->currentText(), QString("Çekici"));
        QCOMPARE(surucu->key().toString(), QString("Şükrü Öztürk"));
        // The amount comes back shown grouped with two decimals, exactly as it was typed.
        QCOMPARE(kasko->text(), QString("12.345,67"));
        QCOMPARE(muayene->value(), QDate(2026, 5, 1));
        QCOMPARE(km->text(), QString("15000"));

        // A driver no longer in the list is kept, not lost on the next save.
        c.db().update("TBLArac", id, { { "ArcSurucu", "Eski Sürücü" } });
        binder.load(c.db().fetch("TBLArac", id));
        QCOMPARE(binder.read()["ArcSurucu"].toString(), QString("Eski Sürücü"));
        // An unreadable amount reaches the schema check, which names the field.
        kasko->setText("çok");
        try {
            c.db().update("TBLArac", id, binder.read());
            QFAIL("accepted");
        } catch (const AppError& e) {
            QVERIFY(e.message().contains("Kasko Tutarı"));
        }
        // So does a date that was typed but not taken (Kaydet clicked at once).
        kasko->setText("1");
        // setText puts an impossible date in the box without Enter; the update is refused and the
        // stored date stays 1 May 2026.
        muayene->setText("31.02.2026");
        try {
            c.db().update("TBLArac", id, binder.read());
            QFAIL("accepted");
        } catch (const AppError& e) {
            QCOMPARE(e.fullText(), QString("\"Muayene Tarihi\" alanına geçerli bir tarih girin."));
        }
        QCOMPARE(c.db().fetch("TBLArac", id)["ArcMuayeneTar"].toDateTime().date(), QDate(2026, 5, 1));
    }

    // Text editors take no more than their column holds; what is typed or
    // pasted beyond it never gets in.
    void binderLimitsTextToItsColumn()
    {
        // Binding gives each text editor the maximum length of its TBLCari column: 200 for
        // CariUnv, 15 for CariVN, 10 for the currency combo's line edit. Money boxes keep
        // QLineEdit's default.
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* unvan = new QLineEdit;
        auto* vn = new QLineEdit;
        auto* adres = new QPlainTextEdit;
        auto* doviz = new QComboBox;
        doviz->setEditable(true);
        auto* borc = new MoneyEdit;
        auto* bakiye = new MoneyEdit;
        for (QWidget* e : std::initializer_list<QWidget*> { unvan, vn, adres, doviz, borc, bakiye })
            layout->addWidget(e);
        RecordBinder binder("TBLCari");
        binder.bind(unvan, "CariUnv");
        binder.bind(vn, "CariVN");
        binder.bind(adres, "CariAdres");
        binder.bind(doviz, "CariDovizTipi");
        binder.bind(borc, "CariBorc");
        // Bakiye has no column and keeps the default length; setAlwaysReadOnly marks it read-only
        // for the binder.
        binder.bind(bakiye, "Bakiye"); // not a column: shown only
        binder.setAlwaysReadOnly("Bakiye");
        QCOMPARE(unvan->maxLength(), 200);
        QCOMPARE(vn->maxLength(), 15);
        QCOMPARE(doviz->lineEdit()->maxLength(), 10);
        QCOMPARE(borc->maxLength(), QLineEdit().maxLength());
        QCOMPARE(bakiye->maxLength(), QLineEdit().maxLength());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));

        vn->setFocus();
        // Twenty digits are typed and fifteen kept. 205 Ş are typed and 200 kept. The 11-character
        // currency text is cut to TÜRK LİRAS.
        savu::test::type(vn, "12345678901234567890");
        QCOMPARE(vn->text(), QString("123456789012345"));
        unvan->setFocus();
        savu::test::type(unvan, QString(205, u'Ş'));
        QCOMPARE(unvan->text(), QString(200, u'Ş'));
        doviz->setFocus();
        savu::test::type(doviz, "TÜRK LİRASI");
        QCOMPARE(doviz->currentText(), QString("TÜRK LİRAS"));

        adres->setFocus();
        // The memo counts its newline: 250 letters, a newline and four more letters fill 255, so
        // İkinci stops at İkin.
        savu::test::type(adres, QString(250, 'a'));
        QTest::keyClick(adres, Qt::Key_Return);
        savu::test::type(adres, "İkinci satır");
        QCOMPARE(adres->toPlainText(), QString(250, 'a') + "\nİkin");
        // A paste into the middle keeps what was there and loses its own tail.
        adres->setPlainText(QString(250, 'b'));
        adres->moveCursor(QTextCursor::Start);
        QApplication::clipboard()->setText("123456789");
        // Pasting nine characters before 250 b's keeps only the first five, again filling 255.
        adres->paste();
        QCOMPARE(adres->toPlainText(), "12345" + QString(250, 'b'));

        // The stored values fit.
        TestCompany c;
        // The insert succeeds with the full 200-character title, so the widget limit fits the
        // stored column.
        const qint64 id = c.db().insert("TBLCari", binder.read());
        QCOMPARE(c.db().fetch("TBLCari", id)["CariUnv"].toString(), QString(200, u'Ş'));
    }

    void afterConnectStepsOpenTheListsInOrder()
    {
        // Clearing the registry first keeps steps left by another slot from changing the count.
        WindowRegistry::instance().clear();
        SharedLists::registerAfterConnectSteps();
        SharedLists::registerAfterConnectSteps(); // a second call adds nothing
        const auto& steps = WindowRegistry::instance().afterConnectSteps();
        // The two registrations leave four steps in total.
        QCOMPARE(steps.size(), 4);
        // The first step's label is compared exactly, trailing characters included.
        QCOMPARE(steps[0].label, QString("TBLCari \r"));
        TestCompany c(true);
        c.addCustomer("1", "Ünal Ticaret");
        c.db().insert("TBLCTanim", { { "CariIslem", "NAKLİYE" }, { "Secim", true } });
        // Running every step in order loads the customer lists and definitions from the new
        // company's data.
        for (const auto& s : steps)
            s.run();
        QCOMPARE(SharedLists::instance().customersByTitle()->rowCount(), 1);
        QCOMPARE(SharedLists::instance().customersByCode()->value(0, "CariUnv").toString(), QString("Ünal Ticaret"));
        QCOMPARE(SharedLists::instance().definitions()->value(0, "Secim").toBool(), true);

        // A customer look-up keyed on the code shows code and title in its list.
        LookupBox box;
        // The look-up keys and displays by CariKod, and its drop-down lists code and title; value
        // reads another column of the chosen row.
        box.setList(SharedLists::instance().customersByCode(), "CariKod", "CariKod");
        box.setListColumns({ "CariKod", "CariUnv" });
        box.setKey("1");
        QCOMPARE(box.currentText(), QString("1"));
        QCOMPARE(box.value("CariUnv").toString(), QString("Ünal Ticaret"));
        c.addCustomer("2", "Yeni Müşteri");
        // After refreshCustomers the box lists the second customer and keeps key 1 selected.
        SharedLists::instance().refreshCustomers();
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.key().toString(), QString("1"));
        // Clears the registry again so later tests start with no steps.
        WindowRegistry::instance().clear();
    }
};

// QTEST_MAIN builds a main that creates the application and runs each private slot, feeding _data
// rows to their partners.
QTEST_MAIN(TestUiKit)
#include "tst_uikit.moc"
