/*
 * A CardWindow for TBLStok. The base class owns the grid, the record binder and the
 * Browse/Edit/Insert state; this class adds the fields, the toolbar and the stock rules. addField
 * binds each editor to its column by name. The list query, ordering, 100-row limit and filter row
 * configure the inherited grid. write, the CardWindow override, passes the values and id to
 * StokKartlari::kaydet. Deleting first asks StokKartlari for the card's movement count. The price
 * button loads the current code into the registered StkFiyat1 window and then shows it.
 */
#include "stock/gui/StokKartPenceresi.h"

#include "stock/StokKartlari.h"
#include "stock/gui/StokFiyatPenceresi.h"
#include "ui/DataGrid.h"
#include "ui/EnterKeyNavigator.h"
#include "ui/Messages.h"
#include "ui/MoneyEdit.h"
#include "ui/RecordBinder.h"
#include "ui/WaitCursor.h"
#include "ui/WindowKeys.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace savu {

StokKartPenceresi::StokKartPenceresi(QWidget* parent)
    : CardWindow(QStringLiteral("TBLStok"), parent)
    , m_kod(new QLineEdit)
{
    setObjectName(QStringLiteral("StokKart1"));
    setWindowTitle(QStringLiteral("Stok Kartı "));
    resize(780, 440);

    auto* bar = new QToolBar(this);
    QToolButton* yeni = addToolButton(bar, QStringLiteral("RzToolButton1"), QStringLiteral("Yeni Ekle"));
    QToolButton* duzenle = addToolButton(bar, QStringLiteral("RzToolButton2"), QStringLiteral("Düzenle"));
    QToolButton* kaydet = addToolButton(bar, QStringLiteral("RzToolButton3"), QStringLiteral("Kaydet"));
    QToolButton* vazgec = addToolButton(bar, QStringLiteral("RzToolButton4"), QStringLiteral("Vazgeç"));
    bar->addSeparator();
    QToolButton* sil = addToolButton(bar, QStringLiteral("RzToolButton5"), QStringLiteral("Sil"));
    bar->addSeparator();
    QToolButton* kapat = addToolButton(bar, QStringLiteral("RzToolButton7"), QStringLiteral("Kapat"));

    auto* box = new QGroupBox(QStringLiteral("Stok Bilgileri"), this);
    box->setObjectName(QStringLiteral("RzGroupBox1"));
    auto* form = new QGridLayout(box);
    int row = 0;
    auto* birim = new QComboBox;
    birim->setEditable(true); // any unit may be stored
    birim->addItems({ QStringLiteral("LT"), QStringLiteral("KG"), QStringLiteral("AD"), QStringLiteral("MT") });
    auto* satis = new MoneyEdit;
    auto* miktar = new MoneyEdit;
    // Quantity takes three decimals; the price editors keep MoneyEdit's own setting.
    miktar->setDecimals(3);
    addField(
        form, row++, QStringLiteral("Stok Kodu:"), m_kod, QStringLiteral("cxDBTextEdit1"), QStringLiteral("StkKodu"));
    addField(form, row++, QStringLiteral("Stok Adı:"), new QLineEdit, QStringLiteral("cxDBTextEdit2"),
        QStringLiteral("StkAciklama"));
    addField(form, row++, QStringLiteral("Birim:"), birim, QStringLiteral("cxDBComboBox1"), QStringLiteral("StkBirim"));
    addField(
        form, row++, QStringLiteral("Kdv:"), new QLineEdit, QStringLiteral("cxDBTextEdit3"), QStringLiteral("StkKdv"));
    addField(form, row++, QStringLiteral("Grup:"), new QLineEdit, QStringLiteral("cxDBTextEdit4"),
        QStringLiteral("StkGrup"));
    // row is not advanced here, so the price-history button sits in column 2 of the sale-price
    // row. The addWidget below then moves to the next row.
    addField(form, row, QStringLiteral("Satış Fiyatı:"), satis, QStringLiteral("cxDBCurrencyEdit1"),
        QStringLiteral("StkSatis"));
    auto* fiyatlar = new QToolButton(box);
    fiyatlar->setObjectName(QStringLiteral("SpeedButton1"));
    fiyatlar->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    fiyatlar->setToolTip(QStringLiteral("Fiyat geçmişi"));
    // NoFocus keeps the button from taking focus away from the editors when clicked.
    fiyatlar->setFocusPolicy(Qt::NoFocus);
    form->addWidget(fiyatlar, row++, 2);
    addField(form, row++, QStringLiteral("Alış Fiyatı:"), new MoneyEdit, QStringLiteral("cxDBCurrencyEdit2"),
        QStringLiteral("StkAlis"));
    addField(
        form, row++, QStringLiteral("Miktar:"), miktar, QStringLiteral("cxDBTextEdit5"), QStringLiteral("StkMiktar"));
    form->setRowStretch(row, 1);

    grid()->setKeyColumn(QStringLiteral("StkId"));
    grid()->setColumns({ { QStringLiteral("StkKodu"), QStringLiteral("Ürün Kodu"), ColumnKind::Text, 90 },
        { QStringLiteral("StkAciklama"), QStringLiteral("Ürün Adı"), ColumnKind::Text, 180 },
        { QStringLiteral("StkMiktar"), QStringLiteral("Miktar"), ColumnKind::Quantity, 70 } });
    // Ordering by code, then by StkId, keeps cards with equal codes in a stable order within the
    // 100-row limit.
    grid()->setQuery(QStringLiteral("SELECT StkId, StkKodu, StkAciklama, StkMiktar FROM TBLStok"), {},
        QStringLiteral("StkKodu, StkId"));
    grid()->setRowLimit(ListLimit);
    grid()->setEmptyText(DataGrid::VeriYok);
    grid()->setIncrementalSearchColumn(QStringLiteral("StkKodu"));
    grid()->setFilterRowVisible(true);
    grid()->setFilterHint(QStringLiteral("Ara"));

    arrange(bar, box);

    // The code is typed only for a new card.
    m_kod->setEnabled(false);
    // The lambda runs on every state change, so the code box is editable in Insert only and locked
    // again after a save or a cancel.
    connect(this, &CardWindow::stateChanged, this, [this](State s) { m_kod->setEnabled(s == State::Insert); });

    connect(yeni, &QToolButton::clicked, this, &CardWindow::newCard);
    connect(duzenle, &QToolButton::clicked, this, &StokKartPenceresi::RzToolButton2Click);
    connect(kaydet, &QToolButton::clicked, this, &StokKartPenceresi::RzToolButton3Click);
    connect(vazgec, &QToolButton::clicked, this, &CardWindow::cancelCard);
    connect(sil, &QToolButton::clicked, this, &StokKartPenceresi::RzToolButton5Click);
    connect(kapat, &QToolButton::clicked, this, &QWidget::close);
    connect(fiyatlar, &QToolButton::clicked, this, &StokKartPenceresi::SpeedButton1Click);
    EnterKeyNavigator::install(this);
    WindowKeys::of(this)->giveCard(yeni, kaydet, vazgec, sil);
}

// The reread happens only in Browse, so an edit or a new card in progress is never overwritten by
// refreshed grid data.
void StokKartPenceresi::requery()
{
    if (state() == State::Browse)
        reread([this] { grid()->refresh(); });
}

void StokKartPenceresi::RzToolButton2Click()
{
    if (state() == State::Browse && grid()->currentRow() >= 0)
        setState(State::Edit);
    // Focus moves to the name editor even when the state did not change, for example with no
    // current row or while already editing.
    binder()->editor(QStringLiteral("StkAciklama"))->setFocus();
}

void StokKartPenceresi::RzToolButton3Click()
{
    // Saving an unchanged card still records the day's prices.
    if (state() == State::Browse) {
        // In Browse with no current row there is nothing to save. In Insert or Edit, saving goes
        // ahead directly.
        if (grid()->currentRow() < 0) {
            Messages::notice(this, QStringLiteral("Kaydedilecek bir stok kartı yok."));
            return;
        }
        // Switching to Edit first makes saveCard treat the save as an update of the current card.
        setState(State::Edit);
    }
    // The wait cursor lasts until saveCard returns, because it is released when wait goes out of
    // scope.
    WaitCursor wait;
    saveCard();
}

qint64 StokKartPenceresi::write(const QVariantMap& values, qint64 id)
{
    // A new StokKartlari is made for each call, on the grid model's database, and the id returned
    // by kaydet is passed back unchanged.
    return StokKartlari(grid()->model()->database()).kaydet(values, id);
}

void StokKartPenceresi::RzToolButton5Click()
{
    // In Insert there is no stored card yet, so the movement check is skipped and deleteCard is
    // called directly.
    if (state() != State::Insert) {
        const QString kod = grid()->currentValue(QStringLiteral("StkKodu")).toString();
        // With no current row, nothing happens and no message is shown.
        if (grid()->currentRow() < 0)
            return;
        try {
            // Movements are counted by card code, and any count above zero refuses the delete.
            if (StokKartlari(grid()->model()->database()).hareketSayisi(kod) > 0) {
                Messages::notice(this, StokKartlari::HareketGormus);
                return;
            }
        } catch (const AppError& e) {
            Messages::error(this, e);
            return;
        }
    }
    deleteCard(QStringLiteral("Silmek istdiğinize emin misiniz?"));
}

void StokKartPenceresi::SpeedButton1Click()
{
    const QVariant kod = grid()->currentValue(QStringLiteral("StkKodu"));
    // An invalid code means there is no current row. A card still being entered has no stored
    // price history, so nothing opens in either case.
    if (!kod.isValid() || state() == State::Insert)
        return;
    auto* fiyat = WindowRegistry::instance().window<StokFiyatPenceresi>(QStringLiteral("StkFiyat1"));
    // If the registry yields no StkFiyat1 window, the click does nothing.
    if (!fiyat)
        return;
    // The rows are loaded before the window is shown, so it opens on this card's prices.
    fiyat->showFor(kod.toString());
    WindowRegistry::instance().show(QStringLiteral("StkFiyat1"));
}

} // namespace savu
