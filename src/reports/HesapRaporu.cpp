#include "reports/HesapRaporu.h"

#include "db/Database.h"
#include "db/RowReader.h"
#include "db/Schema.h"
#include "db/TurkishText.h"

#include <QSqlError>
#include <QSqlQuery>

namespace savu {

namespace {

    const QString Sira = QStringLiteral(" ORDER BY Tarih, BelgeNo, Id");
    // The balance runs in exactly the order the rows are listed.
    const QString Bakiye = QStringLiteral("SUM(COALESCE(Borc,0)-COALESCE(Alacak,0)) OVER "
                                          "(ORDER BY Tarih, BelgeNo, Id ROWS UNBOUNDED PRECEDING)");

    const Table& hesapTablosu()
    {
        return Schema::table(QStringLiteral("TBLHesap"));
    }

    QString secim()
    {
        return hesapTablosu().columnNames().join(QStringLiteral(", "));
    }

    // Ledger dates carry no time of day. Reading them as plain dates skips
    // the local-time conversion of a date-time, which costs more than the
    // rest of a row together when a million rows are read.
    QVariant tarihOku(Database& db, const Column& c, const QVariant& stored)
    {
        if (stored.isNull())
            return QVariant();
        if (stored.metaType().id() == QMetaType::QString) {
            const QString s = stored.toString();
            if (s.size() >= 10 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-')
                && (s.size() == 10 || s.mid(10).trimmed() == QLatin1String("00:00:00"))) {
                const QDate d(QStringView(s).mid(0, 4).toInt(), QStringView(s).mid(5, 2).toInt(),
                    QStringView(s).mid(8, 2).toInt());
                if (d.isValid())
                    return d;
            }
        }
        const QDateTime dt = db.decode(c, stored).toDateTime();
        return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
    }

    int rakamlar(const char* p, int n)
    {
        int v = 0;
        for (int i = 0; i < n; ++i) {
            if (p[i] < '0' || p[i] > '9')
                return -1;
            v = v * 10 + (p[i] - '0');
        }
        return v;
    }

    // The same, from the engine's own text when it is the usual
    // "yyyy-MM-dd" or "yyyy-MM-dd 00:00:00".
    QVariant tarihOku(Database& db, const Column& c, const RowReader& q, int i)
    {
        const QByteArrayView s = q.utf8(i);
        if (s.size() == 10 || (s.size() == 19 && s.sliced(10) == QByteArrayView(" 00:00:00"))) {
            const char* p = s.data();
            const int y = rakamlar(p, 4), m = rakamlar(p + 5, 2), d = rakamlar(p + 8, 2);
            if (p[4] == '-' && p[7] == '-' && y >= 0 && m >= 0 && d >= 0) {
                const QDate date(y, m, d);
                if (date.isValid())
                    return date;
            }
        }
        return tarihOku(db, c, q.value(i));
    }

    QVariant degerOku(Database& db, const Column& c, const QVariant& stored)
    {
        return c.type == ColumnType::DateTime ? tarihOku(db, c, stored) : db.decode(c, stored);
    }

    AppError tasma(const QString& detail)
    {
        return AppError(QStringLiteral("Hesap raporu hesaplanamadı: tutarlar çok büyük, bakiye ya da toplamlar "
                                       "sayı sınırını aşıyor."),
            detail);
    }

    // The embedded engine says "integer overflow", the server "bigint out
    // of range".
    bool tasmaMi(const QString& text)
    {
        return text.contains(QLatin1String("overflow"), Qt::CaseInsensitive)
            || text.contains(QLatin1String("out of range"), Qt::CaseInsensitive);
    }

    // A statement that stops while its rows are read (an overflowing sum)
    // must not look like a shorter report.
    void bitti(const QSqlQuery& q)
    {
        const QSqlError e = q.lastError();
        if (!e.isValid())
            return;
        const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        if (tasmaMi(text))
            throw tasma(text);
        throw Database::engineFailure(e, q.lastQuery());
    }

    template <class F> auto hesapla(F f)
    {
        try {
            return f();
        } catch (const AppError& e) {
            if (tasmaMi(e.fullText()))
                throw tasma(e.fullText());
            throw;
        }
    }

} // namespace

QString HesapRaporFiltresi::aciklama() const
{
    QStringList parts;
    const QString fmt = QStringLiteral("dd.MM.yyyy");
    if (bas.isValid())
        parts << QStringLiteral("Tarih: %1 - %2").arg(bas.toString(fmt), bit.isValid() ? bit.toString(fmt) : QString());
    if (!plaka.trimmed().isEmpty())
        parts << QStringLiteral("Araç: %1").arg(plaka.trimmed());
    if (!unvan.isEmpty())
        parts << QStringLiteral("Ünvan: %1...").arg(unvan);
    if (!cariKod.isEmpty())
        parts << QStringLiteral("Cari Kod: %1").arg(cariKod);
    if (!islemTuru.isEmpty())
        parts << QStringLiteral("İşlem Türü: %1").arg(islemTuru);
    if (!tipi.isEmpty())
        parts << QStringLiteral("İşlem: %1").arg(tipi);
    return parts.isEmpty() ? QStringLiteral("Tüm hareketler") : parts.join(QStringLiteral("   "));
}

const QStringList& HesapRaporu::islemler()
{
    static const QStringList items { Tumu, QStringLiteral("Cari Alacak"), QStringLiteral("Cari Borç"),
        QStringLiteral("Muh. Tahsilat"), QStringLiteral("Muh. Tediye"), QStringLiteral("Pers. Borç"),
        QStringLiteral("Pers. Alacak"), QStringLiteral("Muh"), QStringLiteral("Pers"), QStringLiteral("Cari") };
    return items;
}

HesapRaporu::HesapRaporu(Database& db, HesapRaporFiltresi filtre)
    : m_db(db)
    , m_filtre(std::move(filtre))
{
}

const QStringList& HesapRaporu::sutunlar()
{
    static const QStringList names = hesapTablosu().columnNames() << QStringLiteral("sira") << QStringLiteral("Bakiye");
    return names;
}

int HesapRaporu::sutun(const QString& name)
{
    const QStringList& all = sutunlar();
    for (int i = 0; i < all.size(); ++i)
        if (all[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QList<ReportField> HesapRaporu::alanlar()
{
    QList<ReportField> fields;
    for (const Column& c : hesapTablosu().columns) {
        ReportField f = ReportDataset::fieldFor(c);
        if (c.name == QLatin1String("Miktar"))
            f.decimals = 3;
        if (c.name == QLatin1String("Fiyat"))
            f.summed = false;
        fields << f;
    }
    fields << ReportField { QStringLiteral("sira"), QStringLiteral("Sıra"), ReportFieldType::Integer, 0 }
           << ReportField { QStringLiteral("Bakiye"), QStringLiteral("Bakiye"), ReportFieldType::Money, 2, false };
    return fields;
}

HesapRaporu::Kosul HesapRaporu::kosul(bool basIle) const
{
    Kosul k;
    QStringList parts;
    if (m_filtre.unvan.isEmpty()) {
        // Rows whose title is the empty text stay out, rows without one stay in.
        // A title beginning with a printing character is not empty: only the
        // rest are trimmed (a copy per row, the scan's dearest part).
        parts << QStringLiteral("(CariUnv IS NULL OR %1 >= '!' OR trim(CariUnv) <> '')")
                     .arg(m_db.dialect().bytewise(QStringLiteral("CariUnv")));
    } else {
        parts << QStringLiteral("CariUnv LIKE :pUnv ESCAPE '\\'");
        k.params.insert(QStringLiteral("pUnv"), TurkishText::likePrefix(m_filtre.unvan));
    }
    // Each bound the user typed filters, also the last day alone.
    if (basIle && m_filtre.bas.isValid()) {
        parts << QStringLiteral("Tarih >= :pBas");
        k.params.insert(QStringLiteral("pBas"), m_filtre.bas.startOfDay());
    }
    if (m_filtre.bit.isValid()) {
        parts << QStringLiteral("Tarih < :pBit");
        k.params.insert(QStringLiteral("pBit"), m_filtre.bit.addDays(1).startOfDay());
    }
    if (!m_filtre.islemTuru.isEmpty()) {
        parts << QStringLiteral("IslemTuru = :pTur");
        k.params.insert(QStringLiteral("pTur"), m_filtre.islemTuru);
    }
    if (!m_filtre.plaka.trimmed().isEmpty()) {
        parts << QStringLiteral("Plaka = :pPlaka");
        k.params.insert(QStringLiteral("pPlaka"), m_filtre.plaka.trimmed());
    }
    if (!m_filtre.cariKod.isEmpty()) {
        parts << QStringLiteral("CariKod = :pKod");
        k.params.insert(QStringLiteral("pKod"), m_filtre.cariKod);
    }
    if (!m_filtre.tipi.isEmpty()) {
        parts << QStringLiteral("Tipi LIKE :pTipi ESCAPE '\\'");
        k.params.insert(QStringLiteral("pTipi"), TurkishText::likePrefix(m_filtre.tipi));
    }
    k.sql = parts.join(QStringLiteral(" AND "));
    return k;
}

// Keys compare as the index orders them: NULL before any value. The text
// differs with which parts of the key are NULL; the values are bound.
HesapRaporu::Kosul HesapRaporu::sonra(const Anahtar& a)
{
    Kosul k;
    k.params.insert(QStringLiteral("kId"), a.id);
    QString belge;
    if (a.belgeNo.isNull()) {
        belge = QStringLiteral("(BelgeNo IS NOT NULL OR Id > :kId)");
    } else {
        belge = QStringLiteral("(BelgeNo > :kB OR (BelgeNo = :kB AND Id > :kId))");
        k.params.insert(QStringLiteral("kB"), a.belgeNo);
    }
    if (a.tarih.isNull()) {
        k.sql = QStringLiteral("(Tarih IS NOT NULL OR %1)").arg(belge);
    } else {
        // The leading range lets the index start at the key.
        k.sql = QStringLiteral("Tarih >= :kT AND (Tarih > :kT OR (Tarih = :kT AND %1))").arg(belge);
        k.params.insert(QStringLiteral("kT"), a.tarih);
    }
    return k;
}

HesapRaporu::Kosul HesapRaporu::kadar(const Anahtar& a)
{
    Kosul k;
    k.params.insert(QStringLiteral("kId2"), a.id);
    QString belge;
    if (a.belgeNo.isNull()) {
        belge = QStringLiteral("(BelgeNo IS NULL AND Id <= :kId2)");
    } else {
        belge = QStringLiteral("(BelgeNo IS NULL OR BelgeNo < :kB2 OR (BelgeNo = :kB2 AND Id <= :kId2))");
        k.params.insert(QStringLiteral("kB2"), a.belgeNo);
    }
    // Rows without a date come before every dated key; anahtar() adds them
    // on their own, so that this range can start the index at its end.
    if (a.tarih.isNull()) {
        k.sql = QStringLiteral("(Tarih IS NULL AND %1)").arg(belge);
    } else {
        k.sql = QStringLiteral("Tarih <= :kT2 AND (Tarih < :kT2 OR (Tarih = :kT2 AND %1))").arg(belge);
        k.params.insert(QStringLiteral("kT2"), a.tarih);
    }
    return k;
}

Money HesapRaporu::devredenOku() const
{
    if (!devredenVar())
        return {};
    const bool yalnizTarih = m_filtre.unvan.isEmpty() && m_filtre.islemTuru.isEmpty()
        && m_filtre.plaka.trimmed().isEmpty() && m_filtre.cariKod.isEmpty() && m_filtre.tipi.isEmpty();
    if (yalnizTarih && (!m_filtre.bit.isValid() || m_filtre.bit >= m_filtre.bas)) {
        // Filtered by date alone: the months before the first day from
        // their kept sums, the first day's own month from its rows. Then
        // the first screen costs the same in a ledger of any length.
        const QDate ayBasi(m_filtre.bas.year(), m_filtre.bas.month(), 1);
        return hesapla([&] {
            // A last day leaves the rows without a date out (see kosul()).
            QSqlQuery q = m_db.exec(QStringLiteral("SELECT COALESCE(SUM(\"Borc\"),0), COALESCE(SUM(\"Alacak\"),0) "
                                                   "FROM \"TBLHesapAy\" WHERE \"Ay\" < :pAy AND \"Ay\" >= :pIlk"),
                { { "pAy", ayBasi.year() * 100 + ayBasi.month() }, { "pIlk", m_filtre.bit.isValid() ? 0 : -1 } });
            Database::nextRow(q);
            const Money aylar = Money::fromCount(q.value(0).toLongLong()) - Money::fromCount(q.value(1).toLongLong());
            q.finish();
            // The last day, on or after the first, is no bound here: given
            // as a second end of the range it would be the one the engine
            // reads up to.
            HesapRaporFiltresi ay;
            ay.bas = m_filtre.bas;
            Kosul k = HesapRaporu(m_db, ay).kosul(false);
            k.sql += QStringLiteral(" AND Tarih >= :pAyBasi AND Tarih < :pBas");
            k.params.insert(QStringLiteral("pAyBasi"), ayBasi.startOfDay());
            k.params.insert(QStringLiteral("pBas"), m_filtre.bas.startOfDay());
            return aylar
                + Money::fromCount(m_db.scalar(QStringLiteral("SELECT COALESCE(SUM(COALESCE(Borc,0)-COALESCE(Alacak,0)),0) "
                                                              "FROM TBLHesap WHERE ")
                                           + k.sql,
                                      k.params)
                                       .toLongLong());
        });
    }
    // The same filter before the first day; rows without a date sort first.
    Kosul k = kosul(false);
    k.sql += QStringLiteral(" AND (Tarih < :pBas OR Tarih IS NULL)");
    k.params.insert(QStringLiteral("pBas"), m_filtre.bas.startOfDay());
    return hesapla([&] {
        return Money::fromCount(
            m_db.scalar(QStringLiteral("SELECT COALESCE(SUM(COALESCE(Borc,0)-COALESCE(Alacak,0)),0) FROM TBLHesap "
                                       "WHERE ")
                        + k.sql,
                    k.params)
                .toLongLong());
    });
}

QVariantList HesapRaporu::devredenSatiri(Money bakiye) const
{
    QVariantList row;
    const QStringList& names = sutunlar();
    for (const QString& n : names) {
        if (n == QLatin1String("Tarih"))
            row << QVariant(m_filtre.bas);
        else if (n == QLatin1String("Aciklama"))
            row << DevredenYazisi;
        else if (n == QLatin1String("Bakiye"))
            row << QVariant::fromValue(bakiye);
        else
            row << QVariant();
    }
    return row;
}

void HesapRaporu::ac()
{
    m_pages.clear();
    m_lru.clear();
    m_anahtarlar.clear();
    m_toplamHazir = false;
    m_toplam = {};
    m_devreden = devredenOku();
    sayfa(0);
}

int HesapRaporu::ilkSayfaSatiri() const
{
    return int(sayfa(0).size()) + (devredenVar() ? 1 : 0);
}

qint64 HesapRaporu::satirSayisi()
{
    return toplamlar().satir + (devredenVar() ? 1 : 0);
}

const HesapRaporToplami& HesapRaporu::toplamlar()
{
    if (m_toplamHazir)
        return m_toplam;
    const Kosul k = kosul();
    // Every running balance (from "Devreden" on) lies between what the rows
    // can take away and what they can add: the credits and the negative
    // debits, the debits and the negative credits of the filter up to the
    // last day. Each side's positive part is its sum less its negative part,
    // so only the negative parts are summed besides the totals (the
    // program's own rows carry none, so the bounds are the sums of each
    // side, which the services keep in range: data they accepted always
    // reports). Without a from-date they are read in the same pass.
    const QString eksiler = QStringLiteral("COALESCE(SUM(Borc),0), COALESCE(SUM(Alacak),0), "
                                           "COALESCE(SUM(CASE WHEN Borc<0 THEN Borc END),0), "
                                           "COALESCE(SUM(CASE WHEN Alacak<0 THEN Alacak END),0)");
    auto sinirla = [](HesapRaporToplami& t, Money borc, Money alacak, const QSqlQuery& q, int eksiler) {
        const Money eksiBorc = Money::fromCount(q.value(eksiler).toLongLong());
        const Money eksiAlacak = Money::fromCount(q.value(eksiler + 1).toLongLong());
        t.enCokBakiye = (borc - eksiBorc) - eksiAlacak;
        t.enAzBakiye = -((alacak - eksiAlacak) - eksiBorc);
    };
    hesapla([&] {
        // Quantities are summed as whole thousandths, exactly.
        // The whole report's pages also print the VAT total and size the
        // price column by its least and greatest: in the same pass.
        const QString ozet
            = m_ozetle ? QStringLiteral(", COALESCE(SUM(KdvTutar),0), MIN(Fiyat), MAX(Fiyat)") : QString();
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(Borc),0), COALESCE(SUM(Alacak),0), "
                                               "COALESCE(SUM(CAST(ROUND(Miktar*1000) AS INTEGER)),0)")
                + ozet
                + (devredenVar() ? QString()
                                 : QStringLiteral(", COALESCE(SUM(CASE WHEN Borc<0 THEN Borc END),0), "
                                                  "COALESCE(SUM(CASE WHEN Alacak<0 THEN Alacak END),0)"))
                + QStringLiteral(" FROM TBLHesap WHERE ") + k.sql,
            k.params);
        if (!q.next())
            bitti(q);
        HesapRaporToplami t;
        t.satir = q.value(0).toLongLong();
        t.borc = Money::fromCount(q.value(1).toLongLong());
        t.alacak = Money::fromCount(q.value(2).toLongLong());
        qint64 miktar = 0;
        if (__builtin_mul_overflow(q.value(3).toLongLong(), qint64(Money::Scale / 1000), &miktar))
            throw tasma(QStringLiteral("Miktar"));
        t.miktar = Money::fromCount(miktar);
        const int sonraki = m_ozetle ? 7 : 4;
        if (m_ozetle) {
            t.kdvTutar = Money::fromCount(q.value(4).toLongLong());
            t.enAzFiyat = q.value(5).isNull() ? QVariant() : QVariant(q.value(5).toDouble());
            t.enCokFiyat = q.value(6).isNull() ? QVariant() : QVariant(q.value(6).toDouble());
        }
        [[maybe_unused]] const Money net = t.bakiye(); // throws when it leaves the range
        if (devredenVar()) {
            const Kosul b = kosul(false);
            QSqlQuery s = m_db.exec(
                QStringLiteral("SELECT ") + eksiler + QStringLiteral(" FROM TBLHesap WHERE ") + b.sql, b.params);
            if (!s.next())
                bitti(s);
            sinirla(t, Money::fromCount(s.value(0).toLongLong()), Money::fromCount(s.value(1).toLongLong()), s, 2);
        } else {
            sinirla(t, t.borc, t.alacak, q, sonraki);
        }
        m_toplam = t;
        return 0;
    });
    m_toplamHazir = true;
    return m_toplam;
}

HesapRaporu::Sayfa HesapRaporu::oku(const Anahtar* onceki, int limit, Anahtar* son, std::optional<Money> bas) const
{
    Kosul k = kosul();
    if (onceki) {
        const Kosul s = sonra(*onceki);
        k.sql += QStringLiteral(" AND ") + s.sql;
        k.params.insert(s.params);
    }
    k.params.insert(QStringLiteral("pLimit"), limit);
    const Money baslangic = onceki ? onceki->bakiye : bas.value_or(m_devreden);
    return hesapla([&] {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1, %2 AS Bakiye FROM TBLHesap WHERE %3%4 LIMIT :pLimit")
                                    .arg(secim(), Bakiye, k.sql, Sira),
            k.params);
        const QList<Column>& columns = hesapTablosu().columns;
        const int bakiye = int(columns.size());
        const int tarih = sutun(QStringLiteral("Tarih"));
        const int belge = sutun(QStringLiteral("BelgeNo"));
        const int id = sutun(QStringLiteral("Id"));
        Sayfa rows;
        while (q.next()) {
            QVariantList row;
            row.reserve(bakiye + 1);
            for (int i = 0; i < bakiye; ++i)
                row << degerOku(m_db, columns[i], q.value(i));
            row << QVariant::fromValue(baslangic + Money::fromCount(q.value(bakiye).toLongLong()));
            rows << row;
            ++m_rowsFetched;
            if (son && rows.size() == limit) {
                // The key as stored, so the next page compares like the index.
                son->tarih = q.value(tarih);
                son->belgeNo = q.value(belge);
                son->id = q.value(id).toLongLong();
                son->bakiye = row.last().value<Money>();
            }
        }
        bitti(q);
        return rows;
    });
}

HesapRaporu::Anahtar HesapRaporu::anahtar(qint64 index) const
{
    if (auto it = m_anahtarlar.constFind(index); it != m_anahtarlar.constEnd())
        return *it;
    // The key of the row before the page and the balance up to it, read from
    // the covering index without reading the rows: counted from the nearest
    // page whose start is known (or the first row), or back from the last
    // row when that is nearer (the totals give the balance there).
    const Anahtar* from = nullptr;
    qint64 fromIndex = 0;
    auto it = m_anahtarlar.lowerBound(index);
    if (it != m_anahtarlar.begin()) {
        --it;
        from = &*it;
        fromIndex = it.key();
    }
    const qint64 row = index * SayfaBoyu - 1;
    const qint64 fromRow = fromIndex * SayfaBoyu - 1;
    const bool backwards = m_toplamHazir && m_toplam.satir - 1 - row < row - fromRow;
    const QString sum
        = QStringLiteral("SELECT COALESCE(SUM(COALESCE(Borc,0)-COALESCE(Alacak,0)),0) FROM TBLHesap WHERE %1 AND %2");
    Anahtar a;
    hesapla([&] {
        Kosul k = kosul();
        if (from && !backwards) {
            const Kosul s = sonra(*from);
            k.sql += QStringLiteral(" AND ") + s.sql;
            k.params.insert(s.params);
        }
        QVariantMap params = k.params;
        params.insert(QStringLiteral("pAtla"), backwards ? m_toplam.satir - 1 - row : row - fromRow - 1);
        QSqlQuery q = m_db.exec(
            QStringLiteral("SELECT Tarih, BelgeNo, Id FROM TBLHesap WHERE %1%2 LIMIT 1 OFFSET :pAtla")
                .arg(k.sql, backwards ? QStringLiteral(" ORDER BY Tarih DESC, BelgeNo DESC, Id DESC") : Sira),
            params);
        if (!q.next()) {
            bitti(q);
            throw AppError(QStringLiteral("Hesap raporunda bu satır yok."), QStringLiteral("page %1").arg(index));
        }
        a.tarih = q.value(0);
        a.belgeNo = q.value(1);
        a.id = q.value(2).toLongLong();
        if (backwards) {
            const Kosul after = sonra(a);
            params = k.params;
            params.insert(after.params);
            a.bakiye = m_devreden + m_toplam.bakiye()
                - Money::fromCount(m_db.scalar(sum.arg(k.sql, after.sql), params).toLongLong());
            return 0;
        }
        const Kosul upTo = kadar(a);
        params = k.params;
        params.insert(upTo.params);
        a.bakiye = (from ? from->bakiye : m_devreden)
            + Money::fromCount(m_db.scalar(sum.arg(k.sql, upTo.sql), params).toLongLong());
        // kadar() leaves out the rows without a date, which come first.
        if (!a.tarih.isNull() && (!from || from->tarih.isNull()))
            a.bakiye += Money::fromCount(
                m_db.scalar(sum.arg(k.sql, QStringLiteral("Tarih IS NULL")), k.params).toLongLong());
        return 0;
    });
    m_anahtarlar.insert(index, a);
    return a;
}

const HesapRaporu::Sayfa& HesapRaporu::sayfa(qint64 index) const
{
    if (auto it = m_pages.constFind(index); it != m_pages.constEnd()) {
        m_lru.removeOne(index);
        m_lru.append(index);
        return *it;
    }
    Sayfa rows;
    Anahtar son;
    if (index == 0) {
        rows = oku(nullptr, SayfaBoyu, &son);
    } else {
        const Anahtar a = anahtar(index);
        rows = oku(&a, SayfaBoyu, &son);
    }
    // The next page continues after this one's last row.
    if (rows.size() == SayfaBoyu && !m_anahtarlar.contains(index + 1))
        m_anahtarlar.insert(index + 1, son);
    while (m_lru.size() >= m_maxPages)
        m_pages.remove(m_lru.takeFirst());
    m_lru.append(index);
    return *m_pages.insert(index, rows);
}

QVariant HesapRaporu::deger(qint64 row, int column) const
{
    if (row < 0 || column < 0 || column >= sutunlar().size())
        return {};
    if (devredenVar()) {
        if (row == 0)
            return devredenSatiri(m_devreden).value(column);
        --row;
    }
    // A page holds the ledger columns and the balance; sira is the number.
    const int sira = int(hesapTablosu().columns.size());
    if (column == sira)
        return QVariant(row + 1);
    const Sayfa& p = sayfa(row / SayfaBoyu);
    const qint64 r = row % SayfaBoyu;
    return r < p.size() ? p[r].value(column == sira + 1 ? sira : column) : QVariant();
}

void HesapRaporu::herSatir(const std::function<void(const QVariantList& row)>& f) const
{
    const Kosul k = kosul();
    hesapla([&] {
        const Money devreden = devredenOku();
        if (devredenVar())
            f(devredenSatiri(devreden));
        qint64 sira = 0;
        if (m_dilim > 0 || m_db.dialect().isServer()) {
            const int boy = m_dilim > 0 ? m_dilim : DilimBoyu;
            // The server's driver receives a whole result before the first
            // row is read: slices continued from the last key keep what is
            // held to one slice, whatever the size of the report.
            Anahtar son;
            son.bakiye = devreden;
            bool ilk = true;
            for (;;) {
                const Anahtar onceki = son;
                Sayfa rows = oku(ilk ? nullptr : &onceki, boy, &son, devreden);
                ilk = false;
                for (QVariantList& row : rows) {
                    const QVariant bakiye = row.takeLast();
                    row << QVariant(++sira) << bakiye;
                    f(row);
                }
                if (rows.size() < boy)
                    break;
            }
            return 0;
        }
        // One statement read straight from the engine: the rows pass on as
        // they come, none is held.
        RowReader q(m_db,
            QStringLiteral("SELECT %1, %2 AS Bakiye FROM TBLHesap WHERE %3%4").arg(secim(), Bakiye, k.sql, Sira),
            k.params);
        const QList<Column>& columns = hesapTablosu().columns;
        const int bakiye = int(columns.size());
        QVariantList row;
        row.reserve(bakiye + 2);
        while (q.next()) {
            row.clear();
            for (int i = 0; i < bakiye; ++i)
                row << (columns[i].type == ColumnType::DateTime ? tarihOku(m_db, columns[i], q, i)
                                                                : q.decoded(i, columns[i]));
            row << QVariant(++sira) << QVariant::fromValue(devreden + Money::fromCount(q.value(bakiye).toLongLong()));
            f(row);
        }
        return 0;
    });
}

ReportSummary HesapRaporu::ozet(const HesapRaporToplami& t)
{
    ReportSummary o;
    o.totals.insert(QStringLiteral("Borc"), QVariant::fromValue(t.borc));
    o.totals.insert(QStringLiteral("Alacak"), QVariant::fromValue(t.alacak));
    o.totals.insert(QStringLiteral("Miktar"), QVariant::fromValue(t.miktar));
    o.totals.insert(QStringLiteral("KdvTutar"), QVariant::fromValue(t.kdvTutar));
    // The amounts' columns print their totals, which the program's rows
    // (never negative) do not exceed; the price and the running balance
    // have their bounds.
    const int alan = int(alanlar().size());
    QVariantList enAz(alan), enCok(alan);
    enAz[sutun(QStringLiteral("Fiyat"))] = t.enAzFiyat;
    enCok[sutun(QStringLiteral("Fiyat"))] = t.enCokFiyat;
    enAz[sutun(QStringLiteral("Bakiye"))] = QVariant::fromValue(t.enAzBakiye);
    enCok[sutun(QStringLiteral("Bakiye"))] = QVariant::fromValue(t.enCokBakiye);
    o.extremes << enAz << enCok;
    return o;
}

ReportDataset HesapRaporu::dataset(int maxRows) const
{
    ReportDataset ds(alanlar());
    if (maxRows < 0) {
        // The whole report stays in the database: each pass over the rows
        // (a file written, a page laid out) reads them again in one
        // statement, so a million rows never sit in memory at once.
        HesapRaporu sayac(m_db, m_filtre);
        sayac.m_ozetle = true;
        const qint64 satir = sayac.satirSayisi();
        Database* db = &m_db;
        const HesapRaporFiltresi filtre = m_filtre;
        ds = ReportDataset::streamed(
            alanlar(), [db, filtre](const ReportRowVisitor& visit) { HesapRaporu(*db, filtre).herSatir(visit); },
            satir);
        const HesapRaporToplami toplam = sayac.toplamlar();
        ds.setSummary([toplam] { return ozet(toplam); });
    } else if (maxRows > 0) {
        // Reading stops at the bound by leaving the statement; a bounded
        // set (the designer's sample) needs no more.
        struct Enough { };
        try {
            herSatir([&](const QVariantList& row) {
                ds.addRow(row);
                if (ds.rowCount() >= maxRows)
                    throw Enough {};
            });
        } catch (const Enough&) {
        }
    }
    ds.setHeader({ { QStringLiteral("Filtre"), QStringLiteral("Filtre"), ReportFieldType::Text, 0 } },
        { { QStringLiteral("Filtre"), m_filtre.aciklama() } });
    return ds;
}

} // namespace savu
