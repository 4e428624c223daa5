/*
 * Edits the TBLCTanim definition rows in an editable grid with a navigator, with a settings box
 * below for the company title, default VAT rate, stock-module switch and locked period end. The
 * settings are read through FirmaAyarlari on the grid's database each time the window shows.
 * m_okunan, m_stokOkunan and m_kilitOkunan keep what was last read or written, so ayarlariKaydet()
 * writes only changed values. Both the Ayarları Kaydet button and closing the window go through
 * ayarlariKaydet(); closing also posts any grid row being typed.
 */
#include "accounts/gui/IslemTanimlariPenceresi.h"

#include "db/AppError.h"
#include "ui/DataGrid.h"
#include "ui/DataNavigator.h"
#include "ui/DateBox.h"
#include "ui/EnterKeyNavigator.h"
#include "ui/GridView.h"
#include "ui/Messages.h"
#include "ui/SharedLists.h"
#include "ui/WindowKeys.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace savu {

IslemTanimlariPenceresi::IslemTanimlariPenceresi(QWidget* parent)
    : QDialog(parent)
    , m_grid(new DataGrid(this))
    , m_firmaUnvani(new QLineEdit(this))
    , m_kdvOrani(new QLineEdit(this))
    , m_ayarKaydet(new QPushButton(QStringLiteral("Ayarları Kaydet"), this))
    , m_stokModulu(new QCheckBox(QStringLiteral("Stok modülü"), this))
    , m_kilitliDonemSonu(new DateBox(this))
{
    setObjectName(QStringLiteral("CariIslemTan1"));
    setWindowTitle(QStringLiteral("İşlem Tanımları"));
    // Title bar and close button only, with no minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(520, 520);

    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setTable(QStringLiteral("TBLCTanim"));
    m_grid->setColumns({ { QStringLiteral("Id"), QStringLiteral("Kod"), ColumnKind::Int, 60, false, true },
        { QStringLiteral("CariIslem"), QStringLiteral("Tanım Açıklaması"), ColumnKind::Text, 300 },
        { QStringLiteral("Secim"), QStringLiteral("Seçim"), ColumnKind::Check, 60 } });
    m_grid->setQuery(QStringLiteral("SELECT Id, CariIslem, Secim FROM TBLCTanim"));
    m_grid->setEmptyText(DataGrid::VeriYok);
    m_grid->setEditable(true);
    // A row inserted in the grid starts with Secim set to false.
    m_grid->model()->setInsertDefaults({ { QStringLiteral("Secim"), false } });
    // Column 1 is CariIslem; it takes whatever width is left over.
    m_grid->view()->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

    m_navigator = new DataNavigator(m_grid, this);
    m_navigator->setObjectName(QStringLiteral("cxDBNavigator1"));
    auto* kapat = new QToolButton(this);
    kapat->setObjectName(QStringLiteral("RzToolButton1"));
    kapat->setText(QStringLiteral("Kapat"));
    kapat->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Closing goes through closeEvent(), which can refuse to close.
    connect(kapat, &QToolButton::clicked, this, &QDialog::close);

    auto* toolbar = new QHBoxLayout;
    toolbar->addWidget(m_navigator, 1);
    toolbar->addWidget(kapat);

    // ---- the company's settings ----
    auto* ayarKutusu = new QGroupBox(QStringLiteral("Firma Ayarları"), this);
    ayarKutusu->setObjectName(QStringLiteral("RzGroupBox1"));
    m_firmaUnvani->setObjectName(QStringLiteral("edFirmaUnvani"));
    // The limit comes from FirmaAyarlari, so the box cannot take more characters than that setting
    // allows.
    m_firmaUnvani->setMaxLength(FirmaAyarlari::FirmaUnvaniUzunlugu);
    m_firmaUnvani->setPlaceholderText(QStringLiteral("Boş bırakılırsa raporlarda firma veri tabanının adı yazılır"));
    m_kdvOrani->setObjectName(QStringLiteral("edKdvOrani"));
    m_kdvOrani->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_kdvOrani->setMaximumWidth(60);
    m_kdvOrani->setToolTip(QStringLiteral("Yeni fişlerin ve satırlarının Kdv oranı; kayıtlı fişler değişmez."));
    m_ayarKaydet->setObjectName(QStringLiteral("btnAyarKaydet"));
    auto* form = new QFormLayout(ayarKutusu);
    auto label = [&](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, ayarKutusu);
        l->setBuddy(buddy);
        return l;
    };
    form->addRow(label(QStringLiteral("Firma Ünvanı:"), m_firmaUnvani), m_firmaUnvani);
    auto* kdvSatiri = new QHBoxLayout;
    kdvSatiri->addWidget(m_kdvOrani);
    kdvSatiri->addWidget(new QLabel(QStringLiteral("%"), ayarKutusu));
    kdvSatiri->addStretch(1);
    kdvSatiri->addWidget(m_ayarKaydet);
    form->addRow(label(QStringLiteral("Varsayılan KDV oranı:"), m_kdvOrani), kdvSatiri);
    m_stokModulu->setObjectName(QStringLiteral("cbStokModulu"));
    m_stokModulu->setToolTip(QStringLiteral("Açıkken \"Kartlar\" menüsünde \"Stok Kartı\" görünür."));
    form->addRow(QString(), m_stokModulu);
    m_kilitliDonemSonu->setObjectName(QStringLiteral("edKilitliDonemSonu"));
    m_kilitliDonemSonu->setMaximumWidth(110);
    m_kilitliDonemSonu->setToolTip(QStringLiteral("Bu gün ve öncesine tarihli hiçbir kayıt eklenemez, "
                                                  "değiştirilemez, silinemez. Boş: dönem kilidi yok."));
    form->addRow(label(QStringLiteral("Kilitli dönem sonu:"), m_kilitliDonemSonu), m_kilitliDonemSonu);
    // The fields come after the grid in tab order; Enter goes from the title
    // to the rate and from the rate to the button, whose Enter saves.
    setTabOrder(m_firmaUnvani, m_kdvOrani);
    setTabOrder(m_kdvOrani, m_ayarKaydet);
    setTabOrder(m_ayarKaydet, m_stokModulu);
    setTabOrder(m_stokModulu, m_kilitliDonemSonu);
    EnterKeyNavigator::install(ayarKutusu);
    connect(m_ayarKaydet, &QPushButton::clicked, this, [this] {
        if (ayarlariKaydet()) {
            ayarlariOku(); // shows the values as stored (the title without outer blanks)
            WindowKeys::saved(this);
        }
    });

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(m_grid, 1);
    layout->addWidget(ayarKutusu);
    layout->addWidget(status);

    // Every written change reaches the shared list the entry dialogs show.
    connect(m_grid->model(), &SqlPagedModel::totalsChanged, this,
        [] { SharedLists::instance().refreshOrWarn(&SharedLists::refreshDefinitions); });
}

// Builds a new FirmaAyarlari on the grid's current database on each call, so a change of company
// connection is picked up.
FirmaAyarlari IslemTanimlariPenceresi::ayarlar() const
{
    return FirmaAyarlari(m_grid->model()->database());
}

// The three reads fail separately. If the first read fails, the method returns at once and the
// title box, rate box and m_okunan keep their values. If the stock or lock read fails, the error
// is reported and the box shows the last known value.
void IslemTanimlariPenceresi::ayarlariOku()
{
    try {
        m_okunan = ayarlar().oku();
    } catch (const AppError& e) {
        Messages::error(this, e);
        return;
    }
    m_firmaUnvani->setText(m_okunan.firmaUnvani);
    m_kdvOrani->setText(QString::number(m_okunan.varsayilanKdvOrani));
    try {
        m_stokOkunan = ayarlar().stokModulu();
    } catch (const AppError& e) {
        Messages::error(this, e);
    }
    m_stokModulu->setChecked(m_stokOkunan);
    try {
        m_kilitOkunan = ayarlar().kilitliDonemSonu();
    } catch (const AppError& e) {
        Messages::error(this, e);
    }
    m_kilitliDonemSonu->setValue(m_kilitOkunan);
}

// Steps run in order and stop at the first refusal. The rate is parsed before anything is written.
// Next, the stock switch and the lock date are each written only when changed. The title and rate
// are written together last. Each baseline is updated right after its own write, so a retry after
// a later refusal does not write an earlier value again. Example: ticking the stock box and typing
// a bad rate writes nothing, because parsing fails first.
bool IslemTanimlariPenceresi::ayarlariKaydet()
{
    FirmaAyarlari::Degerler yeni { m_firmaUnvani->text().trimmed(), 0 };
    try {
        yeni.varsayilanKdvOrani = FirmaAyarlari::kdvOraniCoz(m_kdvOrani->text());
    } catch (const AppError& e) {
        Messages::error(this, e);
        m_kdvOrani->setFocus();
        m_kdvOrani->selectAll();
        return false;
    }
    if (m_stokModulu->isChecked() != m_stokOkunan) {
        try {
            ayarlar().setStokModulu(m_stokModulu->isChecked());
        } catch (const AppError& e) {
            Messages::error(this, e);
            return false;
        }
        m_stokOkunan = m_stokModulu->isChecked();
    }
    // A false takeText() ends the save before the lock date is compared or written.
    if (!m_kilitliDonemSonu->takeText())
        return false;
    if (m_kilitliDonemSonu->value() != m_kilitOkunan) {
        try {
            ayarlar().setKilitliDonemSonu(m_kilitliDonemSonu->value());
        } catch (const AppError& e) {
            Messages::error(this, e);
            return false;
        }
        m_kilitOkunan = m_kilitliDonemSonu->value();
    }
    // The title was trimmed above, so a change only in outer blanks writes nothing.
    if (yeni.firmaUnvani == m_okunan.firmaUnvani && yeni.varsayilanKdvOrani == m_okunan.varsayilanKdvOrani)
        return true;
    try {
        ayarlar().kaydet(yeni);
    } catch (const AppError& e) {
        Messages::error(this, e);
        m_firmaUnvani->setFocus();
        return false;
    }
    m_okunan = yeni;
    return true;
}

// The grid is read again only while it is browsing, so showing the window again does not lose a
// row being inserted or edited.
void IslemTanimlariPenceresi::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_grid->model()->state() == SqlPagedModel::State::Browse)
        m_grid->refresh();
    // Read again on every showing: the window outlives a change of company.
    ayarlariOku();
    m_grid->view()->setFocus();
}

void IslemTanimlariPenceresi::closeEvent(QCloseEvent* event)
{
    // A row being typed is written when the window closes, as when the
    // grid leaves it, and so are changed settings; what cannot be written
    // keeps the window open.
    if (!m_grid->post() || !ayarlariKaydet()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace savu
