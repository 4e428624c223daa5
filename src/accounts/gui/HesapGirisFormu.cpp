/*
 * Builds and runs the single-row entry dialog for the six GirisTuru kinds. kur lays out the
 * editors the kind's definition asks for (customer, person or neither, with or without a vehicle).
 * Boxes for other sides stay null, and later methods check each one before use. yeniKayit or
 * kayitAc fill the editors, and giris reads them back into a HesapGirisi. kaydet re-reads the
 * amount, hands the row to HesapIslemService, then accepts and emits kaydedildi. m_id and m_surum
 * carry the row's identity and fingerprint from opening to save.
 */
#include "accounts/gui/HesapGirisFormu.h"

#include "accounts/HesapIslemService.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "ui/CardButton.h"
#include "ui/DateBox.h"
#include "ui/EnterKeyNavigator.h"
#include "ui/LookupBox.h"
#include "ui/Messages.h"
#include "ui/MoneyEdit.h"
#include "ui/SharedLists.h"
#include "ui/SqlListModel.h"
#include "ui/WaitCursor.h"
#include "ui/WindowKeys.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace savu {

namespace {

    // What differs between the six dialogs: captions and the names of the
    // "?" buttons, which the users' habits (and the card windows' F4) know.
    struct Gorunum {
        QString baslik;
        QString kutu;
        QString tanimButonu; // "?" of the transaction types
    };

    // Every GirisTuru returns from the switch; the entries differ in captions and in the object
    // name of the transaction-type "?" button.
    Gorunum gorunum(GirisTuru tur)
    {
        switch (tur) {
        case GirisTuru::CariBorc:
            return { QStringLiteral("Cari Borç"), QStringLiteral("Cari Borç Bilgileri"),
                QStringLiteral("SpeedButton2") };
        case GirisTuru::CariAlacak:
            return { QStringLiteral("Cari Tahsil"), QStringLiteral("Cari Tahsilat"), QStringLiteral("SpeedButton2") };
        case GirisTuru::PersBorc:
            return { QStringLiteral("Personel Ödeme Fişi"), QStringLiteral("Personel İşlemleri"),
                QStringLiteral("SpeedButton4") };
        case GirisTuru::PersAlacak:
            return { QStringLiteral("Personel Alacak Fişi"), QStringLiteral("Personel İşlemleri"),
                QStringLiteral("SpeedButton3") };
        case GirisTuru::MuhTahsilat:
            return { QStringLiteral("Muh. Tahsilat"), QStringLiteral("Muh. Tahsilat İşlemleri"),
                QStringLiteral("SpeedButton2") };
        case GirisTuru::MuhTediye:
            return { QStringLiteral("Muh. Tediye(Ödeme)"), QStringLiteral("Muh. Tediye İşlemleri"),
                QStringLiteral("SpeedButton2") };
        }
        Q_UNREACHABLE();
    }

    // shown is the column displayed in the box and key the column its key comes from; the two
    // differ only for the title box, which shows CariUnv but keys on CariKod.
    LookupBox* secici(const QString& name, SqlListModel* list, const QString& shown, const QString& key)
    {
        auto* b = new LookupBox;
        b->setObjectName(name);
        b->setList(list, shown, key);
        b->setMinimumContentsLength(24);
        b->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        return b;
    }

} // namespace

// The history filter reads m_id each time it is asked, so it follows whichever row is open, with 0
// for a new one.
HesapGirisFormu::HesapGirisFormu(GirisTuru tur, QWidget* parent, Database* db)
    : QDialog(parent)
    , m_db(db ? *db : Database::shared())
    , m_tur(tur)
{
    setObjectName(HesapGirisi::tanimi(tur).formAdi);
    setWindowTitle(gorunum(tur).baslik);
    // The row being changed: its own history.
    WindowKeys::of(this)->setHistory([this] {
        History::Filter f;
        f.table = QStringLiteral("TBLHesap");
        f.id = m_id;
        return f;
    });
    kur();
}

void HesapGirisFormu::kur()
{
    const GirisTanimi& t = HesapGirisi::tanimi(m_tur);
    const Gorunum g = gorunum(m_tur);
    SharedLists& lists = SharedLists::instance();

    m_kutu = new QGroupBox(g.kutu, this);
    m_kutu->setObjectName(QStringLiteral("RzGroupBox1"));
    auto* form = new QGridLayout(m_kutu);
    int row = 0;
    // Each call takes the next grid row: the label in column 0, the editor in column 1, and an
    // optional card button in column 2, tied to its editor.
    auto satir = [&](const QString& etiket, QWidget* editor, CardButton* kart = nullptr) {
        auto* label = new QLabel(etiket, m_kutu);
        label->setBuddy(editor);
        form->addWidget(label, row, 0);
        form->addWidget(editor, row, 1);
        if (kart) {
            kart->attachTo(editor);
            form->addWidget(kart, row, 2);
        }
        ++row;
    };
    auto kartButonu = [this](const QString& name, const QString& window, const QString& tip) {
        auto* b = new CardButton(window, tip, this);
        b->setObjectName(name);
        return b;
    };

    m_tarih = new DateBox;
    m_tarih->setObjectName(QStringLiteral("cxDBDateEdit1"));
    satir(QStringLiteral("Tarih:"), m_tarih);

    // Look-up boxes are numbered in the order the users have always known them.
    QString islemAdi = QStringLiteral("cxDBLookupComboBox3");
    switch (t.taraf) {
    case Taraf::Cari:
        // Both boxes stand for the customer's code: picking in either shows
        // the same customer in the other, whatever titles repeat.
        m_cariKod = secici(QStringLiteral("cxDBLookupComboBox1"), lists.customersByCode(), QStringLiteral("CariKod"),
            QStringLiteral("CariKod"));
        m_cariKod->setListColumns({ QStringLiteral("CariKod"), QStringLiteral("CariUnv") });
        m_cariUnv = secici(QStringLiteral("cxDBLookupComboBox2"), lists.customersByTitle(), QStringLiteral("CariUnv"),
            QStringLiteral("CariKod"));
        m_cariUnv->setListColumns({ QStringLiteral("CariUnv"), QStringLiteral("CariKod") });
        m_cariUnv->setMinimumContentsLength(36);
        connect(m_cariKod, &LookupBox::picked, this, [this] { cariSecildi(m_cariKod); });
        connect(m_cariUnv, &LookupBox::picked, this, [this] { cariSecildi(m_cariUnv); });
        satir(QStringLiteral("Cari Kod:"), m_cariKod,
            kartButonu(QStringLiteral("SpeedButton1"), QStringLiteral("CariKart"), QStringLiteral("Cari kartlar")));
        satir(QStringLiteral("Ünvan:"), m_cariUnv);
        // For customer kinds, the vehicle box exists only when the kind's definition asks for a
        // plate.
        if (t.plakali) {
            m_plaka = secici(QStringLiteral("cxDBLookupComboBox4"), lists.vehicles(), QStringLiteral("ArcPlaka"),
                QStringLiteral("ArcPlaka"));
            satir(QStringLiteral("Araç:"), m_plaka);
        }
        break;
    case Taraf::Personel:
        // The person's name is itself the key; kayitAc loads it from cariUnv, and giris writes it
        // back there.
        m_personel = secici(QStringLiteral("cxDBLookupComboBox1"), lists.personnel(), QStringLiteral("AdSoyad"),
            QStringLiteral("AdSoyad"));
        satir(QStringLiteral("Personel:"), m_personel,
            kartButonu(
                QStringLiteral("SpeedButton1"), QStringLiteral("PersonelKart1"), QStringLiteral("Personel kartları")));
        m_plaka = secici(QStringLiteral("cxDBLookupComboBox2"), lists.vehicles(), QStringLiteral("ArcPlaka"),
            QStringLiteral("ArcPlaka"));
        satir(QStringLiteral("Araç:"), m_plaka,
            kartButonu(QStringLiteral("SpeedButton2"), QStringLiteral("AracKart1"), QStringLiteral("Araç kartları")));
        break;
    case Taraf::Yok:
        m_plaka = secici(QStringLiteral("cxDBLookupComboBox1"), lists.vehicles(), QStringLiteral("ArcPlaka"),
            QStringLiteral("ArcPlaka"));
        satir(QStringLiteral("Plaka:"), m_plaka,
            kartButonu(QStringLiteral("SpeedButton1"), QStringLiteral("AracKart1"), QStringLiteral("Araç kartları")));
        islemAdi = QStringLiteral("cxDBLookupComboBox2");
        break;
    }

    m_islemTuru = secici(islemAdi, lists.definitions(), QStringLiteral("CariIslem"), QStringLiteral("CariIslem"));
    satir(QStringLiteral("İşlem Türü:"), m_islemTuru,
        kartButonu(g.tanimButonu, QStringLiteral("CariIslemTan1"), QStringLiteral("İşlem tanımları")));

    m_aciklama = new QLineEdit;
    m_aciklama->setObjectName(QStringLiteral("cxDBTextEdit1"));
    m_aciklama->setMaxLength(Schema::table(QStringLiteral("TBLHesap")).column(QStringLiteral("Aciklama")).size);
    satir(QStringLiteral("Açıklama:"), m_aciklama);

    m_tutar = new MoneyEdit;
    m_tutar->setObjectName(QStringLiteral("cxDBCurrencyEdit1"));
    satir(QStringLiteral("Tutar:"), m_tutar);
    form->setColumnStretch(1, 1);

    auto* butonlar = new QDialogButtonBox(this);
    butonlar->setObjectName(QStringLiteral("RzDialogButtons1"));
    m_kaydet = butonlar->addButton(QStringLiteral("Kaydet"), QDialogButtonBox::AcceptRole);
    m_kaydet->setObjectName(QStringLiteral("ButtonOk"));
    m_kaydet->setDefault(true);
    QPushButton* vazgec = butonlar->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    vazgec->setObjectName(QStringLiteral("ButtonCancel"));
    // The save decides whether the dialog closes, not the button box.
    connect(m_kaydet, &QPushButton::clicked, this, [this] { kaydet(); });
    connect(vazgec, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_kutu);
    layout->addWidget(butonlar);
    // The dialog's size follows its layout and cannot be resized, since each kind has a different
    // set of rows.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    EnterKeyNavigator::install(this);
}

void HesapGirisFormu::bosalt()
{
    // Clearing the kept title stops a previous row's title from reaching a new save when the
    // customer box has no list row.
    m_kayitliUnvan.clear();
    // Boxes that this kind did not create are null and are skipped. The date is not cleared here,
    // because every caller sets it next.
    for (LookupBox* b : { m_cariKod, m_cariUnv, m_personel, m_plaka, m_islemTuru })
        if (b)
            b->setKey(QVariant());
    m_aciklama->clear();
    m_tutar->setValue(std::nullopt);
}

void HesapGirisFormu::yeniKayit()
{
    const HesapGirisi g = HesapIslemService::yeni(m_tur);
    bosalt();
    // An id of 0 and an empty fingerprint mark the row as new for the save.
    m_id = 0;
    m_surum.clear();
    m_tarih->setValue(g.tarih);
}

void HesapGirisFormu::kayitAc(qint64 id)
{
    const HesapGirisi g = HesapIslemService(m_db).oku(id);
    // The kind is checked before bosalt, so a refused id leaves the editors showing their previous
    // row.
    if (g.tur != m_tur)
        throw AppError(QStringLiteral("%1 numaralı hareket bu pencerede açılamaz.").arg(id));
    bosalt();
    m_id = g.id;
    m_surum = g.surum;
    m_tarih->setValue(g.tarih);
    if (m_cariKod) {
        m_cariKod->setKey(g.cariKod);
        m_cariUnv->setKey(g.cariKod);
        // If the stored code is not in the list, the title box has no row (index -1), so the
        // stored title is shown as a placeholder instead.
        if (m_cariUnv->currentIndex() < 0 && !g.cariUnv.isEmpty())
            m_cariUnv->setPlaceholderText(g.cariUnv); // a customer no longer on file
        m_kayitliUnvan = g.cariUnv;
    }
    if (m_personel)
        m_personel->setKey(g.cariUnv);
    if (m_plaka)
        m_plaka->setKey(g.plaka);
    m_islemTuru->setKey(g.islemTuru);
    m_aciklama->setText(g.aciklama);
    m_tutar->setValue(g.tutar);
}

void HesapGirisFormu::cariSecildi(LookupBox* secilen)
{
    // The two customer boxes share the CariKod key, so a pick in either moves the other to the
    // same customer, even when two customers share a title.
    LookupBox* diger = secilen == m_cariKod ? m_cariUnv : m_cariKod;
    diger->setKey(secilen->key());
    // Both customer lists carry a CariUnv column, so the picked row's title is kept whichever box
    // was used.
    m_kayitliUnvan = secilen->value(QStringLiteral("CariUnv")).toString();
}

HesapGirisi HesapGirisFormu::giris() const
{
    HesapGirisi g;
    g.id = m_id;
    g.surum = m_surum;
    g.tur = m_tur;
    g.tarih = m_tarih->value();
    if (m_cariKod) {
        g.cariKod = m_cariKod->key().toString();
        const QVariant unvan = m_cariKod->value(QStringLiteral("CariUnv"));
        // When the code box has no list row (a customer no longer on file), the title read at
        // opening is used. Example: a row whose customer was deleted keeps its stored title across
        // the save.
        g.cariUnv = unvan.isValid() ? unvan.toString() : m_kayitliUnvan;
    }
    if (m_personel)
        g.cariUnv = m_personel->key().toString();
    if (m_plaka)
        g.plaka = m_plaka->key().toString();
    g.islemTuru = m_islemTuru->key().toString();
    g.aciklama = m_aciklama->text();
    // The amount is left at the HesapGirisi default unless the box holds an acceptable value.
    if (m_tutar->isAcceptable())
        g.tutar = m_tutar->value();
    return g;
}

bool HesapGirisFormu::kaydet()
{
    HesapGirisi g = giris();
    try {
        // The text is parsed again; an unreadable amount throws, and the amount is selected so it
        // can be retyped. Nothing is written.
        g.tutar = HesapGirisi::tutarOku(m_tutar->text());
    } catch (const AppError& e) {
        Messages::error(this, e);
        m_tutar->setFocus();
        m_tutar->selectAll();
        return false;
    }
    qint64 id = 0;
    try {
        WaitCursor wait;
        id = HesapIslemService(m_db).kaydet(g);
    } catch (const AppError& e) {
        Messages::error(this, e);
        return false;
    }
    // The id is stored before accept, so anything reacting to the dialog closing already sees the
    // written row through kayitId().
    m_id = id;
    accept();
    WindowKeys::savedBehind();
    emit kaydedildi(id);
    return true;
}

void HesapGirisFormu::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The date gets focus on every showing, after the base class has handled the event.
    m_tarih->setFocus(Qt::OtherFocusReason);
}

} // namespace savu
