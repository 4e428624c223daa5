#include "support/TestCompany.h"
#include <QTest>
#include <QDebug>
using namespace savu; using namespace savu::test;
class TestPostgres : public QObject { Q_OBJECT
private slots:
void dbg(){
 TestCompany c(Engine::Postgres);
 c.db().insert("TBLHesap", {{"CariKod","1"},{"Borc", QVariant::fromValue(Money::fromCount(std::numeric_limits<qint64>::max()))}});
 for (QString sql : {"SELECT COALESCE(SUM(Borc),0), SUM(Borc) FROM TBLHesap WHERE CariKod=:k", "SELECT SUM(Borc), Tarih FROM TBLHesap WHERE CariKod=:k GROUP BY Tarih"}) {
 QSqlQuery q = c.db().exec(sql, {{"k","1"}}); q.next(); qDebug() << q.value(0) << q.value(1); }
 QSqlQuery q = c.db().exec("SELECT SUM(Borc) FROM TBLHesap"); q.next(); qDebug() << q.value(0);
}
};
QTEST_GUILESS_MAIN(TestPostgres)
#include "tst_postgres.moc"
