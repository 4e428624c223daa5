/*
 * Builds the personnel card on CardWindow over TBLPersonel. It has a toolbar, a group of fields
 * each tied by addField to one column, a picture bound to Resim, and a list grid with three
 * visible columns. The toolbar buttons call CardWindow's newCard, saveCard, cancelCard and
 * deleteCard. Each tableChanged reloads the shared personnel list, so other windows see the
 * change. Everything is set up in the constructor, and this class keeps no state beyond the
 * picture box.
 */
#include "accounts/gui/PersonelKartPenceresi.h"

#include "ui/DataGrid.h"
#include "ui/DateBox.h"
#include "ui/EnterKeyNavigator.h"
#include "ui/ImageBox.h"
#include "ui/MoneyEdit.h"
#include "ui/PrintActions.h"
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

PersonelKartPenceresi::PersonelKartPenceresi(QWidget* parent)
    : CardWindow(QStringLiteral("TBLPersonel"), parent)
    , m_picture(new ImageBox(QStringLiteral("<Resim>")))
{
    setObjectName(QStringLiteral("PersonelKart1"));
    setWindowTitle(QStringLiteral("Personel Kart"));
    resize(760, 560);

    auto* bar = new QToolBar(this);
    QToolButton* yeni = addToolButton(bar, QStringLiteral("RzToolButton1"), QStringLiteral("Yeni Ekle"));
    QToolButton* kaydet = addToolButton(bar, QStringLiteral("RzToolButton2"), QStringLiteral("Kaydet"));
    QToolButton* vazgec = addToolButton(bar, QStringLiteral("RzToolButton3"), QStringLiteral("Vazgeç"));
    bar->addSeparator();
    QToolButton* sil = addToolButton(bar, QStringLiteral("RzToolButton4"), QStringLiteral("Sil"));
    QToolButton* yazdir = addToolButton(bar, QStringLiteral("RzToolButton5"), QStringLiteral("Yazdır"));
    bar->addSeparator();
    QToolButton* kapat = addToolButton(bar, QStringLiteral("RzToolButton6"), QStringLiteral("Kapat"));

    auto* box = new QGroupBox(QStringLiteral("Personel Bilgileri"), this);
    box->setObjectName(QStringLiteral("RzGroupBox1"));
    auto* form = new QGridLayout(box);
    int row = 0;
    // Each call takes the next grid row, in the order written below, and ties the editor to its
    // column.
    auto add = [&](const QString& label, QWidget* editor, const QString& name, const QString& column) {
        addField(form, row++, label, editor, name, column);
    };
    add(QStringLiteral("Kimlik No:"), new QLineEdit, QStringLiteral("cxDBTextEdit1"), QStringLiteral("KimlikNo"));
    add(QStringLiteral("Adı Soyadı:"), new QLineEdit, QStringLiteral("cxDBTextEdit2"), QStringLiteral("AdSoyad"));
    add(QStringLiteral("Adres:"), new QLineEdit, QStringLiteral("cxDBTextEdit3"), QStringLiteral("Adres"));
    add(QStringLiteral("Telefon:"), new QLineEdit, QStringLiteral("cxDBTextEdit4"), QStringLiteral("Tel"));
    add(QStringLiteral("Gsm:"), new QLineEdit, QStringLiteral("cxDBTextEdit5"), QStringLiteral("Gsm"));
    add(QStringLiteral("Giriş Tarihi:"), new DateBox, QStringLiteral("cxDBDateEdit1"), QStringLiteral("GirisTar"));
    add(QStringLiteral("Çıkış Tarihi:"), new DateBox, QStringLiteral("cxDBDateEdit2"), QStringLiteral("CikisTar"));
    add(QStringLiteral("Sigorta No:"), new QLineEdit, QStringLiteral("cxDBTextEdit6"), QStringLiteral("SigortaNo"));
    add(QStringLiteral("Doğum Tarihi:"), new DateBox, QStringLiteral("cxDBDateEdit3"), QStringLiteral("DogumTar"));
    add(QStringLiteral("Çocuk Sayısı:"), new QLineEdit, QStringLiteral("cxDBTextEdit7"), QStringLiteral("CocukSayisi"));
    auto* egitim = new QComboBox;
    egitim->setEditable(true); // any text may be stored, as in the tables
    egitim->addItems({ QStringLiteral("İlk Okul"), QStringLiteral("Orta Okul"), QStringLiteral("Lise"),
        QStringLiteral("Üniversite"), QStringLiteral("Doktora ") });
    add(QStringLiteral("Eğitim Durumu:"), egitim, QStringLiteral("cxDBComboBox1"), QStringLiteral("EgitimDurumu"));
    add(QStringLiteral("Lisans:"), new QLineEdit, QStringLiteral("cxDBTextEdit8"), QStringLiteral("Lisans"));
    add(QStringLiteral("Maaş:"), new MoneyEdit, QStringLiteral("cxDBCurrencyEdit2"), QStringLiteral("Maas"));
    m_picture->setObjectName(QStringLiteral("cxDBImage1"));
    m_picture->setMinimumSize(140, 160);
    // The picture sits in column 2 and spans rows 0 to 5, beside the first six field rows.
    form->addWidget(m_picture, 0, 2, 6, 1);
    // Bound on its own, since the picture does not go through addField.
    binder()->bind(m_picture, QStringLiteral("Resim"));

    grid()->setColumns({ { QStringLiteral("KimlikNo"), QStringLiteral("Kimlik No"), ColumnKind::Text, 110 },
        { QStringLiteral("AdSoyad"), QStringLiteral("Adı Soyadı"), ColumnKind::Text, 220 },
        { QStringLiteral("Tel"), QStringLiteral("Telefon"), ColumnKind::Text, 120 } });
    // The query also reads Id, which is not one of the three shown columns.
    grid()->setQuery(QStringLiteral("SELECT Id, KimlikNo, AdSoyad, Tel FROM TBLPersonel"));

    arrange(bar, box);

    connect(yeni, &QToolButton::clicked, this, &CardWindow::newCard);
    connect(kaydet, &QToolButton::clicked, this, &CardWindow::saveCard);
    connect(vazgec, &QToolButton::clicked, this, &CardWindow::cancelCard);
    connect(
        sil, &QToolButton::clicked, this, [this] { deleteCard(QStringLiteral("Silmek istediğinize emin misiniz?")); });
    // The print button is enabled only when a personnelList action has been set on PrintActions.
    yazdir->setEnabled(bool(PrintActions::instance().personnelList));
    connect(yazdir, &QToolButton::clicked, this,
        [this] { PrintActions::instance().personnelList(grid()->model()->database(), this); });
    connect(kapat, &QToolButton::clicked, this, &QWidget::close);
    // Any change CardWindow reports for TBLPersonel reloads the shared personnel list through
    // refreshOrWarn.
    connect(this, &CardWindow::tableChanged, this,
        [] { SharedLists::instance().refreshOrWarn(&SharedLists::refreshPersonnel); });
    // Installed on the whole window, so Enter moves through all of its fields.
    EnterKeyNavigator::install(this);
    // Hands the four card buttons to the window's key handling.
    WindowKeys::of(this)->giveCard(yeni, kaydet, vazgec, sil);
}

} // namespace savu
