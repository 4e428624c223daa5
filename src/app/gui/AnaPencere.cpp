/*
 * Builds the application's main window: a menu bar, a toolbar and a picture panel whose actions
 * lead to the other windows, reports, backup and restore. Menu and toolbar actions tagged with a
 * command name go through runCommand, which looks the command up in MainCommands and opens its
 * window through the WindowRegistry. refreshCommands re-enables or hides those actions from the
 * open company database each time the window is shown, a menu is about to open, or a login or
 * restore finishes. Every handler runs inside guarded, so any exception becomes an error message
 * instead of leaving the event loop.
 */
#include "app/gui/AnaPencere.h"

#include "app/gui/GirisPenceresi.h"
#include "app/gui/MainCommands.h"
#include "app/gui/SafetyCopies.h"
#include "db/CompanyBackup.h"
#include "db/Database.h"
#include "db/FirmaAyarlari.h"
#include "ui/BackgroundWork.h"
#include "ui/GecmisPenceresi.h"
#include "ui/Manual.h"
#include "ui/Messages.h"
#include "ui/SharedLists.h"
#include "ui/WaitCursor.h"
#include "ui/WindowGeometry.h"
#include "ui/WindowKeys.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QProcess>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <optional>

namespace savu {

namespace {

    // Dynamic property holding a command name; refreshCommands finds the actions to enable or
    // disable by this property.
    const char* const CommandProperty = "savuCommand";
    // Dynamic property marking report-design actions; these are enabled only while a report
    // designer is registered.
    const char* const DesignProperty = "savuDesign";

    // The style has no large picture of a card, a truck or a chart: its
    // small ones stood a third of the size of their neighbours on the
    // toolbar. These are drawn at the toolbar's size instead.
    enum class Drawn { Card, Truck, Chart };

    // Paints one of the three icons on a transparent 64x64 pixmap, which the 32x32 toolbar scales
    // down so the lines stay smooth.
    QIcon drawnIcon(Drawn kind)
    {
        // Every shape keeps its 3-pixel pen inside the 64x64 square: for example, the card spans x
        // 4 to 60.
        QPixmap pixmap(64, 64);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink(0x20, 0x30, 0x48);
        p.setPen(QPen(ink, 3));
        switch (kind) {
        case Drawn::Card:
            p.setBrush(QColor(0x3b, 0x6e, 0xb4));
            p.drawRoundedRect(QRectF(4, 12, 56, 40), 6, 6);
            // The stripe is inset by 1.5 on each side, half the pen width, so it covers the fill
            // but not the card's outline.
            p.fillRect(QRectF(5.5, 20, 53, 8), ink);
            p.setPen(QPen(ink, 1.5));
            p.setBrush(QColor(0xe8, 0xc5, 0x5a));
            p.drawRoundedRect(QRectF(12, 34, 12, 9), 2, 2);
            break;
        case Drawn::Truck:
            p.setBrush(QColor(0xe8, 0x8a, 0x2e));
            p.drawRect(QRectF(4, 14, 36, 28));
            p.setBrush(QColor(0x3b, 0x6e, 0xb4));
            p.drawPolygon(
                QPolygonF({ QPointF(40, 22), QPointF(52, 22), QPointF(60, 32), QPointF(60, 42), QPointF(40, 42) }));
            p.setBrush(QColor(0xdd, 0xee, 0xff));
            p.drawPolygon(QPolygonF({ QPointF(44, 26), QPointF(51, 26), QPointF(55, 32), QPointF(44, 32) }));
            p.setBrush(ink);
            p.drawEllipse(QPointF(16, 46), 6, 6);
            p.drawEllipse(QPointF(50, 46), 6, 6);
            break;
        case Drawn::Chart:
            p.drawLine(QPointF(6, 6), QPointF(6, 58));
            p.drawLine(QPointF(6, 58), QPointF(60, 58));
            p.setPen(QPen(ink, 2));
            p.setBrush(QColor(0x3c, 0x9a, 0x5a));
            p.drawRect(QRectF(12, 34, 10, 22));
            p.setBrush(QColor(0xd0, 0x4a, 0x3c));
            p.drawRect(QRectF(28, 44, 10, 12));
            p.setBrush(QColor(0x3b, 0x6e, 0xb4));
            p.drawRect(QRectF(44, 14, 10, 42));
            break;
        }
        return QIcon(pixmap);
    }

} // namespace

// Builds the menus and toolbar before refreshCommands, which walks all the actions they created to
// set their enabled state.
AnaPencere::AnaPencere(const AppConfig& config, QWidget* parent)
    : QMainWindow(parent)
    , m_config(config)
{
    // Object names such as this one are what findChild looks up later in this file.
    setObjectName(QStringLiteral("Menuler1"));
    setWindowTitle(Caption);
    buildMenus();
    buildToolbar();
    buildCentre();
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("RzStatusBar1"));
    setStatusBar(status);
    resize(1024, 700);
    refreshCommands();
}

// Adds an action to a menu and names it; callers use the name both for findChild and, through
// wire, as the command key.
QAction* AnaPencere::item(QMenu* menu, const char* name, const QString& caption)
{
    auto* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

// The command string is copied into the lambda, so the action keeps its own command for as long as
// it lives.
void AnaPencere::wire(QAction* action, const QString& command)
{
    action->setProperty(CommandProperty, command);
    connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
}

// Each top-level menu re-runs refreshCommands just before it opens, so its items reflect the
// currently open company.
void AnaPencere::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Creates a titled menu; its menu action is named with an "Action" suffix so that it does not
    // share the menu's object name.
    auto menu = [this, bar](const char* name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name) + QStringLiteral("Action"));
        connect(m, &QMenu::aboutToShow, this, &AnaPencere::refreshCommands);
        return m;
    };
    auto separator = [](QMenu* m, const char* name) { m->addSeparator()->setObjectName(QLatin1String(name)); };
    // For plain commands the object name doubles as the MainCommands key.
    auto command = [this](QMenu* m, const char* name, const QString& caption) {
        wire(item(m, name, caption), QLatin1String(name));
    };
    // Actions with their own code instead of a MainCommands entry; they are wrapped in guarded so
    // a throw becomes a message.
    auto handler = [this](QMenu* m, const char* name, const QString& caption, std::function<void()> f) {
        connect(item(m, name, caption), &QAction::triggered, this, [this, f] { guarded(f); });
    };

    QMenu* islemler = menu("kk1", QStringLiteral("İş&lemler"));
    command(islemler, "Hesaplemleri1", QStringLiteral("&Hesap İşlemleri"));
    command(islemler, "GnlkFi1", QStringLiteral("&Günlük Fiş"));
    command(islemler, "BelgeNo1", QStringLiteral("&Belge No"));
    command(islemler, "BankaHareketleri1", QStringLiteral("Banka Hareketleri &Aktar"));
    separator(islemler, "N3");
    command(islemler, "DegisiklikGecmisi1", QStringLiteral("&Değişiklik Geçmişi"));
    handler(islemler, "GecmisiDogrula1", QStringLiteral("Değişiklik Geçmişini D&oğrula"),
        [this] { GecmisPenceresi::dogrula(this, Database::shared()); });

    QMenu* raporlar = menu("Raporlar1", QStringLiteral("&Raporlar"));
    command(raporlar, "CariBARaporu1", QStringLiteral("&Cari B/A Raporu"));
    command(raporlar, "HesapRaporu2", QStringLiteral("&Hesap Raporu"));
    command(raporlar, "AylkRapor1", QStringLiteral("&Aylık Rapor"));
    command(raporlar, "GenelBak1", QStringLiteral("&Genel Bakış"));
    // Created for its name and left hidden; it carries no command or handler.
    item(raporlar, "StokRaporu1", QStringLiteral("&Stok Raporu"))->setVisible(false);

    QMenu* kartlar = menu("Kartlar1", QStringLiteral("K&artlar"));
    command(kartlar, "CariKart1", QStringLiteral("&Cari Kart"));
    command(kartlar, "AraKart1", QStringLiteral("&Araç Kartı"));
    command(kartlar, "PersonelKartMenu1", QStringLiteral("&Personel Kartı"));
    command(kartlar, "KrediKartBilgileri1", QStringLiteral("&Kredi Kart Bilgileri"));
    command(kartlar, "StokKartMenu1", QStringLiteral("&Stok Kartı"));
    // Hidden here; refreshCommands shows it when the open company has the stock module turned on.
    findChild<QAction*>(QStringLiteral("StokKartMenu1"))->setVisible(false);

    QMenu* tanimlar = menu("Aralar1", QStringLiteral("&Tanımlar"));
    command(tanimlar, "CarilemTanmlar1", QStringLiteral("İşlem &Tanımları"));
    command(tanimlar, "DisaridanAktar1", QStringLiteral("Dışarıdan &Aktar…"));
    separator(tanimlar, "N2");
    QMenu* dizaynlar = tanimlar->addMenu(QStringLiteral("&Dizaynlar"));
    dizaynlar->setObjectName(QStringLiteral("Dizaynlar1"));
    dizaynlar->menuAction()->setObjectName(QStringLiteral("Dizaynlar1Action"));
    const QList<std::pair<const char*, QString>> designCaptions = {
        { "GnlkFi2", QStringLiteral("&Günlük Fiş") },
        { "GnlkRapor2", QStringLiteral("Günlük &Rapor") },
        { "HesapRaporu1", QStringLiteral("&Hesap Raporu") },
        { "AylkFi2", QStringLiteral("Aylık &Fiş") },
        { "AylkRapor2", QStringLiteral("&Aylık Rapor") },
        { "CariList1", QStringLiteral("&Cari List") },
        { "BorRaporu1", QStringLiteral("&Borç/Alacak Raporu") },
        { "PersonelKartListele1", QStringLiteral("&Personel Kart Listele") },
    };
    // Looks up each design item's template by matching its object name in MainCommands::designs().
    // The last match wins, and an item with no match keeps an empty name, which design() ignores.
    for (const auto& [name, caption] : designCaptions) {
        QString templateName;
        for (const DesignCommand& d : MainCommands::designs())
            if (d.action == QLatin1String(name))
                templateName = d.templateName;
        QAction* a = item(dizaynlar, name, caption);
        a->setProperty(DesignProperty, true);
        // The template name is captured by value; the inner lambda runs at once inside guarded, so
        // referring to it by reference there is enough.
        connect(a, &QAction::triggered, this, [this, templateName] { guarded([&] { design(templateName); }); });
    }

    QMenu* yardim = menu("Yardm1", QStringLiteral("&Yardım"));
    // F1 is not bound to the item: pressed here it opens this window's own
    // page, as in every window; the text after the tab only shows the key.
    handler(yardim, "KullanimKilavuzu1", QStringLiteral("&Kullanım Kılavuzu\tF1"), [this] { Manual::open(this); });
    handler(yardim, "GenelYardm1", QStringLiteral("&Genel Yardım"), [this] { Manual::open(this); });
    handler(yardim, "UzakdanYardm1", QStringLiteral("&Uzakdan Yardım"), [] {
        // The remote-support program is not ours: started when present,
        // silently skipped when not.
        QString program = QStringLiteral("DiRevida");
        // Prefers an executable in the current directory under either name; otherwise the bare
        // name is passed on and startDetached looks it up.
        for (const QString& name : { QStringLiteral("DiRevida"), QStringLiteral("DiRevida.exe") }) {
            const QFileInfo local(QDir::current(), name);
            if (local.isFile() && local.isExecutable()) {
                program = local.absoluteFilePath();
                break;
            }
        }
        // The return value is ignored, so a missing program shows nothing.
        QProcess::startDetached(program, {});
    });
    separator(yardim, "N1");
    handler(yardim, "Hakknda1", QStringLiteral("&Hakkında"), [this] { Messages::notice(this, windowTitle()); });

    QMenu* yedek = menu("Yedek1", QStringLiteral("Y&edek"));
    handler(yedek, "Yedekle1", QStringLiteral("&Yedekle"), [this] { Yedekle1Click(); });
    handler(yedek, "GeriYukle1", QStringLiteral("&Geri Yükle"), [this] { GeriYukle1Click(); });

    QAction* cikis = bar->addAction(QStringLiteral("Çı&kış"));
    cikis->setObjectName(QStringLiteral("k1"));
    // Logging in again goes through the modal login window; showLogin then refreshes the commands
    // for whatever company is open afterwards.
    connect(cikis, &QAction::triggered, this, [this] { guarded([this] { showLogin(); }); });

    // Every title and item answers to a letter any keyboard types with Alt.
    // "İşlemler" and "Çıkış" start with letters a US keyboard lacks, and
    // "Çıkış" has no other letter than the "k" "Kartlar" would take.
    WindowKeys::markLetters(bar);
}

// The toolbar repeats the main commands with large icons. Each button's command comes from
// MainCommands::commandOfButton, keyed by the button's name.
void AnaPencere::buildToolbar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("RzToolbar1"));
    bar->setWindowTitle(QStringLiteral("Araçlar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The 32x32 icon size is what the 64x64 drawn icons are scaled down to.
    bar->setIconSize(QSize(32, 32));
    QFont bold = bar->font();
    bold.setBold(true);
    bar->setFont(bold);
    addToolBar(Qt::TopToolBarArea, bar);

    struct Button {
        const char* name;
        QString caption;
        QIcon icon;
    };
    auto standard = [this](QStyle::StandardPixmap p) { return style()->standardIcon(p); };
    const QList<Button> buttons = {
        { "RzToolButton1", QStringLiteral("Hesap İşlemleri"), standard(QStyle::SP_FileDialogDetailedView) },
        { "RzToolButton2", QStringLiteral("Günlük İşlemler"), standard(QStyle::SP_FileDialogContentsView) },
        { "RzToolButton7", QStringLiteral("Stok İşlemleri"), standard(QStyle::SP_DirIcon) },
        { "RzToolButton3", QStringLiteral("Cari Kart"), standard(QStyle::SP_DirHomeIcon) },
        { "RzToolButton8", QStringLiteral("Kredi Kartı"), drawnIcon(Drawn::Card) },
        { "RzToolButton4", QStringLiteral("Araç Kartı"), drawnIcon(Drawn::Truck) },
        { "RzToolButton5", QStringLiteral("Personel Kartı"), standard(QStyle::SP_FileDialogInfoView) },
        { "RzToolButton6", QStringLiteral("Aylık Rapor"), standard(QStyle::SP_FileDialogListView) },
        { "RzToolButton11", QStringLiteral("Genel Bakış"), drawnIcon(Drawn::Chart) },
        { "RzToolButton10", QStringLiteral("No Düzenle"), standard(QStyle::SP_FileDialogNewFolder) },
        { "RzToolButton9", QStringLiteral("Çıkış"), standard(QStyle::SP_DialogCloseButton) },
    };
    for (const Button& b : buttons) {
        QAction* a = bar->addAction(b.icon, b.caption);
        a->setObjectName(QLatin1String(b.name));
        // The tool button widget gets the same name as its action, so either one can be found by
        // name.
        bar->widgetForAction(a)->setObjectName(QLatin1String(b.name));
        const QString command = MainCommands::commandOfButton(a->objectName());
        // A button with no mapped command gets no command property, so refreshCommands never
        // enables or disables it.
        if (!command.isEmpty())
            wire(a, command);
    }
    // The stock button stays hidden whatever the company's settings; refreshCommands only toggles
    // the menu item.
    findChild<QAction*>(QStringLiteral("RzToolButton7"))->setVisible(false);
    // Closing goes through closeEvent, which saves the geometry and quits the application.
    connect(findChild<QAction*>(QStringLiteral("RzToolButton9")), &QAction::triggered, this, &QWidget::close);
}

// The background picture and the maker label share grid cell (0,0); the label's bottom-right
// alignment lays it over the picture's corner.
void AnaPencere::buildCentre()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("RzPanel1"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#RzPanel1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                        "stop:0 #dbe6f4, stop:1 #7f9fc9); }"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    m_image = new QLabel(panel);
    m_image->setObjectName(QStringLiteral("Image1"));
    // With scaled contents and an Ignored size policy, the picture stretches to fill the panel and
    // never sets the window's minimum size.
    m_image->setScaledContents(true);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* maker = new QLabel(QStringLiteral("Orvek Yazılım"), panel);
    maker->setObjectName(QStringLiteral("Label1"));
    maker->setStyleSheet(QStringLiteral("color: #1d3f73; font-weight: bold; padding: 8px;"));
    grid->addWidget(m_image, 0, 0);
    grid->addWidget(maker, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    setCentralWidget(panel);
}

// Safe to call at any time: with no open database, or when the settings cannot be read, the stock
// item is hidden.
void AnaPencere::refreshCommands()
{
    // The stock cards are a company's choice ("Stok modülü" in the
    // definitions window); the other stock entries do nothing and stay hidden.
    bool stock = false;
    if (Database::shared().isOpen()) {
        try {
            stock = FirmaAyarlari(Database::shared()).stokModulu();
        } catch (const AppError&) {
        }
    }
    if (QAction* a = findChild<QAction*>(QStringLiteral("StokKartMenu1")))
        a->setVisible(stock);
    const WindowRegistry& registry = WindowRegistry::instance();
    // Only tagged actions are touched; handler items such as backup, help and exit keep their
    // enabled state.
    for (QAction* a : findChildren<QAction*>()) {
        const QString command = a->property(CommandProperty).toString();
        if (!command.isEmpty()) {
            const MainCommand* c = MainCommands::find(command);
            // Disabled when the command is unknown or its window is not registered, so
            // runCommand's early returns are not silently hit from the menu.
            a->setEnabled(c && registry.has(c->window));
        } else if (a->property(DesignProperty).toBool()) {
            a->setEnabled(bool(MainCommands::reportDesigner()));
        }
    }
}

// Catches AppError first for its own message, then any std::exception by its text, then anything
// else with a fixed message.
void AnaPencere::guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const AppError& e) {
        Messages::error(this, e);
    } catch (const std::exception& e) {
        Messages::error(this, QString::fromUtf8(e.what()));
    } catch (...) {
        Messages::error(this, QStringLiteral("Beklenmeyen bir hata oluştu."));
    }
}

// Opens a command's window in three steps: prepare it with before, show it according to its mode,
// then finish with after. Unknown commands and unregistered windows return quietly.
void AnaPencere::runCommand(const QString& action)
{
    guarded([&] {
        const MainCommand* c = MainCommands::find(action);
        if (!c)
            return;
        WindowRegistry& registry = WindowRegistry::instance();
        QWidget* w = registry.window(c->window);
        if (!w)
            return;
        {
            // The wait cursor exists only inside this block, so it covers the before step and is
            // restored before the window appears.
            std::optional<WaitCursor> wait;
            if (c->waitCursor)
                wait.emplace();
            if (c->before)
                c->before(w);
        }
        // Call-mode commands only run their hooks; the other modes also get saved window geometry.
        if (c->mode != MainCommand::Call)
            WindowGeometry::track(w);
        if (c->mode == MainCommand::Show)
            registry.show(c->window);
        else if (c->mode == MainCommand::ShowModal)
            registry.showModal(c->window);
        if (c->after)
            c->after(w);
    });
}

// Does nothing without a template name or a registered designer; refreshCommands also disables
// design items while the designer is missing.
void AnaPencere::design(const QString& templateName)
{
    // "Aylık Fiş" and "Cari List" have no template and do nothing.
    if (templateName.isEmpty() || !MainCommands::reportDesigner())
        return;
    MainCommands::reportDesigner()(this, templateName);
}

void AnaPencere::showLogin()
{
    // Refreshes after the login closes, because it may have opened a different company or none.
    WindowRegistry::instance().showModal(QStringLiteral("Login1"));
    refreshCommands();
}

// Clears only the minimized bit, keeping maximized or full-screen state, then raises any open
// modal dialog above this window so it stays in front.
void AnaPencere::bringToFront()
{
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->show();
        modal->raise();
        modal->activateWindow();
    }
}

// Uses the open database's company name, and the configured company otherwise.
QString AnaPencere::backupFileName(const QDate& day) const
{
    const QString company = Database::shared().isOpen() ? Database::shared().companyName() : m_config.company();
    return CompanyBackup::proposedName(company, day);
}

// Throws AppError when no company is open; the menu handler's guarded turns it into a message. If
// the work throws out of runInBackground, the completion notice is skipped.
void AnaPencere::Yedekle1Click()
{
    Database& db = Database::shared();
    if (!db.isOpen())
        throw AppError(QStringLiteral("Yedek almak için önce firma veri tabanına bağlanın."));

    QFileDialog dialog(this, QStringLiteral("Yedekle"), QDir::currentPath(), QStringLiteral("*.BAK"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(CompanyBackup::Extension);
    // Proposes a file name built from the company name and today's date.
    dialog.selectFile(backupFileName(QDate::currentDate()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    if (db.dialect().isServer()) {
        // The connection is taken before the background work starts, and that work gets its own
        // handle.
        const QSqlDatabase connection = db.connection();
        runInBackground(this, QStringLiteral("Yedek alınıyor..."),
            [&] { CompanyBackup::backupServer(db.dialect(), connection, file); });
        Messages::notice(this, QStringLiteral("Yedekleme Tamamlandı"));
        return;
    }
    const QString company = db.filePath();
    // Refused before any work: over the open company file the program would
    // be left on a file that is gone.
    CompanyBackup::refuseAsBackupTarget(file, company);
    runInBackground(this, QStringLiteral("Yedek alınıyor..."), [&] { CompanyBackup::backup(company, file); });
    Messages::notice(this, QStringLiteral("Yedekleme Tamamlandı"));
}

// Restores a backup over the open company. The server path confirms first and reloads in place;
// the file path checks the backup before asking, then closes, replaces and reopens the company
// file.
void AnaPencere::GeriYukle1Click()
{
    Database& db = Database::shared();
    if (!db.isOpen())
        throw AppError(QStringLiteral("Yedeği geri yüklemek için önce firma veri tabanına bağlanın."));
    const QString company = db.filePath();

    QFileDialog dialog(this, QStringLiteral("Geri Yükle"), QDir::currentPath(),
        QStringLiteral("Yedekler (*.BAK *.bak);;Tüm dosyalar (*)"));
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString from = dialog.selectedFiles().constFirst();
    // Shared by both paths; the text differs on what becomes of the current data.
    auto confirmed = [&] {
        return Messages::ask(this,
            QStringLiteral("[%1] firmasının verileri seçilen yedektekilerle değiştirilecek.\n%2Devam edilsin mi?")
                .arg(db.companyName(),
                    db.dialect().isServer()
                        ? QStringLiteral("Sunucudaki şimdiki veriler silinir; gerekiyorsa önce bir yedek alın.\n")
                        : QStringLiteral("Şimdiki veriler tarihli bir kopya olarak firma dosyasının yanında "
                                         "saklanır.\n")),
            Messages::Dikkat);
    };

    if (db.dialect().isServer()) {
        if (!confirmed())
            return;
        // The server loads the backup in one transaction; the other desks'
        // windows see the restored rows on their next refresh.
        if (!WindowRegistry::instance().releaseCompanyWindows())
            return;
        // Cached shared lists would otherwise keep showing the replaced company's rows.
        SharedLists::instance().clearAll();
        const QSqlDatabase connection = db.connection();
        runInBackground(this, QStringLiteral("Yedek geri yükleniyor..."),
            [&] { CompanyBackup::restoreServer(db.dialect(), connection, from); });
        // Prepared statements belong to the data before the restore and are dropped before the
        // after-connect steps run.
        db.forgetPreparedStatements();
        GirisPenceresi::runAfterConnectSteps(this);
        refreshCommands();
        Messages::notice(this,
            QStringLiteral("Geri Yükleme Tamamlandı\n[%1] firması yedekteki verilerle açıldı.").arg(db.companyName()));
        return;
    }
    // The backup proves good first, while everything stays as it is.
    SafetyCopies::instance().waitForFinished();
    QString prepared;
    runInBackground(this, QStringLiteral("Yedek denetleniyor..."),
        [&] { prepared = CompanyBackup::prepareRestore(company, from); });
    // Asked only about a backup that proved good: a refused file is told
    // at once, without a question whose answer changes nothing.
    if (!confirmed()) {
        // Each early exit from here on discards the prepared restore, so it is not left behind.
        CompanyBackup::discardRestore(prepared);
        return;
    }

    // Windows show, and would save on closing, the company being replaced.
    if (!WindowRegistry::instance().releaseCompanyWindows()) {
        CompanyBackup::discardRestore(prepared);
        return;
    }
    SharedLists::instance().clearAll();
    // The database is closed before finishRestore replaces the company file.
    db.close();
    CompanyBackup::Restored restored;
    try {
        restored = CompanyBackup::finishRestore(company, prepared);
    } catch (...) {
        // The company is as it was: the program goes on with it.
        db.openFile(company);
        GirisPenceresi::runAfterConnectSteps(this);
        refreshCommands();
        throw;
    }
    {
        // The wait cursor is limited to reopening the file, so it is gone before the after-connect
        // steps run.
        WaitCursor wait;
        db.openFile(company);
    }
    GirisPenceresi::runAfterConnectSteps(this);
    refreshCommands();
    QString text
        = QStringLiteral("Geri Yükleme Tamamlandı\n[%1] firması yedekteki verilerle açıldı.").arg(db.companyName());
    // keptCopy is the path of the replaced data, when one was kept; it is shown with native
    // separators.
    if (!restored.keptCopy.isEmpty())
        text += QStringLiteral("\nÖnceki veriler: %1").arg(QDir::toNativeSeparators(restored.keptCopy));
    Messages::notice(this, text);
}

// The picture is reloaded on each show, so a file added or removed meanwhile takes effect; a
// missing or unreadable file clears the label.
void AnaPencere::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    refreshCommands();
    // The background picture is the firm's own, when it put one there.
    const QFileInfo picture(QDir::current(), QStringLiteral("zemin.jpg"));
    QPixmap pixmap;
    if (picture.isFile() && pixmap.load(picture.absoluteFilePath()))
        m_image->setPixmap(pixmap);
    else
        m_image->clear();
}

// Saves the window geometry first, then accepts the close and quits the whole application, closing
// any other windows still open.
void AnaPencere::closeEvent(QCloseEvent* event)
{
    WindowGeometry::save(this);
    event->accept();
    QMainWindow::closeEvent(event);
    // Other windows may still be open; closing the main window ends the program.
    QCoreApplication::quit();
}

} // namespace savu
