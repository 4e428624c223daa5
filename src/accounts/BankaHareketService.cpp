/*
 * Turns a bank statement into proposed account postings and then posts them. oku reads either a
 * camt XML statement or a spreadsheet into BankaSatiri lines. onizle gives each line a hash key
 * and drops lines whose key TBLBankaHareket already holds; for each remaining line, eslestir
 * proposes a cari or cariSec sets one by hand. kaydet then posts the approved proposals through
 * HesapIslemService in one transaction and records each key. The cari list is read once per
 * service object into m_cariler, which eslestir and cariSec share.
 */
#include "accounts/BankaHareketService.h"

#include "accounts/CariIban.h"
#include "accounts/HesapIslemService.h"
#include "db/AppError.h"
#include "db/LedgerTerms.h"
#include "db/Schema.h"
#include "db/TurkishText.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace savu {

namespace {

    // "1234.56" as an XML amount writes it: a point before the decimals.
    std::optional<Money> xmlTutar(const QString& text)
    {
        // Accepts 1–15 whole digits and at most four decimals after a point, with blanks around. A
        // sign, a comma or grouping separators give nullopt.
        static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,15})(?:\\.(\\d{1,4}))?\\s*$"));
        const auto m = re.match(text);
        if (!m.hasMatch())
            return std::nullopt;
        // The decimals are padded on the right to four digits, so "1234.5" gives kesir "5000",
        // which is added to 1234 × Money::Scale.
        const QString kesir = m.captured(2).leftJustified(4, QLatin1Char('0'));
        return Money::fromCount(m.captured(1).toLongLong() * Money::Scale + kesir.toLongLong());
    }

    QDate xmlTarih(const QString& text)
    {
        const QString t = text.trimmed();
        // Only the first ten characters are parsed, so a DtTm value loses its time part. A text
        // that does not parse gives an invalid QDate, which camtOku rejects at the entry's end.
        QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        return d;
    }

    QString ekle(const QString& a, const QString& b)
    {
        // The appended part has its blanks tidied; an empty part leaves `a` as it is.
        const QString t = b.simplified();
        if (t.isEmpty())
            return a;
        return a.isEmpty() ? t : a + QLatin1Char(' ') + t;
    }

    // Words of a company's legal form, which say nothing of who it is.
    const QSet<QString>& bosKelimeler()
    {
        // These are compared after unvanKelimeleri has lowered the text and removed its points, so
        // "Ltd." arrives as "ltd".
        static const QSet<QString> s = { "a", "ş", "aş", "as", "ltd", "şti", "sti", "limited", "şirketi", "sirketi",
            "anonim", "san", "sanayi", "tic", "ticaret", "ve", "ltdşti", "ltdsti", "inş", "nak", "nakliyat",
            "taşımacılık", "lojistik", "tur", "paz", "pazarlama", "koll", "kollektif", "şrk" };
        return s;
    }

} // namespace

QString BankaHareketService::nedenAdi(EslesmeNedeni neden)
{
    switch (neden) {
    case EslesmeNedeni::Yok:
        return QStringLiteral("Eşleşmedi");
    case EslesmeNedeni::Iban:
        return QStringLiteral("IBAN");
    case EslesmeNedeni::VergiNo:
        return QStringLiteral("Vergi No");
    case EslesmeNedeni::Kod:
        return QStringLiteral("Cari Kod");
    case EslesmeNedeni::Unvan:
        return QStringLiteral("Ünvan");
    case EslesmeNedeni::Elle:
        return QStringLiteral("Elle seçildi");
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

QString BankaHareketService::islemTuruBul(const QString& metin)
{
    // The text is upper-cased by Turkish rules first. EFT or FAST as a whole word is checked
    // before HAVALE, so a text holding both gives "EFT"; a text with neither gives an empty type.
    const QString t = TurkishText::upper(metin);
    static const QRegularExpression eft(QStringLiteral("\\b(EFT|FAST)\\b"));
    static const QRegularExpression havale(QStringLiteral("HAVALE"));
    if (eft.match(t).hasMatch())
        return QStringLiteral("EFT");
    if (havale.match(t).hasMatch())
        return QStringLiteral("Havale");
    return {};
}

QStringList BankaHareketService::unvanKelimeleri(const QString& unvan)
{
    // "A.Ş." and "LTD.ŞTİ." lose their points first, so they become words
    // the list below knows.
    QString t = TurkishText::lower(unvan);
    t.remove(QLatin1Char('.'));
    QStringList out;
    // Splits at every run of characters that are neither letters nor digits. Legal-form words and
    // repeats are dropped, and the first-seen order is kept: "ABC Nakliyat Ltd. Şti." gives just
    // "abc".
    for (const QString& w : t.split(QRegularExpression(QStringLiteral("[^\\p{L}\\p{N}]+")), Qt::SkipEmptyParts))
        if (!bosKelimeler().contains(w) && !out.contains(w))
            out << w;
    return out;
}

QString BankaHareketService::anahtar(const QString& hesap, const BankaSatiri& s, int tekrar)
{
    // The same line in an overlapping statement gives the same key; two
    // equal lines of one statement (two equal transfers on one day) are
    // told apart by their order among equals.
    const QString metin = QStringList { CariIban::duzelt(hesap), s.tarih.toString(Qt::ISODate),
        QString::number(s.gelen ? s.tutar.count() : -s.tutar.count()), s.referans.simplified(),
        TurkishText::upper(s.aciklama.simplified()), QString::number(tekrar) }
                              .join(QLatin1Char('|'));
    // The amount enters with a sign, so an incoming and an outgoing line of equal size get
    // different keys. The account is normalised by CariIban::duzelt, so the same IBAN typed two
    // ways gives one key.
    return QString::fromLatin1(QCryptographicHash::hash(metin.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// ---- reading ----------------------------------------------------------------------

BankaEkstresi BankaHareketService::camtOku(const QByteArray& xml)
{
    BankaEkstresi e;
    QXmlStreamReader r(xml);
    // yol is the stack of open element names, and metin collects the text of the innermost one.
    // Each end element is handled by its own name and its parent's name before it is popped.
    QStringList yol;
    QString metin;
    bool ekstre = false;
    // Entries are numbered from 1 in document order, and the error messages quote that number.
    int no = 0;
    // Everything gathered for the current Ntry; it is reset at each Ntry start, so nothing leaks
    // from one entry into the next.
    struct Giris {
        BankaSatiri s;
        QString yon, borcluAd, alacakliAd, borcluIban, alacakliIban, kod, ekBilgi, ucUca;
        bool tutarVar = false;
        QDate valor, kayit;
    } g;
    // Looks through the ancestors from the nearest outward, skipping the element itself at the top
    // of the stack, and returns the first whose name is listed. The nearest one wins.
    auto ata = [&](const QStringList& adlar) -> QString {
        for (int i = int(yol.size()) - 2; i >= 0; --i)
            if (adlar.contains(yol.at(i)))
                return yol.at(i);
        return {};
    };
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QString ad = r.name().toString();
            yol << ad;
            // Text is cleared at every start, so a parent's end sees only what follows its last
            // child.
            metin.clear();
            if (ad == QLatin1String("BkToCstmrStmt") || ad == QLatin1String("BkToCstmrAcctRpt"))
                ekstre = true;
            if (ad == QLatin1String("Ntry")) {
                g = Giris();
                g.s.satirNo = ++no;
            }
        } else if (r.isCharacters()) {
            metin += r.text();
        } else if (r.isEndElement()) {
            const QString ad = r.name().toString();
            const bool giriste = yol.contains(QLatin1String("Ntry"));
            const QString ust = yol.size() >= 2 ? yol.at(yol.size() - 2) : QString();
            const QString t = metin.trimmed();
            if (!giriste) {
                // Outside the entries, only the first IBAN under an Acct is kept; it is the
                // statement's own account.
                if (ad == QLatin1String("IBAN") && ata({ QStringLiteral("Acct") }) == QLatin1String("Acct")
                    && e.hesap.isEmpty())
                    e.hesap = CariIban::duzelt(t);
            } else if (ad == QLatin1String("Ntry")) {
                if (!g.tutarVar)
                    throw AppError(QStringLiteral("Ekstrenin %1. hareketinde tutar okunamadı.").arg(g.s.satirNo));
                // Anything other than DBIT, a missing indicator included, counts as incoming.
                g.s.gelen = g.yon != QLatin1String("DBIT");
                // The value date is preferred and the booking date is the fallback; the Dt/DtTm
                // branch below fills one or the other, depending on its parent.
                g.s.tarih = g.valor.isValid() ? g.valor : g.kayit;
                if (!g.s.tarih.isValid())
                    throw AppError(QStringLiteral("Ekstrenin %1. hareketinde tarih okunamadı.").arg(g.s.satirNo));
                // On incoming money the other party is the debtor; on outgoing money it is the
                // creditor.
                g.s.ad = g.s.gelen ? g.borcluAd : g.alacakliAd;
                g.s.iban = g.s.gelen ? g.borcluIban : g.alacakliIban;
                if (g.s.aciklama.isEmpty())
                    g.s.aciklama = g.ekBilgi;
                // The end-to-end id serves as the reference only when no AcctSvcrRef came and the
                // id is not the NOTPROVIDED placeholder.
                if (g.s.referans.isEmpty() && !g.ucUca.isEmpty() && g.ucUca != QLatin1String("NOTPROVIDED"))
                    g.s.referans = g.ucUca;
                // The bank's transaction codes, the description and the extra information together
                // decide the EFT/Havale guess.
                g.s.islemTuru = islemTuruBul(g.kod + QLatin1Char(' ') + g.s.aciklama + QLatin1Char(' ') + g.ekBilgi);
                e.satirlar << g.s;
            } else if (ad == QLatin1String("Amt") && ust == QLatin1String("Ntry")) {
                // Only an Amt directly under Ntry counts, so amounts nested deeper in the
                // transaction details never overwrite the entry's amount.
                const auto m = xmlTutar(t);
                if (!m)
                    throw AppError(
                        QStringLiteral("Ekstrenin %1. hareketinde tutar okunamadı: \"%2\".").arg(g.s.satirNo).arg(t));
                g.s.tutar = *m;
                g.tutarVar = true;
            } else if (ad == QLatin1String("CdtDbtInd") && ust == QLatin1String("Ntry")) {
                g.yon = t;
            } else if ((ad == QLatin1String("Dt") || ad == QLatin1String("DtTm"))
                && (ust == QLatin1String("ValDt") || ust == QLatin1String("BookgDt"))) {
                (ust == QLatin1String("ValDt") ? g.valor : g.kayit) = xmlTarih(t);
            } else if (ad == QLatin1String("AcctSvcrRef")) {
                // The first AcctSvcrRef of an entry is kept.
                if (g.s.referans.isEmpty())
                    g.s.referans = t;
            } else if (ad == QLatin1String("EndToEndId")) {
                g.ucUca = t;
            } else if (ad == QLatin1String("Nm")) {
                // A name under an agent or an ultimate party resolves to that nearer ancestor and
                // is ignored. Only the first Dbtr and the first Cdtr name are kept.
                const QString kim = ata({ QStringLiteral("Dbtr"), QStringLiteral("Cdtr"), QStringLiteral("DbtrAgt"),
                    QStringLiteral("CdtrAgt"), QStringLiteral("UltmtDbtr"), QStringLiteral("UltmtCdtr") });
                if (kim == QLatin1String("Dbtr") && g.borcluAd.isEmpty())
                    g.borcluAd = t;
                else if (kim == QLatin1String("Cdtr") && g.alacakliAd.isEmpty())
                    g.alacakliAd = t;
            } else if (ad == QLatin1String("IBAN")) {
                const QString hesap = ata({ QStringLiteral("DbtrAcct"), QStringLiteral("CdtrAcct") });
                if (hesap == QLatin1String("DbtrAcct"))
                    g.borcluIban = CariIban::duzelt(t);
                else if (hesap == QLatin1String("CdtrAcct"))
                    g.alacakliIban = CariIban::duzelt(t);
            } else if (ad == QLatin1String("Ustrd")) {
                // Several unstructured remittance lines are joined with one blank between them.
                g.s.aciklama = ekle(g.s.aciklama, t);
            } else if (ad == QLatin1String("AddtlNtryInf") || ad == QLatin1String("AddtlTxInf")) {
                g.ekBilgi = ekle(g.ekBilgi, t);
            } else if (ad == QLatin1String("Cd") && ata({ QStringLiteral("BkTxCd") }) == QLatin1String("BkTxCd")) {
                // Cd values under BkTxCd are joined for islemTuruBul.
                g.kod = ekle(g.kod, t);
            }
            // Popped only after handling, so the checks above still see the element itself on the
            // stack.
            if (!yol.isEmpty())
                yol.removeLast();
            metin.clear();
        }
    }
    if (r.hasError())
        throw AppError(
            QStringLiteral("Ekstre dosyası okunamadı: %1 (satır %2).").arg(r.errorString()).arg(r.lineNumber()));
    // Well-formed XML that has neither statement root is refused.
    if (!ekstre)
        throw AppError(QStringLiteral("Bu XML dosyası bir banka ekstresi (camt.053) değil."));
    return e;
}

BankaEkstresi BankaHareketService::tabloOku(const SheetData& sayfa)
{
    const AktarimTuru tur = AktarimTuru::BankaHareketleri;
    const AktarimTablosu tablo = AktarimService::tablo(sayfa, tur);
    AktarimService aktarim(m_db);
    // Maps the sheet's headers to fields using the saved or guessed mapping.
    const AktarimEslesmesi e = aktarim.eslesme(tur, tablo.basliklar);
    const bool tarihVar = e.contains(QStringLiteral("Tarih")) || e.contains(QStringLiteral("Valor"));
    const bool tutarVar = e.contains(QStringLiteral("Tutar"))
        || (e.contains(QStringLiteral("Borc")) || e.contains(QStringLiteral("Alacak")));
    // When both columns are missing, the message names "tarih".
    if (!tarihVar || !tutarVar)
        throw AppError(QStringLiteral("Dosyada %1 sütunu bulunamadı; başlık satırında \"Tarih\" ve \"Tutar\" "
                                      "(ya da \"Borç\"/\"Alacak\") olmalı.")
                           .arg(tarihVar ? QStringLiteral("tutar") : QStringLiteral("tarih")));
    BankaEkstresi out;
    for (const SheetRow& satir : tablo.satirlar) {
        QVariantMap d;
        for (auto it = e.cbegin(); it != e.cend(); ++it) {
            QString hata;
            const QVariant v
                = AktarimService::hucreOku(*AktarimService::alan(tur, it.key()), satir.cells.value(it.value()), &hata);
            // A single unreadable cell stops the whole file, and the message gives its row number.
            if (!hata.isEmpty())
                throw AppError(QStringLiteral("%1. satır: %2").arg(satir.number).arg(hata));
            if (v.isValid())
                d.insert(it.key(), v);
        }
        BankaSatiri s;
        s.satirNo = satir.number;
        const QVariant valor = d.value(QStringLiteral("Valor"));
        // Valor wins over Tarih when both are mapped.
        s.tarih = (valor.isValid() ? valor : d.value(QStringLiteral("Tarih"))).toDate();
        Money tutar;
        if (d.contains(QStringLiteral("Tutar"))) {
            tutar = Money::fromVariant(d.value(QStringLiteral("Tutar")));
        } else {
            // Without a signed Tutar column, the amount is Alacak minus Borc, with a missing side
            // counting as zero. Alacak 100 gives +100 (incoming); Borc 40 alone gives −40
            // (outgoing).
            tutar = Money::fromVariant(d.value(QStringLiteral("Alacak"), QVariant::fromValue(Money())))
                - Money::fromVariant(d.value(QStringLiteral("Borc"), QVariant::fromValue(Money())));
        }
        // A line without a date or an amount is a total, a balance carried
        // or a note of the bank: not a movement.
        if (!s.tarih.isValid() || tutar.isZero())
            continue;
        // The sign sets the direction, and the stored amount is always non-negative.
        s.gelen = !tutar.isNegative();
        s.tutar = s.gelen ? tutar : -tutar;
        s.aciklama = d.value(QStringLiteral("Aciklama")).toString().simplified();
        s.ad = d.value(QStringLiteral("Ad")).toString().simplified();
        s.iban = CariIban::duzelt(d.value(QStringLiteral("IBAN")).toString());
        s.referans = d.value(QStringLiteral("Referans")).toString().simplified();
        s.islemTuru = islemTuruBul(d.value(QStringLiteral("IslemTuru")).toString() + QLatin1Char(' ') + s.aciklama);
        out.satirlar << s;
    }
    // The mapping is remembered only after every row has been read without an error.
    aktarim.eslesmeyiHatirla(tur, tablo.basliklar, e);
    return out;
}

BankaEkstresi BankaHareketService::oku(const QString& dosya)
{
    QFile f(dosya);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Dosya açılamadı: %1 (%2)").arg(dosya, f.errorString()));
    // peek does not consume the bytes. Leading whitespace is trimmed, and a start that looks like
    // XML sends the full content to camtOku; anything else is closed and handed to
    // SpreadsheetReader by path.
    const QByteArray bas = f.peek(512).trimmed();
    if (bas.startsWith("<?xml") || bas.startsWith("<Document") || bas.startsWith("\xEF\xBB\xBF<"))
        return camtOku(f.readAll());
    f.close();
    return tabloOku(SpreadsheetReader::read(dosya));
}

// ---- matching -------------------------------------------------------------------

void BankaHareketService::carileriOku()
{
    // Read once per service object, so cards added or changed later are not seen until a new
    // service is made.
    if (m_carilerOkundu)
        return;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT CariKod, CariUnv, CariVN FROM TBLCari ORDER BY CariKod"));
    while (Database::nextRow(q)) {
        Cari c { q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
            {} };
        c.kelimeler = unvanKelimeleri(c.unvan);
        // Cards with an empty code are left out.
        if (!c.kod.isEmpty())
            m_cariler << c;
    }
    m_carilerOkundu = true;
}

void BankaHareketService::eslestir(BankaOnerisi& o)
{
    // The rules are tried in order (IBAN 100, a single tax number 90, a single code 85, then title
    // likeness up to 80), and the first that decides returns.
    carileriOku();
    const BankaSatiri& s = o.satir;
    auto bul = [&](const QString& kod) -> const Cari* {
        for (const Cari& c : std::as_const(m_cariler))
            if (c.kod == kod)
                return &c;
        return nullptr;
    };
    auto ata = [&](const Cari& c, EslesmeNedeni n, int guven, const QString& gerekce) {
        o.cariKod = c.kod;
        o.cariUnv = c.unvan;
        o.neden = n;
        o.guven = guven;
        o.gerekce = gerekce;
        // Confidence of 80 or more is approved at once. That covers IBAN, tax number and code; a
        // title match reaches 80 only with a full score.
        o.onayli = guven >= 80;
    };
    if (!s.iban.isEmpty()) {
        // The code that the IBAN lookup gives must also be among the cached cards; otherwise the
        // next rules are tried.
        if (const Cari* c = bul(CariIban(m_db).cari(s.iban))) {
            ata(*c, EslesmeNedeni::Iban, 100, QStringLiteral("IBAN %1 bu carinin").arg(s.iban));
            return;
        }
    }
    const QString metin = s.aciklama + QLatin1Char(' ') + s.referans;
    QSet<QString> sayilar;
    // Every run of 10 or 11 digits in the description and the reference is a possible tax number.
    // Tax numbers shorter than 10 are never compared.
    static const QRegularExpression sayi(QStringLiteral("\\d{10,11}"));
    for (auto it = sayi.globalMatch(metin); it.hasNext();)
        sayilar.insert(it.next().captured());
    QList<const Cari*> vergiyle;
    for (const Cari& c : std::as_const(m_cariler))
        if (c.vergiNo.size() >= 10 && sayilar.contains(c.vergiNo))
            vergiyle << &c;
    // Two cards sharing a tax number found in the text decide nothing here.
    if (vergiyle.size() == 1) {
        ata(*vergiyle.first(), EslesmeNedeni::VergiNo, 90,
            QStringLiteral("Açıklamada vergi no %1").arg(vergiyle.first()->vergiNo));
        return;
    }
    const QString buyuk = TurkishText::upper(metin);
    QList<const Cari*> koduyla;
    for (const Cari& c : std::as_const(m_cariler)) {
        // Codes under three characters are skipped, since they would match too much text by
        // chance.
        if (c.kod.size() < 3)
            continue;
        // The code must stand as a whole word, with no letter or digit next to it. It is escaped
        // and upper-cased like the text.
        const QRegularExpression re(QStringLiteral("(^|[^\\p{L}\\p{N}])%1($|[^\\p{L}\\p{N}])")
                                        .arg(QRegularExpression::escape(TurkishText::upper(c.kod))));
        if (re.match(buyuk).hasMatch())
            koduyla << &c;
    }
    if (koduyla.size() == 1) {
        ata(*koduyla.first(), EslesmeNedeni::Kod, 85,
            QStringLiteral("Açıklamada cari kodu %1").arg(koduyla.first()->kod));
        return;
    }
    // The title: the share of the customer's words found in the other
    // party's name (or the description when the bank gives none).
    const QStringList kelimeler = unvanKelimeleri(s.ad.isEmpty() ? s.aciklama : s.ad);
    const Cari* enIyi = nullptr;
    double enIyiPuan = 0;
    bool esit = false;
    for (const Cari& c : std::as_const(m_cariler)) {
        if (c.kelimeler.isEmpty())
            continue;
        int ortak = 0;
        for (const QString& w : c.kelimeler)
            ortak += kelimeler.contains(w) ? 1 : 0;
        // Shared words are divided by the larger of the card's word count and the line's word
        // count, the latter capped at the card's count plus one. Card [abc, yapı] against the line
        // [abc, yapı, x, y] gives 2 / max(2, 3) ≈ 0.67.
        const double puan
            = double(ortak) / double(qMax(c.kelimeler.size(), qMin(kelimeler.size(), c.kelimeler.size() + 1)));
        if (puan > enIyiPuan) {
            enIyi = &c;
            enIyiPuan = puan;
            esit = false;
        } else if (puan == enIyiPuan && puan > 0) {
            esit = true;
        }
    }
    if (enIyi && enIyiPuan >= 0.5 && !esit) {
        // The score is scaled to 80 and rounded: 0.67 gives 53, not approved; 1.0 gives 80,
        // approved.
        ata(*enIyi, EslesmeNedeni::Unvan, qMin(80, int(enIyiPuan * 80 + 0.5)),
            QStringLiteral("Ünvan benzerliği: \"%1\"").arg(s.ad.isEmpty() ? s.aciklama : s.ad));
        return;
    }
    // Every field is cleared, so an earlier match on the same proposal does not linger.
    o.cariKod.clear();
    o.cariUnv.clear();
    o.neden = EslesmeNedeni::Yok;
    o.guven = 0;
    o.gerekce = esit ? QStringLiteral("Birden çok cari aynı ölçüde benziyor") : QStringLiteral("Eşleşen cari yok");
    o.onayli = false;
}

void BankaHareketService::cariSec(BankaOnerisi& o, const QString& cariKod)
{
    carileriOku();
    for (const Cari& c : std::as_const(m_cariler)) {
        // The typed code is trimmed before it is compared; a code matching no cached card throws.
        if (c.kod == cariKod.trimmed()) {
            o.cariKod = c.kod;
            o.cariUnv = c.unvan;
            o.neden = EslesmeNedeni::Elle;
            o.guven = 100;
            o.gerekce = QStringLiteral("Kullanıcı seçti");
            o.onayli = true;
            return;
        }
    }
    throw AppError(QStringLiteral("\"%1\" kodlu cari bulunamadı.").arg(cariKod));
}

BankaOnizlemesi BankaHareketService::onizle(const BankaEkstresi& ekstre, const QString& hesap)
{
    BankaOnizlemesi out;
    out.hesap = hesap.trimmed().isEmpty() ? ekstre.hesap : hesap.trimmed();
    if (out.hesap.isEmpty())
        throw AppError(QStringLiteral("Ekstre hangi banka hesabının? Hesabın adını ya da IBAN'ını yazın."));
    // Counts lines by their key at position 0, so the second of two equal lines gets position 1,
    // the third 2, and so on.
    QHash<QString, int> tekrar;
    for (const BankaSatiri& s : ekstre.satirlar) {
        BankaOnerisi o;
        o.satir = s;
        const QString ilk = anahtar(out.hesap, s, 0);
        o.anahtar = anahtar(out.hesap, s, tekrar[ilk]++);
        if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM TBLBankaHareket WHERE Anahtar=:pA"),
                    { { QStringLiteral("pA"), o.anahtar } })
                .toLongLong()
            > 0) {
            // Already imported lines are counted and left out of the proposals.
            ++out.oncedenAktarilan;
            continue;
        }
        eslestir(o);
        out.oneriler << o;
    }
    return out;
}

// ---- posting ----------------------------------------------------------------------

BankaAktarimSonucu BankaHareketService::kaydet(const BankaOnizlemesi& onizleme)
{
    BankaAktarimSonucu sonuc;
    sonuc.satir = onizleme.toplam();
    sonuc.oncedenAktarilan = onizleme.oncedenAktarilan;
    // A throw anywhere below skips the commit, so rows posted earlier in this call are not
    // committed.
    Transaction tx(m_db);
    HesapIslemService hesap(m_db);
    // Descriptions are cut to the width of TBLHesap.Aciklama as the schema gives it.
    const int aciklamaBoyu = Schema::table(QStringLiteral("TBLHesap")).column(QStringLiteral("Aciklama")).size;
    QSet<QString> turler;
    for (const BankaOnerisi& o : onizleme.oneriler) {
        // Unapproved or unmatched lines are counted as waiting and nothing is written for them.
        if (!o.onayli || o.cariKod.isEmpty()) {
            ++sonuc.bekleyen;
            continue;
        }
        // The key is checked again inside the transaction, since time has passed since the
        // preview.
        if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM TBLBankaHareket WHERE Anahtar=:pA"),
                    { { QStringLiteral("pA"), o.anahtar } })
                .toLongLong()
            > 0) {
            ++sonuc.oncedenAktarilan; // another desk brought it in meanwhile
            continue;
        }
        const QString unvan = m_db.scalar(QStringLiteral("SELECT CariUnv FROM TBLCari WHERE CariKod=:pKod"),
                                      { { QStringLiteral("pKod"), o.cariKod } })
                                  .toString();
        // The title is read again from the database, and a missing card stops the whole import.
        if (unvan.isEmpty())
            throw AppError(QStringLiteral("%1. satırın carisi \"%2\" bulunamadı; silinmiş olabilir. Hiçbir kayıt "
                                          "yapılmadı.")
                               .arg(o.satir.satirNo)
                               .arg(o.cariKod));
        // Incoming money becomes a CariAlacak entry and outgoing money a CariBorc entry.
        HesapGirisi g
            = HesapIslemService::yeni(o.satir.gelen ? GirisTuru::CariAlacak : GirisTuru::CariBorc, o.satir.tarih);
        g.cariKod = o.cariKod;
        g.cariUnv = unvan;
        g.islemTuru = o.satir.islemTuru;
        g.aciklama = o.satir.aciklama.simplified().left(aciklamaBoyu);
        g.tutar = o.satir.tutar;
        qint64 id = 0;
        try {
            id = hesap.kaydet(g);
        } catch (const AppError& e) {
            throw AppError(QStringLiteral("%1. satır kaydedilemedi: %2 Hiçbir kayıt yapılmadı.")
                               .arg(o.satir.satirNo)
                               .arg(e.message()));
        }
        if (!g.islemTuru.isEmpty())
            turler.insert(g.islemTuru);
        // Records the key with a signed amount and the ledger row's Id, with the texts cut to 50,
        // 100 and 255 characters.
        m_db.insert(QStringLiteral("TBLBankaHareket"),
            { { QStringLiteral("Anahtar"), o.anahtar }, { QStringLiteral("Hesap"), onizleme.hesap.left(50) },
                { QStringLiteral("Tarih"), o.satir.tarih },
                { QStringLiteral("Tutar"), QVariant::fromValue(o.satir.gelen ? o.satir.tutar : -o.satir.tutar) },
                { QStringLiteral("Referans"), o.satir.referans.left(100) },
                { QStringLiteral("Aciklama"), o.satir.aciklama.simplified().left(255) },
                { QStringLiteral("CariKod"), o.cariKod }, { QStringLiteral("HesapId"), id },
                { QStringLiteral("Aktarilma"), QDateTime::currentDateTime() } });
        // The totals per title feed ozet().
        ++sonuc.kaydedilen;
        (o.satir.gelen ? sonuc.tahsilat : sonuc.odeme)[unvan] += o.satir.tutar;
    }
    // The transaction types are offered in the entry dialogs and the
    // account report's filter like any other.
    for (const QString& t : std::as_const(turler))
        if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM TBLCTanim WHERE CariIslem=:pAd"), { { "pAd", t } })
                .toLongLong()
            == 0)
            m_db.insert(QStringLiteral("TBLCTanim"),
                { { QStringLiteral("CariIslem"), t }, { QStringLiteral("Secim"), false } });
    // New types are inserted above with Secim false, so they are not offered as vehicle-expense
    // lines. The ledger rows, the keys and the types are committed together.
    tx.commit();
    return sonuc;
}

QString BankaAktarimSonucu::ozet() const
{
    // The counts line comes first; then each title from either map gets one line, sorted, with
    // collections and payments to two decimals.
    QString t = QStringLiteral("%1 satır: %2 kaydedildi, %3 sonraya kaldı, %4 daha önce aktarılmıştı.")
                    .arg(satir)
                    .arg(kaydedilen)
                    .arg(bekleyen)
                    .arg(oncedenAktarilan);
    QStringList k;
    QStringList unvanlar = tahsilat.keys() + odeme.keys();
    unvanlar.removeDuplicates();
    unvanlar.sort();
    for (const QString& u : std::as_const(unvanlar)) {
        QStringList parca;
        if (tahsilat.contains(u))
            parca << QStringLiteral("tahsilat %1").arg(tahsilat.value(u).toString(2));
        if (odeme.contains(u))
            parca << QStringLiteral("ödeme %1").arg(odeme.value(u).toString(2));
        k << QStringLiteral("%1: %2").arg(u, parca.join(QStringLiteral(", ")));
    }
    if (!k.isEmpty())
        t += QLatin1Char('\n') + k.join(QLatin1Char('\n'));
    return t;
}

} // namespace savu
