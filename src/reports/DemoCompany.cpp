/*
 * Fills an empty company with generated data, all drawn from one seeded random engine. It first
 * writes customer cards, vehicles, staff, transaction definitions and one credit card. It then
 * writes ledger rows until `ledgerRows` have been written, followed by monthly card payments, the
 * stored customer figures and a history baseline. The customers, plates, staff names and card Id
 * gathered in the first steps feed the ledger loop, which builds each row through the program's
 * entry services and posts it with LedgerService. History recording is paused for the whole fill,
 * which is one transaction committed only at the end.
 */
#include "reports/DemoCompany.h"

#include "accounts/AracGiderService.h"
#include "accounts/CokluHesapService.h"
#include "accounts/HesapIslemService.h"
#include "cards/KrediKartService.h"
#include "db/Database.h"
#include "db/History.h"
#include "db/HistoryRecording.h"
#include "db/LedgerService.h"
#include "db/LedgerTerms.h"
#include "trips/GunlukFisService.h"

#include <QStringList>
#include <random>

namespace savu {

namespace {

    // Pools that pick() draws from. Each pool must stay non-empty, because pick() indexes
    // between(0, size - 1).
    const QStringList kSurnames { "ÖZTÜRK", "YILMAZ", "KAYA", "DEMİR", "ŞAHİN", "ÇELİK", "YILDIZ", "YILDIRIM",
        "ÖZDEMİR", "ARSLAN", "DOĞAN", "KILIÇ", "ASLAN", "ÇETİN", "KARA", "KOÇ", "KURT", "ÖZKAN", "ŞİMŞEK", "POLAT",
        "ÜNAL", "GÜNEŞ", "IŞIK", "İNCE", "AYDIN", "ERDOĞAN", "BULUT", "GÜLER", "TUNÇ", "AKSOY", "ÇAKIR", "ILGAZ",
        "ERGÜN", "TAŞ", "ALTUN", "UĞUR", "SARI", "GÖK", "BAYRAM" };
    const QStringList kFirstNames { "Ahmet", "Mehmet", "Mustafa", "Ali", "Hüseyin", "Hasan", "İbrahim", "İsmail",
        "Ömer", "Osman", "Yusuf", "Murat", "Ramazan", "Şükrü", "Gökhan", "Emre", "Çağlar", "Ümit", "Özgür", "Ayşe",
        "Fatma", "Zeynep", "Elif", "Şule", "Gül" };
    const QStringList kTrades { "NAKLİYAT", "LOJİSTİK", "TAŞIMACILIK", "İNŞAAT", "GIDA", "TEKSTİL", "PETROL",
        "MADENCİLİK", "HAFRİYAT", "TARIM ÜRÜNLERİ", "AKARYAKIT", "OTOMOTİV", "ÇİMENTO", "DEMİR ÇELİK" };
    // The empty entry gives a title with no legal form, and the check in fill() then adds no
    // trailing space.
    const QStringList kForms { "LTD. ŞTİ.", "A.Ş.", "TİC. LTD. ŞTİ.", "SAN. VE TİC. A.Ş.", "" };
    const QStringList kCities { "İSTANBUL", "ANKARA", "İZMİR", "BURSA", "KOCAELİ", "KONYA", "ADANA", "MERSİN",
        "KAYSERİ", "ESKİŞEHİR", "ÇORUM", "SAMSUN", "TEKİRDAĞ", "SAKARYA", "MANİSA", "ŞANLIURFA", "IĞDIR" };
    const QStringList kPlaces { "Gebze", "Tuzla", "Dilovası", "Çorlu", "Hadımköy", "Ambarlı", "Derince", "Kartal",
        "Ümraniye", "İkitelli", "Esenyurt", "Aliağa", "Kemalpaşa", "Çiğli", "Sincan", "Ostim" };
    // The first five entries are the payment kinds that the ledger loop uses for collections and
    // invoices (mid(0, 5)); the rest are the expense kinds (mid(5)).
    const QStringList kDefinitions { "NAKİT", "HAVALE", "EFT", "ÇEK", "SENET", "BAKIM ONARIM", "LASTİK", "SİGORTA",
        "KASKO", "S.S.K.", "MAAŞ", "TRAFİK CEZASI", "KGS / HGS", "GENEL GİDER", "TAKSİT" };
    const QStringList kBrands { "MERCEDES", "FORD", "VOLVO", "SCANIA", "MAN", "IVECO", "RENAULT", "DAF" };
    const QString kLetters = QStringLiteral("ABCDEFGHJKLMNPRSTUVYZ");

    // Every draw advances the same mt19937, so the data depend on the seed and on the exact
    // sequence of draws. Adding, removing or moving any call to a member changes every value
    // generated after it.
    class Random {
    public:
        explicit Random(quint32 seed)
            : m_engine(seed)
        {
        }
        // Both ends are included: between(1, 3) yields 1, 2 or 3.
        int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_engine); }
        template <class List> const auto& pick(const List& l) { return l.at(between(0, int(l.size()) - 1)); }
        // True for `percent` of the 100 equally likely values. chance(15) holds when the draw is
        // 1..15; chance(0) never holds and chance(100) always does.
        bool chance(int percent) { return between(1, 100) <= percent; }
        // An amount in whole kuruş between lo and hi liras.
        Money amount(int lo, int hi) { return Money::fromCount(qint64(between(lo * 100, hi * 100)) * 100); }

    private:
        std::mt19937 m_engine;
    };

    // A zero-padded number 01..81, then one to three letters, then a number 10..9999. For example,
    // draws of 6, two letters and 1234 give "06 AB 1234".
    QString plate(Random& r)
    {
        QString letters;
        const int n = r.between(1, 3);
        for (int i = 0; i < n; ++i)
            letters += kLetters.at(r.between(0, int(kLetters.size()) - 1));
        return QStringLiteral("%1 %2 %3")
            .arg(r.between(1, 81), 2, 10, QLatin1Char('0'))
            .arg(letters)
            .arg(r.between(10, 9999));
    }

    // A customer's code and title as written to TBLCari, kept so that ledger rows can name the
    // same customer.
    struct Party {
        QString code;
        QString title;
    };

} // namespace

void DemoCompany::fill(Database& db, const DemoOptions& o, const std::function<void(qint64)>& progress)
{
    Random r(o.seed);
    // Nothing is committed until tx.commit() at the end, after the stored figures and the history
    // baseline are in place.
    Transaction tx(db);
    // A sample company's rows are its starting point, not changes made to
    // it: one entry per row made a million-row company take hours. The
    // baseline written at the end covers them all.
    const HistoryRecording::Paused quiet;

    QList<Party> customers;
    {
        // Prepared once and rerun for every customer. The stored figures start at zero and are
        // filled in by the updates at the end of fill().
        QSqlQuery ins = db.prepare(QStringLiteral(
            "INSERT INTO TBLCari (CariKod,CariUnv,CariAdres,CariSehir,CariVD,CariVN,CariTel,CariGsm,CariEPosta,"
            "CariBorc,CariAlacak,CariBakiye,CariDovizTipi) VALUES (:k,:u,:a,:s,:vd,:vn,:t,:g,:e,0,0,0,:d)"));
        for (int i = 1; i <= o.customers; ++i) {
            // Codes are the running numbers 1..customers as text, so customers.at(i - 1) has code
            // i.
            const QString code = QString::number(i);
            QString title = r.pick(kSurnames) + QLatin1Char(' ') + r.pick(kTrades);
            const QString form = r.pick(kForms);
            if (!form.isEmpty())
                title += QLatin1Char(' ') + form;
            // For 15 in 100 customers, an upper-cased first name is put in front of the title.
            if (r.chance(15))
                title = r.pick(kFirstNames).toUpper() + QLatin1Char(' ') + title;
            const QString city = r.pick(kCities);
            // The draws in this braced list run in the order written, since a braced list
            // evaluates its elements left to right. The currency is TL for 90 in 100 customers;
            // otherwise it is USD or EUR, at about 5 in 100 each.
            db.execPrepared(ins,
                { { "k", code }, { "u", title },
                    { "a",
                        QStringLiteral("%1 Mah. %2 Cad. No:%3")
                            .arg(r.pick(kPlaces))
                            .arg(r.pick(kSurnames))
                            .arg(r.between(1, 200)) },
                    { "s", city }, { "vd", city + QStringLiteral(" V.D.") },
                    { "vn", QString::number(r.between(100000000, 999999999)) },
                    { "t",
                        QStringLiteral("0%1 %2 %3")
                            .arg(r.between(212, 488))
                            .arg(r.between(100, 999))
                            .arg(r.between(1000, 9999)) },
                    { "g",
                        QStringLiteral("05%1 %2 %3")
                            .arg(r.between(30, 59))
                            .arg(r.between(100, 999))
                            .arg(r.between(1000, 9999)) },
                    { "e", QStringLiteral("info%1@example.com.tr").arg(i) },
                    { "d",
                        r.chance(90) ? QStringLiteral("TL")
                                     : (r.chance(50) ? QStringLiteral("USD") : QStringLiteral("EUR")) } });
            // Only the code and title are kept; the ledger loop picks parties from this list by
            // index.
            customers << Party { code, title };
        }
    }

    QStringList plates;
    // The plates are kept for the ledger loop. With no vehicles, every row it posts gets an empty
    // plate.
    for (int i = 0; i < o.vehicles; ++i) {
        const QString p = plate(r);
        plates << p;
        db.insert(QStringLiteral("TBLArac"),
            { { "ArcPlaka", p }, { "ArcMarka", r.pick(kBrands) },
                { "ArcModel", QString::number(r.between(2005, 2025)) },
                { "ArcTipi", r.chance(70) ? QStringLiteral("ÇEKİCİ") : QStringLiteral("KAMYON") },
                { "ArcKaskoBasTar", QDate(2026, r.between(1, 12), r.between(1, 28)) },
                { "ArcKasKoBitTar", QDate(2027, r.between(1, 12), r.between(1, 28)) },
                { "ArcKaskoUcreti", QVariant::fromValue(r.amount(15000, 60000)) },
                { "ArcVergi", QVariant::fromValue(r.amount(3000, 15000)) },
                { "ArcSurucu", r.pick(kFirstNames) + QLatin1Char(' ') + r.pick(kSurnames) },
                { "ArcMuayeneTar", QDate(2026, r.between(1, 12), r.between(1, 28)) },
                { "ArcYagKM", r.between(100, 900) * 1000 },
                { "ArcTrafikSig", QDate(2026, r.between(1, 12), r.between(1, 28)) } });
    }

    // Staff names feed the personnel advance and salary rows; with no staff, those rows use the
    // name PERSONEL.
    QStringList staff;
    for (int i = 0; i < o.personnel; ++i) {
        const QString name = r.pick(kFirstNames) + QLatin1Char(' ') + r.pick(kSurnames);
        staff << name;
        db.insert(QStringLiteral("TBLPersonel"),
            { { "KimlikNo", QString::number(r.between(10000, 99999)) + QString::number(r.between(100000, 999999)) },
                { "AdSoyad", name }, { "Adres", r.pick(kPlaces) + QStringLiteral(" / ") + r.pick(kCities) },
                { "Gsm",
                    QStringLiteral("05%1 %2 %3")
                        .arg(r.between(30, 59))
                        .arg(r.between(100, 999))
                        .arg(r.between(1000, 9999)) },
                { "Maas", QVariant::fromValue(r.amount(22000, 45000)) },
                { "GirisTar", QDate(r.between(2010, 2025), r.between(1, 12), r.between(1, 28)) },
                { "DogumTar", QDate(r.between(1965, 2000), r.between(1, 12), r.between(1, 28)) },
                { "CocukSayisi", r.between(0, 4) },
                { "EgitimDurumu", r.chance(60) ? QStringLiteral("LİSE") : QStringLiteral("İLKOKUL") },
                { "Lisans", r.chance(70) ? QStringLiteral("CE") : QStringLiteral("C") } });
    }

    // Secim is false for the five payment kinds and true from index 5 on, the same split the
    // ledger loop uses.
    for (int i = 0; i < kDefinitions.size(); ++i)
        db.insert(QStringLiteral("TBLCTanim"), { { "CariIslem", kDefinitions.at(i) }, { "Secim", i >= 5 } });

    // Its Id is reused by every card spending in the loop and by the payments after it.
    const qint64 kartId = db.insert(QStringLiteral("TBLKartBilgisi"),
        { { "KARTADI", QStringLiteral("Şirket Kartı") }, { "KARTSAHIBI", QStringLiteral("SAVU NAKLİYAT") },
            { "KARTNO", QStringLiteral("4543 **** **** 1234") }, { "KARTTIPI", QStringLiteral("VISA") },
            { "KARTLIMIT", QVariant::fromValue(Money::fromInt(250000)) }, { "KARTHESAPGUNU", 15 },
            { "KARTBANKA", QStringLiteral("ZİRAAT BANKASI") } });

    // Ledger rows, in date order as a firm enters them. Each row is built by
    // the service that writes such rows in the program (voucher, entry
    // dialog, multi-line entry, vehicle-expense sheet, card spending), so the
    // demo holds what the program would: NULL where its writers leave a
    // column unset, source keys, amounts in kuruş. Only the checks that read
    // the whole ledger and the stored figures' updates are left out of the
    // loop; the figures are computed once at the end.
    LedgerService ledger(db);
    KrediKartService kartlar(db);
    // Days in the period, counting both ends, and at least 1 even when lastDay precedes firstDay.
    // With the default options, 2022-01-01 to 2026-11-30 gives 1795.
    const qint64 days = qMax<qint64>(1, o.firstDay.daysTo(o.lastDay) + 1);
    qint64 written = 0;
    // Counts rows one at a time, so a multiple of 50000 reached inside a multi-row voucher still
    // reports progress. `progress` may be empty.
    auto yazildi = [&](int n) {
        for (int i = 0; i < n; ++i)
            if (++written % 50000 == 0 && progress)
                progress(written);
    };
    // Each call is one more draw from the engine.
    auto belgeNo = [&] { return QString::number(r.between(1000, 999999)); };
    // Builds a fresh HesapGirisi of the given kind and date, posts it as one row and counts it.
    auto giris = [&](GirisTuru tur, const QDate& day, const QString& kod, const QString& unvan, const QString& islem,
                     const QString& aciklama, Money tutar, const QString& plaka = {}) {
        HesapGirisi g = HesapIslemService::yeni(tur, day);
        g.cariKod = kod;
        g.cariUnv = unvan;
        g.islemTuru = islem;
        g.aciklama = aciklama;
        g.tutar = tutar;
        g.plaka = plaka;
        ledger.post(HesapIslemService::kolonlar(g, true));
        yazildi(1);
    };

    // Runs until enough rows are written, not for a fixed number of draws: a card spending with no
    // customer writes no ledger row and adds nothing to `written`.
    while (written < o.ledgerRows) {
        // Spreads dates by how many rows are already written, so dates never go back. With 10000
        // rows over 1795 days, row 5000 falls 897 days after firstDay and row 9999 falls 1794 days
        // after it, on lastDay.
        const QDate day = o.firstDay.addDays(written * days / qMax<qint64>(1, o.ledgerRows));
        // The row kind out of 100: 1-40 voucher, 41-70 collection, 71-76 invoice, 77-82 staff,
        // 83-86 scrap-sale income, 87-96 vehicle expense, 97-100 card spending.
        const int kind = r.between(1, 100);
        // The customer and plate are drawn on every pass, whichever branch then uses them.
        const Party& c = customers.at(r.between(0, int(customers.size()) - 1));
        const QString plaka = plates.isEmpty() ? QString() : plates.at(r.between(0, int(plates.size()) - 1));
        // With fewer than three rows left to write, a draw of 1..40 falls to the collection
        // branch, which writes a single row.
        if (kind <= 40 && o.ledgerRows - written >= 3) {
            // An approved trip voucher with one leg, fuel and allowance:
            // three rows, as its save posts them.
            GunlukFis f = GunlukFis::yeni(day, 20);
            f.plaka = plaka;
            f.onay = true;
            f.dovizTipi = QStringLiteral("TL");
            GunlukFis::Bacak& b = f.bacaklar[0];
            b.cariKod = c.code;
            b.cariUnv = c.title;
            b.basla = r.pick(kPlaces);
            b.hedef = r.pick(kPlaces);
            b.miktar = r.between(1, 30);
            b.fiyat = r.between(500, 5000);
            b.kdvDahil = r.chance(20);
            b.belgeNo = belgeNo();
            // The fuel supplier comes from the first 21 customers, or from all of them when there
            // are fewer.
            const Party& supplier = customers.at(r.between(0, qMin(20, int(customers.size()) - 1)));
            f.yakit = r.amount(800, 6000);
            f.yakitCariKod = supplier.code;
            f.yakitUnvan = supplier.title;
            f.harcirah = r.amount(200, 900);
            // Totals are computed and written onto the voucher before it is stored, so both the
            // stored row and the ledger rows built from f carry them.
            GunlukHesap::hesapla(f).fiseYaz(f);
            // Stored first, so that f already holds its new Id when its ledger rows are built from
            // it.
            f.id = db.insert(QStringLiteral("TBLGunluk"), f.toRow());
            const QList<QVariantMap> rows = GunlukFisService::defterSatirlari(f);
            for (const QVariantMap& row : rows)
                ledger.post(row);
            // Counts as many rows as the voucher produced.
            yazildi(int(rows.size()));
        } else if (kind <= 70) {
            // Collections and invoices take their payment kind from the first five definitions.
            giris(GirisTuru::CariAlacak, day, c.code, c.title, r.pick(kDefinitions.mid(0, 5)),
                QStringLiteral("Tahsilat"), r.amount(1000, 40000));
        } else if (kind <= 76) {
            giris(GirisTuru::CariBorc, day, c.code, c.title, r.pick(kDefinitions.mid(0, 5)), QStringLiteral("Fatura"),
                r.amount(1000, 20000));
        } else if (kind <= 82) {
            const QString person = staff.isEmpty() ? QStringLiteral("PERSONEL") : r.pick(staff);
            // 60 in 100 staff rows are cash advances and the rest are salary owed; neither kind
            // has a customer code.
            if (r.chance(60))
                giris(GirisTuru::PersBorc, day, {}, person, QStringLiteral("NAKİT"), QStringLiteral("Avans"),
                    r.amount(500, 5000), plaka);
            else
                giris(GirisTuru::PersAlacak, day, {}, person, QStringLiteral("MAAŞ"), QStringLiteral("Maaş alacağı"),
                    r.amount(20000, 40000), plaka);
        } else if (kind <= 86) {
            const Money tutar = r.amount(100, 3000);
            // Half of the scrap sales go through the entry dialog's service. The other half go
            // through the multi-line entry service as a one-line entry, with the amount on the
            // debit side.
            if (r.chance(50)) {
                giris(GirisTuru::MuhTahsilat, day, {}, {}, QStringLiteral("NAKİT"), QStringLiteral("Hurda satışı"),
                    tutar, plaka);
            } else {
                CokluHesapSatiri s;
                s.islemTuru = QStringLiteral("NAKİT");
                s.aciklama = QStringLiteral("Hurda satışı");
                s.borc = tutar;
                s.doviz = QStringLiteral("TL");
                ledger.post(CokluHesapService::kolonlar({ day, belgeNo(), { s } }, s));
                yazildi(1);
            }
        } else if (kind <= 96) {
            // Expense kinds are the definitions from index 5 on.
            const QString tanim = r.pick(kDefinitions.mid(5));
            const Money tutar = r.amount(200, 15000);
            if (r.chance(50)) {
                giris(GirisTuru::MuhTediye, day, {}, {}, tanim, QStringLiteral("Araç gideri"), tutar, plaka);
            } else {
                // A vehicle-expense sheet of one line: its key is its row's Id.
                const AracGiderFisi fis { day, plaka, QStringLiteral("Araç gideri"), { { tanim, tutar } } };
                // The row's Id is known only once the row is posted, hence the update right after.
                const qint64 id = ledger.post(AracGiderService::kolonlar(fis, fis.satirlar.first()));
                db.update(QStringLiteral("TBLHesap"), id, { { QStringLiteral("KaynakId"), id } });
                yazildi(1);
            }
        } else {
            // Tyres by card, in instalments: for a customer's vehicle (posted
            // to the customer) or for one of the firm's own (not posted).
            KartHarcamasi h;
            h.kartId = kartId;
            h.tarih = day;
            h.aciklama = QStringLiteral("Lastik alımı");
            h.tutar = r.amount(500, 10000);
            h.taksitSayisi = r.between(1, 6);
            h.plaka = plaka;
            // 70 in 100 spendings name the drawn customer; the rest carry no customer.
            if (r.chance(70)) {
                h.cariKod = c.code;
                h.unvan = c.title;
            }
            kartlar.harcamaKaydet(h);
            // Only a spending that reaches the customer ledger adds to the count.
            if (h.cariyeIslenir())
                yazildi(1);
        }
    }

    // The card is paid every period on its due date, up to the last month
    // before the demo's end: only the latest instalments are still open.
    const QDate sonOdeme = o.lastDay.addMonths(-1);
    // Walks the months from the first month of firstDay, and also stops at the first due date
    // after sonOdeme. With lastDay 2026-11-30, sonOdeme is 2026-10-30.
    for (QDate ay(o.firstDay.year(), o.firstDay.month(), 1); ay <= sonOdeme; ay = ay.addMonths(1)) {
        const QDate vade = TaksitHesabi::kesimTarihi(15, ay.year(), ay.month());
        if (vade > sonOdeme)
            break;
        // Sums the instalments due on that date. The half-open range [vade, vade + 1 day) takes
        // the whole day, and decode turns the raw sum into Money as the Borc column stores it.
        const Money borc = db.decode(Schema::table(QStringLiteral("TBLKartHareket")).column(QStringLiteral("Borc")),
                                 db.scalar(QStringLiteral("SELECT COALESCE(SUM(Borc),0) FROM TBLKartHareket "
                                                          "WHERE KartId=:k AND Vade>=:a AND Vade<:b"),
                                     { { "k", kartId }, { "a", vade }, { "b", vade.addDays(1) } }))
                               .value<Money>();
        // A period with nothing due gets no payment row.
        if (borc.isPositive())
            kartlar.odemeKaydet({ 0, kartId, vade, QStringLiteral("Dönem ödemesi"), borc });
    }

    // Stored figures as the balance refresh would leave them.
    db.exec(
        QStringLiteral("UPDATE TBLCari SET "
                       "CariBorc=(SELECT COALESCE(SUM(Borc),0) FROM TBLHesap H WHERE H.CariKod=TBLCari.CariKod),"
                       "CariAlacak=(SELECT COALESCE(SUM(Alacak),0) FROM TBLHesap H WHERE H.CariKod=TBLCari.CariKod)"));
    // Must run after the update above, because it reads the CariBorc and CariAlacak just stored. A
    // customer with no rows gets 0 in both through COALESCE.
    db.exec(QStringLiteral("UPDATE TBLCari SET CariBakiye=CariBorc-CariAlacak"));
    // The history starts with what the sample company holds.
    History::writeBaseline(db);
    // Commits the sample rows, stored figures and baseline together.
    tx.commit();
    // A final report with the full count, which need not be a multiple of 50000.
    if (progress)
        progress(written);
}

} // namespace savu
