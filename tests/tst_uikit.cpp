#include "support/Keys.h"
#include "support/TestCompany.h"
#include "ui/DateBox.h"
#include "ui/DisplayFormat.h"
#include "ui/EnterKeyNavigator.h"
#include "ui/LookupBox.h"
#include "ui/MoneyEdit.h"
#include "ui/RecordBinder.h"
#include "ui/SharedLists.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace savu;
using savu::test::TestCompany;

class TestUiKit : public QObject {
    Q_OBJECT
private slots:
    void moneyEditReadsAndShowsTurkishAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qlonglong>("count");
        QTest::addColumn<QString>("shown");
        QTest::newRow("grouped") << "1.234,56" << true << 12345600LL << "1.234,56";
        QTest::newRow("plain comma") << "1234,5" << true << 12345000LL << "1.234,50";
        QTest::newRow("negative") << "-12" << true << -120000LL << "-12,00";
        QTest::newRow("keeps decimals") << "0,005" << true << 50LL << "0,005";
        QTest::newRow("not an amount") << "on iki" << false << 0LL << "on iki";
    }
    void moneyEditReadsAndShowsTurkishAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(qlonglong, count);
        QFETCH(QString, shown);
        QWidget w;
        auto* e = new MoneyEdit(&w);
        auto* next = new QLineEdit(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        e->setFocus();
        savu::test::type(e, typed);
        QCOMPARE(e->value().has_value(), ok);
        QCOMPARE(e->isAcceptable(), ok);
        if (ok)
            QCOMPARE(e->value()->count(), count);
        next->setFocus(); // leaving tidies a readable amount
        QCOMPARE(e->text(), shown);
    }

    void displayFormats()
    {
        QCOMPARE(DisplayFormat::recordNo(42), QString("000042"));
        QCOMPARE(DisplayFormat::money(Money::fromDouble(-1234567.891)), QString("-1.234.567,89"));
        QCOMPARE(DisplayFormat::quantity(Money::fromDouble(1234.5)), QString("1234,500"));
        QCOMPARE(DisplayFormat::date(QDateTime(QDate(2026, 3, 7), QTime(0, 0))), QString("07.03.2026"));
        QCOMPARE(DisplayFormat::parseDate("7.3.2026"), QDate(2026, 3, 7));
        QCOMPARE(DisplayFormat::parseDate("07.03.26"), QDate(2026, 3, 7));
    }

    void dateBoxIsTypedAndEmptied()
    {
        QWidget w;
        auto* d = new DateBox(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        d->setFocus();
        QVERIFY(d->isEmpty());
        QCOMPARE(d->text().trimmed(), QString());
        savu::test::type(d, "15032026");
        QCOMPARE(d->value(), QDate(2026, 3, 15));
        QCOMPARE(d->text(), QString("15.03.2026"));
        QTest::keyClick(d, Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(d->isEmpty());
    }

    void enterMovesToTheNextField()
    {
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
        QVERIFY(QApplication::focusWidget() == c || QApplication::focusWidget()->parentWidget() == c);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d);
        QTest::keyClick(d, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), memo);
        QTest::keyClick(memo, Qt::Key_Return); // a memo keeps Enter for its lines
        QCOMPARE(QApplication::focusWidget(), memo);
        QCOMPARE(a->text(), QString("Ağrı"));
    }

    void binderRoundTripsARowThroughTheSchema()
    {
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
        surucu->setList(SharedLists::instance().personnel(), "AdSoyad", "AdSoyad");
        auto* kasko = new MoneyEdit(&w);
        auto* muayene = new DateBox(&w);
        auto* km = new QLineEdit(&w);
        RecordBinder binder;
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
        surucu->setKey("şükrü öztürk");
        QCOMPARE(surucu->currentText(), QString("Şükrü Öztürk"));
        c.db().insert("TBLPersonel", { { "AdSoyad", "Can Demir" } });
        SharedLists::instance().refreshPersonnel();
        QCOMPARE(surucu->count(), 3);
        QCOMPARE(surucu->key().toString(), QString("Şükrü Öztürk"));

        plaka->setText("34 ŞİK 34");
        model->setEditText("2019");
        tipi->setCurrentIndex(0);
        kasko->setText("12.345,67");
        muayene->setValue(QDate(2026, 5, 1));
        km->setText("15000");
        const qint64 id = c.db().insert("TBLArac", binder.read());

        binder.clear();
        QCOMPARE(plaka->text(), QString());
        QVERIFY(muayene->isEmpty());
        binder.load(c.db().fetch("TBLArac", id));
        QCOMPARE(plaka->text(), QString("34 ŞİK 34"));
        QCOMPARE(model->currentText(), QString("2019"));
        QCOMPARE(tipi->currentText(), QString("Çekici"));
        QCOMPARE(surucu->key().toString(), QString("Şükrü Öztürk"));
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
    }

    void afterConnectStepsOpenTheListsInOrder()
    {
        WindowRegistry::instance().clear();
        SharedLists::registerAfterConnectSteps();
        SharedLists::registerAfterConnectSteps(); // a second call adds nothing
        const auto& steps = WindowRegistry::instance().afterConnectSteps();
        QCOMPARE(steps.size(), 4);
        QCOMPARE(steps[0].label, QString("TBLCari \r"));
        TestCompany c(true);
        c.addCustomer("1", "Ünal Ticaret");
        c.db().insert("TBLCTanim", { { "CariIslem", "NAKLİYE" }, { "Secim", true } });
        for (const auto& s : steps)
            s.run();
        QCOMPARE(SharedLists::instance().customersByTitle()->rowCount(), 1);
        QCOMPARE(SharedLists::instance().customersByCode()->value(0, "CariUnv").toString(), QString("Ünal Ticaret"));
        QCOMPARE(SharedLists::instance().definitions()->value(0, "Secim").toBool(), true);

        // A customer look-up keyed on the code shows code and title in its list.
        LookupBox box;
        box.setList(SharedLists::instance().customersByCode(), "CariKod", "CariKod");
        box.setListColumns({ "CariKod", "CariUnv" });
        box.setKey("1");
        QCOMPARE(box.currentText(), QString("1"));
        QCOMPARE(box.value("CariUnv").toString(), QString("Ünal Ticaret"));
        c.addCustomer("2", "Yeni Müşteri");
        SharedLists::instance().refreshCustomers();
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.key().toString(), QString("1"));
        WindowRegistry::instance().clear();
    }
};

QTEST_MAIN(TestUiKit)
#include "tst_uikit.moc"
