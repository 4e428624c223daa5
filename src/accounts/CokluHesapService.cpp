/*
 * Saves a multi-line entry sheet as ledger rows, one per line, all in one transaction through
 * LedgerService. kaydet() first runs dogrula() (a date is given, no amount is negative, each line
 * uses one side) and toplamSigarMi() (the sheet's totals stay in Money's range). It then builds
 * each row with kolonlar() and tipi(), and refreshes the balances of the customers it touched once
 * at the end. Errors are thrown as CokluHesapHatasi with the index of the line at fault, or -1 for
 * the date. sonrakiBelgeNo() proposes a document number following the last one this screen saved.
 */
#include "accounts/CokluHesapService.h"

#include "db/LedgerService.h"
#include "db/LedgerTerms.h"

#include <QStringList>

namespace savu {

QString CokluHesapService::birSonraki(const QString& no)
{
    qsizetype bas = no.size();
    while (bas > 0 && no.at(bas - 1).isDigit())
        --bas;
    // A number with no trailing digits, or an empty number, has no next number.
    if (bas == no.size())
        return {};
    const QString rakamlar = no.mid(bas);
    QString sonraki = rakamlar;
    // Added by hand, digit by digit: a number longer than any integer type
    // still counts on.
    int i = int(sonraki.size()) - 1;
    // Carries work as in written addition: "F-0099" gives "F-0100" and keeps the width, while
    // "F-99" runs out of digits and becomes "F-100".
    for (; i >= 0; --i) {
        if (sonraki.at(i) != QLatin1Char('9')) {
            sonraki[i] = QChar(sonraki.at(i).unicode() + 1);
            break;
        }
        sonraki[i] = QLatin1Char('0');
    }
    if (i < 0)
        sonraki.prepend(QLatin1Char('1'));
    return no.left(bas) + sonraki;
}

QString CokluHesapService::sonrakiBelgeNo()
{
    // Only rows this screen saved are considered, and the newest by Id is taken; when there is
    // none, birSonraki() of the empty string gives an empty proposal.
    const QString son
        = m_db.scalar(QStringLiteral("SELECT BelgeNo FROM TBLHesap WHERE KaynakAdi = :pKaynak "
                                     "AND BelgeNo IS NOT NULL AND BelgeNo <> '' ORDER BY Id DESC LIMIT 1"),
                  { { QStringLiteral("pKaynak"), Ledger::Kaynak::CokluHesap } })
              .toString()
              .trimmed();
    QString aday = birSonraki(son);
    // A few numbers typed by hand elsewhere are stepped over.
    for (int i = 0; i < 100 && !aday.isEmpty(); ++i) {
        // The check covers every row of TBLHesap, whichever screen wrote it; after 100 taken
        // numbers in a row, nothing is proposed.
        if (!m_db.scalar(QStringLiteral("SELECT 1 FROM TBLHesap WHERE BelgeNo = :pBelgeNo"),
                     { { QStringLiteral("pBelgeNo"), aday } })
                 .isValid())
            return aday;
        aday = birSonraki(aday);
    }
    return {};
}

QString CokluHesapService::tipi(const CokluHesapSatiri& s)
{
    const bool cari = !s.cariKod.trimmed().isEmpty();
    // Without a customer code, the line gets the type MuhTediye for Alacak or MuhTahsil for Borç;
    // when both sides are zero, the type is empty.
    if (s.alacak.isPositive())
        return cari ? Ledger::Tipi::CariAlacak : Ledger::Tipi::MuhTediye;
    if (s.borc.isPositive())
        return cari ? Ledger::Tipi::CariBorc : Ledger::Tipi::MuhTahsil;
    return {};
}

void CokluHesapService::dogrula(const CokluHesapFisi& f)
{
    if (!f.tarih.isValid())
        throw CokluHesapHatasi(QStringLiteral("Lütfen tarihi girin."), -1);
    // The index passed with the error is 0-based, while the message counts lines from 1.
    for (int i = 0; i < f.satirlar.size(); ++i) {
        const CokluHesapSatiri& s = f.satirlar.at(i);
        if (s.borc.isNegative() || s.alacak.isNegative())
            throw CokluHesapHatasi(QStringLiteral("%1. satırda tutar eksi. Tutarlar eksi girilemez: ters yöndeki "
                                                  "bir hareket için tutarı öbür sütuna (Borç ya da Alacak) yazın.")
                                       .arg(i + 1),
                i);
        if (s.borc.isPositive() && s.alacak.isPositive())
            throw CokluHesapHatasi(
                QStringLiteral("%1. satırda hem borç hem alacak var. Bir satır yalnız bir tarafa yazılır.").arg(i + 1),
                i);
    }
}

void CokluHesapService::toplamSigarMi(const CokluHesapFisi& f)
{
    // The sheet's own totals stay in the money range; the customers'
    // figures are checked as they are refreshed. The whole ledger is not
    // summed on a save: that took most of a save's time in a large company.
    Money borc;
    Money alacak;
    for (int i = 0; i < f.satirlar.size(); ++i) {
        try {
            // Money's += throws AppError on overflow; that is turned into an error naming the line
            // whose amount pushed the total past the limit.
            borc += f.satirlar.at(i).borc;
            alacak += f.satirlar.at(i).alacak;
        } catch (const AppError&) {
            throw CokluHesapHatasi(
                QStringLiteral("%1. satırdaki tutar çok büyük: fişin toplamı izin verilen sınırı aşar. "
                               "Kayıt yapılmadı.")
                    .arg(i + 1),
                i);
        }
    }
}

QVariantMap CokluHesapService::kolonlar(const CokluHesapFisi& f, const CokluHesapSatiri& s)
{
    // Every column passed to the ledger is filled in: VAT, rate, quantity and KaynakId are zero,
    // and the amount in words is empty.
    return {
        { QStringLiteral("Tarih"), f.tarih },
        { QStringLiteral("IslemTuru"), s.islemTuru.trimmed() },
        { QStringLiteral("CariKod"), s.cariKod.trimmed() },
        { QStringLiteral("CariUnv"), s.unvan.trimmed() },
        { QStringLiteral("Aciklama"), s.aciklama.trimmed() },
        { QStringLiteral("Borc"), QVariant::fromValue(s.borc) },
        { QStringLiteral("Alacak"), QVariant::fromValue(s.alacak) },
        { QStringLiteral("KdvTutar"), QVariant::fromValue(Money()) },
        { QStringLiteral("KdvOran"), 0 },
        { QStringLiteral("Tipi"), tipi(s) },
        { QStringLiteral("KaynakId"), 0 },
        { QStringLiteral("KaynakAdi"), Ledger::Kaynak::CokluHesap },
        { QStringLiteral("YaziIle"), QString() },
        { QStringLiteral("Plaka"), s.plaka.trimmed() },
        { QStringLiteral("Miktar"), 0 },
        { QStringLiteral("DovizTipi"), s.doviz.trimmed() },
        { QStringLiteral("BelgeNo"), f.belgeNo.trimmed() },
    };
}

QList<qint64> CokluHesapService::kaydet(const CokluHesapFisi& f)
{
    // Validation runs before the transaction opens, so a sheet with no date or a bad line touches
    // nothing.
    dogrula(f);
    QList<qint64> ids;
    QStringList kodlar;
    Transaction tx(m_db);
    toplamSigarMi(f);
    LedgerService ledger(m_db);
    for (int i = 0; i < f.satirlar.size(); ++i) {
        const CokluHesapSatiri& s = f.satirlar.at(i);
        // A line for which tutarsiz() holds gets no row, so ids has no entry for it and positions
        // in ids need not match the sheet's lines.
        if (s.tutarsiz())
            continue;
        const QString kod = s.cariKod.trimmed();
        try {
            ids << ledger.post(kolonlar(f, s));
        } catch (const AppError& e) {
            throw CokluHesapHatasi(
                QStringLiteral("%1. satır kaydedilemedi: %2\nHiçbir satır kaydedilmedi.").arg(i + 1).arg(e.message()),
                i, e.detail());
        }
        if (!kod.isEmpty())
            kodlar << kod;
    }
    // Balances are refreshed once for all touched codes instead of once per row; a code that
    // appears on several lines is passed that many times.
    if (!kodlar.isEmpty())
        ledger.CariBakiyeYenile(kodlar);
    // The commit comes only after the balance refresh, so the rows and the balances are saved
    // together.
    tx.commit();
    return ids;
}

} // namespace savu
