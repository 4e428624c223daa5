// savu-cli: company maintenance without a display, for scripts, scheduled
// jobs and the benchmarks.
#include "db/Database.h"
#include "db/DemoCompany.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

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
          << "  schema                                  oluşturma betiğini yazar\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("savu"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Savu Nakliyat komut satırı aracı"));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("komut"), QStringLiteral("init | demo | schema"));
    p.addOption({QStringLiteral("db"), QStringLiteral("Firma veri tabanı dosyası."), QStringLiteral("DOSYA")});
    p.addOption({QStringLiteral("ledger-rows"), QStringLiteral("Örnek firmadaki hesap hareketi sayısı."),
                 QStringLiteral("N"), QStringLiteral("10000")});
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
