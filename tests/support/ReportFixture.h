// A small company for report tests: two customers with four ledger rows, one
// trip voucher with two legs, two staff, one card with two movements and a
// monthly sheet row; plus helpers that read a PDF's or spreadsheet's text.
#pragma once

#include "db/Database.h"

#include <QDate>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace savu::test {

// Writes the whole fixture and commits once, after every insert. It returns the Id of the trip
// voucher so report tests can open that voucher.
inline qint64 fillReportCompany(Database& db)
{
    Transaction tx(db);
    db.insert("TBLCari", { { "CariKod", "C001" }, { "CariUnv", "ARSLAN NAKLİYAT" }, { "CariSehir", "Kocaeli" } });
    db.insert("TBLCari", { { "CariKod", "C002" }, { "CariUnv", "KOÇ OTOMOTİV" }, { "CariSehir", "Bursa" } });
    const QString plate = QStringLiteral("34 ABC 123");
    // Amounts go in as Turkish-formatted text with a decimal comma. C001 owes 1234,56 and pays
    // 200; C002 owes 5000 and pays 750,25. Three of the four rows carry the same plate.
    db.insert("TBLHesap",
        { { "Tarih", QDate(2025, 3, 1) }, { "CariKod", "C001" }, { "CariUnv", "ARSLAN NAKLİYAT" },
            { "Tipi", "Cari Borç" }, { "IslemTuru", "Günlük İşlem C/H" }, { "Borc", "1234,56" },
            { "KdvTutar", "205,76" }, { "Plaka", plate }, { "BelgeNo", "B-1" }, { "Aciklama", "Gebze" } });
    db.insert("TBLHesap",
        { { "Tarih", QDate(2025, 3, 2) }, { "CariKod", "C001" }, { "CariUnv", "ARSLAN NAKLİYAT" },
            { "Tipi", "Cari Alacak" }, { "IslemTuru", "NAKİT" }, { "Alacak", "200" }, { "BelgeNo", "B-2" } });
    db.insert("TBLHesap",
        { { "Tarih", QDate(2025, 3, 3) }, { "CariKod", "C002" }, { "CariUnv", "KOÇ OTOMOTİV" }, { "Tipi", "Cari Borç" },
            { "IslemTuru", "Günlük İşlem C/H" }, { "Borc", "5000" }, { "Plaka", plate }, { "BelgeNo", "B-3" } });
    db.insert("TBLHesap",
        { { "Tarih", QDate(2025, 3, 4) }, { "CariKod", "C002" }, { "CariUnv", "KOÇ OTOMOTİV" },
            { "Tipi", "Cari Alacak" }, { "IslemTuru", "MAZOT" }, { "Alacak", "750,25" }, { "Plaka", plate },
            { "BelgeNo", "B-4" } });
    db.insert("TBLAylik", { { "Plaka", plate }, { "Tarih1", QDate(2025, 3, 1) }, { "Tarih2", QDate(2025, 3, 31) } });
    // The voucher's figures agree with each other. For leg 1, 10 × 100 = 1000. The legs give
    // AraToplam 1000 + 500 = 1500 and VAT 200 + 100 = 300, so GenToplam is 1800. Fuel 750,25 plus
    // allowance 100 gives Toplam 850,25, and Kalan is 1800 − 850,25 = 949,75.
    const qint64 voucher = db.insert("TBLGunluk",
        { { "Tarih", QDate(2025, 3, 1) }, { "Plaka", plate }, { "Onay", true }, { "DovizTipi", "TL" },
            { "CariKod1", "C001" }, { "CariUnv1", "ARSLAN NAKLİYAT" }, { "Basla1", "Gebze" }, { "Hedef1", "Ankara" },
            { "Miktar1", "10" }, { "Fiyat1", 100.0 }, { "Tutar1", "1000" }, { "KdvOran1", 20 }, { "KdvTutar1", "200" },
            { "CariKod2", "C002" }, { "CariUnv2", "KOÇ OTOMOTİV" }, { "Tutar2", "500" }, { "KdvOran2", 20 },
            { "KdvTutar2", "100" }, { "AraToplam", "1500" }, { "KdvToplam", "300" }, { "GenToplam", "1800" },
            { "Yakit", "750,25" }, { "Harcirah", "100" }, { "Toplam", "850,25" }, { "Kalan", "949,75" },
            { "Nots", "Yükleme sabah yapıldı" } });
    db.insert("TBLPersonel",
        { { "KimlikNo", "11111111110" }, { "AdSoyad", "Ahmet Yılmaz" }, { "Maas", "25000,50" },
            { "GirisTar", QDate(2020, 5, 4) } });
    db.insert("TBLPersonel", { { "KimlikNo", "22222222220" }, { "AdSoyad", "Ayşe Demir" }, { "Maas", "30000" } });
    // The card's Id links both movements through KartId; together the two movements owe 1500 +
    // 499,99 = 1999,99, both due on the same day.
    const qint64 card = db.insert("TBLKartBilgisi", { { "KARTADI", "İş Bankası" }, { "KARTSAHIBI", "Savu" } });
    db.insert("TBLKartHareket",
        { { "KartId", card }, { "Tarih", QDate(2025, 3, 5) }, { "Aciklama", "Lastik" }, { "Borc", "1500" },
            { "Vade", QDate(2025, 4, 10) } });
    db.insert("TBLKartHareket",
        { { "KartId", card }, { "Tarih", QDate(2025, 3, 6) }, { "Aciklama", "Yedek parça" }, { "Borc", "499,99" },
            { "Vade", QDate(2025, 4, 10) } });
    tx.commit();
    return voucher;
}

// The text of a PDF, pages separated by form feeds.
inline QString pdfText(const QString& file)
{
    // pdftotext -layout keeps the columns in place, and the file name "-" sends the text to
    // standard output. A run that fails or outlasts 60 seconds returns whatever output it wrote.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), file, QStringLiteral("-") });
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QStringList pdfPages(const QString& file)
{
    // The blank piece after the final form feed is dropped, so the list holds one entry per page.
    QStringList pages = pdfText(file).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

inline QByteArray unzipEntry(const QString& file, const QString& entry)
{
    QProcess p;
    // unzip -p prints the named entry's bytes to standard output, so a test can read a member such
    // as a sheet's XML straight out of a spreadsheet.
    p.start(QStringLiteral("unzip"), { QStringLiteral("-p"), file, entry });
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

} // namespace savu::test
