/*
 * Tests Money, a fixed-point amount counted in units of 0.0001, so 118.0 is count 1180000.
 * fromDouble rounds ties to even, multiplication truncates toward zero, and overflow in sums,
 * products or conversion throws AppError. toString writes Turkish grouping with two decimals, and
 * parse takes comma or point decimals, grouping and a currency suffix, but refuses more than four
 * decimals.
 */
#include "db/AppError.h"
#include "db/Money.h"

#include <QTest>
#include <limits>

using savu::AppError;
using savu::Money;

class TestMoney : public QObject {
    Q_OBJECT
private slots:
    // Ties go to the even count: 0.00005 is 0.5 units and becomes 0, while 0.00015 is 1.5 and
    // becomes 2. In the VAT row, 100 - 84.7457… = 15.25423…, which becomes 152542.
    void fromDouble_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("count");
        QTest::newRow("whole") << 118.0 << qint64(1180000);
        QTest::newRow("four decimals") << 15.2542 << qint64(152542);
        QTest::newRow("half down to even") << 0.00005 << qint64(0);
        QTest::newRow("half up to even") << 0.00015 << qint64(2);
        QTest::newRow("negative half to even") << -0.00005 << qint64(0);
        QTest::newRow("negative half up") << -0.00015 << qint64(-2);
        QTest::newRow("vat included example") << (100.0 - (100.0 / 118.0) * 100.0) << qint64(152542);
        QTest::newRow("below half") << 1.23454 << qint64(12345);
    }
    void fromDouble()
    {
        QFETCH(double, value);
        QFETCH(qint64, count);
        QCOMPARE(Money::fromDouble(value).count(), count);
    }

    void arithmetic()
    {
        const Money a = Money::fromDouble(118);
        const Money b = Money::fromDouble(0.18);
        // The count product is 1180000 × 1800 / 10000 = 212400, that is 21.24.
        QCOMPARE((a * b).count(), qint64(212400)); // 21.24
        // The product truncates toward zero at the fourth decimal, both signs.
        QCOMPARE((Money::fromCount(3) * Money::fromCount(5000)).count(), qint64(1)); // 0.0003*0.5=0.00015
        QCOMPARE((Money::fromCount(-3) * Money::fromCount(5000)).count(), qint64(-1));
        QCOMPARE((a + b - a).count(), b.count());
        QVERIFY(Money::fromCount(1).isPositive());
        QVERIFY(!Money().isPositive());
        // An empty QVariant reads as zero, and an integer QVariant is taken as a raw count.
        QCOMPARE(Money::fromVariant(QVariant()).count(), qint64(0));
        QCOMPARE(Money::fromVariant(QVariant(qlonglong(12345))).count(), qint64(12345));
    }

    void overflowIsReported()
    {
        const Money max = Money::fromCount(std::numeric_limits<qint64>::max());
        QVERIFY_THROWS_EXCEPTION(AppError, max + Money::fromCount(1));
        // -max - 1 is the lowest qint64, so subtracting 2 from -max goes one past it.
        QVERIFY_THROWS_EXCEPTION(AppError, -max - Money::fromCount(2));
        QVERIFY_THROWS_EXCEPTION(AppError, max * Money::fromInt(2));
        QVERIFY_THROWS_EXCEPTION(AppError, Money::fromDouble(1e300));
    }

    void format_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        // Two decimals are shown. 12345 (1.2345) drops 0.0045 and gives "1,23", 12350 gives
        // "1,24", and -1 (-0.0001) rounds to zero and shows no minus sign.
        QTest::newRow("zero") << qint64(0) << "0,00";
        QTest::newRow("thousands") << qint64(12345600) << "1.234,56";
        QTest::newRow("millions") << qint64(12345678900000) << "1.234.567.890,00";
        QTest::newRow("rounds half away") << qint64(12345) << "1,23";
        QTest::newRow("rounds up") << qint64(12350) << "1,24";
        QTest::newRow("negative") << qint64(-12345600) << "-1.234,56";
        QTest::newRow("tiny negative shows zero") << qint64(-1) << "0,00";
    }
    void format()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(Money::fromCount(count).toString(), text);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("count");
        // "1.234" reads as 1234 with the point as a grouping mark, while "1234.56" takes the point
        // as the decimal mark. Four decimals are the finest accepted; "0,00001" is refused.
        QTest::newRow("turkish") << "1.234,56" << true << qint64(12345600);
        QTest::newRow("no grouping") << "1234,5" << true << qint64(12345000);
        QTest::newRow("whole") << "12" << true << qint64(120000);
        QTest::newRow("negative") << "-0,75" << true << qint64(-7500);
        QTest::newRow("point as decimal") << "1234.56" << true << qint64(12345600);
        QTest::newRow("point as thousands") << "1.234" << true << qint64(12340000);
        QTest::newRow("four decimals") << "0,0001" << true << qint64(1);
        QTest::newRow("currency suffix") << "1.000,00 TL" << true << qint64(10000000);
        QTest::newRow("five decimals refused") << "0,00001" << false << qint64(0);
        QTest::newRow("letters refused") << "12a" << false << qint64(0);
        QTest::newRow("empty refused") << "" << false << qint64(0);
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, count);
        const auto m = Money::parse(text);
        QCOMPARE(m.has_value(), ok);
        if (ok)
            QCOMPARE(m->count(), count);
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
