/*
 * Builds and runs the vehicle expense dialog: a date, a plate lookup and a description above a
 * grid of AracGiderModel lines in which only the amount column takes input. Every opening goes
 * through acilabilir(), which both setVisible() and exec() call. It runs prepareNew() unless the
 * dialog is already prepared, and it refuses to open when the lines could not be read or there are
 * none. m_hazir carries the prepared state from prepareNew() to the opening, and finished() clears
 * it, so each opening after a close reads the lines again. kaydet() passes a slip built from the
 * fields and lines to AracGiderService and closes the dialog only when a nonzero id comes back.
 */
#include "accounts/gui/AracGiderPenceresi.h"

#include "accounts/AracGiderModel.h"
#include "accounts/gui/SatirGridi.h"
#include "db/Schema.h"
#include "ui/AmountDelegate.h"
#include "ui/CardButton.h"
#include "ui/DateBox.h"
#include "ui/DisplayFormat.h"
#include "ui/EnterKeyNavigator.h"
#include "ui/LookupBox.h"
#include "ui/Messages.h"
#include "ui/SharedLists.h"
#include "ui/WaitCursor.h"
#include "ui/WindowKeys.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace savu {

// m_db is a reference, bound to the given database or to Database::shared() when none is passed,
// so that database must outlive the dialog.
AracGiderPenceresi::AracGiderPenceresi(QWidget* parent, Database* db)
    : QDialog(parent)
    , m_db(db ? *db : Database::shared())
    , m_tarih(new DateBox)
    , m_plaka(new LookupBox)
    , m_aciklama(new QLineEdit)
    , m_model(new AracGiderModel(this))
    , m_grid(new SatirGridi)
{
    setObjectName(QStringLiteral("AracGider1"));
    setWindowTitle(QStringLiteral("Araç Gider"));
    setWindowModality(Qt::ApplicationModal);

    auto* kutu = new QGroupBox(QStringLiteral("Araç Gider İşlemleri"), this);
    kutu->setObjectName(QStringLiteral("RzGroupBox1"));
    auto* form = new QGridLayout(kutu);
    // Each label is made the buddy of its editor, so the label and its field stay paired for
    // focus.
    auto etiket = [kutu](const QString& metin, QWidget* editor) {
        auto* l = new QLabel(metin, kutu);
        l->setBuddy(editor);
        return l;
    };

    m_tarih->setObjectName(QStringLiteral("cxDateEdit1"));
    m_tarih->setAllowEmpty(false);
    form->addWidget(etiket(QStringLiteral("Tarih:"), m_tarih), 0, 0);
    form->addWidget(m_tarih, 0, 1);

    m_plaka->setObjectName(QStringLiteral("cxLookupComboBox1"));
    m_plaka->setList(SharedLists::instance().vehicles(), QStringLiteral("ArcPlaka"), QStringLiteral("ArcPlaka"));
    m_plaka->setMinimumContentsLength(16);
    m_plaka->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* kart = new CardButton(QStringLiteral("AracKart1"), QStringLiteral("Araç kartları"), this);
    kart->setObjectName(QStringLiteral("SpeedButton1"));
    kart->attachTo(m_plaka);
    form->addWidget(etiket(QStringLiteral("Plaka:"), m_plaka), 1, 0);
    form->addWidget(m_plaka, 1, 1);
    form->addWidget(kart, 1, 2);

    m_aciklama->setObjectName(QStringLiteral("cxTextEdit1"));
    // The description is capped at the size of the Aciklama column of TBLHesap, so typed text
    // never exceeds what the column can hold.
    m_aciklama->setMaxLength(Schema::table(QStringLiteral("TBLHesap")).column(QStringLiteral("Aciklama")).size);
    form->addWidget(etiket(QStringLiteral("Açıklama:"), m_aciklama), 2, 0);
    form->addWidget(m_aciklama, 2, 1, 1, 2);

    // ---- the expense lines ----
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setModel(m_model);
    m_grid->setEmptyText(QStringLiteral("<Veri Yok>"));
    // Only the amount column accepts input, and its delegate edits with two decimals; the expense
    // names are read-only.
    m_grid->setGirisKolonlari({ AracGiderModel::Gider });
    m_grid->setItemDelegateForColumn(AracGiderModel::Gider, new AmountDelegate(2, m_grid));
    // The names take what the amounts leave: no sideways scrolling.
    m_grid->horizontalHeader()->setSectionResizeMode(AracGiderModel::Aciklama, QHeaderView::Stretch);
    m_grid->setColumnWidth(AracGiderModel::Gider, 120);
    // Room for names as long as "Bakım Onarım" and "Otoyol/Köprü" beside
    // the amounts.
    m_grid->setMinimumWidth(120 + m_grid->fontMetrics().horizontalAdvance(QStringLiteral("Otoyol/Köprü Geçişleri")));
    m_grid->verticalHeader()->hide();
    m_grid->setMinimumHeight(200);
    // The footer label under the amount column shows the running total; the label under the name
    // column only carries the caption.
    m_toplam = m_grid->altEtiket(AracGiderModel::Gider);
    m_toplam->setObjectName(QStringLiteral("cxToplam"));
    auto* toplamEtiketi = m_grid->altEtiket(AracGiderModel::Aciklama);
    toplamEtiketi->setText(QStringLiteral("Toplam:"));
    auto* liste = new QVBoxLayout;
    liste->setSpacing(0);
    liste->addWidget(m_grid, 1);
    liste->addWidget(m_grid->altSatir());
    auto* islemTuru = new QLabel(QStringLiteral("İşlem Türü:"), kutu);
    islemTuru->setBuddy(m_grid);
    form->addWidget(islemTuru, 3, 0, Qt::AlignTop);
    form->addLayout(liste, 3, 1, 1, 2);
    form->setColumnStretch(1, 1);
    form->setRowStretch(3, 1);

    auto* butonlar = new QDialogButtonBox(this);
    butonlar->setObjectName(QStringLiteral("RzDialogButtons1"));
    m_kaydet = butonlar->addButton(QStringLiteral("Kaydet"), QDialogButtonBox::AcceptRole);
    m_kaydet->setObjectName(QStringLiteral("ButtonOk"));
    m_kaydet->setDefault(true);
    QPushButton* vazgec = butonlar->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    vazgec->setObjectName(QStringLiteral("ButtonCancel"));
    // The save decides whether the dialog closes, not the button box.
    connect(m_kaydet, &QPushButton::clicked, this, &AracGiderPenceresi::kaydet);
    connect(vazgec, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kutu, 1);
    layout->addWidget(butonlar);
    // Wide enough for the longest expense name beside its amount.
    resize(560, 480);

    connect(m_model, &AracGiderModel::toplamDegisti, this, [this] {
        const auto t = m_model->toplam();
        // The total is optional, and an empty total shows a dash instead of 0.
        m_toplam->setText(t ? DisplayFormat::amount(*t, 2) : QStringLiteral("—"));
    });
    connect(m_grid, &SatirGridi::satirSonu, this, &AracGiderPenceresi::satirSonu);
    connect(m_grid, &GridView::escapePressed, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, [this] { m_hazir = false; });

    setTabOrder(m_tarih, m_plaka);
    setTabOrder(m_plaka, m_aciklama);
    setTabOrder(m_aciklama, m_grid);
    setTabOrder(m_grid, m_kaydet);
    EnterKeyNavigator::install(this);
}

void AracGiderPenceresi::prepareNew()
{
    // Any open cell editor is closed first, so a pending edit cannot be written into the lines
    // about to be replaced.
    m_grid->duzenlemeyiBitir();
    m_hazir = true;
    m_okunamadi = false;
    m_tarih->setValue(QDate::currentDate());
    m_plaka->setKey(QVariant());
    m_aciklama->clear();
    QList<AracGiderSatiri> satirlar;
    try {
        satirlar = AracGiderService(m_db).yeniSatirlar();
    } catch (const AppError& e) {
        // On failure satirlar stays empty, so the model is cleared and acilabilir() refuses the
        // opening without showing the error a second time.
        m_okunamadi = true;
        Messages::error(parentWidget(), e);
    }
    m_model->setSatirlar(satirlar);
    if (!satirlar.isEmpty())
        m_grid->setCurrentIndex(m_model->index(0, AracGiderModel::Gider));
}

bool AracGiderPenceresi::acilabilir()
{
    // A caller that already ran prepareNew() keeps its date and lines; only an unprepared dialog
    // is prepared here.
    if (!m_hazir)
        prepareNew();
    if (m_okunamadi) {
        m_hazir = false; // said already; the next opening reads again
        return false;
    }
    // A readable but empty line list, with no definition marked, gets its own notice, and m_hazir
    // is reset so the next attempt reads again.
    if (m_model->rowCount() == 0) {
        m_hazir = false;
        Messages::notice(parentWidget(),
            QStringLiteral("Gider satırı yok: hiçbir işlem tanımı \"Seçim\" ile işaretlenmemiş.\n"
                           "Araç giderlerinde görünecek tanımları İşlem Tanımları penceresinde işaretleyin."));
        return false;
    }
    return true;
}

void AracGiderPenceresi::setVisible(bool visible)
{
    // The check runs only on a hidden-to-shown change; hiding and re-showing an already visible
    // dialog pass straight through, and a refusal leaves the dialog hidden.
    if (visible && !isVisible() && !acilabilir())
        return;
    QDialog::setVisible(visible);
}

int AracGiderPenceresi::exec()
{
    // Refused here, not in setVisible(), so the modal loop never runs for a
    // dialog that is not shown.
    if (!isVisible() && !acilabilir())
        return QDialog::Rejected;
    return QDialog::exec();
}

void AracGiderPenceresi::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Every showing starts with focus on the date, whichever widget had it last.
    m_tarih->setFocus(Qt::OtherFocusReason);
}

void AracGiderPenceresi::satirSonu(int row)
{
    // With five lines, finishing row 2 moves to the amount cell of row 3, while finishing row 4
    // sends focus to Kaydet.
    if (row + 1 < m_model->rowCount())
        m_grid->hucreyeGit(row + 1, AracGiderModel::Gider);
    else
        m_kaydet->setFocus();
}

bool AracGiderPenceresi::kaydet()
{
    // Ending the edit first commits an amount still being typed, so it is included in the lines
    // read below.
    m_grid->duzenlemeyiBitir();
    // When the typed date is not accepted, the save stops here and nothing is sent to the service.
    if (!m_tarih->takeText())
        return false;
    const AracGiderFisi fis { m_tarih->value(), m_plaka->key().toString(), m_aciklama->text(), m_model->satirlar() };
    qint64 kaynakId = 0;
    try {
        WaitCursor wait;
        kaynakId = AracGiderService(m_db).kaydet(fis);
    } catch (const AppError& e) {
        Messages::error(this, e);
        // After an error, focus moves to the plate only when the plate is blank; otherwise it
        // stays where it was.
        if (fis.plaka.trimmed().isEmpty())
            m_plaka->setFocus();
        return false;
    }
    // An id of 0 means no line carried an amount and nothing was written, so focus returns to the
    // first amount.
    if (kaynakId == 0) {
        Messages::notice(this, QStringLiteral("Hiçbir gidere tutar girilmedi; kayıt yapılmadı."));
        m_grid->hucreyeGit(0, AracGiderModel::Gider);
        return false;
    }
    // The ledger list, when it is open, shows the new rows.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("HesapIslem1"))
            QMetaObject::invokeMethod(w, "listAll");
    // The dialog closes only after a successful write, and WindowKeys is told a save happened
    // behind it.
    accept();
    WindowKeys::savedBehind();
    return true;
}

} // namespace savu
