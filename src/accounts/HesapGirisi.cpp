/*
 * Holds the fixed table of the six entry kinds and the look-ups over it, and reads the amount
 * typed into a dialog. turler() is the single list that tanimi(), turOf() and the window
 * registration walk. tutarOku() adds no reading of its own: it only explains why Money::parse
 * refused the text.
 */
#include "accounts/HesapGirisi.h"

#include "db/AppError.h"
#include "db/LedgerTerms.h"

#include <limits>

namespace savu {

const QList<GirisTanimi>& HesapGirisi::turler()
{
    using namespace Ledger;
    // Built on the first call and returned by reference afterwards. Each row gives the kind, the
    // stored Tipi, the dialog's name, the owner, whether the amount is a debit and whether a
    // vehicle is asked. For example, CariAlacak goes to Alacak and asks no vehicle, while PersBorc
    // goes to Borc and asks one.
    static const QList<GirisTanimi> all = {
        { GirisTuru::CariBorc, Tipi::CariBorc, QStringLiteral("CariBorcForm1"), Taraf::Cari, true, false },
        { GirisTuru::CariAlacak, Tipi::CariAlacak, QStringLiteral("CariAlacakForm1"), Taraf::Cari, false, true },
        { GirisTuru::PersBorc, Tipi::PersBorc, QStringLiteral("PerBorcForm1"), Taraf::Personel, true, true },
        { GirisTuru::PersAlacak, Tipi::PersAlacak, QStringLiteral("PerAlacakForm1"), Taraf::Personel, false, true },
        { GirisTuru::MuhTahsilat, Tipi::MuhTahsilat, QStringLiteral("MuhTahForm1"), Taraf::Yok, true, true },
        { GirisTuru::MuhTediye, Tipi::MuhTediye, QStringLiteral("MuhTedForm1"), Taraf::Yok, false, true },
    };
    return all;
}

const GirisTanimi& HesapGirisi::tanimi(GirisTuru tur)
{
    for (const GirisTanimi& t : turler())
        if (t.tur == tur)
            return t;
    // Each of the six GirisTuru values has a row above, so the loop always returns before this
    // line.
    Q_UNREACHABLE();
}

std::optional<GirisTuru> HesapGirisi::turOf(const QString& tipi)
{
    // Exact comparison: "Muh. Tahsil" of multi-line entry is not
    // "Muh. Tahsilat", and a padded or re-cased kind is no dialog's either.
    for (const GirisTanimi& t : turler())
        if (t.tipi == tipi)
            return t.tur;
    return std::nullopt;
}

Money HesapGirisi::tutarOku(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        throw AppError(QStringLiteral("Lütfen tutarı girin."));
    if (const auto m = Money::parse(t))
        return *m;
    // Not readable: say why when it has the shape of an amount.
    QString digits = t;
    if (digits.endsWith(QLatin1String("TL"), Qt::CaseInsensitive))
        digits.chop(2);
    digits.remove(QLatin1Char(' '));
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+')))
        digits.remove(0, 1);
    const int comma = digits.indexOf(QLatin1Char(','));
    QString fraction = comma >= 0 ? digits.mid(comma + 1) : QString();
    // With no comma, a single dot is read as a decimal point unless exactly three digits follow
    // it. So "12.34567" gives the fraction "34567", while in "1.250" the dot is a thousands mark
    // and there is no fraction.
    if (comma < 0 && digits.count(QLatin1Char('.')) == 1 && digits.size() - digits.indexOf(QLatin1Char('.')) - 1 != 3)
        fraction = digits.mid(digits.indexOf(QLatin1Char('.')) + 1); // "12.34567": a decimal point
    QString bare = digits;
    bare.remove(QLatin1Char('.'));
    bare.remove(QLatin1Char(','));
    bool number = !bare.isEmpty() && digits.count(QLatin1Char(',')) <= 1;
    for (const QChar c : bare)
        number = number && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // Text with the shape of a number that parse still refused fails either on its decimals or, if
    // not those, on its size. "1.250,123456" has six decimals and gets the first message.
    if (number && fraction.size() > 4)
        throw AppError(QStringLiteral("Tutar en fazla dört ondalık basamak taşıyabilir: \"%1\".").arg(t));
    if (number)
        throw AppError(QStringLiteral("Tutar çok büyük: en fazla %1 girilebilir.")
                           .arg(Money::fromCount(std::numeric_limits<qint64>::max()).toString(4)));
    throw AppError(QStringLiteral("\"%1\" bir tutar değil. Tutarı \"1.250,50\" biçiminde girin.").arg(t));
}

} // namespace savu
