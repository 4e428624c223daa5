/*
 * Describes every company table and index once, in a static form that the rest of the database
 * layer reads. Small helpers turn a column kind into a Column aggregate with fixed type, size,
 * scale and flags. One function per table lists its columns, and the trip voucher's legs are
 * generated in a loop. Schema::tables() builds the list on its first call and fills each table's
 * name-to-place map, which Table::find tries before a case-insensitive scan. The lookups return
 * pointers into these function-local statics, so the pointers stay valid for the program's life,
 * and the throwing variants raise AppError naming what was missing.
 */
#include "db/Schema.h"

#include "db/AppError.h"

namespace savu {

namespace {

// The identity key is captioned "No". Its name defaults to "Id", but TBLStok passes "StkId", which
// is why Table::identity() looks for the column by type and not by name.
Column id(const QString& name = QStringLiteral("Id"))
{
    // Brace order follows Column's fields: name, type, size, scale, fixed, unicode, caption.
    return {name, ColumnType::Identity, 0, 0, false, false, QStringLiteral("No")};
}
Column integer(const QString& name, const QString& caption = {})
{
    return {name, ColumnType::Int, 0, 0, false, false, caption};
}
Column varchar(const QString& name, int size, const QString& caption = {})
{
    return {name, ColumnType::Text, size, 0, false, false, caption};
}
// This differs from varchar() only in the unicode flag. Both keep fixed false, and size counts
// characters, not bytes.
Column nvarchar(const QString& name, int size, const QString& caption = {})
{
    return {name, ColumnType::Text, size, 0, false, true, caption};
}
// This is the only helper that sets fixed. It is unicode only when asked, as the currency columns
// (DovizTipi, CariDovizTipi) and KARTTARIHI are.
Column fixedText(const QString& name, int size, const QString& caption = {}, bool unicode = false)
{
    return {name, ColumnType::Text, size, 0, true, unicode, caption};
}
Column money(const QString& name, const QString& caption = {})
{
    // Precision 19 with scale 4. Column::storedScale() returns 4 for Money whatever scale holds,
    // so the 4 here matches it and does not decide it.
    return {name, ColumnType::Money, 19, 4, false, false, caption};
}
Column decimal(const QString& name, int precision, int scale, const QString& caption = {})
{
    // The precision goes into size, because Column's size doubles as a decimal's precision.
    // decimal("Tutar", 18, 2) gives size 18 and scale 2.
    return {name, ColumnType::Decimal, precision, scale, false, false, caption};
}
Column floating(const QString& name, const QString& caption = {})
{
    return {name, ColumnType::Float, 0, 0, false, false, caption};
}
Column bit(const QString& name, const QString& caption = {})
{
    return {name, ColumnType::Bit, 0, 0, false, false, caption};
}
Column datetime(const QString& name, const QString& caption = {})
{
    return {name, ColumnType::DateTime, 0, 0, false, false, caption};
}
Column image(const QString& name, const QString& caption = {})
{
    return {name, ColumnType::Image, 0, 0, false, false, caption};
}

// Plates are as wide everywhere as on the vehicle card, so that any plate the
// card accepts can be posted and found again.
constexpr int PlateWidth = 50;

Table hesap()
{
    // Columns given no caption (KaynakId, KaynakAdi, YaziIle) show their own name in messages,
    // through Column::displayName().
    return {QStringLiteral("TBLHesap"),
            {id(), datetime("Tarih", "Tarih"), varchar("IslemTuru", 50, "İşlem Türü"),
             varchar("CariKod", 50, "Cari Kod"), varchar("CariUnv", 200, "Ünvan"),
             varchar("Aciklama", 200, "Açıklama"), money("Borc", "Borç"), money("Alacak", "Alacak"),
             money("KdvTutar", "Kdv Tutarı"), integer("KdvOran", "Kdv Oranı"), floating("Fiyat", "Fiyat"),
             floating("Miktar", "Miktar"), varchar("Tipi", 50, "Tür"), integer("KaynakId"),
             varchar("KaynakAdi", 50), varchar("YaziIle", 255), fixedText("Plaka", PlateWidth, "Plaka"),
             fixedText("DovizTipi", 10, "Döviz Tipi", true), varchar("BelgeNo", 50, "Belge No")}};
}

Table cari()
{
    return {QStringLiteral("TBLCari"),
            {id(), varchar("CariKod", 50, "Cari Kod"), varchar("CariUnv", 200, "Ünvan"),
             varchar("CariAdres", 255, "Adres"), varchar("CariSehir", 50, "Şehir"),
             varchar("CariVD", 50, "V.Dairesi"), varchar("CariVN", 15, "V.No"), varchar("CariTel", 50, "Telefon"),
             varchar("CariGsm", 50, "Gsm"), varchar("CariEPosta", 50, "E-Posta"), money("CariBorc", "Borç"),
             money("CariAlacak", "Alacak"), money("CariBakiye", "Bakiye"),
             fixedText("CariDovizTipi", 10, "Döviz Tipi", true)}};
}

Table gunluk()
{
    // The table is built as a named value first, because the voucher's legs are appended to its
    // columns below before it is returned.
    Table t{QStringLiteral("TBLGunluk"),
            {id(), datetime("Tarih", "Tarih"), fixedText("Plaka", PlateWidth, "Plaka"),
             varchar("BelgeNo", 50, "Belge No"), integer("KdvOran", "Kdv Oranı"),
             fixedText("DovizTipi", 10, "Döviz Tipi", true), bit("Onay", "Onay"), varchar("Nots", 255, "Not"),
             money("Yakit", "Mazot"), nvarchar("YakitCariKod", 50, "Mazot Cari Kodu"),
             nvarchar("YakitUnvan", 300, "Mazot Ünvanı"), floating("Yakit2", "Mazot 2"),
             varchar("YakitCariKod2", 50, "Mazot 2 Cari Kodu"), varchar("YakitUnvan2", 300, "Mazot 2 Ünvanı"),
             money("Harcirah", "Harcırah"), money("Komisyon", "Komisyon"), money("Diger", "Diğer"),
             money("Toplam", "Toplam"), money("AraToplam", "Ara Toplam"), money("KdvToplam", "K.D.V."),
             money("GenToplam", "G. Toplam"), money("Kalan", "Kalan"), fixedText("SeferNo", 10, "Sefer No"),
             money("Masraf", "Masraf"), fixedText("YakitTipi", 10, "Yakıt Tipi"), varchar("Surucu", 50, "Sürücü"),
             varchar("Arac", 50, "Araç"), bit("KdvDahil", "Kdv Dahil")}};
    // Each pass appends eleven columns for one leg, so ten passes add 110 columns after the fixed
    // ones. For n = 3 the pass gives CariKod3, CariUnv3, through BelgeNo3, each captioned with the
    // suffix " (3. satır)".
    for (int n = 1; n <= 10; ++n) {
        const QString s = QString::number(n);
        const QString leg = QStringLiteral(" (%1. satır)").arg(n);
        // Within a leg the column order is fixed. The places map built in tables() records each of
        // these names at its position in this order.
        t.columns << varchar("CariKod" + s, 50, "Cari Kod" + leg) << varchar("CariUnv" + s, 200, "Ünvan" + leg)
                  << fixedText("Basla" + s, 10, "Başlangıç" + leg) << fixedText("Hedef" + s, 10, "Varış Yeri" + leg)
                  << decimal("Miktar" + s, 18, 3, "Miktar" + leg) << floating("Fiyat" + s, "Birim Fiyat" + leg)
                  << money("Tutar" + s, "Tutar" + leg) << integer("KdvOran" + s, "Kdv Oranı" + leg)
                  << money("KdvTutar" + s, "Kdv Tutarı" + leg) << bit("KdvDahil" + s, "Kdv Dahil" + leg)
                  << varchar("BelgeNo" + s, 50, "Fatura No" + leg);
    }
    return t;
}

Table aylik()
{
    return {QStringLiteral("TBLAylik"),
            {id(), fixedText("FisNo", 10, "Fiş No"), fixedText("Plaka", PlateWidth, "Plaka"),
             datetime("Tarih1", "Tarih"), datetime("Tarih2", "Tarih"), money("Gelirler", "Gelir"),
             money("Gid_Taksit", "Taksit"), money("Gid_SSK", "S.S.K."), money("Gid_Maas", "Maaş"),
             money("Gid_Servis", "Servis"), money("Gid_Komisyon", "Harcırah"), money("Gid_Ceza", "Trafik Cezası"),
             money("Gid_Kasko", "Kasko"), money("Gid_Kgs", "KGS"), money("Gid_Lastik", "Lastik"),
             money("Gid_Genel", "Genel Gider"), money("Gid_Mazot", "Mazot"), floating("KdvTutar", "Kdv Tutarı")}};
}

Table arac()
{
    return {QStringLiteral("TBLArac"),
            {id(), varchar("ArcPlaka", 50, "Plaka"), varchar("ArcMarka", 50, "Marka"),
             fixedText("ArcModel", 10, "Model"), fixedText("ArcTipi", 10, "Tipi"),
             datetime("ArcKaskoBasTar", "Kasko tarihi"), datetime("ArcKasKoBitTar", "Kasko bitiş tarihi"),
             money("ArcKaskoUcreti", "Kasko Tutarı"), money("ArcVergi", "Vergi"), varchar("ArcSurucu", 50, "Sürücü"),
             datetime("ArcMuayeneTar", "Muayene Tarihi"), integer("ArcYagKM", "Bakım KM"),
             datetime("ArcTrafikSig", "Trafik Sigortası")}};
}

Table personel()
{
    return {QStringLiteral("TBLPersonel"),
            {id(), varchar("KimlikNo", 11, "Kimlik No"), varchar("AdSoyad", 200, "Adı Soyadı"),
             varchar("Adres", 255, "Adres"), varchar("Tel", 50, "Telefon"), varchar("Gsm", 50, "Gsm"),
             money("Maas", "Maaş"), datetime("GirisTar", "Giriş Tarihi"), datetime("CikisTar", "Çıkış Tarihi"),
             varchar("SigortaNo", 50, "Sigorta No"), datetime("DogumTar", "Doğum Tarihi"),
             integer("CocukSayisi", "Çocuk Sayısı"), fixedText("EgitimDurumu", 10, "Eğitim Durumu"),
             fixedText("Lisans", 10, "Lisans"), image("Resim", "Resim")}};
}

Table ctanim()
{
    return {QStringLiteral("TBLCTanim"),
            {id(), varchar("CariIslem", 50, "Tanım Açıklaması"), bit("Secim", "Seçim")}};
}

Table kartBilgisi()
{
    return {QStringLiteral("TBLKartBilgisi"),
            {id(), nvarchar("KARTADI", 50, "Kart Adı"), nvarchar("KARTSAHIBI", 150, "Kart Sahibi"),
             nvarchar("KARTNO", 50, "Kart No"), nvarchar("KARTTIPI", 50, "Tipi"),
             // A card's security code is never stored: companies made before
             // may still have a KARTCVC column, which nothing reads.
             fixedText("KARTTARIHI", 10, "Son K.Tarihi", true),
             decimal("KARTLIMIT", 18, 3, "Limit"), integer("KARTHESAPGUNU", "H.K.Günü"),
             varchar("KARTBANKA", 50, "Banka")}};
}

Table kartHareket()
{
    return {QStringLiteral("TBLKartHareket"),
            {id(), integer("KartId"), integer("RefId"), datetime("Tarih", "Tarih"),
             nvarchar("Aciklama", 250, "Açıklama"), integer("Taksit", "Taksit"), decimal("Tutar", 18, 2, "Tutar"),
             datetime("Vade", "Vade"), datetime("Valor", "Valör"), decimal("Borc", 18, 2, "Borç"),
             decimal("Alacak", 18, 2, "Alacak"), nvarchar("Plaka", PlateWidth, "Plaka"),
             nvarchar("Unvan", 250, "Ünvan"), nvarchar("CariKod", 50, "Cari Kod")}};
}

// Here the key is named StkId rather than Id, so code that needs the key must ask identity()
// instead of assuming the name Id.
Table stok()
{
    return {QStringLiteral("TBLStok"),
            {id("StkId"), varchar("StkKodu", 50, "Stok Kodu"), varchar("StkAciklama", 200, "Stok Adı"),
             varchar("StkBirim", 50, "Birim"), varchar("StkGrup", 50, "Grup"), money("StkAlis", "Alış Fiyatı"),
             money("StkSatis", "Satış Fiyatı"), floating("StkMiktar", "Miktar"), integer("StkKdv", "Kdv"),
             varchar("StkBirim2", 50), integer("StkCarp2"), integer("StkBolen2"), floating("StkGiren"),
             floating("StkCikan")}};
}

Table fiyat()
{
    return {QStringLiteral("TBLFiyat"),
            {id(), integer("StokId"), varchar("StokKod", 50, "Stok Kodu"), datetime("Tarih", "Tarih"),
             money("Fiyat1", "Fiyat 1"), money("Fiyat2", "Fiyat 2"), varchar("CreaInf", 250),
             varchar("ModiInf", 250)}};
}

// Without an Identity column, identity() returns nullptr for this table, and callers must handle
// that.
Table harDetay()
{
    // No identity key: rows are only counted and renamed by stock code.
    return {QStringLiteral("TBLHarDetay"),
            {varchar("StokKod", 50, "Stok Kodu"), varchar("StokAdi", 200, "Stok Adı"), datetime("Tarih", "Tarih"),
             floating("Miktar", "Miktar"), money("Fiyat", "Fiyat")}};
}

// The company's own settings, one text value per key (FirmaAyarlari).
Table ayar()
{
    // The trailing 2 is the table's since version, so a company stamped with version 1 gets
    // TBLAyar created when it is opened. Tables given no third value keep since = 1.
    return {QStringLiteral("TBLAyar"), {id(), varchar("Anahtar", 50, "Ayar"), varchar("Deger", 255, "Değer")}, 2};
}

// Bank accounts of the customers, several per customer, by which a bank
// statement's line finds whom it came from or went to.
Table cariIban()
{
    // TBLCariIban and TBLBankaHareket both carry BankaSurumu (4), as do their indexes in
    // indexes(), so they appear together in a company opened from version 3 or older.
    return {QStringLiteral("TBLCariIban"), {id(), varchar("CariKod", 50, "Cari Kod"), varchar("IBAN", 34, "IBAN")},
            Schema::BankaSurumu};
}

// Every bank statement line brought in, by a key of its account, date,
// amount, reference and description, so the same line is never posted twice.
Table bankaHareket()
{
    return {QStringLiteral("TBLBankaHareket"),
            {id(), varchar("Anahtar", 64, "Anahtar"), varchar("Hesap", 50, "Banka Hesabı"),
             datetime("Tarih", "Tarih"), money("Tutar", "Tutar"), varchar("Referans", 100, "Referans"),
             varchar("Aciklama", 255, "Açıklama"), varchar("CariKod", 50, "Cari Kod"), integer("HesapId", "Hareket No"),
             datetime("Aktarilma", "Aktarılma")},
            Schema::BankaSurumu};
}

// The change history: one entry per insert, update or delete of a money
// table, chained by hash (History).
Table gecmis()
{
    // Onceki and Sonraki are given a width of a million characters so a whole row's before and
    // after can be kept. The three 64-character columns hold the hashes that chain the entries.
    return {QStringLiteral("TBLGecmis"),
            {id(), varchar("Zaman", 30, "Zaman"), varchar("Kullanici", 200, "Kullanıcı"),
             varchar("Islem", 20, "İşlem"), varchar("Tablo", 50, "Tablo"), integer("KayitId", "Kayıt No"),
             varchar("BelgeAdi", 50, "Belge"), integer("BelgeId", "Belge No"),
             varchar("Onceki", 1000000, "Önce"), varchar("Sonraki", 1000000, "Sonra"), varchar("EskiOzet", 64),
             varchar("SatirOzet", 64), varchar("Ozet", 64)},
            Schema::GecmisSurumu};
}

} // namespace

// The lookup tries an exact hash hit first and then a case-insensitive scan. QHash is
// case-sensitive, so "carikod" misses the map, and the scan then finds CariKod. A Table not built
// by tables() has an empty map and always takes the scan.
const Column* Table::find(const QString& c) const
{
    // A save looks up every column of its rows by name: the name as
    // written is found at once, only another spelling is searched for.
    const auto place = places.constFind(c);
    if (place != places.constEnd())
        return &columns[*place];
    // The scan returns the first column whose name matches regardless of case.
    for (const Column& col : columns)
        if (col.name.compare(c, Qt::CaseInsensitive) == 0)
            return &col;
    return nullptr;
}

const Column& Table::column(const QString& c) const
{
    if (const Column* col = find(c))
        return *col;
    // The message names both the table and the field, for example "Bilinmeyen alan: TBLCari.Foo".
    throw AppError(QStringLiteral("Bilinmeyen alan: %1.%2").arg(name, c));
}

const Column* Table::identity() const
{
    // This returns the first Identity column in declaration order, which is always first in the
    // tables that have one. It returns nullptr for TBLHarDetay.
    for (const Column& col : columns)
        if (col.type == ColumnType::Identity)
            return &col;
    return nullptr;
}

QStringList Table::columnNames() const
{
    QStringList out;
    for (const Column& c : columns)
        out << c.name;
    return out;
}

const QList<Table>& Schema::tables()
{
    // A function-local static runs the lambda once, on the first call. Later calls return the same
    // list, so pointers handed out by find() never dangle.
    static const QList<Table> all = [] {
        QList<Table> tables { hesap(), cari(), gunluk(), aylik(), arac(), personel(), ctanim(), kartBilgisi(),
            kartHareket(), stok(), fiyat(), harDetay(), ayar(), cariIban(), bankaHareket(), gecmis() };
        // The places maps can only be filled here, after each table's columns are final. Filling
        // them earlier would record positions that the voucher's appended legs would not have.
        for (Table& t : tables)
            for (qsizetype i = 0; i < t.columns.size(); ++i)
                t.places.insert(t.columns[i].name, i);
        return tables;
    }();
    return all;
}

// The fields follow Index's order: name, table, columns, unique, since and prefixSearch. Indexes
// that omit since count from version 1, and only IX_Hesap_TipiOnEk asks for the prefix search.
const QList<Index>& Schema::indexes()
{
    // What the lists and reports search and sort by. The ledger's covering
    // index on (CariKod, Borc, Alacak, Miktar) lets a live balance per
    // customer, and a statement's count and footer totals, be read from the
    // index alone; the account report's index holds its order (Tarih,
    // BelgeNo, Id) and everything its running balance, totals and default
    // filter read, so a page's starting balance, the count and the totals of
    // a million rows come from the index alone.
    static const QList<Index> all{
        {"IX_Hesap_Cari", "TBLHesap", {"CariKod", "Borc", "Alacak", "Miktar"}, false, 3},
        // One customer's rows in the statement's whole order (since version
        // 6): its first screen reads a page, not every row of the customer.
        {"IX_Hesap_CariTarih", "TBLHesap", {"CariKod", "Tarih", "BelgeNo", "Id"}, false, Schema::TipiOnEkSurumu},
        {"IX_Hesap_Kaynak", "TBLHesap", {"KaynakAdi", "KaynakId"}},
        {"IX_Hesap_PlakaTarih", "TBLHesap", {"Plaka", "Tarih"}},
        {"IX_Hesap_TarihId", "TBLHesap", {"Tarih", "Id"}},
        {"IX_Hesap_Rapor", "TBLHesap", {"Tarih", "BelgeNo", "Id", "Borc", "Alacak", "Miktar", "CariUnv"}},
        {"IX_Hesap_TipiOnEk", "TBLHesap", {"Tipi", "Tarih", "BelgeNo", "Id"}, false, Schema::TipiOnEkSurumu, true},
        {"IX_Cari_Kod", "TBLCari", {"CariKod"}},
        {"IX_Cari_Unv", "TBLCari", {"CariUnv"}},
        {"IX_Gunluk_Tarih", "TBLGunluk", {"Tarih", "Id"}},
        {"IX_Gunluk_Plaka", "TBLGunluk", {"Plaka", "Tarih"}},
        {"IX_Arac_Plaka", "TBLArac", {"ArcPlaka"}},
        {"IX_Personel_Ad", "TBLPersonel", {"AdSoyad"}},
        {"IX_KartHareket_Kart", "TBLKartHareket", {"KartId", "Tarih"}},
        {"IX_KartHareket_Ref", "TBLKartHareket", {"RefId"}},
        {"IX_Stok_Kod", "TBLStok", {"StkKodu"}},
        {"IX_Fiyat_Stok", "TBLFiyat", {"StokId", "Tarih"}},
        {"IX_HarDetay_Stok", "TBLHarDetay", {"StokKod"}},
        {"UX_Ayar_Anahtar", "TBLAyar", {"Anahtar"}, true},
        {"UX_CariIban_Iban", "TBLCariIban", {"IBAN"}, true, Schema::BankaSurumu},
        {"IX_CariIban_Cari", "TBLCariIban", {"CariKod"}, false, Schema::BankaSurumu},
        {"UX_BankaHareket_Anahtar", "TBLBankaHareket", {"Anahtar"}, true, Schema::BankaSurumu},
        {"IX_Gecmis_Kayit", "TBLGecmis", {"Tablo", "KayitId", "Id"}, false, Schema::GecmisSurumu},
        {"IX_Gecmis_Belge", "TBLGecmis", {"BelgeAdi", "BelgeId", "Id"}, false, Schema::GecmisSurumu},
        {"IX_Gecmis_Zaman", "TBLGecmis", {"Zaman", "Id"}, false, Schema::GecmisSurumu},
    };
    return all;
}

// This is a linear, case-insensitive scan over the sixteen tables. The first match is returned as
// a pointer into the static list.
const Table* Schema::find(const QString& name)
{
    for (const Table& t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const Table& Schema::table(const QString& name)
{
    if (const Table* t = find(name))
        return *t;
    // The message names the requested table as it was given, for example "Bilinmeyen tablo:
    // tblfoo".
    throw AppError(QStringLiteral("Bilinmeyen tablo: %1").arg(name));
}

} // namespace savu
