/*
 * Runs the bank-import command. It checks --from and the --dry-run/--apply pair, opens the company
 * through the caller's callback, reads the statement and builds the service's preview for the
 * given --account. Each proposal is printed as one line. Without --apply, the number of confirmed
 * lines is reported and nothing is saved; with it, the preview is passed to kaydet and its summary
 * printed.
 */
#include "app/BankImportCommand.h"

#include "accounts/BankaHareketService.h"
#include "db/Database.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace savu {

int bankImportCommand(
    const QCommandLineParser& p, const std::function<void(Database&)>& open, QTextStream& out, QTextStream& err)
{
    const QString file = p.value(QStringLiteral("from"));
    if (file.isEmpty()) {
        err << "--from ile banka ekstresini (camt.053 .xml, .csv, .xlsx) verin.\n";
        return 2;
    }
    // Giving neither option counts as a dry run, as does --dry-run alone; only --apply writes
    // anything.
    const bool apply = p.isSet(QStringLiteral("apply"));
    if (apply && p.isSet(QStringLiteral("dry-run"))) {
        err << "--dry-run ile --apply birlikte verilemez.\n";
        return 2;
    }
    Database db(QStringLiteral("cli"));
    // The command-line checks come first, so a wrong command line returns 2 without opening the
    // company.
    open(db);
    BankaHareketService service(db);
    const BankaEkstresi ekstre = service.oku(file);
    const BankaOnizlemesi onizleme = service.onizle(ekstre, p.value(QStringLiteral("account")));
    out << "Hesap: " << onizleme.hesap << "\n";
    for (const BankaOnerisi& o : onizleme.oneriler) {
        out << o.satir.satirNo << ". satır | " << o.satir.tarih.toString(QStringLiteral("dd.MM.yyyy")) << " | "
            << (o.satir.gelen ? "+" : "-") << o.satir.tutar.toString(2) << " | "
            << (o.cariKod.isEmpty() ? QStringLiteral("—") : o.cariKod + QLatin1Char(' ') + o.cariUnv) << " | "
            << BankaHareketService::nedenAdi(o.neden) << " %" << o.guven << " | " << o.gerekce
            << (o.onayli ? "" : " | sonraya kalır") << "\n";
    }
    // Lines already imported earlier are only counted here, not listed.
    if (onizleme.oncedenAktarilan > 0)
        out << onizleme.oncedenAktarilan << " satır daha önce aktarılmış, atlandı.\n";
    if (!apply) {
        // Only proposals marked onayli are counted, the same lines kaydet would post; the others
        // are printed with "sonraya kalır".
        int onayli = 0;
        for (const BankaOnerisi& o : onizleme.oneriler)
            onayli += o.onayli ? 1 : 0;
        out << onayli << " satır kaydedilecek. Deneme: hiçbir kayıt yapılmadı (kaydetmek için --apply).\n";
        return 0;
    }
    const BankaAktarimSonucu sonuc = service.kaydet(onizleme);
    out << sonuc.ozet() << "\n";
    return 0;
}

} // namespace savu
