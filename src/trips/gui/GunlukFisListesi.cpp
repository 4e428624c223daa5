/*
 * Builds the voucher list: a toolbar, a grid over TBLGunluk, and a status bar showing the grid
 * position. "Yeni Fiş", "İncele" and a row activation fetch the named voucher window, fill it
 * through yeniFis or fisAc, then open it with formuAc. formuAc's one-shot finished handler
 * refreshes the grid and moves it to the saved voucher. Deletion asks first, then goes straight to
 * GunlukFisService. Printing is supplied from outside through setYazdir, and the grid is re-read
 * each time the window is shown.
 */
#include "trips/gui/GunlukFisListesi.h"

#include "db/AppError.h"
#include "trips/GunlukFisService.h"
#include "trips/gui/GunlukFisPenceresi.h"
#include "ui/DataGrid.h"
#include "ui/GridView.h"
#include "ui/Messages.h"
#include "ui/WindowGeometry.h"
#include "ui/WindowKeys.h"
#include "ui/WindowRegistry.h"

#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace savu {

// Without a database the shared one is used; m_db is a reference, so a database passed in must
// outlive the window.
GunlukFisListesi::GunlukFisListesi(QWidget* parent, Database* db)
    : QWidget(parent, Qt::Window)
    , m_db(db ? *db : Database::shared())
{
    setObjectName(QStringLiteral("GuFisler1"));
    setWindowTitle(QStringLiteral("Günlük Fişler"));
    resize(900, 520);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Makes a toolbar button that never takes focus, so a click leaves the keyboard where it was;
    // a null slot leaves the connection to the caller, as for print and close.
    auto buton = [&](const char* name, const QString& text, void (GunlukFisListesi::*slot)()) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setFocusPolicy(Qt::NoFocus);
        toolbar->addWidget(b);
        if (slot)
            connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    WindowKeys* keys = WindowKeys::of(this);
    keys->give(WindowKeys::Yeni, buton("RzToolButton1", QStringLiteral("   Yeni Fiş    "), &GunlukFisListesi::yeniFis));
    keys->give(WindowKeys::Ac, buton("RzToolButton2", QStringLiteral("   İncele   "), &GunlukFisListesi::incele));
    keys->give(WindowKeys::Sil, buton("RzToolButton4", QStringLiteral("Sil"), &GunlukFisListesi::sil));
    // Print has no slot of its own: the click takes the grid's current Id and calls m_yazdir only
    // when both exist, and the button stays disabled until setYazdir supplies a function.
    m_yazdirButonu = buton("RzToolButton5", QStringLiteral("Fiş Yazdır"), nullptr);
    m_yazdirButonu->setEnabled(false);
    connect(m_yazdirButonu, &QToolButton::clicked, this, [this] {
        const QVariant id = m_grid->currentKey();
        if (m_yazdir && id.isValid())
            m_yazdir(id.toLongLong());
    });
    auto* bosluk = new QWidget(this);
    bosluk->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(bosluk);
    auto* kapat = buton("RzToolButton6", QStringLiteral("   Kapat   "), nullptr);
    connect(kapat, &QToolButton::clicked, this, &QWidget::close);
    layout->addWidget(toolbar);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->view()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    m_grid->model()->setDatabase(&m_db);
    m_grid->setTable(QStringLiteral("TBLGunluk"));
    // The Id column is shown as the record number "No"; the money columns are the totals stored
    // with each voucher by its save.
    m_grid->setColumns({ { QStringLiteral("Id"), QStringLiteral("No"), ColumnKind::RecordNo, 70 },
        { QStringLiteral("Tarih"), {}, ColumnKind::Date, 90 }, { QStringLiteral("Plaka"), {}, ColumnKind::Text, 100 },
        { QStringLiteral("Toplam"), {}, ColumnKind::Money, 90 }, { QStringLiteral("Kalan"), {}, ColumnKind::Money, 90 },
        { QStringLiteral("AraToplam"), QStringLiteral("Ara Toplam"), ColumnKind::Money, 90 },
        { QStringLiteral("KdvToplam"), QStringLiteral("Kdv Toplam"), ColumnKind::Money, 90 },
        { QStringLiteral("GenToplam"), QStringLiteral("Genel Toplam"), ColumnKind::Money, 90 },
        { QStringLiteral("DovizTipi"), QStringLiteral("P.Birimi"), ColumnKind::Text, 60 },
        { QStringLiteral("Onay"), {}, ColumnKind::Check, 50 } });
    // Ordered by Tarih, then Id, so the vouchers of one day stand in Id order.
    m_grid->setQuery(QStringLiteral("SELECT Id, Tarih, Plaka, Toplam, Kalan, AraToplam, KdvToplam, GenToplam, "
                                    "DovizTipi, Onay FROM TBLGunluk"),
        {}, QStringLiteral("Tarih, Id"));
    m_grid->view()->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->setEmptyText(DataGrid::VeriYok);
    m_grid->setIncrementalSearchColumn(QStringLiteral("Plaka"));
    // Each row's colour comes from its Onay column: approved rows take Onayli, the rest Onaysiz.
    m_grid->setRowColour(
        [](const QVariantMap& row) { return row.value(QStringLiteral("Onay")).toBool() ? Onayli : Onaysiz; });
    connect(m_grid, &DataGrid::rowActivated, this, [this] { incele(); });
    layout->addWidget(m_grid, 1);

    auto* durum = new QStatusBar(this);
    durum->setObjectName(QStringLiteral("RzStatusBar1"));
    durum->setSizeGripEnabled(false);
    auto* kayit = new QLabel(QStringLiteral("Kayıt:"), durum);
    auto* konum = new QLabel(durum);
    konum->setObjectName(QStringLiteral("lblKonum"));
    durum->addWidget(kayit);
    durum->addWidget(konum, 1);
    connect(m_grid, &DataGrid::positionChanged, konum, &QLabel::setText);
    layout->addWidget(durum);
    // Where the user left the list last time.
    WindowGeometry::track(this);
}

void GunlukFisListesi::setYazdir(std::function<void(qint64)> yazdir)
{
    m_yazdir = std::move(yazdir);
    // An empty function disables the button again.
    m_yazdirButonu->setEnabled(bool(m_yazdir));
}

bool GunlukFisListesi::yenile()
{
    return m_grid->refresh();
}

void GunlukFisListesi::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Re-read on every show, so vouchers saved or deleted while the list was hidden appear.
    yenile();
}

GunlukFisPenceresi* GunlukFisListesi::form()
{
    // Fetched from the window registry by the name the voucher window gives itself; a null result
    // is reported to the user here, so callers only have to return.
    auto* f = WindowRegistry::instance().window<GunlukFisPenceresi>(QStringLiteral("GunlukForm1"));
    if (!f)
        Messages::error(this, QStringLiteral("Günlük fiş penceresi açılamadı."));
    return f;
}

void GunlukFisListesi::formuAc(GunlukFisPenceresi* f)
{
    // The voucher window is modal over the program; the list follows the
    // voucher it saved.
    f->setWindowModality(Qt::ApplicationModal);
    // The finished handler is one-shot: any left from an earlier open is removed first, and the
    // handler removes itself when it runs, so each close refreshes the list once.
    disconnect(f, &QDialog::finished, this, nullptr);
    connect(f, &QDialog::finished, this, [this, f](int result) {
        disconnect(f, &QDialog::finished, this, nullptr);
        yenile();
        // Only an accepted close with a stored Id moves the grid; after "Vazgeç" the refresh keeps
        // the current row.
        if (result == QDialog::Accepted && f->kaydedilenId() > 0)
            m_grid->moveToKey(f->kaydedilenId());
    });
    f->adjustSize();
    WindowGeometry::centreOn(f, this);
    f->show();
    f->raise();
    f->activateWindow();
}

void GunlukFisListesi::yeniFis()
{
    GunlukFisPenceresi* f = form();
    if (!f)
        return;
    // A failure while filling the window is reported and the window stays closed.
    try {
        f->yeniFis();
    } catch (const AppError& e) {
        Messages::error(this, e);
        return;
    }
    formuAc(f);
}

void GunlukFisListesi::incele()
{
    const QVariant id = m_grid->currentKey();
    if (id.isValid())
        fisiAc(id.toLongLong());
}

bool GunlukFisListesi::fisiAc(qint64 id)
{
    GunlukFisPenceresi* f = form();
    if (!f)
        return false;
    // The return is true here because the window is on screen, though it still holds the voucher
    // already being edited, not `id`.
    if (f->isVisible()) {
        // One voucher at a time: the one being edited stays.
        f->raise();
        f->activateWindow();
        Messages::notice(
            f, QStringLiteral("Günlük fiş penceresinde açık bir fiş var; önce onu kaydedin ya da vazgeçin."));
        return true;
    }
    // fisAc throws when the voucher can no longer be read, for example after a deletion at another
    // desk; the refresh then takes its row out of the list.
    try {
        f->fisAc(id);
    } catch (const AppError& e) {
        Messages::error(this, e);
        yenile();
        return false;
    }
    formuAc(f);
    return true;
}

void GunlukFisListesi::sil()
{
    const QVariant id = m_grid->currentKey();
    if (!id.isValid())
        return;
    if (!Messages::ask(this, QStringLiteral("Silmek İstediğinize Emin misiniz?"), Messages::Dikkat))
        return;
    try {
        // A service on the list's own database does the whole delete in one transaction; only the
        // Id is passed, no fingerprint.
        GunlukFisService(m_db).sil(id.toLongLong());
    } catch (const AppError& e) {
        Messages::error(this, e);
        return;
    }
    // The refresh keeps the list on the same place: the next voucher, or the
    // last one when the deleted one was last.
    yenile();
    Messages::notice(this, QStringLiteral("Kayıt Silindi"));
}

} // namespace savu
