/*
 * Builds the ledger list window over TBLHesap and routes its commands. The constructor wires each
 * "Ekle" menu entry to yeni() or pencereAc(), the toolbar to duzenle(), sil() and
 * RzToolButton4Click(), and a double-clicked row to duzenle(). form() fetches the entry dialogs
 * per kind and keeps them in m_formlar. It connects each dialog's kaydedildi signal back, so a
 * save refreshes the grid and moves to the saved key. Before a dialog is reused, acikFormuBirak()
 * settles any row it still holds open. suzgecleGoster() narrows the query and sets m_suzuluyor;
 * listAll() undoes that.
 */
#include "accounts/gui/HesapIslemListesi.h"

#include "accounts/HesapIslemService.h"
#include "accounts/gui/HesapGirisFormlari.h"
#include "db/LedgerTerms.h"
#include "ui/DataGrid.h"
#include "ui/GridView.h"
#include "ui/Messages.h"
#include "ui/WaitCursor.h"
#include "ui/WindowGeometry.h"
#include "ui/WindowKeys.h"
#include "ui/WindowRegistry.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace savu {

namespace {

    // Background of every other grid row, put into the view's palette beside plain white at
    // construction.
    const QColor AcikTuruncu(255, 230, 204);
    const QString Baslik = QStringLiteral("Hesap İşlemleri");
    // Base query shared by the constructor, listAll() and suzgecleGoster(); a filter is appended
    // to it as a WHERE clause, so this text must not carry a WHERE of its own.
    const QString SorguMetni = QStringLiteral("SELECT Id, Tarih, Plaka, CariKod, CariUnv, Aciklama, IslemTuru, Borc, "
                                              "Alacak, DovizTipi, Tipi FROM TBLHesap");

    // Runs a window's preparation slot when it has one.
    void hazirla(QWidget* w, const char* slot)
    {
        // indexOfMethod needs the normalised signature, so only a parameterless slot or invokable
        // is found; a window without one is shown unprepared, with no error.
        const int index = w->metaObject()->indexOfMethod(QByteArray(slot) + "()");
        if (index >= 0)
            w->metaObject()->method(index).invoke(w, Qt::DirectConnection);
    }

} // namespace

// The Qt::Window flag makes this a top-level window even when it has a parent.
HesapIslemListesi::HesapIslemListesi(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_grid(new DataGrid(this))
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("HesapIslem1"));
    setWindowTitle(Baslik);
    resize(1220, 640);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // ---- "Ekle" menu, in the order the users know ----
    m_menu->setObjectName(QStringLiteral("suiPopupMenu1"));
    // Adds an action with the given object name to the menu and returns it, so the caller can keep
    // it or connect it.
    auto item = [this](const char* name, const QString& text) {
        QAction* a = m_menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    // Kept in a member so komutlariGuncelle() can enable it only while a window named CokluHesap1
    // is registered.
    m_cokluHesap = item("CariBorAlacak1", QStringLiteral("Cari Borç/Alacak"));
    connect(
        m_cokluHesap, &QAction::triggered, this, [this] { pencereAc(QStringLiteral("CokluHesap1"), "prepareNew"); });
    m_menu->addSeparator();
    connect(item("Alacaklemi1", QStringLiteral("Cari Tahsilat")), &QAction::triggered, this,
        [this] { yeni(GirisTuru::CariAlacak); });
    connect(item("Borlemi1", QStringLiteral("Cari Borç ")), &QAction::triggered, this,
        [this] { yeni(GirisTuru::CariBorc); });
    m_menu->addSeparator();
    m_aracGider = item("AraGiderleri1", QStringLiteral("Araç Giderleri"));
    connect(m_aracGider, &QAction::triggered, this, [this] { pencereAc(QStringLiteral("AracGider1"), "prepareNew"); });
    m_menu->addSeparator();
    connect(item("Personel1", QStringLiteral("Personel Ödeme")), &QAction::triggered, this,
        [this] { yeni(GirisTuru::PersBorc); });
    connect(item("PersonelAlacakilemleri1", QStringLiteral("Personel Alacak")), &QAction::triggered, this,
        [this] { yeni(GirisTuru::PersAlacak); });
    m_menu->addSeparator();
    connect(item("MuhasebeTahsil1", QStringLiteral("Muh. Tahsil")), &QAction::triggered, this,
        [this] { yeni(GirisTuru::MuhTahsilat); });
    connect(item("MuhTediye1", QStringLiteral("Muh. Tediye")), &QAction::triggered, this,
        [this] { yeni(GirisTuru::MuhTediye); });
    // Enabling is worked out again each time the menu opens, because windows can be registered
    // after this one is built.
    connect(m_menu, &QMenu::aboutToShow, this, &HesapIslemListesi::komutlariGuncelle);

    // ---- toolbar ----
    auto* toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Captures toolbar by reference, so it is used only inside this constructor.
    auto buton = [&](const char* name, const QString& text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        // NoFocus leaves the keyboard focus where it was, on the grid, when a button is clicked.
        b->setFocusPolicy(Qt::NoFocus);
        toolbar->addWidget(b);
        return b;
    };
    QToolButton* ekle = buton("RzToolButton1", QStringLiteral("   Ekle      "));
    ekle->setMenu(m_menu);
    // InstantPopup opens the menu on any click; the button has no action of its own.
    ekle->setPopupMode(QToolButton::InstantPopup);
    connect(buton("RzToolButton2", QStringLiteral("  Düzenle  ")), &QToolButton::clicked, this,
        &HesapIslemListesi::duzenle);
    connect(buton("RzToolButton3", QStringLiteral(" Sil  ")), &QToolButton::clicked, this, &HesapIslemListesi::sil);
    // Kept so komutlariGuncelle() can disable it while HesapRap1 is not registered.
    m_rapor = buton("RzToolButton4", QStringLiteral("  Rapor      "));
    connect(m_rapor, &QToolButton::clicked, this, &HesapIslemListesi::RzToolButton4Click);
    layout->addWidget(toolbar);
    WindowKeys* keys = WindowKeys::of(this);
    keys->give(WindowKeys::Yeni, ekle);
    // The Düzenle and Sil buttons were not kept in variables, so they are found again by the
    // object names buton() gave them; renaming one breaks this lookup.
    keys->give(WindowKeys::Ac, findChild<QToolButton*>(QStringLiteral("RzToolButton2")));
    keys->give(WindowKeys::Sil, findChild<QToolButton*>(QStringLiteral("RzToolButton3")));

    // ---- the ledger ----
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->view()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    m_grid->setTable(QStringLiteral("TBLHesap"));
    m_grid->setColumns({ { QStringLiteral("Id"), QStringLiteral("No"), ColumnKind::RecordNo, 70 },
        { QStringLiteral("Tarih"), {}, ColumnKind::Date, 85 },
        { QStringLiteral("Plaka"), QStringLiteral("Araç"), ColumnKind::Text, 90 },
        { QStringLiteral("CariKod"), QStringLiteral("Cari Kod"), ColumnKind::Text, 70 },
        { QStringLiteral("CariUnv"), QStringLiteral("Ünvan"), ColumnKind::Text, 200 },
        { QStringLiteral("Aciklama"), QStringLiteral("Açıklama"), ColumnKind::Text, 180 },
        { QStringLiteral("IslemTuru"), QStringLiteral("İşlem Türü"), ColumnKind::Text, 120 },
        { QStringLiteral("Borc"), QStringLiteral("Borç"), ColumnKind::Money, 110, true },
        { QStringLiteral("Alacak"), {}, ColumnKind::Money, 110, true },
        { QStringLiteral("DovizTipi"), QStringLiteral("Döviz"), ColumnKind::Text, 50 },
        { QStringLiteral("Tipi"), {}, ColumnKind::Text, 90 } });
    // The same query and third argument are repeated in listAll() and suzgecleGoster(), so the
    // unfiltered list and the filtered lists read alike.
    m_grid->setQuery(SorguMetni, {}, QStringLiteral("Tarih, Id"));
    m_grid->setFilterRowVisible(true);
    m_grid->setEmptyText(DataGrid::VeriYok);
    m_grid->view()->setAlternatingRowColors(true);
    QPalette p = m_grid->view()->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, AcikTuruncu);
    m_grid->view()->setPalette(p);
    // Activating a row does the same as the Düzenle button.
    connect(m_grid, &DataGrid::rowActivated, this, [this] { duzenle(); });
    layout->addWidget(m_grid, 1);

    auto* durum = new QStatusBar(this);
    durum->setObjectName(QStringLiteral("RzStatusBar1"));
    durum->setSizeGripEnabled(false);
    auto* konum = new QLabel(durum);
    konum->setObjectName(QStringLiteral("RzStatusPane2"));
    durum->addWidget(new QLabel(QStringLiteral("Kayıt:"), durum));
    durum->addWidget(konum, 1);
    // The grid reports its position as ready-made text, which is shown after "Kayıt:".
    connect(m_grid, &DataGrid::positionChanged, konum, &QLabel::setText);
    layout->addWidget(durum);

    // Sets the three registry-dependent commands before the first show.
    komutlariGuncelle();
    WindowGeometry::track(this);
}

// The commands are checked again on every show, because windows may be registered while this one
// is hidden.
void HesapIslemListesi::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    komutlariGuncelle();
    // The main window's command reads the list before showing it; read it
    // here only when nothing has.
    if (!m_grid->model()->isSelected())
        m_grid->refresh();
}

// Only a filtered list gets its title, filter row and query reset. An unfiltered list is just read
// again, keeping whatever the user typed in the filter row.
void HesapIslemListesi::listAll()
{
    if (m_suzuluyor) {
        m_suzuluyor = false;
        setWindowTitle(Baslik);
        filtreSatiriniBosalt();
        m_grid->setQuery(SorguMetni, {}, QStringLiteral("Tarih, Id"));
    }
    m_grid->refresh();
}

// Clears each column's filter box with its signals blocked, so no filter change fires per column,
// then clears the model's filters once.
void HesapIslemListesi::filtreSatiriniBosalt()
{
    // The filter row's boxes would otherwise narrow the new rows further
    // while showing text nobody typed for them.
    for (const GridColumn& c : m_grid->model()->columns()) {
        if (QLineEdit* e = m_grid->filterEdit(c.name)) {
            const QSignalBlocker block(e);
            e->clear();
        }
    }
    m_grid->model()->clearFilters();
}

// kosul() fills params with its bound values and returns the condition text; for a condition X the
// query becomes the base query followed by " WHERE X". An empty condition reads every row and
// leaves m_suzuluyor false, so listAll() later has nothing to reset.
void HesapIslemListesi::suzgecleGoster(const HesapSuzgeci& suzgec)
{
    QVariantMap params;
    const QString kosul = suzgec.kosul(params);
    filtreSatiriniBosalt();
    m_grid->setQuery(kosul.isEmpty() ? SorguMetni : SorguMetni + QStringLiteral(" WHERE ") + kosul, params,
        QStringLiteral("Tarih, Id"));
    m_suzuluyor = !kosul.isEmpty();
    // Example: with baslik "P" the title reads "Hesap İşlemleri - P". An unfiltered or untitled
    // figure keeps the plain title.
    setWindowTitle(m_suzuluyor && !suzgec.baslik.isEmpty() ? Baslik + QStringLiteral(" - ") + suzgec.baslik : Baslik);
    m_grid->select();
}

// Each command is enabled only while the window it opens is registered.
void HesapIslemListesi::komutlariGuncelle()
{
    const WindowRegistry& r = WindowRegistry::instance();
    m_cokluHesap->setEnabled(r.has(QStringLiteral("CokluHesap1")));
    m_aracGider->setEnabled(r.has(QStringLiteral("AracGider1")));
    m_rapor->setEnabled(r.has(QStringLiteral("HesapRap1")));
}

// Does nothing when no window of that name is registered. Otherwise it runs the named preparation
// slot first, then lets the registry show the window.
void HesapIslemListesi::pencereAc(const QString& name, const char* hazirlik)
{
    WindowRegistry& r = WindowRegistry::instance();
    QWidget* w = r.window(name);
    if (!w)
        return;
    hazirla(w, hazirlik);
    r.show(name);
}

// The registration is checked again at click time, so a missing report gives a notice instead of
// doing nothing.
void HesapIslemListesi::RzToolButton4Click()
{
    if (!WindowRegistry::instance().has(QStringLiteral("HesapRap1"))) {
        Messages::notice(this, QStringLiteral("Hesap raporu bu sürümde yok."));
        return;
    }
    pencereAc(QStringLiteral("HesapRap1"), "fillLists");
}

// The QPointer for a kind is null before first use and after its dialog is destroyed. Then the
// registered window named by the kind's formAdi is taken, or a new dialog is made with this window
// as parent. UniqueConnection keeps a re-fetched registered dialog from being connected to
// kaydedildi twice.
HesapGirisFormu* HesapIslemListesi::form(GirisTuru tur)
{
    QPointer<HesapGirisFormu>& f = m_formlar[int(tur)];
    if (!f) {
        const QString name = HesapGirisi::tanimi(tur).formAdi;
        f = WindowRegistry::instance().window<HesapGirisFormu>(name);
        if (!f)
            f = yeniGirisFormu(tur, this);
        connect(f, &HesapGirisFormu::kaydedildi, this, &HesapIslemListesi::kaydedildi, Qt::UniqueConnection);
    }
    return f;
}

// Returns true when the dialog is free to take a row. acilacak is the Id about to be opened, or 0
// for a new row. When the visible dialog already holds that Id, it is brought forward and false is
// returned, so a repeated Düzenle neither asks nor reloads.
bool HesapIslemListesi::acikFormuBirak(HesapGirisFormu* f, qint64 acilacak)
{
    if (!f->isVisible())
        return true;
    if (acilacak > 0 && f->kayitId() == acilacak) {
        f->raise();
        f->activateWindow();
        return false;
    }
    // A dialog left open beside the list still holds a row being changed.
    if (!Messages::ask(this,
            QStringLiteral("\"%1\" penceresinde açık bir işlem var. O işlemden vazgeçilsin mi?").arg(f->windowTitle()),
            Messages::Uyari)) {
        f->raise();
        f->activateWindow();
        return false;
    }
    // Rejecting drops the dialog's open row before the dialog is reused.
    f->reject();
    return true;
}

// A modal dialog blocks every window of the application, while a non-modal one stays usable beside
// the list; either way it is fitted to its contents and centred on this window before showing.
void HesapIslemListesi::formuAc(HesapGirisFormu* f, bool modal)
{
    f->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    f->adjustSize();
    WindowGeometry::centreOn(f, this);
    f->show();
    f->raise();
    f->activateWindow();
}

// Passing 0 as acilacak means a new row never matches an open one, so any row open in the dialog
// must be given up first.
void HesapIslemListesi::yeni(GirisTuru tur)
{
    HesapGirisFormu* f = form(tur);
    if (!acikFormuBirak(f, 0))
        return;
    f->yeniKayit();
    formuAc(f, true);
}

// Returns true whenever the row was handled here, including when reading its document failed, so
// duzenle() stops. Only an empty document, a row posted by none, returns false and lets the row be
// edited by its kind.
bool HesapIslemListesi::belgeyiAc(qint64 id)
{
    HesapIslemService::Belge belge;
    try {
        belge = HesapIslemService(m_grid->model()->database()).belgesi(id);
    } catch (const AppError& e) {
        Messages::error(this, e);
        m_grid->refresh();
        return true;
    }
    if (belge.bos())
        return false;
    // The document's own window changes the row; the windows of the rooms
    // above are reached by name.
    WindowRegistry& r = WindowRegistry::instance();
    QString pencere;
    const char* slot = nullptr;
    // Only rows from the GunlukHesap and KrediKart sources have a window to open. For any other
    // source pencere stays empty, w is null and the notice below is shown.
    if (belge.kaynakAdi == Ledger::Kaynak::GunlukHesap) {
        pencere = QStringLiteral("GuFisler1");
        slot = "fisiAc";
    } else if (belge.kaynakAdi == Ledger::Kaynak::KrediKart) {
        pencere = QStringLiteral("KrediKartForm1");
        slot = "harcamayiGoster";
    }
    QWidget* w = pencere.isEmpty() ? nullptr : r.window(pencere);
    bool acildi = false;
    // The slot must take a qint64 and return bool; a failed call and a false result both end in
    // the notice naming the document.
    if (w
        && !QMetaObject::invokeMethod(
            w, slot, Qt::DirectConnection, Q_RETURN_ARG(bool, acildi), Q_ARG(qint64, belge.kaynakId)))
        acildi = false;
    // When the document window took the row and GunlukForm1 is a visible dialog, the grid is read
    // again once that dialog finishes; SingleShotConnection drops the link after one call, so
    // repeated opens do not pile up refreshes.
    if (acildi) {
        // The list shows what the document's save leaves.
        if (auto* d = qobject_cast<QDialog*>(r.window(QStringLiteral("GunlukForm1"))); d && d->isVisible())
            connect(
                d, &QDialog::finished, this, [this] { m_grid->refresh(); }, Qt::SingleShotConnection);
    } else {
        Messages::notice(this,
            QStringLiteral("Bu hareket %1 ile işlenmiştir; burada değiştirilemez.\n"
                           "Değişiklik belgenin kendisinde yapılır.")
                .arg(belge.ad));
    }
    return true;
}

// With no current row nothing happens. A row posted by a document goes to that document; a free
// row opens in the dialog of the kind read from its Tipi column.
void HesapIslemListesi::duzenle()
{
    const QVariant id = m_grid->currentKey();
    if (!id.isValid())
        return;
    if (belgeyiAc(id.toLongLong()))
        return;
    const auto tur = HesapGirisi::turOf(m_grid->currentValue(QStringLiteral("Tipi")).toString());
    if (!tur)
        return; // card spending, multi-line collections: not changed here
    HesapGirisFormu* f = form(*tur);
    if (!acikFormuBirak(f, id.toLongLong()))
        return;
    try {
        // If kayitAc throws, the error is shown and the grid is read again, so the list shows the
        // row's current state; the dialog is not shown.
        f->kayitAc(id.toLongLong());
    } catch (const AppError& e) {
        Messages::error(this, e);
        m_grid->refresh();
        return;
    }
    // Only kinds whose taraf is Taraf::Cari open modally.
    formuAc(f, HesapGirisi::tanimi(*tur).taraf == Taraf::Cari);
}

// Reads the row fresh from TBLHesap and lets the service name any reason it may not be deleted. A
// non-empty reason is shown and nothing is deleted; only otherwise is the user asked.
void HesapIslemListesi::sil()
{
    const QVariant id = m_grid->currentKey();
    if (!id.isValid())
        return;
    QString engel;
    try {
        engel = HesapIslemService::silmeEngeli(
            m_grid->model()->database().fetch(QStringLiteral("TBLHesap"), id.toLongLong()));
    } catch (const AppError& e) {
        Messages::error(this, e);
        return;
    }
    if (!engel.isEmpty()) {
        Messages::notice(this, engel);
        return;
    }
    if (!Messages::ask(this, QStringLiteral("Silmek istediğinize emin misiniz?"), Messages::Dikkat))
        return;
    try {
        // The wait cursor lasts only while the delete runs and ends with this block.
        WaitCursor wait;
        HesapIslemService(m_grid->model()->database()).sil(id.toLongLong());
    } catch (const AppError& e) {
        Messages::error(this, e);
        m_grid->refresh();
        return;
    }
    // A dialog beside the list that still shows the row has nothing to save.
    for (const QPointer<HesapGirisFormu>& f : std::as_const(m_formlar))
        if (f && f->isVisible() && f->kayitId() == id.toLongLong())
            f->reject();
    // The list stays at the same place: the next row, or the last one when
    // the deleted row was last.
    m_grid->refresh();
}

// Reads the list again, then moves to the saved Id, so the saved row is current wherever the new
// read placed it.
void HesapIslemListesi::kaydedildi(qint64 id)
{
    m_grid->refresh();
    m_grid->moveToKey(id);
}

} // namespace savu
