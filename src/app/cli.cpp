// savu-cli: company maintenance without a display, for scripts, scheduled
// jobs and the benchmarks.
#include "db/Database.h"
#include "db/DemoCompany.h"
#include "db/ErrorLog.h"
#include "reports/RaporVerileri.h"
#include "reports/Report.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportExport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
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
          << "                                          HesapRap, AylikRap, BARap, PerList, KartEkstre;\n"
          << "                                          --id: fiş ya da kart numarası)\n";
    return 2;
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
    const ReportKind* kind = ReportCatalog::find(args.at(1));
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
    // Every target is tried before the company is read: a folder that cannot
    // be written fails now, not after the whole report was laid out.
    for (const QString& target : { pdf, xlsx, csv })
        if (!target.isEmpty())
            ReportExport::checkTarget(target);
    Database db(QStringLiteral("cli"));
    db.openFile(p.value(QStringLiteral("db")));
    // A statement of a card that is not there would be an empty page that
    // looks like a card without movements.
    if (kind->name == QLatin1String("KartEkstre") && id != 0
        && db.fetch(QStringLiteral("TBLKartBilgisi"), id).isEmpty()) {
        err() << id << " numaralı kart bulunamadı.\n";
        return 1;
    }
    // The whole dataset is read before anything is written: a read that an
    // engine error cuts short throws here, and no output file appears.
    const Report r = Report::make(db, kind->name, RaporVerileri::sample(db, kind->name, id));
    if (!r.reportTemplate().notice().isEmpty())
        err() << "Uyarı: " << r.reportTemplate().notice() << "\n";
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
        reportCommand = reportCommand || std::strcmp(argv[i], "report") == 0;
    if (reportCommand && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application(
        reportCommand ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("savu"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Savu Nakliyat komut satırı aracı"));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("komut"), QStringLiteral("init | demo | schema | report"));
    p.addOption({QStringLiteral("db"), QStringLiteral("Firma veri tabanı dosyası."), QStringLiteral("DOSYA")});
    p.addOption({QStringLiteral("ledger-rows"), QStringLiteral("Örnek firmadaki hesap hareketi sayısı."),
                 QStringLiteral("N"), QStringLiteral("10000")});
    p.addOption({ QStringLiteral("pdf"), QStringLiteral("Raporun yazılacağı PDF dosyası."), QStringLiteral("ÇIKTI") });
    p.addOption({ QStringLiteral("xlsx"), QStringLiteral("Raporun satırlarının yazılacağı Excel dosyası."),
        QStringLiteral("ÇIKTI") });
    p.addOption({ QStringLiteral("csv"), QStringLiteral("Raporun satırlarının yazılacağı CSV dosyası."),
        QStringLiteral("ÇIKTI") });
    p.addOption(
        { QStringLiteral("id"), QStringLiteral("Yazdırılacak fişin ya da kartın numarası."), QStringLiteral("N") });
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
            // Filled before it takes its name: a demo stopped half-way leaves
            // no company behind.
            Database::createFile(file, {}, [&](Database& db) {
                DemoCompany::fill(db, options,
                                  [](qint64 n) { err() << "\r" << n << " hareket yazıldı" << Qt::flush; });
            });
            err() << "\n";
            out() << "Örnek firma oluşturuldu: " << file << " (" << options.ledgerRows << " hareket, "
                  << timer.elapsed() / 1000.0 << " sn)\n";
            return 0;
        }
        return usage(p);
    } catch (const AppError& e) {
        // The sentence for whoever runs the tool; the engine's words and the
        // statement go to the log.
        err() << e.message() << "\n";
        if (!e.detail().isEmpty()) {
            ErrorLog::write(e);
            err() << "Ayrıntılar: " << QDir::toNativeSeparators(ErrorLog::path()) << "\n";
        }
        return 1;
    }
}
