/*
 * Keeps the customers' IBANs in TBLCariIban, one row per IBAN together with its customer's code;
 * the static helpers turn typed text into the form used for comparison. An IBAN goes through
 * duzelt() before it is checked, looked up or stored, so spaces and lower case never produce a
 * second spelling of the same account. denetle() requires a valid IBAN that no other customer
 * holds, and both writing paths, kaydet() and ekle(), call it before they insert.
 */
#include "accounts/CariIban.h"

#include "db/AppError.h"

#include <QRegularExpression>

namespace savu {

QString CariIban::duzelt(const QString& iban)
{
    QString out;
    // Anything that is not a letter or digit is dropped, so spaces, dashes and dots disappear;
    // letters are raised to upper case, which hata() requires.
    for (const QChar c : iban)
        if (c.isLetterOrNumber())
            out += c.toUpper();
    return out;
}

QString CariIban::hata(const QString& iban)
{
    if (iban.size() < 15 || iban.size() > 34)
        return QStringLiteral("\"%1\" bir IBAN değil: uzunluğu 15 ile 34 karakter arasında olmalı.").arg(iban);
    for (int i = 0; i < iban.size(); ++i) {
        const QChar c = iban.at(i);
        // Positions 0-1 must be capital letters, 2-3 must be digits, and the rest may be digits or
        // capital letters; a lowercase letter fails here.
        const bool ok = i < 2 ? (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            : i < 4           ? c.isDigit()
                              : (c.isDigit() || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')));
        if (!ok)
            return QStringLiteral("\"%1\" bir IBAN değil: ülke kodu ve rakamlarla yazılır (TR..).").arg(iban);
    }
    if (iban.startsWith(QLatin1String("TR")) && iban.size() != 26)
        return QStringLiteral("\"%1\" bir IBAN değil: Türkiye'deki IBAN 26 karakterdir.").arg(iban);
    // ISO 13616: the first four characters moved to the end, letters as
    // 10..35, the number modulo 97 is 1.
    const QString s = iban.mid(4) + iban.left(4);
    int kalan = 0;
    for (const QChar c : s) {
        const int d = c.isDigit() ? c.digitValue() : c.unicode() - 'A' + 10;
        // A letter counts as two decimal digits (A=10 … Z=35), so the running remainder is shifted
        // by 100 instead of 10. Only the remainder is kept, so kalan stays under 97 and cannot
        // overflow an int; for example, kalan 5 followed by T (29) gives 529 % 97 = 44.
        kalan = d >= 10 ? (kalan * 100 + d) % 97 : (kalan * 10 + d) % 97;
    }
    if (kalan != 1)
        return QStringLiteral("\"%1\" bir IBAN değil: kontrol basamakları tutmuyor.").arg(iban);
    return {};
}

QStringList CariIban::ayir(const QString& metin)
{
    QStringList out;
    // A space does not split the text, so "TR33 0006 …" stays one piece and duzelt() joins it. A
    // repeated IBAN is kept once, in the order it was first seen, and nothing is validated here.
    for (const QString& p : metin.split(QRegularExpression(QStringLiteral("[\\n,;]")), Qt::SkipEmptyParts)) {
        const QString i = duzelt(p);
        if (!i.isEmpty() && !out.contains(i))
            out << i;
    }
    return out;
}

QStringList CariIban::ibanlar(const QString& cariKod)
{
    QStringList out;
    // Ordered by Id so the list comes back in the order it was stored; kaydet() compares against
    // that order.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT IBAN FROM TBLCariIban WHERE CariKod=:pKod ORDER BY Id"),
        { { QStringLiteral("pKod"), cariKod.trimmed() } });
    while (Database::nextRow(q))
        out << q.value(0).toString();
    return out;
}

QString CariIban::cari(const QString& iban)
{
    return m_db
        .scalar(QStringLiteral("SELECT CariKod FROM TBLCariIban WHERE IBAN=:pIban"),
            { { QStringLiteral("pIban"), duzelt(iban) } })
        .toString();
}

void CariIban::denetle(const QString& cariKod, const QString& iban)
{
    const QString h = hata(iban);
    if (!h.isEmpty())
        throw AppError(h);
    const QString sahibi = cari(iban);
    // An IBAN already held by this same customer passes, so saving a card again with its own IBANs
    // is not refused.
    if (!sahibi.isEmpty() && sahibi != cariKod)
        throw AppError(QStringLiteral("%1 IBAN'ı \"%2\" kodlu carinin; bir IBAN yalnız bir cariye yazılabilir.")
                           .arg(iban, sahibi));
}

void CariIban::kaydet(const QString& cariKod, const QStringList& ibanlar)
{
    const QString kod = cariKod.trimmed();
    if (kod.isEmpty() && !ibanlar.isEmpty())
        throw AppError(QStringLiteral("IBAN yazmak için önce Cari Kod girin."));
    Transaction tx(m_db);
    QStringList yeni;
    for (const QString& i : ibanlar) {
        const QString d = duzelt(i);
        // Every IBAN is checked before anything is deleted, so an invalid IBAN, or one that is
        // another customer's, throws while the old list is still in place.
        denetle(kod, d);
        if (!yeni.contains(d))
            yeni << d;
    }
    // The list is rewritten only when it differs, and order counts: the same IBANs in another
    // order are deleted and inserted again.
    if (yeni != this->ibanlar(kod)) {
        m_db.exec(QStringLiteral("DELETE FROM TBLCariIban WHERE CariKod=:pKod"), { { QStringLiteral("pKod"), kod } });
        for (const QString& d : yeni)
            m_db.insert(
                QStringLiteral("TBLCariIban"), { { QStringLiteral("CariKod"), kod }, { QStringLiteral("IBAN"), d } });
    }
    tx.commit();
}

void CariIban::ekle(const QString& cariKod, const QString& iban)
{
    const QString d = duzelt(iban);
    denetle(cariKod.trimmed(), d);
    // If the IBAN is already this customer's, nothing is inserted; if it were another customer's,
    // denetle() would already have thrown.
    if (cari(d).isEmpty())
        m_db.insert(QStringLiteral("TBLCariIban"),
            { { QStringLiteral("CariKod"), cariKod.trimmed() }, { QStringLiteral("IBAN"), d } });
}

} // namespace savu
