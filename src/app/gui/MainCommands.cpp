/*
 * Holds the static tables that tie the main window's menu items, design items and toolbar buttons
 * to windows, templates and other menu items, plus the step factories for them and the report
 * designer that the report engine sets. A toolbar button resolves in two steps: commandOfButton
 * gives a menu item's name, and find turns that name into its row of all(). The steps built by
 * slot and dateToday look up their slot or date box only when they run on a window.
 */
#include "app/gui/MainCommands.h"

#include "ui/DateBox.h"

#include <QDate>
#include <QHash>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QWidget>

namespace savu {

namespace {

    Q_LOGGING_CATEGORY(lcCommands, "savu.commands", QtWarningMsg)

    MainCommands::Designer& designer()
    {
        // Function-local static, so it is built on first use. It stays an empty function until
        // setReportDesigner stores one.
        static MainCommands::Designer d;
        return d;
    }

} // namespace

const QList<MainCommand>& MainCommands::all()
{
    using M = MainCommand;
    // Built once, on the first call. Fields run action, window, mode, before, after, waitCursor.
    // One window can serve several items: "HesapRaporu2" calls a slot on the "HesapIslem1" window
    // that "Hesaplemleri1" shows.
    static const QList<MainCommand> table = {
        // İşlemler
        { "Hesaplemleri1", "HesapIslem1", M::Show, slot("listAll"), {}, true },
        { "GnlkFi1", "GuFisler1", M::Show, {}, {}, false },
        { "BelgeNo1", "FaturaNo1", M::ShowModal, slot("listAll"), {}, true },
        { "BankaHareketleri1", "BankaAktarim1", M::Show, {}, {}, false },
        { "DegisiklikGecmisi1", "Gecmis1", M::Show, {}, slot("butunFirma"), false },
        // Raporlar
        { "CariBARaporu1", "CariBARap1", M::Show, {}, {}, false },
        { "HesapRaporu2", "HesapIslem1", M::Call, slot("RzToolButton4Click"), {}, false },
        { "AylkRapor1", "AylikRap1", M::Show, dateToday("cxDateEdit2"), {}, false },
        { "GenelBak1", "GenelBakis1", M::Show, {}, {}, false },
        // Kartlar
        { "CariKart1", "CariKart", M::Show, slot("requery"), {}, false },
        { "AraKart1", "AracKart1", M::Show, {}, {}, false },
        { "PersonelKartMenu1", "PersonelKart1", M::Show, {}, {}, false },
        { "KrediKartBilgileri1", "KrediKartForm1", M::Show, slot("listAll"), {}, false },
        { "StokKartMenu1", "StokKart1", M::Show, {}, slot("requery"), false },
        // Tanımlar
        { "CarilemTanmlar1", "CariIslemTan1", M::ShowModal, {}, {}, false },
        { "DisaridanAktar1", "Aktarim1", M::Show, {}, {}, false },
    };
    return table;
}

const MainCommand* MainCommands::find(const QString& action)
{
    // Linear search that returns the first match. The pointer points into the static table, so it
    // stays valid for the whole run; an unknown action gives null.
    for (const MainCommand& c : all())
        if (c.action == action)
            return &c;
    return nullptr;
}

const QList<DesignCommand>& MainCommands::designs()
{
    static const QList<DesignCommand> table = {
        { "GnlkFi2", "GunlukFis" },
        { "GnlkRapor2", "GunlukRap" },
        { "HesapRaporu1", "HesapRap" },
        { "AylkFi2", {} },
        { "AylkRapor2", "AylikRap" },
        { "CariList1", {} },
        { "BorRaporu1", "BARap" },
        { "PersonelKartListele1", "PerList" },
    };
    return table;
}

QString MainCommands::commandOfButton(const QString& button)
{
    // A button that is not listed gives an empty QString.
    static const QHash<QString, QString> map = {
        { "RzToolButton1", "Hesaplemleri1" },
        { "RzToolButton2", "GnlkFi1" },
        { "RzToolButton3", "CariKart1" },
        { "RzToolButton8", "KrediKartBilgileri1" },
        { "RzToolButton4", "AraKart1" },
        { "RzToolButton5", "PersonelKartMenu1" },
        { "RzToolButton6", "AylkRapor1" },
        { "RzToolButton11", "GenelBak1" },
        { "RzToolButton10", "BelgeNo1" },
    };
    return map.value(button);
}

std::function<void(QWidget*)> MainCommands::slot(const char* name)
{
    // The pointer is captured as it is, so the name must outlive the step; the string literals
    // used in all() do.
    return [name](QWidget* w) {
        const QByteArray signature = QByteArray(name) + "()";
        const int index = w->metaObject()->indexOfMethod(signature.constData());
        if (index < 0) {
            qCWarning(lcCommands) << w->objectName() << "has no slot" << signature;
            return;
        }
        // The direct connection runs the slot at once, so it has finished before the caller
        // continues.
        w->metaObject()->method(index).invoke(w, Qt::DirectConnection);
    };
}

std::function<void(QWidget*)> MainCommands::dateToday(const char* editor)
{
    return [editor](QWidget* w) {
        // The date is read when the step runs, not when the table is built, so a program left open
        // past midnight still presets the current day.
        if (auto* e = w->findChild<DateBox*>(QLatin1String(editor)))
            e->setValue(QDate::currentDate());
        else
            qCWarning(lcCommands) << w->objectName() << "has no date editor" << editor;
    };
}

void MainCommands::setReportDesigner(Designer d)
{
    designer() = std::move(d);
}

const MainCommands::Designer& MainCommands::reportDesigner()
{
    return designer();
}

} // namespace savu
