// savu-cli: company maintenance without a display, for scripts, scheduled
// jobs and the benchmarks.
#include "app/Version.h"
#include "db/Database.h"
#include "db/DemoCompany.h"
#include "reports/CariEkstre.h"
#include "reports/RaporVerileri.h"
#include "reports/Report.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportExport.h"
#include "reports/Yukumlulukler.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextStream>
#include <cstring>
#include <memory>

using namespace savu;

namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

int usage(const QCommandLineParser& p)
{
    err() << p.helpText() << "\nKomutlar:\n"
          << "  init   --db DOSYA                      yeni firma veri tabanı oluşturur\n"
          << "  demo   --db DOSYA [--ledger-rows N]     örnek firma oluşturur ve doldurur\n"
          << "  schema                                  oluşturma betiğini yazar\n"
          << "  report RAPOR --db DOSYA [--pdf ÇIKTI] [--xlsx ÇIKTI] [--csv ÇIKTI] [--id N]\n"
          << "                                          raporu ekransız yazar (RAPOR: GunlukFis, GunlukRap,\n"
          << "                                          HesapRap, AylikRap, BARap (CariBARap), PerList,\n"
          << "                                          KartEkstre; --id: fiş ya da kart numarası)\n"
          << "  report AylikRap --plate PLAKA [--from YYYY-AA-GG] --to YYYY-AA-GG ...\n"
          << "                                          aracın dönem geliri ve giderleri (--from yoksa\n"
          << "                                          bitiş gününe kadar her şey)\n"
          << "  report CariBARap [--title ÜNVAN] [--borc] [--alacak] ...\n"
          << "                                          bakiyesi sıfır olmayan cariler (ikisi de yoksa\n"
          << "                                          borçlu ve alacaklılar)\n"
          << "  statement --customer KOD (--pdf|--csv|--xlsx) ÇIKTI [--from YYYY-AA-GG] [--to YYYY-AA-GG]\n"
          << "                                          carinin ekstresi: devir, yürüyen bakiye, yaşlandırma\n"
          << "                                          (--to yoksa bugün, --from yoksa en baştan)\n"
          << "  obligations [--days N]                  N gün içinde (varsayılan 60) vadesi gelen ve geçmiş\n"
          << "                                          muayene, sigorta ve kart taksitleri; CSV standart çıkışa\n";
    return 2;
}

// --from and --to as given; false (the message written) when one is not a date.
bool dates(const QCommandLineParser& p, QDate& from, QDate& to)
{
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

int statement(const QCommandLineParser& p)
{
    const QString code = p.value(QStringLiteral("customer"));
    if (code.trimmed().isEmpty()) {
        err() << "--customer ile cari kodunu verin.\n";
        return 2;
    }
    const QString pdf = p.value(QStringLiteral("pdf"));
    const QString xlsx = p.value(QStringLiteral("xlsx"));
    const QString csv = p.value(QStringLiteral("csv"));
    if (pdf.isEmpty() && xlsx.isEmpty() && csv.isEmpty()) {
        err() << "--pdf, --xlsx ya da --csv ile bir çıktı dosyası verin.\n";
        return 2;
    }
    QDate from, to;
    if (!dates(p, from, to))
        return 2;
    if (!to.isValid())
        to = QDate::currentDate();
    Database db(QStringLiteral("cli"));
    db.openFile(p.value(QStringLiteral("db")));
    CariEkstre::sablonuHazirla(db);
    const Report r
        = Report::make(db, CariEkstre::RaporAdi, CariEkstre::veriler(CariEkstre::hesapla(db, code, from, to)));
    if (!pdf.isEmpty()) {
        r.writePdf(pdf);
        out() << "PDF yazıldı: " << pdf << "\n";
    }
    if (!xlsx.isEmpty()) {
        r.writeXlsx(xlsx);
        out() << "Excel dosyası yazıldı: " << xlsx << "\n";
    }
    if (!csv.isEmpty()) {
        r.writeCsv(csv);
        out() << "CSV yazıldı: " << csv << "\n";
    }
    return 0;
}

int obligations(const QCommandLineParser& p)
{
    bool ok = true;
    const int days
        = p.isSet(QStringLiteral("days")) ? p.value(QStringLiteral("days")).toInt(&ok) : Yukumlulukler::VarsayilanGun;
    if (!ok || days < 0) {
        err() << "--days sıfır ya da daha büyük bir sayı olmalı.\n";
        return 2;
    }
    Database db(QStringLiteral("cli"));
    db.openFile(p.value(QStringLiteral("db")));
    const QDate today = QDate::currentDate();
    out() << ReportExport::csv(Yukumlulukler::veriler(Yukumlulukler::liste(db, today, days), today)) << Qt::flush;
    return 0;
}

// Renders with the company's template from its "Dizayn" folder. A missing or
// broken template is an error here: a scheduled job must not print another
// layout than the one the firm keeps.
int report(const QCommandLineParser& p, const QStringList& args)
{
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
    const QString pdf = p.value(QStringLiteral("pdf"));
    const QString xlsx = p.value(QStringLiteral("xlsx"));
    const QString csv = p.value(QStringLiteral("csv"));
    if (pdf.isEmpty() && xlsx.isEmpty() && csv.isEmpty()) {
        err() << "--pdf, --xlsx ya da --csv ile bir çıktı dosyası verin.\n";
        return 2;
    }
    bool ok = true;
    const qint64 id = p.isSet(QStringLiteral("id")) ? p.value(QStringLiteral("id")).toLongLong(&ok) : 0;
    if (!ok) {
        err() << "--id bir sayı olmalı.\n";
        return 2;
    }
    Database db(QStringLiteral("cli"));
    db.openFile(p.value(QStringLiteral("db")));
    // A statement of a card that is not there would be an empty page that
    // looks like a card without movements.
    if (kind->name == QLatin1String("KartEkstre") && id != 0
        && db.fetch(QStringLiteral("TBLKartBilgisi"), id).isEmpty()) {
        err() << id << " numaralı kart bulunamadı.\n";
        return 1;
    }
    // Every figure is read before any file is written: a query that fails
    // leaves no output behind.
    ReportDataset data;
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
    } else {
        data = RaporVerileri::sample(db, kind->name, id);
    }
    const Report r = Report::make(db, kind->name, std::move(data));
    if (!pdf.isEmpty()) {
        r.writePdf(pdf);
        out() << "PDF yazıldı: " << pdf << "\n";
    }
    if (!xlsx.isEmpty()) {
        r.writeXlsx(xlsx);
        out() << "Excel dosyası yazıldı: " << xlsx << "\n";
    }
    if (!csv.isEmpty()) {
        r.writeCsv(csv);
        out() << "CSV yazıldı: " << csv << "\n";
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Laying out report pages needs fonts, hence a GUI application, but
    // without a display: only the report command gets one, offscreen.
    bool reportCommand = false;
    for (int i = 1; i < argc; ++i)
        reportCommand = reportCommand || std::strcmp(argv[i], "report") == 0 || std::strcmp(argv[i], "statement") == 0;
    if (reportCommand && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application(
        reportCommand ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("savu"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SAVU_VERSION));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Savu Nakliyat komut satırı aracı"));
    p.addHelpOption();
    p.addVersionOption();
    p.addPositionalArgument(
        QStringLiteral("komut"), QStringLiteral("init | demo | schema | report | statement | obligations"));
    p.addOption({ QStringLiteral("db"), QStringLiteral("Firma veri tabanı dosyası."), QStringLiteral("DOSYA") });
    p.addOption({ QStringLiteral("ledger-rows"), QStringLiteral("Örnek firmadaki hesap hareketi sayısı."),
        QStringLiteral("N"), QStringLiteral("10000") });
    p.addOption({ QStringLiteral("pdf"), QStringLiteral("Raporun yazılacağı PDF dosyası."), QStringLiteral("ÇIKTI") });
    p.addOption({ QStringLiteral("xlsx"), QStringLiteral("Raporun satırlarının yazılacağı Excel dosyası."),
        QStringLiteral("ÇIKTI") });
    p.addOption({ QStringLiteral("csv"), QStringLiteral("Raporun satırlarının yazılacağı CSV dosyası."),
        QStringLiteral("ÇIKTI") });
    p.addOption(
        { QStringLiteral("id"), QStringLiteral("Yazdırılacak fişin ya da kartın numarası."), QStringLiteral("N") });
    p.addOption({ QStringLiteral("plate"), QStringLiteral("Aylık raporun aracı."), QStringLiteral("PLAKA") });
    p.addOption({ QStringLiteral("from"), QStringLiteral("Aylık raporun ya da ekstrenin ilk günü (boş: en baştan)."),
        QStringLiteral("YYYY-AA-GG") });
    p.addOption({ QStringLiteral("to"), QStringLiteral("Aylık raporun ya da ekstrenin son günü."),
        QStringLiteral("YYYY-AA-GG") });
    p.addOption(
        { QStringLiteral("customer"), QStringLiteral("Ekstresi yazılacak carinin kodu."), QStringLiteral("KOD") });
    p.addOption({ QStringLiteral("days"), QStringLiteral("Yükümlülük listesinin kaç gün ileriye bakacağı."),
        QStringLiteral("N") });
    p.addOption(
        { QStringLiteral("title"), QStringLiteral("Borç/alacak raporunda ünvanın başı."), QStringLiteral("ÜNVAN") });
    p.addOption({ QStringLiteral("borc"), QStringLiteral("Borç/alacak raporunda borçlu cariler.") });
    p.addOption({ QStringLiteral("alacak"), QStringLiteral("Borç/alacak raporunda alacaklı cariler.") });
    p.process(app);

    const QStringList args = p.positionalArguments();
    if (args.isEmpty())
        return usage(p);
    const QString command = args.first();

    try {
        if (command == QLatin1String("schema")) {
            for (const QString& s : SqliteDialect().schemaScript())
                out() << s << ";\n";
            return 0;
        }
        const QString file = p.value(QStringLiteral("db"));
        if (file.isEmpty())
            return usage(p);

        if (command == QLatin1String("report"))
            return report(p, args);
        if (command == QLatin1String("statement"))
            return statement(p);
        if (command == QLatin1String("obligations"))
            return obligations(p);
        if (command == QLatin1String("init")) {
            Database::createFile(file);
            out() << "Firma veri tabanı oluşturuldu: " << file << "\n";
            return 0;
        }
        if (command == QLatin1String("demo")) {
            bool ok = false;
            DemoOptions options;
            options.ledgerRows = p.value(QStringLiteral("ledger-rows")).toLongLong(&ok);
            if (!ok || options.ledgerRows < 0) {
                err() << "--ledger-rows bir sayı olmalı.\n";
                return 2;
            }
            QElapsedTimer timer;
            timer.start();
            Database::createFile(file);
            Database db(QStringLiteral("cli"));
            db.openFile(file);
            DemoCompany::fill(db, options, [](qint64 n) { err() << "\r" << n << " hareket yazıldı" << Qt::flush; });
            err() << "\n";
            out() << "Örnek firma oluşturuldu: " << file << " (" << options.ledgerRows << " hareket, "
                  << timer.elapsed() / 1000.0 << " sn)\n";
            return 0;
        }
        return usage(p);
    } catch (const AppError& e) {
        err() << e.fullText() << "\n";
        return 1;
    }
}
