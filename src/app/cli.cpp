// savu-cli: company maintenance without a display, for scripts, scheduled
// jobs and the benchmarks.
#include "app/BankImportCommand.h"
#include "app/ImportCommand.h"
#include "app/Version.h"
#include "cards/TaksitHesabi.h"
#include "db/CompanyBackup.h"
#include "db/CompanyCopy.h"
#include "db/Database.h"
#include "db/ErrorLog.h"
#include "db/FirmaAyarlari.h"
#include "db/History.h"
#include "db/PrivateFiles.h"
#include "db/StartingCompany.h"
#include "reports/CariEkstre.h"
#include "reports/DemoCompany.h"
#include "reports/GenelBakis.h"
#include "reports/HesapRaporu.h"
#include "reports/RaporVerileri.h"
#include "reports/Report.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportDataset.h"
#include "reports/ReportExport.h"
#include "reports/Yukumlulukler.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace savu;

namespace {

// Declared ahead so that the helpers defined above them can write to the two shared streams.
QTextStream& out();
QTextStream& err();

// A --pg option, even one with an empty value, selects the server company over --db.
bool onServer(const QCommandLineParser& p)
{
    return p.isSet(QStringLiteral("pg"));
}

// The company of --pg on the server, or the file of --db.
void openCompany(const QCommandLineParser& p, Database& db)
{
    // When both are given, --pg wins and --db is not consulted.
    if (onServer(p))
        db.open(ConnectionSettings::fromConnInfo(p.value(QStringLiteral("pg"))));
    else
        db.openFile(p.value(QStringLiteral("db")));
}

// A report of a damaged file could lack whole customers and still look
// complete: the engine's quick check runs first, once per change of the file.
void openSoundCompany(const QCommandLineParser& p, Database& db)
{
    openCompany(p, db);
    // The quick check runs only for a --db file; a server company is returned as opened.
    if (onServer(p))
        return;
    // Any text from quickCheckOnce throws AppError carrying that text; runCommand's catch turns it
    // into exit code 1.
    const QString problems = Database::quickCheckOnce(db.filePath());
    if (!problems.isEmpty())
        throw AppError(
            QStringLiteral("Firma veri tabanı dosyası bozuk; içindeki verilere güvenilemez, rapor yazılmadı:\n"
                           "%1\nFirma klasöründeki \"Yedekler\" klasöründe bulunan en son güvenlik "
                           "kopyasını geri yükleyin.")
                .arg(QDir::toNativeSeparators(db.filePath())),
            problems);
}

QString companyText(const QCommandLineParser& p)
{
    // The company as shown to the user: the --db path, or the server company's name with its
    // server, or "yerel" when no server is set.
    if (!onServer(p))
        return p.value(QStringLiteral("db"));
    const ConnectionSettings s = ConnectionSettings::fromConnInfo(p.value(QStringLiteral("pg")));
    return QStringLiteral("%1 (sunucu %2)").arg(s.companyName, s.server.isEmpty() ? QStringLiteral("yerel") : s.server);
}

void createCompany(const QCommandLineParser& p)
{
    if (onServer(p))
        Database::createCompany(ConnectionSettings::fromConnInfo(p.value(QStringLiteral("pg"))));
    else
        Database::createFile(p.value(QStringLiteral("db")));
}

int copy(const QCommandLineParser& p)
{
    // Copies an embedded company file to a server company, then prints a row-count and money-sum
    // comparison for each table.
    const QString file = p.value(QStringLiteral("from"));
    const QString target = p.value(QStringLiteral("to-pg"));
    if (file.isEmpty() || target.isEmpty()) {
        err() << "copy için --from DOSYA ve --to-pg BAĞLANTI gerekli.\n";
        return 2;
    }
    Database from(QStringLiteral("cli-from"));
    from.openFile(file);
    const ConnectionSettings settings = ConnectionSettings::fromConnInfo(target);
    Database to(QStringLiteral("cli-to"));
    try {
        to.open(settings);
    } catch (const Database::NotFound&) {
        Database::createCompany(settings);
        to.open(settings);
    }
    const QList<TableComparison> tables = CompanyCopy::copy(from, to);
    bool ok = true;
    for (const TableComparison& t : tables) {
        out() << t.table << ": " << t.sourceRows << " → " << t.targetRows << " kayıt";
        // Only sums that differ are printed, each to four decimals; a sum missing on the target is
        // compared against the Money value that QHash::value gives for an absent key.
        for (auto it = t.sourceSums.cbegin(); it != t.sourceSums.cend(); ++it) {
            const Money target = t.targetSums.value(it.key());
            if (it.value() != target)
                out() << ", " << it.key() << " " << it.value().toString(4) << " → " << target.toString(4);
        }
        out() << (t.matches() ? "  tamam" : "  FARKLI") << "\n";
        // Every table is printed even after a mismatch, and a single mismatching table makes the
        // command fail with code 1.
        ok = ok && t.matches();
    }
    if (!ok) {
        err() << "Aktarılan firma kaynakla aynı değil; sunucuya hiçbir şey yazılmadı.\n";
        return 1;
    }
    out() << "Firma sunucuya aktarıldı ve doğrulandı: " << settings.companyName << "\n";
    return 0;
}

QTextStream& out()
{
    // Function-local static streams: one per standard channel, created on first use and shared by
    // every command.
    static QTextStream s(stdout);
    return s;
}

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

// A list or a script that did not reach standard output (a full disk, a
// closed pipe) is a failure, not an empty success.
int finishOutput(int code)
{
    out().flush();
    // Three things are checked: the QTextStream's own status, a flush of the C stream and the
    // stream's error flag. A write error can surface at any of them.
    const bool lost = out().status() != QTextStream::Ok || std::fflush(stdout) != 0 || std::ferror(stdout);
    if (lost) {
        err() << "Standart çıkışa yazılamadı (disk dolu ya da çıkış kapalı); çıktı eksik.\n" << Qt::flush;
        // Lost output turns a success into 1 and leaves a non-zero code such as 2 unchanged, so
        // lost output never ends in code 0.
        return code == 0 ? 1 : code;
    }
    return code;
}

int usage(const QCommandLineParser& p)
{
    // Help and the command list go to stderr, and the return is always 2, the code for a wrong
    // command line.
    err() << p.helpText() << "\nKomutlar:\n"
          << "  init   --db DOSYA                      yeni firma veri tabanı oluşturur\n"
          << "  copy   --from DOSYA --to-pg BAĞLANTI   gömülü firmayı sunucuya aktarır, tablo tablo\n"
          << "                                          kayıt sayılarını ve tutar toplamlarını karşılaştırır\n"
          << "  (--db DOSYA yerine her komutta --pg \"host=... port=... dbname=... user=...\" verilebilir;\n"
          << "   parola PGPASSWORD ya da ~/.pgpass ile)\n"
          << "  demo   --db DOSYA [--ledger-rows N] [--customers N] [--vehicles N]\n"
          << "                                          örnek firma oluşturur ve doldurur\n"
          << "  schema                                  oluşturma betiğini yazar\n"
          << "  backup  --db DOSYA --out YEDEK          firmanın denetlenmiş bir yedeğini alır\n"
          << "  restore --db DOSYA --from YEDEK         yedeği geri yükler (şimdiki veriler tarihli bir\n"
          << "                                          kopya olarak yanında kalır)\n"
          << "  report RAPOR --db DOSYA [--pdf ÇIKTI] [--xlsx ÇIKTI] [--csv ÇIKTI] [--id N]\n"
          << "                                          raporu ekransız yazar (RAPOR: GunlukFis, GunlukRap,\n"
          << "                                          HesapRap, AylikRap, BARap (CariBARap), PerList,\n"
          << "                                          KartEkstre; --id: fiş ya da kart numarası)\n"
          << "  report KartEkstre --id KART [--period YYYY-AA] ...\n"
          << "                                          kartın bir dönemlik ekstresi (varsayılan: bu ay)\n"
          << "  report AylikRap --plate PLAKA [--from YYYY-AA-GG] --to YYYY-AA-GG ...\n"
          << "                                          aracın dönem geliri ve giderleri (--from yoksa\n"
          << "                                          bitiş gününe kadar her şey)\n"
          << "  report CariBARap [--title ÜNVAN] [--borc] [--alacak] ...\n"
          << "                                          bakiyesi sıfır olmayan cariler (ikisi de yoksa\n"
          << "                                          borçlu ve alacaklılar)\n"
          << "  report HesapRap [--from YYYY-AA-GG] [--to YYYY-AA-GG] [--plate PLAKA]\n"
          << "                  [--customer CARİKOD] [--kind TÜR] [--type İŞLEMTÜRÜ] ...\n"
          << "  statement --customer KOD (--pdf|--csv|--xlsx) ÇIKTI [--from YYYY-AA-GG] [--to YYYY-AA-GG]\n"
          << "                                          carinin ekstresi: devir, yürüyen bakiye, yaşlandırma\n"
          << "                                          (--to yoksa bugün, --from yoksa en baştan)\n"
          << "  overview --csv ÇIKTI [--from YYYY-AA-GG] [--to YYYY-AA-GG]\n"
          << "                                          Genel Bakış: araç ve cari tabloları (--to yoksa bugün)\n"
          << "  verify  --db DOSYA                      değişiklik geçmişini ve kayıtları denetler: program\n"
          << "                                          dışında değişen, silinen kayıtları ve bozulan geçmişi\n"
          << "                                          listeler (bir şey bulunursa çıkış kodu 1)\n"
          << "  history --db DOSYA --csv ÇIKTI [--from YYYY-AA-GG] [--to YYYY-AA-GG] [--table TABLO] [--id N]\n"
          << "                                          değişiklik geçmişini CSV olarak yazar\n"
          << "  lock    --db DOSYA --until YYYY-AA-GG   bu güne kadarki dönemi kilitler (boş: kilidi kaldırır)\n"
          << "  obligations [--days N]                  N gün içinde (varsayılan 60) vadesi gelen ve geçmiş\n"
          << "                                          muayene, sigorta ve kart taksitleri; CSV standart çıkışa\n"
          << "  import TÜR --from DOSYA [--sheet SAYFA] [--map EŞLEŞME] [--dry-run] [--update] [--date YYYY-AA-GG]\n"
          << "                                          tablodan (.xlsx, .ods, .csv) aktarır; TÜR: customers,\n"
          << "                                          vehicles, personnel, opening-balances. Önce her satırın\n"
          << "                                          sonucunu yazar; reddedilen satır varsa hiçbir şey yazmaz.\n"
          << "                                          --update: var olan kartları değiştirir; --date: tarihsiz\n"
          << "                                          devirlerin tarihi (yoksa ilk hareketten bir gün önce)\n"
          << "  bank-import --from EKSTRE [--account HESAP] [--dry-run|--apply]\n"
          << "                                          banka ekstresinin (camt.053, .csv, .xlsx) yeni satırlarını\n"
          << "                                          carilerle eşleştirir; --apply emin olunanları Cari Tahsilat /\n"
          << "                                          Cari Borç olarak kaydeder, önceden aktarılanları atlar\n";
    return 2;
}

// --from and --to as given; false (the message written) when one is not a date.
bool dates(const QCommandLineParser& p, QDate& from, QDate& to)
{
    // An option that is absent or empty leaves its date as the caller set it; statement and
    // overview then default an invalid --to to today.
    for (auto [option, date] : { std::pair { "from", &from }, std::pair { "to", &to } }) {
        const QString text = p.value(QLatin1String(option));
        if (text.isEmpty())
            continue;
        *date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (!date->isValid()) {
            err() << "--" << option << " YYYY-AA-GG biçiminde bir tarih olmalı: " << text << "\n";
            return false;
        }
    }
    return true;
}

// The files a report or a statement is written to: --pdf, --xlsx, --csv.
class Outputs {
public:
    explicit Outputs(const QCommandLineParser& p)
        : m_pdf(p.value(QStringLiteral("pdf")))
        , m_xlsx(p.value(QStringLiteral("xlsx")))
        , m_csv(p.value(QStringLiteral("csv")))
    {
    }
    // True when no output file was named; statement and report refuse to run then.
    bool none() const { return m_pdf.isEmpty() && m_xlsx.isEmpty() && m_csv.isEmpty(); }
    // Every target is tried before the company is read: a folder that
    // cannot be written fails now, not after the whole report was laid out.
    void check() const
    {
        // checkTarget runs for each named file before the database is opened, so any error it
        // raises ends the command early.
        for (const QString& target : { m_pdf, m_xlsx, m_csv })
            if (!target.isEmpty())
                ReportExport::checkTarget(target);
    }
    void write(const Report& r) const
    {
        // The named formats are written in turn, PDF, then Excel, then CSV, with a confirmation
        // line after each.
        if (!m_pdf.isEmpty()) {
            r.writePdf(m_pdf);
            out() << "PDF yazıldı: " << m_pdf << "\n";
        }
        if (!m_xlsx.isEmpty()) {
            r.writeXlsx(m_xlsx);
            out() << "Excel dosyası yazıldı: " << m_xlsx << "\n";
        }
        if (!m_csv.isEmpty()) {
            r.writeCsv(m_csv);
            out() << "CSV yazıldı: " << m_csv << "\n";
        }
    }

private:
    QString m_pdf, m_xlsx, m_csv;
};

int statement(const QCommandLineParser& p)
{
    // The code must be non-blank: one made only of spaces is refused with code 2, just like a
    // missing one.
    const QString code = p.value(QStringLiteral("customer"));
    if (code.trimmed().isEmpty()) {
        err() << "--customer ile cari kodunu verin.\n";
        return 2;
    }
    const Outputs outputs(p);
    if (outputs.none()) {
        err() << "--pdf, --xlsx ya da --csv ile bir çıktı dosyası verin.\n";
        return 2;
    }
    QDate from, to;
    if (!dates(p, from, to))
        return 2;
    // A missing end day means up to today; a missing --from stays invalid and is passed on as it
    // is.
    if (!to.isValid())
        to = QDate::currentDate();
    outputs.check();
    Database db(QStringLiteral("cli"));
    openSoundCompany(p, db);
    // CariEkstre::sablonuHazirla runs on the opened company before Report::make renders the
    // computed statement.
    CariEkstre::sablonuHazirla(db);
    const Report r
        = Report::make(db, CariEkstre::RaporAdi, CariEkstre::veriler(CariEkstre::hesapla(db, code, from, to)));
    outputs.write(r);
    return 0;
}

// "Genel Bakış" as a file: the vehicle table, an empty line, the customer
// table; the same figures as the window's for the same period.
int overview(const QCommandLineParser& p)
{
    const QString target = p.value(QStringLiteral("csv"));
    if (target.isEmpty()) {
        err() << "--csv ile yazılacak dosyayı verin.\n";
        return 2;
    }
    QDate from, to;
    if (!dates(p, from, to))
        return 2;
    if (!to.isValid())
        to = QDate::currentDate();
    // The target is checked before the company is opened and quick-checked, so a bad path costs no
    // database work.
    ReportExport::checkTarget(target);
    Database db(QStringLiteral("cli"));
    openSoundCompany(p, db);
    const GenelBakisSonucu s = GenelBakis::hesapla(db, from, to);
    // Both tables go into one byte array, with an extra CRLF between them, and are written with a
    // single call.
    const QByteArray bytes = "\xEF\xBB\xBF"
        + (ReportExport::csv(GenelBakis::araclarVerisi(s)) + QStringLiteral("\r\n")
            + ReportExport::csv(GenelBakis::carilerVerisi(s)))
              .toUtf8();
    const QString problem = PrivateFiles::writeWhole(target, bytes);
    // A non-empty problem text from writeWhole becomes exit code 1, with the native form of the
    // path in the message.
    if (!problem.isEmpty()) {
        err() << QDir::toNativeSeparators(target) << " yazılamadı: " << problem << "\n";
        return 1;
    }
    out() << "Genel bakış yazıldı: " << QDir::toNativeSeparators(target) << " (" << s.araclar.size() << " araç, "
          << s.cariler.size() << " cari)\n";
    return 0;
}

int verify(const QCommandLineParser& p)
{
    Database db(QStringLiteral("cli"));
    // verify opens with openCompany, not openSoundCompany, so the file is not quick-checked first.
    openCompany(p, db);
    const QList<History::Problem> problems = History::verify(db);
    for (const History::Problem& problem : problems)
        out() << problem.text << "\n";
    // No problems gives code 0; any problem gives 1 after each one is listed, so scripts can
    // react.
    if (problems.isEmpty()) {
        out() << "Denetim tamam: kayıtlar ve değişiklik geçmişi tutarlı.\n";
        return 0;
    }
    out() << problems.size() << " sorun bulundu.\n";
    return 1;
}

int history(const QCommandLineParser& p)
{
    const QString target = p.value(QStringLiteral("csv"));
    if (target.isEmpty()) {
        err() << "--csv ile geçmişin yazılacağı dosyayı verin.\n";
        return 2;
    }
    History::Filter f;
    if (!dates(p, f.from, f.to))
        return 2;
    f.table = p.value(QStringLiteral("table"));
    if (p.isSet(QStringLiteral("id"))) {
        bool ok = false;
        f.id = p.value(QStringLiteral("id")).toLongLong(&ok);
        // The id must parse and be above zero; --id 0 or a negative number is refused with code 2.
        if (!ok || f.id <= 0) {
            err() << "--id bir kayıt numarası olmalı.\n";
            return 2;
        }
    }
    ReportExport::checkTarget(target);
    Database db(QStringLiteral("cli"));
    openCompany(p, db);
    QVariantMap params;
    // History::where builds the WHERE clause from the filter and fills params with its bound
    // values; rows are ordered by Id.
    const ReportDataset rows = ReportDataset::fromQuery(db,
        QStringLiteral("SELECT Id,Zaman,Kullanici,Islem,Tablo,KayitId,BelgeAdi,BelgeId,Onceki,Sonraki FROM TBLGecmis")
            + History::where(f, params) + QStringLiteral(" ORDER BY Id"),
        params, { History::Tablo });
    ReportExport::writeCsv(rows, target);
    out() << rows.rowCount() << " geçmiş kaydı yazıldı: " << target << "\n";
    return 0;
}

int lock(const QCommandLineParser& p)
{
    const QString text = p.value(QStringLiteral("until"));
    const QDate until = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // An empty --until parses to an invalid date and is accepted as "no lock"; non-empty text that
    // does not parse is refused.
    if (!text.isEmpty() && !until.isValid()) {
        err() << "--until YYYY-AA-GG biçiminde bir tarih olmalı: " << text << "\n";
        return 2;
    }
    Database db(QStringLiteral("cli"));
    openCompany(p, db);
    // The invalid date of the empty case is stored as well, which is the removal reported below.
    FirmaAyarlari(db).setKilitliDonemSonu(until);
    if (until.isValid())
        out() << "Dönem kilitlendi: " << until.toString(QStringLiteral("dd.MM.yyyy")) << " tarihine kadar (dahil).\n";
    else
        out() << "Dönem kilidi kaldırıldı.\n";
    return 0;
}

int obligations(const QCommandLineParser& p)
{
    bool ok = true;
    // Without --days the default of Yukumlulukler is used and ok stays true; a non-number or a
    // negative value is refused, and zero is accepted.
    const int days
        = p.isSet(QStringLiteral("days")) ? p.value(QStringLiteral("days")).toInt(&ok) : Yukumlulukler::VarsayilanGun;
    if (!ok || days < 0) {
        err() << "--days sıfır ya da daha büyük bir sayı olmalı.\n";
        return 2;
    }
    Database db(QStringLiteral("cli"));
    openSoundCompany(p, db);
    const QDate today = QDate::currentDate();
    // The CSV goes to standard output and is flushed here, so finishOutput can detect a failed
    // write.
    out() << ReportExport::csv(Yukumlulukler::veriler(Yukumlulukler::liste(db, today, days), today)) << Qt::flush;
    return 0;
}

// Renders with the company's template from its "Dizayn" folder. A missing or
// broken template is an error here: a scheduled job must not print another
// layout than the one the firm keeps.
int report(const QCommandLineParser& p, const QStringList& args)
{
    // args.at(0) is "report", so the report name is the second positional argument.
    if (args.size() < 2) {
        err() << "Rapor adı eksik.\n";
        return 2;
    }
    // The window's name of the debt/receivable report is accepted too.
    const QString name = args.at(1).compare(QLatin1String("CariBARap"), Qt::CaseInsensitive) == 0
        ? QStringLiteral("BARap")
        : args.at(1);
    const ReportKind* kind = ReportCatalog::find(name);
    if (!kind) {
        err() << "\"" << args.at(1) << "\" adında bir rapor yok.\n";
        return 2;
    }
    const Outputs outputs(p);
    if (outputs.none()) {
        err() << "--pdf, --xlsx ya da --csv ile bir çıktı dosyası verin.\n";
        return 2;
    }
    bool ok = true;
    // Without --id the id is 0, which for KartEkstre means no card was given and for other reports
    // is passed on to the sample data.
    const qint64 id = p.isSet(QStringLiteral("id")) ? p.value(QStringLiteral("id")).toLongLong(&ok) : 0;
    if (!ok) {
        err() << "--id bir sayı olmalı.\n";
        return 2;
    }
    // The account report's filters, as the report window offers them.
    HesapRaporFiltresi filtre;
    bool filtered = false;
    // Giving any of the three HesapRap-only options marks the run as filtered, and every other
    // report refuses them.
    for (const char* name : { "customer", "kind", "type" })
        filtered = filtered || p.isSet(QString::fromLatin1(name));
    if (filtered && kind->name != QLatin1String("HesapRap")) {
        err() << "--customer, --kind ve --type yalnız HesapRap raporu içindir.\n";
        return 2;
    }
    // --from and --to are parsed here with Qt::ISODate and only when set; for AylikRap, dates()
    // parses them again below.
    for (const auto& [option, date] :
        { std::pair { QStringLiteral("from"), &filtre.bas }, std::pair { QStringLiteral("to"), &filtre.bit } }) {
        if (!p.isSet(option))
            continue;
        *date = QDate::fromString(p.value(option), Qt::ISODate);
        if (!date->isValid()) {
            err() << "--" << option << " YYYY-AA-GG biçiminde bir tarih olmalı: " << p.value(option) << "\n";
            return 2;
        }
    }
    filtre.plaka = p.value(QStringLiteral("plate"));
    filtre.cariKod = p.value(QStringLiteral("customer"));
    filtre.tipi = p.value(QStringLiteral("kind"));
    filtre.islemTuru = p.value(QStringLiteral("type"));

    outputs.check();
    // The company is opened and quick-checked only after every option has been validated and every
    // output target checked.
    Database db(QStringLiteral("cli"));
    openSoundCompany(p, db);
    // A customer code matching no TBLCari row ends with code 1 instead of producing an empty
    // report.
    if (!filtre.cariKod.isEmpty()
        && !db.scalar(QStringLiteral("SELECT COUNT(*) FROM TBLCari WHERE CariKod=:k"), { { "k", filtre.cariKod } })
                .toLongLong()) {
        err() << filtre.cariKod << " kodlu cari bulunamadı.\n";
        return 1;
    }
    // A statement is one period of one card, as the card window's "Ekstre"
    // gives it. A card that is not there would be an empty page that looks
    // like a card without movements.
    QDate donemVadesi;
    if (kind->name == QLatin1String("KartEkstre")) {
        // id 0 skips the lookup, so both a missing --id and a missing card arrive as an empty map;
        // the message then tells them apart.
        const QVariantMap kart = id != 0 ? db.fetch(QStringLiteral("TBLKartBilgisi"), id) : QVariantMap();
        if (kart.isEmpty()) {
            if (id != 0)
                err() << id << " numaralı kart bulunamadı.\n";
            else
                err() << "--id ile bir kart numarası verin.\n";
            return 1;
        }
        QDate ay = QDate::currentDate();
        if (p.isSet(QStringLiteral("period"))) {
            // --period names a month; appending "-01" turns YYYY-MM into the ISO date of that
            // month's first day.
            ay = QDate::fromString(p.value(QStringLiteral("period")) + QStringLiteral("-01"), Qt::ISODate);
            if (!ay.isValid()) {
                err() << "--period YYYY-AA biçiminde bir ay olmalı: " << p.value(QStringLiteral("period")) << "\n";
                return 2;
            }
        }
        // kesimTarihi combines the card's KARTHESAPGUNU with the chosen year and month; an invalid
        // result ends the command with code 1.
        donemVadesi
            = TaksitHesabi::kesimTarihi(kart.value(QStringLiteral("KARTHESAPGUNU")).toInt(), ay.year(), ay.month());
        if (!donemVadesi.isValid()) {
            err() << id << " numaralı kartın hesap kesim günü (H.K.Günü) geçersiz; ekstre dönemi bulunamıyor.\n";
            return 1;
        }
    } else if (p.isSet(QStringLiteral("period"))) {
        err() << "--period yalnız KartEkstre raporu içindir.\n";
        return 2;
    }
    // Every figure is read before any file is written: a query that fails
    // leaves no output behind.
    ReportDataset data;
    // Data source by report: AylikRap with any of --plate, --from or --to uses its own period
    // query; BARap uses the debtor and creditor flags and the title; HesapRap uses the filter;
    // KartEkstre, the only case that sets donemVadesi, uses the card period; everything else,
    // including AylikRap without those options, uses the sample data for the id.
    const bool monthly = kind->name == QLatin1String("AylikRap");
    const bool balances = kind->name == QLatin1String("BARap");
    if (monthly
        && (p.isSet(QStringLiteral("plate")) || p.isSet(QStringLiteral("from")) || p.isSet(QStringLiteral("to")))) {
        QDate from, to;
        if (!dates(p, from, to))
            return 2;
        data = RaporVerileri::aylikRapor(db, p.value(QStringLiteral("plate")), from, to);
    } else if (balances) {
        data = RaporVerileri::borcAlacak(
            db, p.isSet(QStringLiteral("borc")), p.isSet(QStringLiteral("alacak")), p.value(QStringLiteral("title")));
    } else if (kind->name == QLatin1String("HesapRap")) {
        data = RaporVerileri::hesapRaporu(db, filtre);
    } else if (donemVadesi.isValid()) {
        data = RaporVerileri::kartEkstresi(db, id, donemVadesi);
    } else {
        data = RaporVerileri::sample(db, kind->name, id);
    }
    const Report r = Report::make(db, kind->name, std::move(data));
    // A notice from the template is only a warning on stderr; the files are still written.
    if (!r.reportTemplate().notice().isEmpty())
        err() << "Uyarı: " << r.reportTemplate().notice() << "\n";
    outputs.write(r);
    return 0;
}

int runCommand(int argc, char** argv)
{
    // Laying out report pages needs fonts, hence a GUI application, but
    // without a display: only the report command gets one, offscreen.
    bool reportCommand = false;
    // Any argument equal to report or statement counts, wherever it stands, because the parser has
    // not run yet.
    for (int i = 1; i < argc; ++i)
        reportCommand = reportCommand || std::strcmp(argv[i], "report") == 0 || std::strcmp(argv[i], "statement") == 0;
    // A platform already set in the environment is kept; only an unset or empty QT_QPA_PLATFORM
    // becomes offscreen.
    if (reportCommand && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object lives until runCommand returns, so it outlasts every command run
    // below.
    std::unique_ptr<QCoreApplication> application(
        reportCommand ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("savu"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SAVU_VERSION));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Savu Nakliyat komut satırı aracı"));
    p.addHelpOption();
    p.addVersionOption();
    p.addPositionalArgument(QStringLiteral("komut"),
        QStringLiteral("init | demo | schema | report | backup | restore | copy | statement | obligations | import | "
                       "bank-import | overview | verify | history | lock"));
    p.addOption({ QStringLiteral("db"), QStringLiteral("Firma veri tabanı dosyası."), QStringLiteral("DOSYA") });
    p.addOption({ QStringLiteral("ledger-rows"), QStringLiteral("Örnek firmadaki hesap hareketi sayısı."),
        QStringLiteral("N"), QStringLiteral("10000") });
    // The defaults for customers and vehicles come from DemoOptions, so the help shows the values
    // the demo would use.
    p.addOption({ QStringLiteral("customers"), QStringLiteral("Örnek firmadaki cari sayısı."), QStringLiteral("N"),
        QString::number(DemoOptions().customers) });
    p.addOption({ QStringLiteral("vehicles"), QStringLiteral("Örnek firmadaki araç sayısı."), QStringLiteral("N"),
        QString::number(DemoOptions().vehicles) });
    p.addOption({ QStringLiteral("pg"), QStringLiteral("Sunucudaki firma (PostgreSQL bağlantı bilgisi)."),
        QStringLiteral("BAĞLANTI") });
    p.addOption(
        { QStringLiteral("to-pg"), QStringLiteral("Aktarımın hedefi: sunucudaki firma."), QStringLiteral("BAĞLANTI") });
    p.addOption({ QStringLiteral("pdf"), QStringLiteral("Raporun yazılacağı PDF dosyası."), QStringLiteral("ÇIKTI") });
    p.addOption({ QStringLiteral("xlsx"), QStringLiteral("Raporun satırlarının yazılacağı Excel dosyası."),
        QStringLiteral("ÇIKTI") });
    p.addOption({ QStringLiteral("csv"), QStringLiteral("Raporun satırlarının yazılacağı CSV dosyası."),
        QStringLiteral("ÇIKTI") });
    p.addOption({ QStringLiteral("out"), QStringLiteral("Yazılacak yedek dosyası."), QStringLiteral("YEDEK") });
    p.addOption(
        { QStringLiteral("id"), QStringLiteral("Yazdırılacak fişin ya da kartın numarası."), QStringLiteral("N") });
    p.addOption({ QStringLiteral("plate"), QStringLiteral("Aylık raporun aracı."), QStringLiteral("PLAKA") });
    // One option, three meanings: the backup to restore, the company file to
    // move to the server, or the first day of a report or a statement.
    p.addOption({ QStringLiteral("from"),
        QStringLiteral("restore: geri yüklenecek yedek dosyası; copy: aktarılacak gömülü firma dosyası; "
                       "report, statement: ilk gün (YYYY-AA-GG, boş: en baştan); import: aktarılacak tablo."),
        QStringLiteral("YEDEK|GÜN") });
    p.addOption(
        { QStringLiteral("to"), QStringLiteral("Raporun ya da ekstrenin son günü."), QStringLiteral("YYYY-AA-GG") });
    p.addOption({ QStringLiteral("period"), QStringLiteral("KartEkstre: ekstre dönemi (varsayılan: bu ay)."),
        QStringLiteral("YYYY-AA") });
    p.addOption({ QStringLiteral("table"), QStringLiteral("history: yalnız bu tablonun kayıtları (ör. TBLHesap)."),
        QStringLiteral("TABLO") });
    p.addOption({ QStringLiteral("until"), QStringLiteral("lock: kilitli dönemin son günü (boş: kilit yok)."),
        QStringLiteral("YYYY-AA-GG") });
    p.addOption({ QStringLiteral("days"), QStringLiteral("Yükümlülük listesinin kaç gün ileriye bakacağı."),
        QStringLiteral("N") });
    p.addOption(
        { QStringLiteral("title"), QStringLiteral("Borç/alacak raporunda ünvanın başı."), QStringLiteral("ÜNVAN") });
    p.addOption({ QStringLiteral("borc"), QStringLiteral("Borç/alacak raporunda borçlu cariler.") });
    p.addOption({ QStringLiteral("alacak"), QStringLiteral("Borç/alacak raporunda alacaklı cariler.") });
    p.addOption(
        { QStringLiteral("customer"), QStringLiteral("HesapRap, statement: carinin kodu."), QStringLiteral("KOD") });
    p.addOption({ QStringLiteral("kind"), QStringLiteral("HesapRap: işlem (Tipi) başı: Cari, Muh, Pers..."),
        QStringLiteral("TÜR") });
    p.addOption({ QStringLiteral("type"), QStringLiteral("HesapRap: işlem türü."), QStringLiteral("İŞLEMTÜRÜ") });
    p.addOption(
        { QStringLiteral("sheet"), QStringLiteral("import: okunacak sayfa (yoksa ilki)."), QStringLiteral("SAYFA") });
    p.addOption({ QStringLiteral("map"),
        QStringLiteral("import: sütun eşleşmesi, satır başına \"Alan = Sütun başlığı\"."), QStringLiteral("DOSYA") });
    p.addOption({ QStringLiteral("dry-run"), QStringLiteral("import: yalnız önizler, hiçbir şey yazmaz.") });
    p.addOption({ QStringLiteral("account"),
        QStringLiteral("bank-import: ekstrenin banka hesabı (yoksa dosyadaki IBAN)."), QStringLiteral("HESAP") });
    p.addOption({ QStringLiteral("apply"), QStringLiteral("bank-import: emin olunan satırları kaydeder.") });
    p.addOption({ QStringLiteral("update"), QStringLiteral("import: kodu tutan var olan kartları değiştirir.") });
    p.addOption({ QStringLiteral("date"), QStringLiteral("import opening-balances: tarihsiz devirlerin tarihi."),
        QStringLiteral("YYYY-AA-GG") });
    // process handles --help, --version and option errors itself and ends the program there, so
    // none of them reach finishOutput.
    p.process(app);

    const QStringList args = p.positionalArguments();
    if (args.isEmpty())
        return usage(p);
    const QString command = args.first();

    try {
        // schema needs neither --db nor --pg; the script's dialect depends only on whether --pg
        // was given.
        if (command == QLatin1String("schema")) {
            if (onServer(p)) {
                for (const QString& s : PostgresDialect().schemaScript())
                    out() << s << ";\n";
                return 0;
            }
            for (const QString& s : SqliteDialect().schemaScript())
                out() << s << ";\n";
            return 0;
        }
        // copy reads its own --from and --to-pg, so it runs before the --db requirement below.
        if (command == QLatin1String("copy"))
            return copy(p);
        const QString file = p.value(QStringLiteral("db"));
        // Every other command needs --db or --pg; without either, the usage text is shown and the
        // code is 2.
        if (file.isEmpty() && !onServer(p))
            return usage(p);

        if (command == QLatin1String("report"))
            return report(p, args);
        if (command == QLatin1String("backup")) {
            const QString target = p.value(QStringLiteral("out"));
            if (target.isEmpty()) {
                err() << "--out ile yedeğin yazılacağı dosyayı verin.\n";
                return 2;
            }
            if (onServer(p)) {
                Database db(QStringLiteral("cli"));
                openCompany(p, db);
                CompanyBackup::backupServer(db.dialect(), db.connection(), target);
            } else {
                // A file company is backed up straight from its path, without opening a Database
                // here.
                CompanyBackup::backup(file, target);
            }
            out() << "Yedekleme Tamamlandı: " << target << "\n";
            return 0;
        }
        if (command == QLatin1String("restore")) {
            const QString from = p.value(QStringLiteral("from"));
            if (from.isEmpty()) {
                err() << "--from ile geri yüklenecek yedeği verin.\n";
                return 2;
            }
            if (onServer(p)) {
                Database db(QStringLiteral("cli"));
                openCompany(p, db);
                // On a server the restore runs through the open connection, and no copy of the
                // previous data is reported.
                CompanyBackup::restoreServer(db.dialect(), db.connection(), from);
                out() << "Yedek geri yüklendi: " << companyText(p) << "\n";
                return 0;
            }
            const CompanyBackup::Restored r = CompanyBackup::restore(file, from);
            out() << "Yedek geri yüklendi: " << file << "\n";
            // The path of the copy of the previous data is printed only when restore made one.
            if (!r.keptCopy.isEmpty())
                out() << "Önceki veriler: " << r.keptCopy << "\n";
            return 0;
        }
        if (command == QLatin1String("statement"))
            return statement(p);
        if (command == QLatin1String("obligations"))
            return obligations(p);
        // bank-import and import receive openCompany as a callback, so they open the company only
        // after their own checks pass, and without the quick check.
        if (command == QLatin1String("bank-import"))
            return bankImportCommand(
                p, [&](Database& db) { openCompany(p, db); }, out(), err());
        if (command == QLatin1String("import"))
            return importCommand(
                p, args, [&](Database& db) { openCompany(p, db); }, out(), err());
        if (command == QLatin1String("overview"))
            return overview(p);
        if (command == QLatin1String("verify"))
            return verify(p);
        if (command == QLatin1String("history"))
            return history(p);
        if (command == QLatin1String("lock"))
            return lock(p);
        if (command == QLatin1String("init")) {
            // init creates the company for a server or a file, as --pg decides, and names it
            // through companyText.
            if (onServer(p))
                StartingCompany::create(ConnectionSettings::fromConnInfo(p.value(QStringLiteral("pg"))));
            else
                StartingCompany::createFile(p.value(QStringLiteral("db")));
            out() << "Firma veri tabanı oluşturuldu: " << companyText(p) << "\n";
            return 0;
        }
        if (command == QLatin1String("demo")) {
            bool ok = false;
            DemoOptions options;
            // --ledger-rows always has a value, 10000 by default, so ok fails only on a
            // non-number; zero rows are allowed.
            options.ledgerRows = p.value(QStringLiteral("ledger-rows")).toLongLong(&ok);
            if (!ok || options.ledgerRows < 0) {
                err() << "--ledger-rows bir sayı olmalı.\n";
                return 2;
            }
            // At least one customer and one vehicle: the generated rows are
            // spread over them.
            options.customers = p.value(QStringLiteral("customers")).toInt(&ok);
            if (!ok || options.customers < 1) {
                err() << "--customers 1 ya da daha büyük bir sayı olmalı.\n";
                return 2;
            }
            options.vehicles = p.value(QStringLiteral("vehicles")).toInt(&ok);
            if (!ok || options.vehicles < 1) {
                err() << "--vehicles 1 ya da daha büyük bir sayı olmalı.\n";
                return 2;
            }
            QElapsedTimer timer;
            timer.start();
            // Progress rewrites one stderr line; the newline after filling ends it.
            const auto progress = [](qint64 n) { err() << "\r" << n << " hareket yazıldı" << Qt::flush; };
            if (onServer(p)) {
                // On a server the company is created first and filled afterwards, unlike the file
                // case below.
                createCompany(p);
                Database db(QStringLiteral("cli"));
                openCompany(p, db);
                DemoCompany::fill(db, options, progress);
            } else {
                // Filled before it takes its name: a demo stopped half-way
                // leaves no company behind.
                Database::createFile(
                    p.value(QStringLiteral("db")), {}, [&](Database& db) { DemoCompany::fill(db, options, progress); });
            }
            err() << "\n";
            // Elapsed milliseconds are divided by 1000, so 2345 ms is printed as 2.345 sn.
            out() << "Örnek firma oluşturuldu: " << companyText(p) << " (" << options.ledgerRows << " hareket, "
                  << options.customers << " cari, " << options.vehicles << " araç, " << timer.elapsed() / 1000.0
                  << " sn)\n";
            return 0;
        }
        // An unknown command shows the usage text with code 2.
        return usage(p);
    } catch (const AppError& e) {
        // The sentence for whoever runs the tool; the engine's words and the
        // statement go to the log.
        err() << e.message() << "\n";
        // Only errors that carry detail are written to the log, and the log's path is printed so
        // the user can find it.
        if (!e.detail().isEmpty()) {
            ErrorLog::write(e);
            err() << "Ayrıntılar: " << QDir::toNativeSeparators(ErrorLog::path()) << "\n";
        }
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // finishOutput runs on every code runCommand returns, including usage and error paths, so lost
    // output never leaves code 0.
    return finishOutput(runCommand(argc, argv));
}
