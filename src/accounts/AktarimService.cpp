/*
 * Imports spreadsheet rows into customer, vehicle and personnel cards, or into customers' opening
 * balances. Each kind has a list of fields and the headers they go by. tablo finds the header row,
 * and otomatikEslesme, a remembered setting or a typed match file ties each field to one column.
 * onizle reads every mapped cell and checks it against the schema, the stored records and the rows
 * above it, giving each row an outcome and the values to write. aktar runs onizle again inside a
 * transaction and refuses the whole file on rejected rows or unconfirmed updates. It then inserts,
 * updates or posts the rows and remembers the match.
 */
#include "accounts/AktarimService.h"

#include "accounts/CariIban.h"

#include "accounts/AracKartlari.h"
#include "db/FirmaAyarlari.h"
#include "db/LedgerService.h"
#include "db/LedgerTerms.h"
#include "db/Schema.h"
#include "db/TurkishText.h"
#include "db/TypedDate.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace savu {

namespace {

    using Tur = AktarimAlani::Tur;

    // A field of a table: its caption comes from the schema, so the import
    // speaks of it as the card and the error messages do.
    AktarimAlani kolon(const char* tablo, const char* ad, Tur tur, QStringList esAdlar = {})
    {
        // A field's ad is the column's own name, so onizle can encode the read value against that
        // column and insert or update can write it under the same key.
        const Column& c = Schema::table(QLatin1String(tablo)).column(QLatin1String(ad));
        return { c.name, c.displayName(), tur, std::move(esAdlar) };
    }

    const QList<AktarimAlani>& cariAlanlari()
    {
        // Built once on first call. The order matters in three places: otomatikEslesme fills
        // fields in this order, eslesmeMetni takes the first field whose caption, name or alias
        // matches, and eslesmeSatirlari lists fields this way. IBAN is not a column of TBLCari;
        // onizle takes it out of the read values before encoding.
        static const QList<AktarimAlani> a = {
            kolon("TBLCari", "CariKod", Tur::Metin,
                { "Cari Kodu", "Kod", "Kodu", "Cari No", "Müşteri Kodu", "Müşteri No", "Hesap Kodu" }),
            kolon("TBLCari", "CariUnv", Tur::Metin,
                { "Ünvanı", "Cari Ünvan", "Cari Ünvanı", "Cari Adı", "Müşteri", "Müşteri Adı", "Firma", "Firma Adı",
                    "Firma Ünvanı", "Adı", "Ad Soyad", "Adı Soyadı", "İsim" }),
            kolon("TBLCari", "CariAdres", Tur::Metin, { "Adresi", "Açık Adres" }),
            kolon("TBLCari", "CariSehir", Tur::Metin, { "İl" }),
            kolon("TBLCari", "CariVD", Tur::Metin, { "Vergi Dairesi", "VD" }),
            kolon("TBLCari", "CariVN", Tur::Metin,
                { "Vergi No", "Vergi Numarası", "VKN", "TCKN", "TC Kimlik No", "VKN/TCKN", "Vergi/TC No" }),
            kolon("TBLCari", "CariTel", Tur::Metin, { "Tel", "Telefon No", "Telefonu", "İş Telefonu" }),
            kolon("TBLCari", "CariGsm", Tur::Metin, { "Cep", "Cep Telefonu", "Cep Tel", "Mobil" }),
            kolon("TBLCari", "CariEPosta", Tur::Metin, { "E-Posta Adresi", "E-Mail", "Email", "Mail" }),
            kolon("TBLCari", "CariDovizTipi", Tur::Metin, { "Döviz", "Döviz Cinsi", "Para Birimi" }),
            // Kept beside the card (TBLCariIban), added to the IBANs it has.
            { QStringLiteral("IBAN"), QStringLiteral("IBAN"), Tur::Metin,
                { "IBAN No", "IBAN Numarası", "Banka IBAN", "Hesap IBAN" } },
        };
        return a;
    }

    const QList<AktarimAlani>& aracAlanlari()
    {
        // Each field's Tur chooses its reader in oku: Tarih goes through tarihOku, Tutar through
        // tutarOku, TamSayi through tamSayiOku, and Metin stays text.
        static const QList<AktarimAlani> a = {
            kolon("TBLArac", "ArcPlaka", Tur::Metin, { "Plaka No", "Plakası", "Araç Plakası", "Araç" }),
            kolon("TBLArac", "ArcMarka", Tur::Metin, { "Markası" }),
            kolon("TBLArac", "ArcModel", Tur::Metin, { "Model Yılı", "Modeli" }),
            kolon("TBLArac", "ArcTipi", Tur::Metin, { "Tip", "Araç Tipi", "Cinsi" }),
            kolon("TBLArac", "ArcSurucu", Tur::Metin, { "Şoför", "Sürücüsü" }),
            kolon("TBLArac", "ArcKaskoBasTar", Tur::Tarih,
                { "Kasko Başlangıç", "Kasko Başlangıç Tarihi", "Kasko Baş. Tar.", "Kasko Başlangıcı" }),
            kolon("TBLArac", "ArcKasKoBitTar", Tur::Tarih, { "Kasko Bitiş", "Kasko Bitiş Tarihi", "Kasko Bit. Tar." }),
            kolon("TBLArac", "ArcKaskoUcreti", Tur::Tutar, { "Kasko Ücreti", "Kasko Primi", "Kasko Bedeli" }),
            kolon("TBLArac", "ArcVergi", Tur::Tutar, { "MTV", "Motorlu Taşıtlar Vergisi" }),
            kolon("TBLArac", "ArcMuayeneTar", Tur::Tarih, { "Muayene", "Muayene Bitiş", "Muayene Bitiş Tarihi" }),
            kolon("TBLArac", "ArcTrafikSig", Tur::Tarih,
                { "Trafik Sigortası Tarihi", "Trafik Sigortası Bitiş", "Trafik Sig.", "Trafik" }),
            kolon("TBLArac", "ArcYagKM", Tur::TamSayi, { "Bakım Km", "Yağ KM", "Bakım Kilometresi" }),
        };
        return a;
    }

    const QList<AktarimAlani>& personelAlanlari()
    {
        // KimlikNo comes first and is what the preview shows, but the card's key field is AdSoyad
        // (see anahtarAlani). onizle still prefers the identity number when it looks for an
        // existing card or a duplicate.
        static const QList<AktarimAlani> a = {
            kolon("TBLPersonel", "KimlikNo", Tur::Metin,
                { "TC Kimlik No", "T.C. Kimlik No", "TC No", "TCKN", "Kimlik Numarası" }),
            kolon("TBLPersonel", "AdSoyad", Tur::Metin,
                { "Ad Soyad", "Adı", "İsim", "İsim Soyisim", "Personel", "Personel Adı" }),
            kolon("TBLPersonel", "Adres", Tur::Metin, { "Adresi" }),
            kolon("TBLPersonel", "Tel", Tur::Metin, { "Tel", "Telefon No" }),
            kolon("TBLPersonel", "Gsm", Tur::Metin, { "Cep", "Cep Telefonu", "Cep Tel", "Mobil" }),
            kolon("TBLPersonel", "GirisTar", Tur::Tarih, { "İşe Giriş", "İşe Giriş Tarihi", "Giriş" }),
            kolon("TBLPersonel", "CikisTar", Tur::Tarih, { "İşten Çıkış", "İşten Çıkış Tarihi", "Çıkış" }),
            kolon("TBLPersonel", "SigortaNo", Tur::Metin, { "SGK No", "Sigorta Sicil No" }),
            kolon("TBLPersonel", "DogumTar", Tur::Tarih, { "Doğum" }),
            kolon("TBLPersonel", "CocukSayisi", Tur::TamSayi, { "Çocuk" }),
            kolon("TBLPersonel", "EgitimDurumu", Tur::Metin, { "Eğitim", "Öğrenim", "Öğrenim Durumu" }),
            kolon("TBLPersonel", "Lisans", Tur::Metin, { "Ehliyet", "Ehliyet Sınıfı", "Sürücü Belgesi" }),
            kolon("TBLPersonel", "Maas", Tur::Tutar, { "Maaşı", "Ücret", "Net Maaş" }),
        };
        return a;
    }

    const QList<AktarimAlani>& devirAlanlari()
    {
        // Only CariKod is a column of a table. The other fields are never written as they are:
        // onizle folds Tutar, Taraf, Borc and Alacak into one signed amount and builds a ledger
        // entry from it, the date and the description.
        static const QList<AktarimAlani> a = {
            kolon("TBLCari", "CariKod", Tur::Metin,
                { "Cari Kodu", "Kod", "Kodu", "Cari No", "Müşteri Kodu", "Müşteri No", "Hesap Kodu" }),
            { QStringLiteral("Tutar"), QStringLiteral("Tutar"), Tur::Tutar,
                { "Bakiye", "Devir", "Devir Bakiye", "Devir Bakiyesi", "Devir Tutarı", "Açılış Bakiyesi",
                    "Bakiye Tutarı" } },
            { QStringLiteral("Taraf"), QStringLiteral("Borç/Alacak"), Tur::Taraf,
                { "B/A", "BA", "Taraf", "Bakiye Tipi", "Bakiye Türü", "Borçlu/Alacaklı" } },
            { QStringLiteral("Borc"), QStringLiteral("Borç"), Tur::Tutar, { "Borç Tutarı", "Borç Bakiye" } },
            { QStringLiteral("Alacak"), QStringLiteral("Alacak"), Tur::Tutar, { "Alacak Tutarı", "Alacak Bakiye" } },
            { QStringLiteral("Tarih"), QStringLiteral("Tarih"), Tur::Tarih, { "Devir Tarihi", "Bakiye Tarihi" } },
            { QStringLiteral("Aciklama"), QStringLiteral("Açıklama"), Tur::Metin, { "Not", "Notlar" } },
        };
        return a;
    }

    const QList<AktarimAlani>& bankaAlanlari()
    {
        // Fields of a bank statement line. They are kept under the same names as the other kinds,
        // so alan, eslesmeMetni and eslesmeSatirlari work on them unchanged.
        static const QList<AktarimAlani> a = {
            { QStringLiteral("Tarih"), QStringLiteral("Tarih"), Tur::Tarih, { "İşlem Tarihi", "Kayıt Tarihi" } },
            { QStringLiteral("Valor"), QStringLiteral("Valör"), Tur::Tarih, { "Valör Tarihi", "Valor Tarihi" } },
            { QStringLiteral("Aciklama"), QStringLiteral("Açıklama"), Tur::Metin,
                { "İşlem Açıklaması", "Açıklamalar", "Detay" } },
            { QStringLiteral("Tutar"), QStringLiteral("Tutar"), Tur::Tutar, { "İşlem Tutarı", "Tutar (TL)" } },
            { QStringLiteral("Borc"), QStringLiteral("Borç"), Tur::Tutar, { "Çıkan", "Giden", "Borç Tutarı" } },
            { QStringLiteral("Alacak"), QStringLiteral("Alacak"), Tur::Tutar, { "Giren", "Gelen", "Alacak Tutarı" } },
            { QStringLiteral("Bakiye"), QStringLiteral("Bakiye"), Tur::Tutar, { "Kalan Bakiye", "Bakiye (TL)" } },
            { QStringLiteral("Ad"), QStringLiteral("Karşı Taraf"), Tur::Metin,
                { "Gönderen", "Alıcı", "Gönderen/Alıcı", "Karşı Hesap Adı", "Ad Soyad", "Ünvan" } },
            { QStringLiteral("IBAN"), QStringLiteral("IBAN"), Tur::Metin, { "Karşı IBAN", "Karşı Hesap IBAN" } },
            { QStringLiteral("Referans"), QStringLiteral("Referans"), Tur::Metin,
                { "Referans No", "Dekont No", "Fiş No", "İşlem No" } },
            { QStringLiteral("IslemTuru"), QStringLiteral("İşlem Türü"), Tur::Metin, { "İşlem Tipi", "Kanal" } },
        };
        return a;
    }

    QString tabloAdi(AktarimTuru tur)
    {
        // Opening balances map to TBLHesap because each is written there as a ledger entry, not as
        // a card.
        switch (tur) {
        case AktarimTuru::Cariler:
            return QStringLiteral("TBLCari");
        case AktarimTuru::Araclar:
            return QStringLiteral("TBLArac");
        case AktarimTuru::Personel:
            return QStringLiteral("TBLPersonel");
        case AktarimTuru::Devirler:
            return QStringLiteral("TBLHesap");
        case AktarimTuru::BankaHareketleri:
            return QStringLiteral("TBLBankaHareket");
        }
        return {};
    }

    // The field that names a card: its code, its plate, the person's name.
    QString anahtarAlani(AktarimTuru tur)
    {
        // This is the field a match must include (zorunluAlanlar) and the field by which
        // duplicates in the file and stored cards are found. Balances use the customer code to
        // reach the customer card.
        switch (tur) {
        case AktarimTuru::Cariler:
        case AktarimTuru::Devirler:
            return QStringLiteral("CariKod");
        case AktarimTuru::Araclar:
            return QStringLiteral("ArcPlaka");
        case AktarimTuru::Personel:
            return QStringLiteral("AdSoyad");
        case AktarimTuru::BankaHareketleri:
            return QStringLiteral("Tarih");
        }
        return {};
    }

    // What the preview shows of a card: its code and its name.
    std::pair<QString, QString> gosterilen(AktarimTuru tur)
    {
        // Opening balances and bank lines fall through to CariKod with no name field. For a
        // balance, onizle fills the name from the customer card itself.
        switch (tur) {
        case AktarimTuru::Cariler:
            return { QStringLiteral("CariKod"), QStringLiteral("CariUnv") };
        case AktarimTuru::Araclar:
            return { QStringLiteral("ArcPlaka"), QStringLiteral("ArcMarka") };
        case AktarimTuru::Personel:
            return { QStringLiteral("KimlikNo"), QStringLiteral("AdSoyad") };
        case AktarimTuru::Devirler:
        case AktarimTuru::BankaHareketleri:
            break;
        }
        return { QStringLiteral("CariKod"), {} };
    }

    // How a code is compared: as the database compares it (Turkish, blind to
    // case, without the blanks around it).
    QString karsilastirma(const QString& s)
    {
        // Example: " ab1 " and "AB1" give one key, so a card is found whichever way its code was
        // typed.
        return TurkishText::lower(s.trimmed());
    }

    // ---- reading a cell ------------------------------------------------------

    QString hucreMetni(const QVariant& v)
    {
        // An invalid or null cell gives an empty string, and oku treats empty text as an empty
        // cell.
        if (!v.isValid() || v.isNull())
            return {};
        switch (v.metaType().id()) {
        case QMetaType::Double: {
            // A code or a telephone number typed into a number cell.
            const double d = v.toDouble();
            // A whole number under 1e15 is printed without a fraction, so a code typed as
            // 5321234567 stays "5321234567" and not an exponent form. The bound keeps the value
            // where a double holds whole numbers exactly and the qint64 cast cannot overflow.
            if (d == double(qint64(d)) && qAbs(d) < 1e15)
                return QString::number(qint64(d));
            // Other numbers keep up to 15 significant digits with a decimal comma: 1234.5 becomes
            // "1234,5", the form tutarOku expects from text.
            return QString::number(d, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
        }
        case QMetaType::QDate:
            // Dates become text in the dd.MM.yyyy form, which tarihOku also reads back.
            return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("Evet") : QStringLiteral("Hayır");
        default:
            return v.toString().trimmed();
        }
    }

    // Both members empty means the cell was empty: hucreOku and onizle then leave the field out
    // rather than writing a blank.
    struct Okunan {
        QVariant deger; // invalid: the cell is empty
        QString hata; // why the cell cannot be read
    };

    Okunan tarihOku(const AktarimAlani& a, const QVariant& hucre)
    {
        // A cell the reader already typed as a date is taken as it is.
        if (hucre.metaType().id() == QMetaType::QDate)
            return { hucre.toDate(), {} };
        if (hucre.metaType().id() == QMetaType::Double) {
            // A number in a date column is taken as a spreadsheet serial day. It is kept only when
            // it is whole and its year falls between FirstYear and LastYear, so an amount such as
            // 1234,5 mapped to a date column is refused rather than read as some day.
            const QDate d = SpreadsheetReader::serialDate(hucre.toDouble());
            if (d.isValid() && d.year() >= FirstYear && d.year() <= LastYear
                && hucre.toDouble() == qint64(hucre.toDouble()))
                return { d, {} };
            return { {}, QStringLiteral("%1: %2 bir tarih değil.").arg(a.baslik, hucreMetni(hucre)) };
        }
        QString t = hucre.toString().trimmed();
        // A time of day after the date ("28.11.2026 00:00") is not kept.
        const qsizetype bosluk = t.indexOf(QLatin1Char(' '));
        // The text is already trimmed, so a space can only follow the date. Cutting there drops a
        // time of day, and an index of 0 cannot occur.
        if (bosluk > 0)
            t.truncate(bosluk);
        static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
        const QRegularExpressionMatch m = iso.match(t);
        // An ISO text is turned around before parsing: yyyy-mm-dd becomes dd.mm.yyyy, since
        // readTypedDate reads day first.
        if (m.hasMatch())
            t = QStringLiteral("%1.%2.%3").arg(m.captured(3), m.captured(2), m.captured(1));
        else
            t.replace(QLatin1Char('/'), QLatin1Char('.')).replace(QLatin1Char('-'), QLatin1Char('.'));
        const TypedDate okunan = readTypedDate(t);
        if (okunan.status == TypedDate::Valid)
            return { okunan.date, {} };
        // readTypedDate's own problem text is kept, prefixed with the field's caption so the row's
        // explanation names the column.
        return { {}, QStringLiteral("%1: %2").arg(a.baslik, okunan.problem) };
    }

    Okunan tutarOku(const AktarimAlani& a, const QVariant& hucre)
    {
        if (hucre.metaType().id() == QMetaType::Double) {
            const double d = hucre.toDouble();
            try {
                // What a spreadsheet computed carries binary fractions
                // (0,1 + 0,2): kept to the kuruş, as every amount is.
                return { QVariant::fromValue(Money::fromDouble(d).rounded(2)), {} };
            } catch (const AppError&) {
                // Money::fromDouble throws AppError for a value outside its range; this turns that
                // into a cell error instead of ending the preview.
                return { {}, QStringLiteral("%1: %2 çok büyük bir tutar.").arg(a.baslik, hucreMetni(hucre)) };
            }
        }
        // Text is taken through hucreMetni, so a bool cell becomes "Evet" or "Hayır" and fails the
        // parse below.
        QString t = hucreMetni(hucre);
        t.remove(QChar(0x20BA)); // ₺
        const std::optional<Money> m = Money::parse(t);
        if (!m)
            return { {},
                QStringLiteral("%1: \"%2\" bir tutar değil (örnek: 1.234,56).").arg(a.baslik, hucreMetni(hucre)) };
        // A parsed text whose value changes when rounded to two places is refused rather than
        // silently rounded. Number cells, by contrast, are rounded above.
        if (m->rounded(2) != *m)
            return { {},
                QStringLiteral("%1: \"%2\" kuruştan küçük basamak taşıyor; en çok iki ondalık yazın.")
                    .arg(a.baslik, hucreMetni(hucre)) };
        return { QVariant::fromValue(*m), {} };
    }

    Okunan tamSayiOku(const AktarimAlani& a, const QVariant& hucre)
    {
        // An integer is read as an amount first, which gives it the same text and number handling.
        // Any amount error is replaced by one integer message.
        const Okunan tutar = tutarOku(a, hucre);
        // An integer must equal its own rounding to whole units and must fit a 32-bit int once
        // scaled. For example, 2,5 differs from its rounding and is refused, while 3 gives count
        // 3·Scale and returns 3.
        if (!tutar.hata.isEmpty() || tutar.deger.value<Money>().rounded(0) != tutar.deger.value<Money>()
            || qAbs(tutar.deger.value<Money>().count()) > qint64(std::numeric_limits<qint32>::max()) * Money::Scale)
            return { {}, QStringLiteral("%1: \"%2\" bir tam sayı değil.").arg(a.baslik, hucreMetni(hucre)) };
        return { qlonglong(tutar.deger.value<Money>().count() / Money::Scale), {} };
    }

    Okunan oku(const AktarimAlani& a, const QVariant& hucre)
    {
        // An empty cell gives no value and no error for every kind of field. A blank cell
        // therefore never clears a stored value during an update.
        if (!hucre.isValid() || hucre.isNull() || hucreMetni(hucre).isEmpty())
            return {};
        switch (a.tur) {
        case Tur::Tarih:
            return tarihOku(a, hucre);
        case Tur::Tutar:
            return tutarOku(a, hucre);
        case Tur::TamSayi:
            return tamSayiOku(a, hucre);
        case Tur::Metin:
        case Tur::Taraf:
            break;
        }
        // Metin and Taraf keep the cell's text. Taraf is not interpreted here: onizle reads the
        // raw cell again when it builds a balance.
        return { hucreMetni(hucre), {} };
    }

    // Whether a stored value (decoded) already equals the value to write.
    bool ayni(const QVariant& kayitli, const QVariant& yeni)
    {
        if (yeni.metaType() == QMetaType::fromType<Money>())
            return !kayitli.isNull() && Money::fromVariant(kayitli) == yeni.value<Money>();
        if (yeni.metaType().id() == QMetaType::QDate)
            return kayitli.toDateTime().date() == yeni.toDate();
        if (yeni.metaType().id() == QMetaType::LongLong)
            return !kayitli.isNull() && kayitli.toLongLong() == yeni.toLongLong();
        return kayitli.toString().trimmed() == yeni.toString();
    }

    QString taraflarAnahtari(const QString& s)
    {
        // The header key folds case, Turkish letters and punctuation, so "Alacaklı" gives
        // "alacakli" and "B/A" gives "ba". onizle compares sides against these plain keys.
        return AktarimService::baslikAnahtari(s);
    }

    AppError satirHatasi(int satirNo, const AppError& e)
    {
        // The spreadsheet row number is put in front of the message, and the text says nothing was
        // saved. aktar throws this before its commit.
        return AppError(
            QStringLiteral("%1. satır yazılamadı: %2\nHiçbir kayıt yapılmadı.").arg(satirNo).arg(e.message()),
            e.detail());
    }

} // namespace

// ---- the fields ---------------------------------------------------------------

QList<AktarimTuru> AktarimService::turler()
{
    // Only these kinds are offered and resolved from a command name. Bank lines still have fields
    // and a table through alanlar and tabloAdi.
    return { AktarimTuru::Cariler, AktarimTuru::Araclar, AktarimTuru::Personel, AktarimTuru::Devirler };
}

const QList<AktarimAlani>& AktarimService::alanlar(AktarimTuru tur)
{
    switch (tur) {
    case AktarimTuru::Cariler:
        return cariAlanlari();
    case AktarimTuru::Araclar:
        return aracAlanlari();
    case AktarimTuru::Personel:
        return personelAlanlari();
    case AktarimTuru::BankaHareketleri:
        return bankaAlanlari();
    case AktarimTuru::Devirler:
        break;
    }
    // Devirler and any value outside the listed cases both get the balance fields.
    return devirAlanlari();
}

const AktarimAlani* AktarimService::alan(AktarimTuru tur, const QString& ad)
{
    // The returned pointer points into a static list, so it stays valid after the call. nullptr
    // means the name is not a field of this kind, and onizle and eslesme use that to drop stale
    // entries.
    for (const AktarimAlani& a : alanlar(tur))
        if (a.ad == ad)
            return &a;
    return nullptr;
}

QString AktarimService::turAdi(AktarimTuru tur)
{
    switch (tur) {
    case AktarimTuru::Cariler:
        return QStringLiteral("Cari Kartlar");
    case AktarimTuru::Araclar:
        return QStringLiteral("Araç Kartları");
    case AktarimTuru::Personel:
        return QStringLiteral("Personel Kartları");
    case AktarimTuru::BankaHareketleri:
        return QStringLiteral("Banka Hareketleri");
    case AktarimTuru::Devirler:
        break;
    }
    return QStringLiteral("Cari Devir Bakiyeleri");
}

// These names also form part of each remembered match's setting key (eslesmeAnahtari). Renaming
// one makes earlier matches of that kind unreachable.
QString AktarimService::komutAdi(AktarimTuru tur)
{
    switch (tur) {
    case AktarimTuru::Cariler:
        return QStringLiteral("customers");
    case AktarimTuru::Araclar:
        return QStringLiteral("vehicles");
    case AktarimTuru::Personel:
        return QStringLiteral("personnel");
    case AktarimTuru::BankaHareketleri:
        return QStringLiteral("bank-lines");
    case AktarimTuru::Devirler:
        break;
    }
    return QStringLiteral("opening-balances");
}

std::optional<AktarimTuru> AktarimService::komuttanTur(const QString& komut)
{
    // Searches only turler, so "bank-lines" gives nullopt.
    for (AktarimTuru tur : turler())
        if (komutAdi(tur) == komut)
            return tur;
    return std::nullopt;
}

QString AktarimService::sonucAdi(SatirSonucu sonuc)
{
    switch (sonuc) {
    case SatirSonucu::Yeni:
        return QStringLiteral("Yeni");
    case SatirSonucu::Guncelleme:
        return QStringLiteral("Güncellenecek");
    case SatirSonucu::Degismez:
        return QStringLiteral("Değişiklik yok");
    case SatirSonucu::Atlanir:
        return QStringLiteral("Atlanacak");
    case SatirSonucu::Red:
        break;
    }
    return QStringLiteral("Reddedildi");
}

QStringList AktarimService::zorunluAlanlar(AktarimTuru tur)
{
    // Only the key field is required. Balances also need an amount column, which eslesmeyiDenetle
    // checks separately.
    return { anahtarAlani(tur) };
}

QVariant AktarimService::hucreOku(const AktarimAlani& alan, const QVariant& hucre, QString* hata)
{
    const Okunan o = oku(alan, hucre);
    if (hata)
        *hata = o.hata;
    // On a bad cell the value is dropped and the message goes to hata when it is given. An empty
    // cell also gives an invalid value but leaves hata empty, which is how callers tell the two
    // apart.
    return o.hata.isEmpty() ? o.deger : QVariant();
}

// ---- headers and the match --------------------------------------------------------

QString AktarimService::baslikAnahtari(const QString& baslik)
{
    // Lowers with Turkish rules, folds Turkish letters to ASCII and drops every character that is
    // not a letter or digit. "Cari Ünvanı" becomes "cariunvani" and "VKN/TCKN" becomes "vkntckn",
    // so headers match despite case, accents, spaces and punctuation.
    const QString lower = TurkishText::lower(baslik);
    QString out;
    out.reserve(lower.size());
    for (const QChar c : lower) {
        switch (c.unicode()) {
        case 0x131: // ı
        case 0xEE: // î
            out += QLatin1Char('i');
            continue;
        case 0x11F: // ğ
            out += QLatin1Char('g');
            continue;
        case 0xFC: // ü
        case 0xFB: // û
            out += QLatin1Char('u');
            continue;
        case 0x15F: // ş
            out += QLatin1Char('s');
            continue;
        case 0xF6: // ö
            out += QLatin1Char('o');
            continue;
        case 0xE7: // ç
            out += QLatin1Char('c');
            continue;
        case 0xE2: // â
            out += QLatin1Char('a');
            continue;
        // A combining dot left after an İ is dropped, so that letter still folds to a plain "i".
        case 0x307: // the dot of an İ lowered by other rules
            continue;
        default:
            if (c.isLetterOrNumber())
                out += c;
        }
    }
    return out;
}

AktarimEslesmesi AktarimService::otomatikEslesme(AktarimTuru tur, const QStringList& basliklar)
{
    QStringList anahtarlar;
    for (const QString& b : basliklar)
        anahtarlar << baslikAnahtari(b);
    AktarimEslesmesi e;
    // Columns already given to a field; a column feeds at most one field.
    QSet<int> alinan;
    // A field's own caption and column name first, then the other headers it
    // goes by, so that "Adı" goes to the title only when no column is
    // headed "Ünvan".
    for (int tur2 = 0; tur2 < 2; ++tur2) {
        for (const AktarimAlani& a : alanlar(tur)) {
            // A field matched in the first pass is not looked at again in the second.
            if (e.contains(a.ad))
                continue;
            const QStringList adlar = tur2 == 0 ? QStringList { a.baslik, a.ad } : a.esAdlar;
            for (const QString& ad : adlar) {
                // The first column whose key equals the name wins. In the first pass, a header
                // "Cari Kod" gives "carikod" and matches the CariKod field by its column name
                // before any alias is tried.
                const int sutun = anahtarlar.indexOf(baslikAnahtari(ad));
                // A taken column is passed over, and the next name in the list is tried for the
                // same field.
                if (sutun >= 0 && !alinan.contains(sutun)) {
                    e.insert(a.ad, sutun);
                    alinan.insert(sutun);
                    break;
                }
            }
        }
    }
    return e;
}

AktarimTablosu AktarimService::tablo(const SheetData& sayfa, AktarimTuru tur)
{
    AktarimTablosu t;
    int enIyi = -1;
    int enIyiSayi = 0;
    // Up to the first ten rows are tried as header rows, and the one that matches the most fields
    // wins. Because the comparison is strict, a tie keeps the earlier row, so a title line above
    // the headers is skipped.
    for (int i = 0; i < qMin(10, int(sayfa.rows.size())); ++i) {
        QStringList basliklar;
        for (const QVariant& h : sayfa.rows.at(i).cells)
            basliklar << hucreMetni(h);
        const int sayi = int(otomatikEslesme(tur, basliklar).size());
        if (sayi > enIyiSayi) {
            enIyi = i;
            enIyiSayi = sayi;
        }
    }
    // An empty sheet gives an empty table with no headers and no rows.
    if (sayfa.rows.isEmpty())
        return t;
    // If no row matches any field, row 0 is taken as the header row.
    if (enIyi < 0)
        enIyi = 0;
    // This is the sheet's own row number, not an index, so it can be shown to the user.
    t.baslikSatiri = sayfa.rows.at(enIyi).number;
    for (const QVariant& h : sayfa.rows.at(enIyi).cells)
        t.basliklar << hucreMetni(h);
    // Only rows below the header row are data; rows above it, such as titles, are dropped.
    t.satirlar = sayfa.rows.mid(enIyi + 1);
    // Cells beyond the headers have no name; give them their column letter.
    for (const SheetRow& r : std::as_const(t.satirlar))
        while (t.basliklar.size() < r.cells.size())
            t.basliklar << QString();
    return t;
}

QString AktarimService::sutunHarfi(int sutun)
{
    QString s;
    // Bijective base 26 on the 1-based number: 0 gives "A", 25 gives "Z". For 26, n=27 takes
    // (26)%26 → 'A', then n=1 takes 'A' again, giving "AA".
    for (int n = sutun + 1; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

AktarimEslesmesi AktarimService::eslesmeMetni(
    AktarimTuru tur, const QStringList& basliklar, const QString& metin, AktarimEslesmesi temel)
{
    const QStringList satirlar = metin.split(QLatin1Char('\n'));
    for (int i = 0; i < satirlar.size(); ++i) {
        QString satir = satirlar.at(i).trimmed();
        // A byte-order mark left by an editor is removed so the first field name is still
        // recognised.
        if (satir.startsWith(QChar(0xFEFF)))
            satir.remove(0, 1);
        if (satir.isEmpty() || satir.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype esit = satir.indexOf(QLatin1Char('='));
        // A line with no '=' or with nothing before it stops the whole match with the line's
        // number.
        if (esit <= 0)
            throw AppError(QStringLiteral("Eşleşme dosyasının %1. satırı \"Alan = Sütun başlığı\" biçiminde değil: %2")
                               .arg(i + 1)
                               .arg(satir));
        // The field may be named by its caption, column name or any alias, all compared by header
        // key.
        const QString alanAdi = baslikAnahtari(satir.left(esit));
        const QString baslik = satir.mid(esit + 1).trimmed();
        const AktarimAlani* bulunan = nullptr;
        for (const AktarimAlani& a : alanlar(tur)) {
            QStringList adlar { a.baslik, a.ad };
            adlar += a.esAdlar;
            for (const QString& ad : adlar)
                if (baslikAnahtari(ad) == alanAdi)
                    bulunan = &a;
            if (bulunan)
                break;
        }
        if (!bulunan) {
            QStringList bilinen;
            for (const AktarimAlani& a : alanlar(tur))
                bilinen << a.baslik;
            throw AppError(QStringLiteral("Eşleşme dosyasının %1. satırındaki \"%2\" alanı tanınmadı. Alanlar: %3.")
                               .arg(i + 1)
                               .arg(satir.left(esit).trimmed(), bilinen.join(QStringLiteral(", "))));
        }
        // Any earlier column of this field is dropped first, so a line such as "Field =" with
        // nothing after the sign removes the field from the match.
        temel.remove(bulunan->ad);
        if (baslik.isEmpty())
            continue;
        int sutun = -1;
        // The first column whose header key equals the given header's key is taken.
        for (int s = 0; s < basliklar.size() && sutun < 0; ++s)
            if (baslikAnahtari(basliklar.at(s)) == baslikAnahtari(baslik))
                sutun = s;
        if (sutun < 0)
            throw AppError(
                QStringLiteral("Eşleşme dosyasının %1. satırındaki \"%2\" sütunu dosyada yok.").arg(i + 1).arg(baslik));
        // A column feeds one field: the one named last.
        for (auto it = temel.begin(); it != temel.end();)
            it = it.value() == sutun ? temel.erase(it) : std::next(it);
        temel.insert(bulunan->ad, sutun);
    }
    return temel;
}

QStringList AktarimService::eslesmeSatirlari(AktarimTuru tur, const QStringList& basliklar, const AktarimEslesmesi& e)
{
    QStringList out;
    for (const AktarimAlani& a : alanlar(tur)) {
        if (!e.contains(a.ad)) {
            out << QStringLiteral("%1: (aktarılmaz)").arg(a.baslik);
            continue;
        }
        const int s = e.value(a.ad);
        // An out-of-range column gives an empty header through value(), and the letter is still
        // shown.
        out << QStringLiteral("%1 ← %2 (%3)").arg(a.baslik, basliklar.value(s), sutunHarfi(s));
    }
    return out;
}

namespace {

    // The setting under which a layout's match is kept: the kind and the
    // headers as they are compared, hashed to fit the setting's key.
    QString eslesmeAnahtari(AktarimTuru tur, const QStringList& basliklar)
    {
        QStringList anahtarlar;
        for (const QString& b : basliklar)
            anahtarlar << AktarimService::baslikAnahtari(b);
        // Empty headers at the right end are dropped, so extra blank columns in one sheet do not
        // change the key.
        while (!anahtarlar.isEmpty() && anahtarlar.last().isEmpty())
            anahtarlar.removeLast();
        // The joined keys are hashed with SHA-1, and the first 16 hex digits go into the key with
        // the kind's command name. The same kind and header texts therefore find the same setting.
        const QByteArray hash
            = QCryptographicHash::hash(anahtarlar.join(QLatin1Char('|')).toUtf8(), QCryptographicHash::Sha1);
        return QStringLiteral("Aktarim.%1.%2")
            .arg(AktarimService::komutAdi(tur), QString::fromLatin1(hash.toHex().left(16)));
    }

} // namespace

AktarimEslesmesi AktarimService::eslesme(AktarimTuru tur, const QStringList& basliklar)
{
    const QString kayitli = FirmaAyarlari(m_db).deger(eslesmeAnahtari(tur, basliklar));
    // With no saved setting for this layout, the automatic match is used.
    if (kayitli.isEmpty())
        return otomatikEslesme(tur, basliklar);
    AktarimEslesmesi e;
    // The setting has the form "Field=column;Field=column", as written by eslesmeyiHatirla.
    for (const QString& parca : kayitli.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList ikili = parca.split(QLatin1Char('='));
        bool ok = false;
        const int sutun = ikili.value(1).toInt(&ok);
        // A setting edited by hand or from an older field list is passed
        // over, field by field.
        if (ikili.size() == 2 && ok && sutun >= 0 && sutun < basliklar.size() && alan(tur, ikili.at(0)))
            e.insert(ikili.at(0), sutun);
    }
    return e;
}

// Saves the match under the layout's key. aktar calls it just before committing, so only a match
// that was actually imported is kept.
void AktarimService::eslesmeyiHatirla(AktarimTuru tur, const QStringList& basliklar, const AktarimEslesmesi& e)
{
    QStringList parcalar;
    for (auto it = e.cbegin(); it != e.cend(); ++it)
        parcalar << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
    FirmaAyarlari(m_db).yaz(eslesmeAnahtari(tur, basliklar), parcalar.join(QLatin1Char(';')));
}

QDate AktarimService::varsayilanDevirTarihi()
{
    // The default date is the day before the earliest ledger entry, so balances come before every
    // recorded movement. With an empty ledger, or a date that cannot be read, it is yesterday.
    const QVariant ilk = m_db.scalar(QStringLiteral("SELECT MIN(Tarih) FROM TBLHesap"));
    const QDate gun = ilk.isNull() ? QDate::currentDate() : m_db.readDateTime(ilk).date();
    return gun.isValid() ? gun.addDays(-1) : QDate::currentDate().addDays(-1);
}

// ---- the preview ----------------------------------------------------------------

int AktarimOnizlemesi::sayi(SatirSonucu sonuc) const
{
    int n = 0;
    for (const OnizlemeSatiri& s : satirlar)
        n += s.sonuc == sonuc ? 1 : 0;
    return n;
}

// The new count always appears, even when zero; the other counts appear only when non-zero. For
// example, 7 new and 3 refused rows give "10 satır: 7 yeni, 3 reddedilen".
QString AktarimOnizlemesi::ozet() const
{
    QStringList parcalar;
    parcalar << QStringLiteral("%1 yeni").arg(sayi(SatirSonucu::Yeni));
    if (const int n = sayi(SatirSonucu::Guncelleme))
        parcalar << QStringLiteral("%1 güncellenecek").arg(n);
    if (const int n = sayi(SatirSonucu::Degismez))
        parcalar << QStringLiteral("%1 değişmeyen").arg(n);
    if (const int n = sayi(SatirSonucu::Atlanir))
        parcalar << QStringLiteral("%1 atlanacak").arg(n);
    if (const int n = sayi(SatirSonucu::Red))
        parcalar << QStringLiteral("%1 reddedilen").arg(n);
    return QStringLiteral("%1 satır: %2").arg(satirlar.size()).arg(parcalar.join(QStringLiteral(", ")));
}

// Lists refused rows up to enFazla and then one closing line with the rest. With 12 refused rows
// and enFazla 10, kalan drops to 2 after ten lines, and the eleventh refused row adds "... ve 2
// satır daha".
QString AktarimOnizlemesi::redler(int enFazla) const
{
    QStringList out;
    int kalan = sayi(SatirSonucu::Red);
    for (const OnizlemeSatiri& s : satirlar) {
        if (s.sonuc != SatirSonucu::Red)
            continue;
        if (out.size() == enFazla) {
            out << QStringLiteral("... ve %1 satır daha").arg(kalan);
            break;
        }
        out << QStringLiteral("%1. satır: %2").arg(s.satirNo).arg(s.aciklama);
        --kalan;
    }
    return out.join(QLatin1Char('\n'));
}

namespace {

    // The cards already there, found by the field that names them.
    struct Kartlar {
        // Records are in Id order, and the hashes hold indexes into this list.
        QList<QVariantMap> kayitlar;
        // The first record of a key is kept because of the contains check, so when stored cards
        // share a key, the lowest Id is the one matched.
        QHash<QString, int> anahtarla; // compared code / plate / name -> record
        QHash<QString, int> kimlikle; // personnel: identity number -> record
    };

    // Vehicles compare by the plate as AracKartlari::plaka writes it. People compare by their name
    // with inner runs of blanks made single, so "Ali  Veli" and "ali veli" are one key.
    QString kartAnahtari(AktarimTuru tur, const QString& deger)
    {
        if (tur == AktarimTuru::Araclar)
            return karsilastirma(AracKartlari::plaka(deger));
        if (tur == AktarimTuru::Personel)
            return karsilastirma(deger.simplified());
        return karsilastirma(deger);
    }

    Kartlar kartlariOku(Database& db, AktarimTuru tur)
    {
        Kartlar k;
        const Table& t = Schema::table(tabloAdi(tur));
        QStringList kolonlar;
        // Image columns are left out of the query; the import has no image fields.
        for (const Column& c : t.columns)
            if (c.type != ColumnType::Image)
                kolonlar << c.name;
        QSqlQuery q
            = db.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY Id").arg(kolonlar.join(QLatin1Char(',')), t.name));
        const QString anahtar = anahtarAlani(tur);
        while (Database::nextRow(q)) {
            const QVariantMap kayit = db.decodeRecord(t, q.record());
            const int i = int(k.kayitlar.size());
            k.kayitlar << kayit;
            const QString a = kartAnahtari(tur, kayit.value(anahtar).toString());
            if (!a.isEmpty() && !k.anahtarla.contains(a))
                k.anahtarla.insert(a, i);
            if (tur == AktarimTuru::Personel) {
                const QString kimlik = kayit.value(QStringLiteral("KimlikNo")).toString().trimmed();
                if (!kimlik.isEmpty() && !k.kimlikle.contains(kimlik))
                    k.kimlikle.insert(kimlik, i);
            }
        }
        return k;
    }

    void eslesmeyiDenetle(AktarimTuru tur, const AktarimEslesmesi& e)
    {
        // Runs before any row is read, so a missing key column or amount column fails the whole
        // preview with one message.
        for (const QString& ad : AktarimService::zorunluAlanlar(tur))
            if (!e.contains(ad))
                throw AppError(QStringLiteral("\"%1\" sütunu eşleşmedi: dosyada bu alanın sütununu seçin.")
                                   .arg(AktarimService::alan(tur, ad)->baslik));
        if (tur == AktarimTuru::Devirler && !e.contains(QStringLiteral("Tutar")) && !e.contains(QStringLiteral("Borc"))
            && !e.contains(QStringLiteral("Alacak")))
            throw AppError(QStringLiteral("Tutar sütunu eşleşmedi: \"Tutar\" ya da \"Borç\" ve \"Alacak\" sütunlarını "
                                          "seçin."));
    }

} // namespace

AktarimOnizlemesi AktarimService::onizle(AktarimTuru tur, const AktarimTablosu& tablo, const AktarimEslesmesi& eslesme,
    const QDate& devirTarihi, const Ilerleme& ilerleme)
{
    // Reads the stored records only after the match has been validated.
    eslesmeyiDenetle(tur, eslesme);
    AktarimOnizlemesi out;
    out.tur = tur;
    const int toplam = int(tablo.satirlar.size());
    out.satirlar.reserve(toplam);

    const Table& tablosu = Schema::table(tabloAdi(tur));
    const bool devir = tur == AktarimTuru::Devirler;
    // Filled only for card kinds. Balances look up the customers and existing balances below
    // instead.
    Kartlar kartlar;
    // Opening balances: the customers by code, and those that already have one.
    struct Cari {
        QString kod, unvan, doviz;
    };
    QHash<QString, Cari> cariler;
    QSet<QString> devriOlanlar;
    QDate varsayilanTarih = devirTarihi;
    if (devir) {
        // Customers by compared code, first one kept. The code is stored trimmed, so a balance is
        // written under the code as the card has it.
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT CariKod, CariUnv, CariDovizTipi FROM TBLCari"));
        while (Database::nextRow(q)) {
            const QString a = karsilastirma(q.value(0).toString());
            if (!a.isEmpty() && !cariler.contains(a))
                cariler.insert(a, { q.value(0).toString().trimmed(), q.value(1).toString(), q.value(2).toString() });
        }
        // Customers that already have a balance entry of this transaction type on either side. A
        // second balance for them is refused.
        QSqlQuery d = m_db.exec(QStringLiteral("SELECT DISTINCT CariKod FROM TBLHesap WHERE IslemTuru=:pTur "
                                               "AND (Tipi=:pBorc OR Tipi=:pAlacak)"),
            { { "pTur", DevirIslemTuru }, { "pBorc", Ledger::Tipi::CariBorc },
                { "pAlacak", Ledger::Tipi::CariAlacak } });
        while (Database::nextRow(d))
            devriOlanlar.insert(karsilastirma(d.value(0).toString()));
        // The default date is worked out only when the caller gives none.
        if (!varsayilanTarih.isValid())
            varsayilanTarih = varsayilanDevirTarihi();
    } else {
        kartlar = kartlariOku(m_db, tur);
    }

    const QString anahtarAdi = anahtarAlani(tur);
    // Holds only accepted rows; later rows with the same key are refused and point to this row
    // number.
    QHash<QString, int> dosyada; // compared key -> row number of its first row
    QHash<QString, int> dosyadaKimlik;
    for (int i = 0; i < toplam; ++i) {
        // Progress is reported every 250 rows, starting at row 0.
        if (ilerleme && i % 250 == 0)
            ilerleme(i, toplam);
        const SheetRow& satir = tablo.satirlar.at(i);
        OnizlemeSatiri s;
        s.satirNo = satir.number;
        QStringList hatalar;
        QVariantMap okunan;
        for (auto it = eslesme.cbegin(); it != eslesme.cend(); ++it) {
            const AktarimAlani* a = alan(tur, it.key());
            if (!a)
                continue;
            // A column index past the end of a short row gives an invalid cell through value(),
            // and oku treats it as empty.
            const Okunan o = oku(*a, satir.cells.value(it.value()));
            if (!o.hata.isEmpty())
                hatalar << o.hata;
            else if (o.deger.isValid())
                okunan.insert(a->ad, o.deger);
        }
        // The IBAN is taken out of the read values because TBLCari has no such column. It is
        // normalised and checked, then kept apart on the row for CariIban.
        if (tur == AktarimTuru::Cariler && okunan.contains(QStringLiteral("IBAN"))) {
            s.iban = CariIban::duzelt(okunan.take(QStringLiteral("IBAN")).toString());
            const QString h = s.iban.isEmpty() ? QString() : CariIban::hata(s.iban);
            if (!h.isEmpty())
                hatalar << QStringLiteral("IBAN: %1").arg(h);
        }
        // A row with nothing in the mapped columns, such as a blank line, is skipped rather than
        // refused.
        if (okunan.isEmpty() && hatalar.isEmpty()) {
            s.sonuc = SatirSonucu::Atlanir;
            s.aciklama = QStringLiteral("Eşleşen sütunlarda değer yok.");
            out.satirlar << s;
            continue;
        }

        // The texts as they are kept, checked against their columns (length).
        QString anahtar = okunan.value(anahtarAdi).toString().trimmed();
        if (tur == AktarimTuru::Araclar)
            anahtar = AracKartlari::plaka(anahtar);
        else if (tur == AktarimTuru::Personel)
            anahtar = anahtar.simplified();
        if (okunan.contains(anahtarAdi))
            okunan.insert(anahtarAdi, anahtar);
        s.anahtar = anahtar;
        if (!devir) {
            // Cards show their display fields; for personnel, this is the identity number rather
            // than the key name.
            s.anahtar = okunan.value(gosterilen(tur).first).toString();
            s.ad = okunan.value(gosterilen(tur).second).toString();
            if (tur == AktarimTuru::Cariler && okunan.contains(QStringLiteral("CariDovizTipi"))) {
                QString doviz = TurkishText::upper(okunan.value(QStringLiteral("CariDovizTipi")).toString());
                // A currency code is upper-cased and TRY, YTL or ₺ become TL. Any value other than
                // TL, USD or EUR is refused, so "try" is stored as "TL".
                if (doviz == QLatin1String("TRY") || doviz == QLatin1String("YTL") || doviz == QString(QChar(0x20BA)))
                    doviz = QStringLiteral("TL");
                if (doviz != QLatin1String("TL") && doviz != QLatin1String("USD") && doviz != QLatin1String("EUR"))
                    hatalar << QStringLiteral("Döviz Tipi: \"%1\" olamaz; TL, USD ya da EUR yazın.").arg(doviz);
                okunan.insert(QStringLiteral("CariDovizTipi"), doviz);
            }
            // Every value is encoded against its column as a write would be, so an over-long text
            // or a bad value refuses the row here instead of failing mid-import. The encoded
            // result is thrown away.
            for (auto it = okunan.cbegin(); it != okunan.cend(); ++it) {
                try {
                    (void)m_db.encode(tablosu.column(it.key()), it.value());
                } catch (const AppError& e) {
                    hatalar << e.message();
                }
            }
        }

        if (anahtar.isEmpty()) {
            // An empty key is put first among the row's messages.
            hatalar.prepend(QStringLiteral("%1 boş.").arg(alan(tur, anahtarAdi)->baslik));
        } else if (devir) {
            // ---- an opening balance ----
            const QString k = karsilastirma(anahtar);
            Money net;
            bool tutarVar = false;
            // A positive net is a debit. Without a side column, the sign of Tutar decides.
            if (okunan.contains(QStringLiteral("Tutar"))) {
                tutarVar = true;
                net = okunan.value(QStringLiteral("Tutar")).value<Money>();
                if (eslesme.contains(QStringLiteral("Taraf"))) {
                    const QString taraf
                        = taraflarAnahtari(hucreMetni(satir.cells.value(eslesme.value(QStringLiteral("Taraf")))));
                    static const QStringList borclar { "b", "borc", "borclu", "d" };
                    static const QStringList alacaklar { "a", "alacak", "alacakli", "c" };
                    // With a side given, the amount must not be negative and a credit side flips
                    // it. Tutar 500 with "Alacaklı" gives the key "alacakli" and net −500, which
                    // is written as a 500 credit.
                    if (borclar.contains(taraf) || alacaklar.contains(taraf)) {
                        if (net.isNegative())
                            hatalar << QStringLiteral("Tutar: Borç/Alacak yazılan satırda tutar eksi olamaz.");
                        if (alacaklar.contains(taraf))
                            net = -net;
                    } else if (!taraf.isEmpty()) {
                        hatalar << QStringLiteral("Borç/Alacak: \"%1\" okunamadı; Borç (B) ya da Alacak (A) yazın.")
                                       .arg(hucreMetni(satir.cells.value(eslesme.value(QStringLiteral("Taraf")))));
                    }
                }
            } else if (okunan.contains(QStringLiteral("Borc")) || okunan.contains(QStringLiteral("Alacak"))) {
                // With separate columns, net is debit minus credit: Borç 300 and Alacak 100 give a
                // 200 debit.
                tutarVar = true;
                const Money borc = okunan.value(QStringLiteral("Borc")).value<Money>();
                const Money alacak = okunan.value(QStringLiteral("Alacak")).value<Money>();
                if (borc.isNegative() || alacak.isNegative())
                    hatalar << QStringLiteral("Borç ve Alacak eksi olamaz.");
                net = borc - alacak;
            }
            QDate tarih = varsayilanTarih;
            if (okunan.contains(QStringLiteral("Tarih")))
                tarih = okunan.value(QStringLiteral("Tarih")).toDate();
            // Without a description column, the transaction type's name is used as the
            // description.
            const QString aciklama = okunan.value(QStringLiteral("Aciklama"), DevirIslemTuru).toString();
            try {
                (void)m_db.encode(
                    Schema::table(QStringLiteral("TBLHesap")).column(QStringLiteral("Aciklama")), aciklama);
            } catch (const AppError& e) {
                hatalar << e.message();
            }
            const auto cari = cariler.constFind(k);
            // Errors found so far are kept as they are. The checks below apply in order only to a
            // row that has none.
            if (!hatalar.isEmpty()) {
            } else if (cari == cariler.cend()) {
                hatalar << QStringLiteral("\"%1\" kodlu cari kart yok; önce cari kartları aktarın.").arg(anahtar);
            } else if (dosyada.contains(k)) {
                hatalar << QStringLiteral("Bu carinin devri dosyada %1. satırda da var.").arg(dosyada.value(k));
            } else if (devriOlanlar.contains(k)) {
                hatalar << QStringLiteral("Bu carinin devir kaydı zaten var; ikinci kez aktarılmaz.");
            } else if (!tutarVar || net.isZero()) {
                // A row with no amount, or an amount of zero, is skipped but still takes the
                // customer's place in the file. A later row for the same customer is refused.
                dosyada.insert(k, s.satirNo);
                s.sonuc = SatirSonucu::Atlanir;
                s.ad = cari->unvan;
                s.aciklama = tutarVar ? QStringLiteral("Tutar sıfır.") : QStringLiteral("Tutar yok.");
            } else {
                dosyada.insert(k, s.satirNo);
                s.ad = cari->unvan;
                // The code is written as the card holds it, not as typed in the file.
                s.anahtar = cari->kod;
                // A positive net goes to the Borc column and a negative one to Alacak as its
                // absolute value, with the entry's Tipi matching the side.
                const bool borcSatiri = net.isPositive();
                s.aciklama = QStringLiteral("%1 %2, %3")
                                 .arg(borcSatiri ? QStringLiteral("Borç") : QStringLiteral("Alacak"),
                                     net.abs().toString(2), tarih.toString(QStringLiteral("dd.MM.yyyy")));
                s.degerler = {
                    { QStringLiteral("Tarih"), tarih },
                    { QStringLiteral("IslemTuru"), DevirIslemTuru },
                    { QStringLiteral("CariKod"), cari->kod },
                    { QStringLiteral("CariUnv"), cari->unvan },
                    { QStringLiteral("Aciklama"), aciklama },
                    { borcSatiri ? QStringLiteral("Borc") : QStringLiteral("Alacak"), QVariant::fromValue(net.abs()) },
                    { QStringLiteral("Tipi"), borcSatiri ? Ledger::Tipi::CariBorc : Ledger::Tipi::CariAlacak },
                };
                // The customer's currency goes on the entry only when the card has one.
                if (!cari->doviz.trimmed().isEmpty())
                    s.degerler.insert(QStringLiteral("DovizTipi"), cari->doviz.trimmed());
            }
        } else {
            // ---- a card ----
            const QString k = kartAnahtari(tur, anahtar);
            const QString kimlik = okunan.value(QStringLiteral("KimlikNo")).toString().trimmed();
            // 0 means no earlier accepted row in this file has the key; row numbers start above 0.
            int ilkSatir = dosyada.value(k, 0);
            // Two people of one name are two cards when their identity
            // numbers differ.
            if (tur == AktarimTuru::Personel && !kimlik.isEmpty())
                ilkSatir = dosyadaKimlik.value(kimlik, 0);
            int mevcut = -1;
            // Personnel with an identity number are matched by that number. A card found only by
            // name is taken when it has no number of its own, so a namesake with a different
            // number becomes a new card.
            if (tur == AktarimTuru::Personel && !kimlik.isEmpty()) {
                mevcut = kartlar.kimlikle.value(kimlik, -1);
                if (mevcut < 0) {
                    const int adiyla = kartlar.anahtarla.value(k, -1);
                    if (adiyla >= 0
                        && kartlar.kayitlar.at(adiyla).value(QStringLiteral("KimlikNo")).toString().trimmed().isEmpty())
                        mevcut = adiyla;
                }
            } else {
                mevcut = kartlar.anahtarla.value(k, -1);
            }
            if (!hatalar.isEmpty()) {
            } else if (ilkSatir > 0) {
                hatalar << QStringLiteral("\"%1\" dosyada %2. satırda da var.").arg(anahtar).arg(ilkSatir);
            } else if (mevcut >= 0) {
                const QVariantMap& kayit = kartlar.kayitlar.at(mevcut);
                s.mevcutId = kayit.value(QStringLiteral("Id")).toLongLong();
                QStringList degisen;
                // Only fields read from the file are compared. A field left empty in the file
                // never changes the stored card.
                for (const AktarimAlani& a : alanlar(tur)) {
                    if (!okunan.contains(a.ad))
                        continue;
                    // The code names the card; it is not rewritten in
                    // another case.
                    if (a.ad == anahtarAdi && kartAnahtari(tur, kayit.value(a.ad).toString()) == k)
                        continue;
                    if (!ayni(kayit.value(a.ad), okunan.value(a.ad))) {
                        s.degerler.insert(a.ad, okunan.value(a.ad));
                        degisen << a.baslik;
                    }
                }
                if (!s.iban.isEmpty()) {
                    // An IBAN no one holds counts as a change. One held by this customer changes
                    // nothing. One held by another customer refuses the row.
                    const QString sahibi = CariIban(m_db).cari(s.iban);
                    const QString kod = kayit.value(QStringLiteral("CariKod")).toString().trimmed();
                    if (sahibi.isEmpty())
                        degisen << QStringLiteral("IBAN");
                    else if (sahibi != kod)
                        hatalar << QStringLiteral("IBAN %1 \"%2\" kodlu carinin.").arg(s.iban, sahibi);
                }
                // Unchanged when no field differs and no IBAN is added. The change list also goes
                // into the explanation.
                s.sonuc = s.degerler.isEmpty() && degisen.isEmpty() ? SatirSonucu::Degismez : SatirSonucu::Guncelleme;
                if (!degisen.isEmpty())
                    s.aciklama = QStringLiteral("Değişecek: %1").arg(degisen.join(QStringLiteral(", ")));
                // Code and name missing from the file are shown from the stored card.
                if (s.anahtar.isEmpty())
                    s.anahtar = kayit.value(gosterilen(tur).first).toString();
                if (s.ad.isEmpty())
                    s.ad = kayit.value(gosterilen(tur).second).toString();
            } else if (tur == AktarimTuru::Cariler && okunan.value(QStringLiteral("CariUnv")).toString().isEmpty()) {
                // Every look-up of a customer goes by its title.
                hatalar << QStringLiteral("Ünvan boş.");
            } else {
                s.degerler = okunan;
                // A new customer without a currency gets TL.
                if (tur == AktarimTuru::Cariler && !s.degerler.contains(QStringLiteral("CariDovizTipi")))
                    s.degerler.insert(QStringLiteral("CariDovizTipi"), QStringLiteral("TL"));
            }
            // Only accepted rows claim their key and identity number, so a refused row does not
            // also cause later rows to be refused.
            if (hatalar.isEmpty()) {
                dosyada.insert(k, s.satirNo);
                if (!kimlik.isEmpty())
                    dosyadaKimlik.insert(kimlik, s.satirNo);
            }
        }
        // Any error makes the row refused and empties its values, so aktar writes nothing for it.
        // All messages go into one explanation.
        if (!hatalar.isEmpty()) {
            s.sonuc = SatirSonucu::Red;
            s.degerler.clear();
            s.aciklama = hatalar.join(QLatin1Char(' '));
        }
        out.satirlar << s;
    }
    if (ilerleme)
        ilerleme(toplam, toplam);
    return out;
}

// ---- the import -------------------------------------------------------------------

AktarimSonucu AktarimService::aktar(AktarimTuru tur, const AktarimTablosu& tablo, const AktarimEslesmesi& eslesme,
    const AktarimSecenekleri& secenekler, const Ilerleme& ilerleme)
{
    const int n = int(tablo.satirlar.size());
    // Looking again and writing are the two halves of the way.
    const Ilerleme bakis = ilerleme ? Ilerleme([&](int i, int) { ilerleme(i, 2 * n); }) : Ilerleme();

    // The commit is the last database step. It is reached only when no exception was thrown before
    // it, so a failure leaves no rows written.
    Transaction tx(m_db);
    // On the server another desk could add a card of the same code between
    // the look and the write: the table is held until the import ends.
    if (m_db.dialect().isServer())
        m_db.exec(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE")
                      .arg(tur == AktarimTuru::Devirler ? QStringLiteral("TBLCari") : tabloAdi(tur)));
    // The preview is built again under the lock instead of reusing the caller's, so outcomes
    // reflect the data as it is now.
    const AktarimOnizlemesi o = onizle(tur, tablo, eslesme, secenekler.devirTarihi, bakis);

    AktarimSonucu sonuc;
    sonuc.disaridaKalan = o.sayi(SatirSonucu::Red);
    // Refused rows stop the import unless only valid rows were asked for. In that case they are
    // counted in disaridaKalan and pass through the loop unwritten.
    if (sonuc.disaridaKalan > 0 && !secenekler.yalnizGecerliler)
        throw AppError(QStringLiteral("%1 satır reddedildi; hiçbir kayıt yapılmadı.\n%2")
                           .arg(sonuc.disaridaKalan)
                           .arg(o.redler()));
    // Changes to existing cards need explicit consent, or nothing is written.
    if (const int g = o.sayi(SatirSonucu::Guncelleme); g > 0 && !secenekler.guncelle)
        throw AppError(QStringLiteral("%1 satır var olan kartları değiştiriyor ve güncelleme onaylanmadı; hiçbir "
                                      "kayıt yapılmadı.")
                           .arg(g));

    const QString tabloAdi_ = tabloAdi(tur);
    LedgerService ledger(m_db);
    QStringList cariKodlari;
    if (tur == AktarimTuru::Devirler) {
        // The ledger's totals of each side must stay in the money range,
        // as they must after any entry.
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT COALESCE(SUM(Borc),0), COALESCE(SUM(Alacak),0) FROM TBLHesap"));
        Database::nextRow(q);
        Money borc = Money::fromVariant(q.value(0));
        Money alacak = Money::fromVariant(q.value(1));
        try {
            for (const OnizlemeSatiri& s : o.satirlar) {
                borc += Money::fromVariant(s.degerler.value(QStringLiteral("Borc")));
                alacak += Money::fromVariant(s.degerler.value(QStringLiteral("Alacak")));
            }
        } catch (const AppError&) {
            throw AppError(QStringLiteral("Tutarlar çok büyük: defterin toplamı izin verilen sınırı aşar. Hiçbir "
                                          "kayıt yapılmadı."));
        }
        // The transaction type is offered in the entry dialogs and the
        // account report's filter like any other.
        if (o.sayi(SatirSonucu::Yeni) > 0
            && m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM TBLCTanim WHERE CariIslem=:pAd"),
                       { { "pAd", DevirIslemTuru } })
                    .toLongLong()
                == 0)
            m_db.insert(QStringLiteral("TBLCTanim"),
                { { QStringLiteral("CariIslem"), DevirIslemTuru }, { QStringLiteral("Secim"), false } });
    }
    // Only new and update rows write; unchanged, skipped and refused rows fall through.
    for (int i = 0; i < o.satirlar.size(); ++i) {
        if (ilerleme && i % 250 == 0)
            ilerleme(n + i, 2 * n);
        const OnizlemeSatiri& s = o.satirlar.at(i);
        try {
            if (s.sonuc == SatirSonucu::Yeni) {
                if (tur == AktarimTuru::Devirler) {
                    // Balances go through the ledger, and their codes are gathered so that
                    // balances are refreshed once at the end.
                    ledger.post(s.degerler);
                    cariKodlari << s.degerler.value(QStringLiteral("CariKod")).toString();
                } else {
                    m_db.insert(tabloAdi_, s.degerler);
                }
                if (!s.iban.isEmpty())
                    CariIban(m_db).ekle(s.degerler.value(QStringLiteral("CariKod")).toString(), s.iban);
                ++sonuc.eklenen;
            } else if (s.sonuc == SatirSonucu::Guncelleme) {
                // An update may consist of only an IBAN, in which case no row update is made.
                if (!s.degerler.isEmpty())
                    m_db.update(tabloAdi_, s.mevcutId, s.degerler);
                if (!s.iban.isEmpty())
                    CariIban(m_db).ekle(m_db.fetch(tabloAdi_, s.mevcutId).value(QStringLiteral("CariKod")).toString(), s.iban);
                // A new title reaches the rows and vouchers that carry the
                // code, as a save of the card does.
                if (tur == AktarimTuru::Cariler && s.degerler.contains(QStringLiteral("CariUnv")))
                    ledger.propagateTitle(s.anahtar, s.degerler.value(QStringLiteral("CariUnv")).toString());
                ++sonuc.guncellenen;
            }
        } catch (const AppError& e) {
            // Any row's failure ends the import with its sheet row number, before the commit.
            throw satirHatasi(s.satirNo, e);
        }
    }
    // Customer balances are recomputed once for every customer that received an opening balance.
    if (!cariKodlari.isEmpty())
        ledger.CariBakiyeYenile(cariKodlari);
    // Saved inside the transaction before the commit, so a failed import does not reach this line.
    eslesmeyiHatirla(tur, tablo.basliklar, eslesme);
    tx.commit();
    // Customer listeners are notified only after the commit and only when a customer card was
    // added or changed.
    if (tur == AktarimTuru::Cariler && sonuc.eklenen + sonuc.guncellenen > 0)
        CustomerChanges::instance().touch();
    if (ilerleme)
        ilerleme(2 * n, 2 * n);
    return sonuc;
}

} // namespace savu
