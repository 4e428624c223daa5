/*
 * Fills a database with a seeded pseudo-random demonstration company: customers, vehicles, staff,
 * transaction definitions and one company card, then a stream of ledger rows, all inside one
 * transaction. One Mersenne Twister wrapper drives every choice, so each draw depends on how many
 * draws came before it. Customer parties, plates and staff names are collected first and then
 * sampled by the ledger loop. That loop writes through a shared posting lambda, which counts rows
 * and reports progress. Afterwards customer totals are recomputed from the ledger, a history
 * baseline is written and the transaction commits.
 */
#include "db/DemoCompany.h"

#include "db/Database.h"
#include "db/LedgerTerms.h"

#include <QStringList>
#include <random>

namespace savu {

namespace {

// Name pools sampled with Random::pick; every list must stay non-empty because pick draws an index
// from 0 to size-1.
const QStringList kSurnames{"ÖZTÜRK", "YILMAZ", "KAYA", "DEMİR", "ŞAHİN", "ÇELİK", "YILDIZ", "YILDIRIM", "ÖZDEMİR",
                            "ARSLAN", "DOĞAN", "KILIÇ", "ASLAN", "ÇETİN", "KARA", "KOÇ", "KURT", "ÖZKAN", "ŞİMŞEK",
                            "POLAT", "ÜNAL", "GÜNEŞ", "IŞIK", "İNCE", "AYDIN", "ERDOĞAN", "BULUT", "GÜLER", "TUNÇ",
                            "AKSOY", "ÇAKIR", "ILGAZ", "ERGÜN", "TAŞ", "ALTUN", "UĞUR", "SARI", "GÖK", "BAYRAM"};
const QStringList kFirstNames{"Ahmet", "Mehmet", "Mustafa", "Ali", "Hüseyin", "Hasan", "İbrahim", "İsmail", "Ömer",
                              "Osman", "Yusuf", "Murat", "Ramazan", "Şükrü", "Gökhan", "Emre", "Çağlar", "Ümit",
                              "Özgür", "Ayşe", "Fatma", "Zeynep", "Elif", "Şule", "Gül"};
const QStringList kTrades{"NAKLİYAT", "LOJİSTİK", "TAŞIMACILIK", "İNŞAAT", "GIDA", "TEKSTİL", "PETROL", "MADENCİLİK",
                          "HAFRİYAT", "TARIM ÜRÜNLERİ", "AKARYAKIT", "OTOMOTİV", "ÇİMENTO", "DEMİR ÇELİK"};
// The trailing empty entry means "no legal form"; the title builder checks for it so no trailing
// space is added.
const QStringList kForms{"LTD. ŞTİ.", "A.Ş.", "TİC. LTD. ŞTİ.", "SAN. VE TİC. A.Ş.", ""};
const QStringList kCities{"İSTANBUL", "ANKARA", "İZMİR", "BURSA", "KOCAELİ", "KONYA", "ADANA", "MERSİN", "KAYSERİ",
                          "ESKİŞEHİR", "ÇORUM", "SAMSUN", "TEKİRDAĞ", "SAKARYA", "MANİSA", "ŞANLIURFA", "IĞDIR"};
const QStringList kPlaces{"Gebze", "Tuzla", "Dilovası", "Çorlu", "Hadımköy", "Ambarlı", "Derince", "Kartal",
                          "Ümraniye", "İkitelli", "Esenyurt", "Aliağa", "Kemalpaşa", "Çiğli", "Sincan", "Ostim"};
// Order matters: the first five entries are the payment kinds used by the collection and invoice
// branches (mid(0, 5)), and the rest are the expense kinds (mid(5)) and the ones flagged Secim.
const QStringList kDefinitions{"NAKİT", "HAVALE", "EFT", "ÇEK", "SENET", "BAKIM ONARIM", "LASTİK", "SİGORTA",
                               "KASKO", "S.S.K.", "MAAŞ", "TRAFİK CEZASI", "KGS / HGS", "GENEL GİDER", "TAKSİT"};
const QStringList kBrands{"MERCEDES", "FORD", "VOLVO", "SCANIA", "MAN", "IVECO", "RENAULT", "DAF"};
// Characters drawn one at a time for the letter group of a plate.
const QString kLetters = QStringLiteral("ABCDEFGHJKLMNPRSTUVYZ");

// Wraps one seeded engine; every call consumes engine output, so reordering or adding calls
// anywhere changes all later data for the same seed.
class Random {
public:
    explicit Random(quint32 seed) : m_engine(seed) {}
    // Both bounds are inclusive, and lo must not exceed hi.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_engine); }
    template <class List>
    const auto& pick(const List& l) { return l.at(between(0, int(l.size()) - 1)); }
    // True for draws 1..percent out of 100, so chance(15) holds for 15 of the 100 equally likely
    // values.
    bool chance(int percent) { return between(1, 100) <= percent; }
    // An amount in whole kuruş between lo and hi liras.
    Money amount(int lo, int hi) { return Money::fromCount(qint64(between(lo * 100, hi * 100)) * 100); }

private:
    std::mt19937 m_engine;
};

// Builds a plate as a two-digit number 01–81, one to three letters and a number 10–9999, e.g.
// draws 6, "AB", 123 give "06 AB 123".
QString plate(Random& r)
{
    QString letters;
    const int n = r.between(1, 3);
    for (int i = 0; i < n; ++i)
        letters += kLetters.at(r.between(0, int(kLetters.size()) - 1));
    // Field width 2 with fill '0' pads single digits, so 6 becomes "06".
    return QStringLiteral("%1 %2 %3").arg(r.between(1, 81), 2, 10, QLatin1Char('0')).arg(letters).arg(r.between(10, 9999));
}

// A code and title pair used to fill ledger rows; staff rows use an empty code.
struct Party {
    QString code;
    QString title;
};

} // namespace

void DemoCompany::fill(Database& db, const DemoOptions& o, const std::function<void(qint64)>& progress)
{
    Random r(o.seed);
    // Every insert and update below runs in this one transaction, committed only at the end of
    // fill.
    Transaction tx(db);

    QList<Party> customers;
    {
        // Prepared once and re-executed per customer; the three balance columns start at zero and
        // are computed from the ledger at the end.
        QSqlQuery ins = db.prepare(QStringLiteral(
            "INSERT INTO TBLCari (CariKod,CariUnv,CariAdres,CariSehir,CariVD,CariVN,CariTel,CariGsm,CariEPosta,"
            "CariBorc,CariAlacak,CariBakiye,CariDovizTipi) VALUES (:k,:u,:a,:s,:vd,:vn,:t,:g,:e,0,0,0,:d)"));
        for (int i = 1; i <= o.customers; ++i) {
            // Customer codes are the sequential numbers "1" to "N", which later rows store as
            // CariKod.
            const QString code = QString::number(i);
            // E.g. "KAYA" + "GIDA" plus form "A.Ş." gives "KAYA GIDA A.Ş."; an empty form leaves
            // "KAYA GIDA".
            QString title = r.pick(kSurnames) + QLatin1Char(' ') + r.pick(kTrades);
            const QString form = r.pick(kForms);
            if (!form.isEmpty())
                title += QLatin1Char(' ') + form;
            // In about 15% of cases an upper-cased first name is put in front of the title.
            if (r.chance(15))
                title = r.pick(kFirstNames).toUpper() + QLatin1Char(' ') + title;
            const QString city = r.pick(kCities);
            // The currency is TL 90% of the time; otherwise USD or EUR with equal odds, about 5%
            // each.
            db.execPrepared(ins, {{"k", code},
                                  {"u", title},
                                  {"a", QStringLiteral("%1 Mah. %2 Cad. No:%3").arg(r.pick(kPlaces)).arg(r.pick(kSurnames)).arg(r.between(1, 200))},
                                  {"s", city},
                                  {"vd", city + QStringLiteral(" V.D.")},
                                  {"vn", QString::number(r.between(100000000, 999999999))},
                                  {"t", QStringLiteral("0%1 %2 %3").arg(r.between(212, 488)).arg(r.between(100, 999)).arg(r.between(1000, 9999))},
                                  {"g", QStringLiteral("05%1 %2 %3").arg(r.between(30, 59)).arg(r.between(100, 999)).arg(r.between(1000, 9999))},
                                  {"e", QStringLiteral("info%1@example.com.tr").arg(i)},
                                  {"d", r.chance(90) ? QStringLiteral("TL") : (r.chance(50) ? QStringLiteral("USD") : QStringLiteral("EUR"))}});
            customers << Party{code, title};
        }
    }

    // Plates are kept so vehicle-related ledger rows can refer to them.
    QStringList plates;
    for (int i = 0; i < o.vehicles; ++i) {
        const QString p = plate(r);
        plates << p;
        // Days are drawn from 1 to 28 so every month gives a valid QDate.
        db.insert(QStringLiteral("TBLArac"),
                  {{"ArcPlaka", p},
                   {"ArcMarka", r.pick(kBrands)},
                   {"ArcModel", QString::number(r.between(2005, 2025))},
                   {"ArcTipi", r.chance(70) ? QStringLiteral("ÇEKİCİ") : QStringLiteral("KAMYON")},
                   {"ArcKaskoBasTar", QDate(2026, r.between(1, 12), r.between(1, 28))},
                   {"ArcKasKoBitTar", QDate(2027, r.between(1, 12), r.between(1, 28))},
                   {"ArcKaskoUcreti", QVariant::fromValue(r.amount(15000, 60000))},
                   {"ArcVergi", QVariant::fromValue(r.amount(3000, 15000))},
                   {"ArcSurucu", r.pick(kFirstNames) + QLatin1Char(' ') + r.pick(kSurnames)},
                   {"ArcMuayeneTar", QDate(2026, r.between(1, 12), r.between(1, 28))},
                   {"ArcYagKM", r.between(100, 900) * 1000},
                   {"ArcTrafikSig", QDate(2026, r.between(1, 12), r.between(1, 28))}});
    }

    // Staff names are kept for the advance and salary rows.
    QStringList staff;
    for (int i = 0; i < o.personnel; ++i) {
        const QString name = r.pick(kFirstNames) + QLatin1Char(' ') + r.pick(kSurnames);
        staff << name;
        db.insert(QStringLiteral("TBLPersonel"),
                  {{"KimlikNo", QString::number(r.between(10000, 99999)) + QString::number(r.between(100000, 999999))},
                   {"AdSoyad", name},
                   {"Adres", r.pick(kPlaces) + QStringLiteral(" / ") + r.pick(kCities)},
                   {"Gsm", QStringLiteral("05%1 %2 %3").arg(r.between(30, 59)).arg(r.between(100, 999)).arg(r.between(1000, 9999))},
                   {"Maas", QVariant::fromValue(r.amount(22000, 45000))},
                   {"GirisTar", QDate(r.between(2010, 2025), r.between(1, 12), r.between(1, 28))},
                   {"DogumTar", QDate(r.between(1965, 2000), r.between(1, 12), r.between(1, 28))},
                   {"CocukSayisi", r.between(0, 4)},
                   {"EgitimDurumu", r.chance(60) ? QStringLiteral("LİSE") : QStringLiteral("İLKOKUL")},
                   {"Lisans", r.chance(70) ? QStringLiteral("CE") : QStringLiteral("C")}});
    }

    // Secim is true from index 5 on, so only the expense definitions are flagged.
    for (int i = 0; i < kDefinitions.size(); ++i)
        db.insert(QStringLiteral("TBLCTanim"), {{"CariIslem", kDefinitions.at(i)}, {"Secim", i >= 5}});

    // The returned id links each card movement written in the ledger loop to this card.
    const qint64 kartId = db.insert(QStringLiteral("TBLKartBilgisi"),
                                    {{"KARTADI", QStringLiteral("Şirket Kartı")},
                                     {"KARTSAHIBI", QStringLiteral("SAVU NAKLİYAT")},
                                     {"KARTNO", QStringLiteral("4543 **** **** 1234")},
                                     {"KARTTIPI", QStringLiteral("VISA")},
                                     {"KARTLIMIT", QVariant::fromValue(Money::fromInt(250000))},
                                     {"KARTHESAPGUNU", 15},
                                     {"KARTBANKA", QStringLiteral("ZİRAAT BANKASI")}});

    // Ledger rows, in date order as a firm enters them. Trip vouchers post a
    // group of rows under their source key.
    QSqlQuery voucher = db.prepare(QStringLiteral(
        "INSERT INTO TBLGunluk (Tarih,Plaka,KdvOran,DovizTipi,Onay,Yakit,YakitCariKod,YakitUnvan,Harcirah,Komisyon,"
        "Diger,Toplam,AraToplam,KdvToplam,GenToplam,Kalan,CariKod1,CariUnv1,Basla1,Hedef1,Miktar1,Fiyat1,Tutar1,"
        "KdvOran1,KdvTutar1,KdvDahil1) VALUES (:t,:p,18,'TL',1,:y,:yk,:yu,:h,0,0,:top,:ara,:kdv,:gen,:kal,:k,:u,:b,"
        ":hd,:m,:f,:ara,18,:kdv,0)"));
    // Shared by the post lambda for every TBLHesap row.
    QSqlQuery row = db.prepare(QStringLiteral(
        "INSERT INTO TBLHesap (Tarih,IslemTuru,CariKod,CariUnv,Aciklama,Borc,Alacak,KdvTutar,KdvOran,Fiyat,Miktar,"
        "Tipi,KaynakId,KaynakAdi,YaziIle,Plaka,DovizTipi,BelgeNo) VALUES (:t,:it,:k,:u,:a,:b,:al,:kt,:ko,:f,:m,:tp,"
        ":ki,:ka,:y,:p,:d,:bn)"));

    // Counts the days inclusively, e.g. 1 to 31 January gives 30 + 1 = 31; qMax keeps it at least
    // 1 even if lastDay precedes firstDay.
    const qint64 days = qMax<qint64>(1, o.firstDay.daysTo(o.lastDay) + 1);
    // Counts TBLHesap rows only; TBLGunluk voucher rows and card movements are not included.
    qint64 written = 0;
    // A null party stores empty code and title, an empty plate stores a null Plaka, YaziIle is
    // always null, and BelgeNo is a fresh random number.
    auto post = [&](const QDate& day, const QString& islem, const Party* party, const QString& aciklama, Money borc,
                    Money alacak, const QString& tipi, const QVariant& kaynakId, const QVariant& kaynakAdi,
                    const QString& plaka, Money kdv = {}, int kdvOran = 0, double miktar = 0, double fiyat = 0) {
        db.execPrepared(row, {{"t", day},
                              {"it", islem},
                              {"k", party ? party->code : QString()},
                              {"u", party ? party->title : QString()},
                              {"a", aciklama},
                              {"b", QVariant::fromValue(borc)},
                              {"al", QVariant::fromValue(alacak)},
                              {"kt", QVariant::fromValue(kdv)},
                              {"ko", kdvOran},
                              {"f", fiyat},
                              {"m", miktar},
                              {"tp", tipi},
                              {"ki", kaynakId},
                              {"ka", kaynakAdi},
                              {"y", QVariant(QMetaType::fromType<QString>())},
                              {"p", plaka.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(plaka)},
                              {"d", QStringLiteral("TL")},
                              {"bn", QString::number(r.between(1000, 999999))}});
        // Reports every 50000 rows; a final report after commit covers the remainder.
        if (++written % 50000 == 0 && progress)
            progress(written);
    };

    // Each branch posts exactly one row, except the voucher branch, which posts three and runs
    // only when three rows remain, so the loop ends with written equal to ledgerRows.
    while (written < o.ledgerRows) {
        // Spreads dates evenly and never backwards: with 100 rows over 10 days, row 25 falls on
        // firstDay + 25*10/100 = firstDay + 2.
        const QDate day = o.firstDay.addDays(written * days / qMax<qint64>(1, o.ledgerRows));
        // 1–40 voucher, 41–70 collection, 71–76 invoice, 77–82 staff, 83–86 scrap sale, 87–96
        // vehicle expense, 97–100 card purchase; a voucher draw with fewer than three rows left
        // falls through to a collection.
        const int kind = r.between(1, 100);
        // Drawn on every pass, even by branches that ignore them, so each pass consumes these
        // draws.
        const Party& c = customers.at(r.between(0, int(customers.size()) - 1));
        // With no vehicles the plate is empty, and post then stores a null Plaka.
        const QString plaka = plates.isEmpty() ? QString() : plates.at(r.between(0, int(plates.size()) - 1));
        if (kind <= 40 && o.ledgerRows - written >= 3) {
            // A trip voucher with one leg, fuel and allowance: three rows.
            const double qty = r.between(1, 30);
            const double price = r.between(500, 5000);
            // E.g. qty 3 and price 1000 give net 3000 and VAT 540 at the fixed 18% rate, so the
            // gross is 3540.
            const Money net = Money::fromDouble(qty * price);
            const Money vat = Money::fromDouble(qty * price * 18 * 0.01);
            const Money fuel = r.amount(800, 6000);
            const Money allowance = r.amount(200, 900);
            // The fuel supplier comes from at most the first 21 customers, indices 0 to min(20,
            // count-1).
            const Party& supplier = customers.at(r.between(0, qMin(20, int(customers.size()) - 1)));
            const QString from = r.pick(kPlaces), to = r.pick(kPlaces);
            // Kalan is the gross minus fuel and allowance, e.g. 3540 - 1000 - 300 = 2240; :ara and
            // :kdv each fill two columns of the statement.
            db.execPrepared(voucher, {{"t", day},
                                      {"p", plaka},
                                      {"y", QVariant::fromValue(fuel)},
                                      {"yk", supplier.code},
                                      {"yu", supplier.title},
                                      {"h", QVariant::fromValue(allowance)},
                                      {"top", QVariant::fromValue(fuel + allowance)},
                                      {"ara", QVariant::fromValue(net)},
                                      {"kdv", QVariant::fromValue(vat)},
                                      {"gen", QVariant::fromValue(net + vat)},
                                      {"kal", QVariant::fromValue(net + vat - fuel - allowance)},
                                      {"k", c.code},
                                      {"u", c.title},
                                      {"b", from},
                                      {"hd", to},
                                      {"m", QVariant::fromValue(Money::fromDouble(qty).count() / 10)},
                                      {"f", price}});
            // The voucher's new id becomes KaynakId on its three ledger rows, grouping them under
            // one source.
            const qint64 id = voucher.lastInsertId().toLongLong();
            // The customer is debited the gross, the supplier is credited the fuel, and the
            // allowance is credited with no party.
            post(day, Ledger::IslemTuru::GunlukIslem, &c, from + QLatin1Char(' ') + to, net + vat, {},
                 Ledger::Tipi::CariBorc, id, Ledger::Kaynak::GunlukHesap, plaka, vat, 18, qty, price);
            post(day, Ledger::IslemTuru::Mazot, &supplier, QStringLiteral("Mazot"), {}, fuel, Ledger::Tipi::CariAlacak,
                 id, Ledger::Kaynak::GunlukHesap, plaka);
            post(day, Ledger::IslemTuru::Harcirah, nullptr, QStringLiteral("Harcırah"), {}, allowance,
                 Ledger::Tipi::MuhTediye, id, Ledger::Kaynak::GunlukHesap, plaka);
        } else if (kind <= 70) {
            // A collection credits the customer with one of the first five payment kinds.
            post(day, r.pick(kDefinitions.mid(0, 5)), &c, QStringLiteral("Tahsilat"), {}, r.amount(1000, 40000),
                 Ledger::Tipi::CariAlacak, QVariant(), QVariant(), QString());
        } else if (kind <= 76) {
            post(day, r.pick(kDefinitions.mid(0, 5)), &c, QStringLiteral("Fatura"), r.amount(1000, 20000), {},
                 Ledger::Tipi::CariBorc, QVariant(), QVariant(), QString());
        } else if (kind <= 82) {
            // The staff party has an empty code, so these rows match no customer in the final
            // balance update.
            const Party person{QString(), staff.isEmpty() ? QStringLiteral("PERSONEL") : r.pick(staff)};
            // 60% are advances, debited 500–5000; the rest are salary accruals, credited
            // 20000–40000.
            const bool avans = r.chance(60);
            post(day, avans ? QStringLiteral("NAKİT") : QStringLiteral("MAAŞ"), &person,
                 avans ? QStringLiteral("Avans") : QStringLiteral("Maaş alacağı"), avans ? r.amount(500, 5000) : Money(),
                 avans ? Money() : r.amount(20000, 40000), avans ? Ledger::Tipi::PersBorc : Ledger::Tipi::PersAlacak,
                 QVariant(), QVariant(), QString());
        } else if (kind <= 86) {
            // The Tipi and source name are each chosen by an independent coin flip.
            post(day, QStringLiteral("NAKİT"), nullptr, QStringLiteral("Hurda satışı"), r.amount(100, 3000), {},
                 r.chance(50) ? Ledger::Tipi::MuhTahsilat : Ledger::Tipi::MuhTahsil, QVariant(),
                 r.chance(50) ? QVariant() : QVariant(Ledger::Kaynak::CokluHesap), QString());
        } else if (kind <= 96) {
            // About half of the vehicle expenses carry the vehicle expense source name.
            post(day, r.pick(kDefinitions.mid(5)), nullptr, QStringLiteral("Araç gideri"), {}, r.amount(200, 15000),
                 Ledger::Tipi::MuhTediye, QVariant(), r.chance(50) ? QVariant(Ledger::Kaynak::AracGider) : QVariant(),
                 plaka);
        } else {
            // Card branch: records the purchase on the company card, due one month later, then
            // posts a matching ledger row.
            const Money spent = r.amount(500, 10000);
            const qint64 ref = db.insert(QStringLiteral("TBLKartHareket"),
                                         {{"KartId", kartId},
                                          {"Tarih", day},
                                          {"Aciklama", QStringLiteral("Lastik alımı")},
                                          {"Taksit", 1},
                                          {"Tutar", QVariant::fromValue(spent)},
                                          {"Vade", day.addMonths(1)},
                                          {"Borc", QVariant::fromValue(spent)},
                                          {"Alacak", QVariant::fromValue(Money())},
                                          {"Plaka", plaka},
                                          {"Unvan", c.title},
                                          {"CariKod", c.code}});
            // The row's own Id is known only after the insert, so RefId is set to it in a second
            // statement.
            db.exec(QStringLiteral("UPDATE TBLKartHareket SET RefId=:r WHERE Id=:r"), {{"r", ref}});
            // The ledger row points back to the card movement through KaynakId and leaves
            // IslemTuru empty.
            post(day, QString(), &c, QStringLiteral("Lastik alımı"), spent, {}, Ledger::Tipi::KrediKarti, ref,
                 Ledger::Kaynak::KrediKart, plaka);
        }
    }

    // Stored figures as the balance refresh would leave them.
    db.exec(QStringLiteral(
        "UPDATE TBLCari SET "
        "CariBorc=(SELECT COALESCE(SUM(Borc),0) FROM TBLHesap H WHERE H.CariKod=TBLCari.CariKod),"
        "CariAlacak=(SELECT COALESCE(SUM(Alacak),0) FROM TBLHesap H WHERE H.CariKod=TBLCari.CariKod)"));
    // Must run after the sums above; e.g. Borc 5000 and Alacak 3000 give Bakiye 2000, and
    // customers with no rows keep 0 through COALESCE.
    db.exec(QStringLiteral("UPDATE TBLCari SET CariBakiye=CariBorc-CariAlacak"));
    // Written with plain statements for speed: the history starts with
    // what the demonstration company holds.
    History::writeBaseline(db);
    // Nothing written above becomes visible to other connections before this commit.
    tx.commit();
    // Reports the final total even when it is not a multiple of 50000.
    if (progress)
        progress(written);
}

} // namespace savu
