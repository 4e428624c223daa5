/*
 * Runs the import command in three stages. First come the command-line checks: the kind, --from,
 * an optional --map file and --date. Then every sheet row is previewed against the company. Only
 * if the preview allows it does the import run. The sheet is read and turned into a table before
 * the company is opened. The column match starts from the service's own guess and may be
 * overridden by the map text, and one progress callback serves both preview and import.
 */
#include "app/ImportCommand.h"

#include "accounts/AktarimService.h"
#include "db/Database.h"

#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

namespace savu {

int importCommand(const QCommandLineParser& p, const QStringList& args, const std::function<void(Database&)>& open,
    QTextStream& out, QTextStream& err)
{
    // The names of all kinds are collected only for the error message below.
    QStringList kinds;
    for (AktarimTuru t : AktarimService::turler())
        kinds << AktarimService::komutAdi(t);
    // args.value(1) does not fail when the kind is missing; if no kind is recognised, the message
    // uses the argument count to tell a missing kind from an unknown one.
    const std::optional<AktarimTuru> tur = AktarimService::komuttanTur(args.value(1));
    if (!tur) {
        err << (args.size() < 2 ? QStringLiteral("Ne aktarılacağı eksik")
                                : QStringLiteral("\"%1\" aktarılamaz").arg(args.at(1)))
            << ": " << kinds.join(QStringLiteral(", ")) << " yazın.\n";
        return 2;
    }
    const QString file = p.value(QStringLiteral("from"));
    if (file.isEmpty()) {
        err << "--from ile aktarılacak dosyayı (.xlsx, .ods, .csv) verin.\n";
        return 2;
    }
    QString mapText;
    // The map file is read during the checks, so an unreadable file is a command-line error with
    // code 2, before the sheet or the company is touched.
    if (p.isSet(QStringLiteral("map"))) {
        QFile map(p.value(QStringLiteral("map")));
        if (!map.open(QIODevice::ReadOnly)) {
            err << "Eşleşme dosyası okunamadı: " << map.fileName() << " (" << map.errorString() << ")\n";
            return 2;
        }
        mapText = QString::fromUtf8(map.readAll());
    }
    AktarimSecenekleri options;
    options.guncelle = p.isSet(QStringLiteral("update"));
    if (p.isSet(QStringLiteral("date"))) {
        // Only the ISO YYYY-MM-DD form parses; any other text gives an invalid date and exit code
        // 2.
        options.devirTarihi = QDate::fromString(p.value(QStringLiteral("date")), Qt::ISODate);
        if (!options.devirTarihi.isValid()) {
            err << "--date YYYY-AA-GG biçiminde bir tarih olmalı: " << p.value(QStringLiteral("date")) << "\n";
            return 2;
        }
    }
    const bool dryRun = p.isSet(QStringLiteral("dry-run"));

    const SheetData sheet = SpreadsheetReader::read(file, p.value(QStringLiteral("sheet")));
    const AktarimTablosu table = AktarimService::tablo(sheet, *tur);
    Database db(QStringLiteral("cli"));
    open(db);
    AktarimService service(db);
    AktarimEslesmesi match = service.eslesme(*tur, table.basliklar);
    // Without map text the service's match is kept. With it, the text is applied over that match,
    // and an AppError raised while reading it ends the command with code 2.
    if (!mapText.isEmpty()) {
        try {
            match = AktarimService::eslesmeMetni(*tur, table.basliklar, mapText, match);
        } catch (const AppError& e) {
            err << e.message() << "\n";
            return 2;
        }
    }
    if (!sheet.sheet.isEmpty())
        out << "Sayfa: " << sheet.sheet << ", başlık satırı: " << table.baslikSatiri << "\n";
    // The match in use is printed before the preview, so a wrong column assignment shows up next
    // to its results.
    for (const QString& line : AktarimService::eslesmeSatirlari(*tur, table.basliklar, match))
        out << "  " << line << "\n";

    const int rows = int(table.satirlar.size());
    // Progress is shown only for tables of 2000 rows or more, on one stderr line rewritten with a
    // carriage return; the newline after each stage closes that line.
    const auto progress = [&](int done, int total) {
        if (rows >= 2000)
            err << "\r" << done << "/" << total << Qt::flush;
    };
    const AktarimOnizlemesi preview = service.onizle(*tur, table, match, options.devirTarihi, progress);
    if (rows >= 2000)
        err << "\n";
    for (const OnizlemeSatiri& s : preview.satirlar) {
        // New and unchanged rows are not listed. Every other result, such as a refusal or an
        // update, gets one line with whichever of key, name and description are non-empty.
        if (s.sonuc == SatirSonucu::Yeni || s.sonuc == SatirSonucu::Degismez)
            continue;
        out << s.satirNo << ". satır: " << AktarimService::sonucAdi(s.sonuc);
        for (const QString& part : { s.anahtar, s.ad, s.aciklama })
            if (!part.isEmpty())
                out << " | " << part;
        out << "\n";
    }
    out << preview.ozet() << "\n";
    const int refused = preview.sayi(SatirSonucu::Red);
    const int updates = preview.sayi(SatirSonucu::Guncelleme);
    // A single refused row stops the whole command, dry run or not, before anything is written.
    if (refused > 0) {
        err << refused << " satır reddedildi; hiçbir kayıt yapılmadı.\n";
        return 1;
    }
    // Updating existing cards needs --update. In a dry run the "nothing was written" sentence is
    // left out, since a dry run never writes.
    if (updates > 0 && !options.guncelle) {
        err << updates << " satır var olan kartları değiştiriyor; değiştirmek için --update verin. "
            << (dryRun ? "" : "Hiçbir kayıt yapılmadı.") << "\n";
        return 1;
    }
    // A dry run reaches this point only when the real import would pass both checks above, so exit
    // code 0 means the import would succeed.
    if (dryRun) {
        out << "Deneme: hiçbir kayıt yapılmadı.\n";
        return 0;
    }
    // The import uses the same table, match and options the preview checked.
    const AktarimSonucu done = service.aktar(*tur, table, match, options, progress);
    if (rows >= 2000)
        err << "\n";
    out << "Aktarıldı: " << done.eklenen << " yeni, " << done.guncellenen << " güncellenen kayıt.\n";
    return 0;
}

} // namespace savu
