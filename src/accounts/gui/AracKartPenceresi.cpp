/*
 * Shows the vehicle card window over TBLArac, built on CardWindow. It has a toolbar, a form whose
 * editors the binder ties to TBLArac columns, and a filterable grid listing the vehicles. The
 * toolbar buttons forward to CardWindow's new, save, cancel and delete actions. Every table change
 * refreshes the shared vehicle list, so plate lookups elsewhere, such as the expense dialog, see
 * the edits. checked() hands the values about to be saved to AracKartlari for checking.
 */
#include "accounts/gui/AracKartPenceresi.h"

#include "accounts/AracKartlari.h"
#include "ui/DataGrid.h"
#include "ui/DateBox.h"
#include "ui/EnterKeyNavigator.h"
#include "ui/LookupBox.h"
#include "ui/MoneyEdit.h"
#include "ui/RecordBinder.h"
#include "ui/SharedLists.h"
#include "ui/WindowKeys.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

namespace savu {

AracKartPenceresi::AracKartPenceresi(QWidget* parent)
    : CardWindow(QStringLiteral("TBLArac"), parent)
{
    setObjectName(QStringLiteral("AracKart1"));
    setWindowTitle(QStringLiteral("Araç Kartı"));
    resize(760, 520);

    auto* bar = new QToolBar(this);
    QToolButton* yeni = addToolButton(bar, QStringLiteral("RzToolButton1"), QStringLiteral("Yeni Ekle"));
    QToolButton* kaydet = addToolButton(bar, QStringLiteral("RzToolButton2"), QStringLiteral("Kaydet"));
    QToolButton* vazgec = addToolButton(bar, QStringLiteral("RzToolButton3"), QStringLiteral("Vazgeç"));
    bar->addSeparator();
    QToolButton* sil = addToolButton(bar, QStringLiteral("RzToolButton4"), QStringLiteral("Sil"));
    bar->addSeparator();
    QToolButton* kapat = addToolButton(bar, QStringLiteral("RzToolButton6"), QStringLiteral("Kapat"));

    auto* box = new QGroupBox(QStringLiteral("Araç Bilgileri"), this);
    box->setObjectName(QStringLiteral("RzGroupBox1"));
    auto* form = new QGridLayout(box);
    int row = 0;
    // row is captured by reference and advanced after each call, so the order of the add() calls
    // is the order of the form's rows. A second editor goes in column 2 of the same row and is
    // bound to its own column.
    auto add = [&](const QString& label, QWidget* editor, const QString& name, const QString& column,
                   QWidget* second = nullptr, const QString& secondName = {}, const QString& secondColumn = {}) {
        addField(form, row, label, editor, name, column);
        if (second) {
            second->setObjectName(secondName);
            form->addWidget(second, row, 2);
            binder()->bind(second, secondColumn);
        }
        ++row;
    };
    // The driver lookup uses AdSoyad both as its key and as its display, so the name itself is
    // what gets stored in ArcSurucu.
    auto* surucu = new LookupBox;
    surucu->setList(SharedLists::instance().personnel(), QStringLiteral("AdSoyad"), QStringLiteral("AdSoyad"));
    auto* tipi = new QComboBox;
    tipi->setEditable(true); // any text may be stored, as in the tables
    tipi->addItems({ QStringLiteral("Çekici"), QStringLiteral("Dorse"), QStringLiteral("Otomobil") });
    add(QStringLiteral("Plaka:"), new QLineEdit, QStringLiteral("cxDBTextEdit1"), QStringLiteral("ArcPlaka"));
    add(QStringLiteral("Marka:"), new QLineEdit, QStringLiteral("cxDBTextEdit2"), QStringLiteral("ArcMarka"));
    add(QStringLiteral("Model:"), new QLineEdit, QStringLiteral("cxDBTextEdit3"), QStringLiteral("ArcModel"));
    add(QStringLiteral("Sürücü:"), surucu, QStringLiteral("cxDBLookupComboBox1"), QStringLiteral("ArcSurucu"));
    add(QStringLiteral("Tipi:"), tipi, QStringLiteral("cxDBComboBox1"), QStringLiteral("ArcTipi"));
    // The insurance start and end dates share one row, the end date bound to ArcKasKoBitTar
    // through the second editor.
    add(QStringLiteral("Kasko tarihi:"), new DateBox, QStringLiteral("cxDBDateEdit1"), QStringLiteral("ArcKaskoBasTar"),
        new DateBox, QStringLiteral("cxDBDateEdit2"), QStringLiteral("ArcKasKoBitTar"));
    add(QStringLiteral("Kasko Tutarı:"), new MoneyEdit, QStringLiteral("cxDBCurrencyEdit2"),
        QStringLiteral("ArcKaskoUcreti"));
    add(QStringLiteral("Vergi:"), new MoneyEdit, QStringLiteral("cxDBTextEdit4"), QStringLiteral("ArcVergi"));
    add(QStringLiteral("Muayene Tarihi:"), new DateBox, QStringLiteral("cxDBDateEdit3"),
        QStringLiteral("ArcMuayeneTar"));
    add(QStringLiteral("Trafik Sigortası:"), new DateBox, QStringLiteral("cxDBDateEdit4"),
        QStringLiteral("ArcTrafikSig"));
    add(QStringLiteral("Bakım KM:"), new QLineEdit, QStringLiteral("cxDBTextEdit5"), QStringLiteral("ArcYagKM"));

    // The grid lists four columns, while the query below also selects Id, which is not among them.
    grid()->setColumns({ { QStringLiteral("ArcPlaka"), QStringLiteral("Plaka"), ColumnKind::Text, 110 },
        { QStringLiteral("ArcMarka"), QStringLiteral("Marka"), ColumnKind::Text, 110 },
        { QStringLiteral("ArcModel"), QStringLiteral("Model"), ColumnKind::Text, 70 },
        { QStringLiteral("ArcTipi"), QStringLiteral("Tipi"), ColumnKind::Text, 80 } });
    grid()->setQuery(QStringLiteral("SELECT Id, ArcPlaka, ArcMarka, ArcModel, ArcTipi FROM TBLArac"));
    grid()->setFilterRowVisible(true);
    grid()->setFilterHint(QStringLiteral("Aramak istediğiniz bölüme giriniz.."));

    arrange(bar, box);

    connect(yeni, &QToolButton::clicked, this, &CardWindow::newCard);
    connect(kaydet, &QToolButton::clicked, this, &CardWindow::saveCard);
    connect(vazgec, &QToolButton::clicked, this, &CardWindow::cancelCard);
    // Deleting goes through deleteCard with a confirmation question before the card is removed.
    connect(sil, &QToolButton::clicked, this, [this] { deleteCard(QStringLiteral("Kart Silinecek Emin misiniz?")); });
    connect(kapat, &QToolButton::clicked, this, &QWidget::close);
    // After any change to TBLArac the shared vehicle list is reloaded, with a warning instead of
    // an exception when the reload fails.
    connect(this, &CardWindow::tableChanged, this,
        [] { SharedLists::instance().refreshOrWarn(&SharedLists::refreshVehicles); });
    EnterKeyNavigator::install(this);
    // The same four toolbar buttons are handed to WindowKeys for this window.
    WindowKeys::of(this)->giveCard(yeni, kaydet, vazgec, sil);
}

QVariantMap AracKartPenceresi::checked(const QVariantMap& values, qint64 id) const
{
    // The checks run against the grid's own database, and the card's id is passed so the check
    // knows which record is being edited.
    return AracKartlari(grid()->model()->database()).kontrolEt(values, id);
}

} // namespace savu
