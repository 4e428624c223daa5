/*
 * Builds the spending form and keeps its instalment table in step with the editors. Changes to the
 * date, card, amount or count run taksitHesapla, which reads the editors through harcama() and
 * asks KrediKartService for the rows. Enter or F4 in the title box fills the customer code from
 * the customer search, and the note below the form changes with the customer and the plate. kaydet
 * checks the amount and hands harcama() to the service. On success it emits kaydedildi with the
 * card, then closes.
 */
#include "cards/gui/KartHarcamaPenceresi.h"

#include "accounts/gui/CariArama.h"
#include "ui/CardButton.h"
#include "ui/DateBox.h"
#include "ui/DisplayFormat.h"
#include "ui/EnterKeyNavigator.h"
#include "ui/LookupBox.h"
#include "ui/Messages.h"
#include "ui/MoneyEdit.h"
#include "ui/SharedLists.h"
#include "ui/WindowKeys.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace savu {

namespace {

    // Adds a text-only tool button to the bar, which owns it, with its text under the (absent)
    // icon.
    QToolButton* toolButton(QToolBar* bar, const QString& name, const QString& text, const QString& tip)
    {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(tip);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->addWidget(b);
        return b;
    }

    // Without ItemIsEditable in the flags, the table's cells can be selected but never typed into.
    QTableWidgetItem* cell(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
    {
        auto* i = new QTableWidgetItem(text);
        i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        i->setTextAlignment(align);
        return i;
    }

} // namespace

// The editors are created without a parent; the layouts built below reparent them to this window.
KartHarcamaPenceresi::KartHarcamaPenceresi(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_tarih(new DateBox)
    , m_kart(new LookupBox)
    , m_kartNo(new QLineEdit)
    , m_aciklama(new QLineEdit)
    , m_tutar(new MoneyEdit)
    , m_taksitSayisi(new QSpinBox)
    , m_cariKod(new QLineEdit)
    , m_unvan(new QLineEdit)
    , m_plaka(new LookupBox)
    , m_taksitler(new QTableWidget(0, 3, this))
    , m_toplam(new QLabel)
    , m_uyari(new QLabel)
    , m_cariNotu(new QLabel)
{
    setObjectName(QStringLiteral("KartHar1"));
    setWindowTitle(QStringLiteral("Kart Hareket"));
    resize(620, 560);

    auto* bar = new QToolBar(this);
    QToolButton* kaydet = toolButton(
        bar, QStringLiteral("RzToolButton2"), QStringLiteral("Kaydet"), QStringLiteral("Harcamayı kaydeder (F2)."));
    QToolButton* vazgec = toolButton(
        bar, QStringLiteral("RzToolButton3"), QStringLiteral("Vazgeç"), QStringLiteral("Kaydetmeden kapatır (Esc)."));

    // The text boxes take their maximum lengths from the movement table's column sizes, so nothing
    // typed is longer than its column.
    const Table& hareket = Schema::table(KrediKartService::HareketTablosu);
    m_tarih->setObjectName(QStringLiteral("cxDateEdit1"));
    m_kart->setObjectName(QStringLiteral("cxLookupComboBox1"));
    // The box shows the card name and keeps the card's Id as its key.
    m_kart->setList(SharedLists::instance().cards(), QStringLiteral("KARTADI"), QStringLiteral("Id"));
    m_kartNo->setObjectName(QStringLiteral("cxTextEdit2"));
    // Read-only: kartDegisti writes the chosen card's key into it.
    m_kartNo->setEnabled(false);
    m_kartNo->setMaximumWidth(70);
    m_aciklama->setObjectName(QStringLiteral("cxTextEdit1"));
    m_aciklama->setMaxLength(hareket.column(QStringLiteral("Aciklama")).size);
    m_tutar->setObjectName(QStringLiteral("cxCurrencyEdit1"));
    m_tutar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_taksitSayisi->setObjectName(QStringLiteral("cxSpinEdit1"));
    // The upper bound matches TaksitHesapla's limit, so the spin box cannot produce that error.
    m_taksitSayisi->setRange(0, TaksitHesabi::EnBuyukTaksitSayisi);
    m_taksitSayisi->setToolTip(QStringLiteral("0: taksitsiz harcama, vadesi harcama günü."));
    m_cariKod->setObjectName(QStringLiteral("cxTextEdit3"));
    // Filled only by the customer search, and cleared whenever the title is typed over.
    m_cariKod->setEnabled(false);
    m_unvan->setObjectName(QStringLiteral("cxButtonEdit1"));
    m_unvan->setMaxLength(hareket.column(QStringLiteral("Unvan")).size);
    m_unvan->setPlaceholderText(QStringLiteral("Ünvanı yazıp Enter'a basın ya da F4 ile arayın"));
    auto* ara = new QToolButton;
    ara->setObjectName(QStringLiteral("cxButtonEdit1Button"));
    ara->setText(QStringLiteral("…"));
    ara->setToolTip(QStringLiteral("Cari ara (F4)"));
    ara->setFocusPolicy(Qt::NoFocus);
    m_plaka->setObjectName(QStringLiteral("cxLookupComboBox3"));
    // The plate is both the shown text and the key, so harcama() stores the key's text as the
    // plate.
    m_plaka->setList(SharedLists::instance().vehicles(), QStringLiteral("ArcPlaka"), QStringLiteral("ArcPlaka"));
    m_plaka->setToolTip(QStringLiteral("Plakayı siler: Delete"));
    auto* aracKart = new CardButton(QStringLiteral("AracKart1"), QStringLiteral("Araç kartları"), this);
    aracKart->setObjectName(QStringLiteral("SpeedButton2"));
    aracKart->attachTo(m_plaka);

    auto* form = new QGridLayout;
    int row = 0;
    // Each label is the buddy of its editor. An extra widget shares the row with the editor, which
    // takes the spare width.
    auto add = [&](const QString& text, QWidget* editor, QWidget* extra = nullptr) {
        auto* l = new QLabel(text);
        l->setBuddy(editor);
        form->addWidget(l, row, 0);
        if (extra) {
            auto* h = new QHBoxLayout;
            h->addWidget(editor, 1);
            h->addWidget(extra);
            form->addLayout(h, row, 1);
        } else {
            form->addWidget(editor, row, 1);
        }
        ++row;
    };
    add(QStringLiteral("Tarih:"), m_tarih);
    add(QStringLiteral("Kart Adı:"), m_kart, m_kartNo);
    add(QStringLiteral("Açıklama"), m_aciklama);
    add(QStringLiteral("Tutar"), m_tutar);
    add(QStringLiteral("Taksit Sayısı"), m_taksitSayisi);
    add(QStringLiteral("Cari Kod"), m_cariKod);
    add(QStringLiteral("Ünvan:"), m_unvan, ara);
    add(QStringLiteral("Plaka:"), m_plaka, aracKart);
    form->setColumnStretch(1, 1);

    m_cariNotu->setObjectName(QStringLiteral("lblCariNotu"));
    m_cariNotu->setWordWrap(true);
    m_uyari->setObjectName(QStringLiteral("lblUyari"));
    m_uyari->setWordWrap(true);
    m_uyari->setStyleSheet(QStringLiteral("color: #b00000;"));
    // Shown only while taksitHesapla has an error message to display.
    m_uyari->hide();

    m_taksitler->setObjectName(QStringLiteral("cxGrid1"));
    m_taksitler->setHorizontalHeaderLabels(
        { QStringLiteral("Tarih"), QStringLiteral("Taksit"), QStringLiteral("Tutar") });
    m_taksitler->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_taksitler->verticalHeader()->hide();
    m_taksitler->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_taksitler->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_taksitler->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Without focus, the table is skipped by Tab and by the Enter navigation.
    m_taksitler->setFocusPolicy(Qt::NoFocus);
    auto* footer = new QHBoxLayout;
    footer->addStretch();
    footer->addWidget(new QLabel(QStringLiteral("Toplam:")));
    m_toplam->setObjectName(QStringLiteral("lblTaksitToplam"));
    m_toplam->setMinimumWidth(110);
    m_toplam->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footer->addWidget(m_toplam);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(form);
    layout->addWidget(m_cariNotu);
    layout->addWidget(m_uyari);
    layout->addWidget(m_taksitler, 1);
    layout->addLayout(footer);

    // The disabled number and code boxes are not in the chain; focus runs date, card, description,
    // amount, count, title, plate.
    setTabOrder(m_tarih, m_kart);
    setTabOrder(m_kart, m_aciklama);
    setTabOrder(m_aciklama, m_tutar);
    setTabOrder(m_tutar, m_taksitSayisi);
    setTabOrder(m_taksitSayisi, m_unvan);
    setTabOrder(m_unvan, m_plaka);

    connect(m_tarih, &DateBox::dateChanged, this, &KartHarcamaPenceresi::taksitHesapla);
    // A card change also refreshes the number box before the table is computed again.
    connect(m_kart, &QComboBox::currentIndexChanged, this, &KartHarcamaPenceresi::kartDegisti);
    connect(m_tutar, &QLineEdit::textChanged, this, &KartHarcamaPenceresi::taksitHesapla);
    connect(m_taksitSayisi, &QSpinBox::valueChanged, this, &KartHarcamaPenceresi::taksitHesapla);
    connect(m_unvan, &QLineEdit::textEdited, this, [this] {
        // A title typed over is no longer the customer that was chosen.
        m_cariKod->clear();
        cariBilgisi();
    });
    // The note depends on the plate as well as the customer, so a plate change rewrites it.
    connect(m_plaka, &QComboBox::currentIndexChanged, this, &KartHarcamaPenceresi::cariBilgisi);
    connect(ara, &QToolButton::clicked, this, &KartHarcamaPenceresi::cariSec);
    connect(kaydet, &QToolButton::clicked, this, &KartHarcamaPenceresi::kaydet);
    connect(vazgec, &QToolButton::clicked, this, &QWidget::close);

    EnterKeyNavigator::install(this);
    // Installed after the Enter navigation, so it sees Enter first: the
    // search runs, then the focus moves on.
    m_unvan->installEventFilter(this);
    // Lets eventFilter clear the plate on Delete or Backspace.
    m_plaka->installEventFilter(this);
    // Only save and cancel are given to the window keys; this window has no new or delete command.
    WindowKeys::of(this)->giveCard(nullptr, kaydet, vazgec, nullptr);
    // The window opens empty, with no card chosen.
    yeniHarcama(0);
}

Database& KartHarcamaPenceresi::db() const
{
    return Database::shared();
}

// Loads the card and vehicle lists before any key is set, so the lookup boxes can find the rows
// for those keys.
void KartHarcamaPenceresi::yeniHarcama(qint64 kartId)
{
    SharedLists& lists = SharedLists::instance();
    for (SqlListModel* list : { lists.cards(), lists.vehicles() })
        list->ensureLoaded();
    m_tarih->setValue(QDate::currentDate());
    m_kart->setKey(kartId == 0 ? QVariant() : QVariant(kartId));
    m_aciklama->clear();
    m_cariKod->clear();
    m_unvan->clear();
    m_plaka->setKey(QVariant());
    m_taksitSayisi->setValue(1);
    m_tutar->setValue(Money());
    // Called directly because setting the same card or the same count again emits no change
    // signal, and the number box and table would keep the old values.
    kartDegisti();
    cariBilgisi();
    m_tarih->setFocus();
    // Centres the window on its screen each time a new spending starts.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

KartHarcamasi KartHarcamaPenceresi::harcama() const
{
    KartHarcamasi h;
    // With no card chosen the key is empty and converts to 0, which taksitHesapla treats as no
    // card.
    h.kartId = m_kart->key().toLongLong();
    h.tarih = m_tarih->value();
    h.aciklama = m_aciklama->text();
    // An empty amount is read as zero. kaydet checks the box's text before it relies on this.
    h.tutar = m_tutar->value().value_or(Money());
    h.taksitSayisi = m_taksitSayisi->value();
    h.cariKod = m_cariKod->text();
    h.unvan = m_unvan->text();
    h.plaka = m_plaka->key().toString();
    return h;
}

void KartHarcamaPenceresi::kartDegisti()
{
    const QVariant key = m_kart->key();
    m_kartNo->setText(key.isValid() && !key.isNull() ? key.toString() : QString());
    taksitHesapla();
}

void KartHarcamaPenceresi::taksitHesapla()
{
    QList<Taksit> liste;
    QString uyari;
    const KartHarcamasi h = harcama();
    // With no card, or with a count of 0, the service is not asked: the table empties and no
    // warning shows.
    if (h.kartId != 0 && h.taksitSayisi > 0) {
        try {
            // This runs on every keystroke, so a refusal shows as red text above the table instead
            // of a message box.
            liste = KrediKartService(db()).taksitler(h);
        } catch (const AppError& e) {
            uyari = e.message();
        }
    }
    m_uyari->setText(uyari);
    m_uyari->setVisible(!uyari.isEmpty());
    // setItem below replaces any earlier items in these rows, and the row count drops rows left
    // over from a longer table.
    m_taksitler->setRowCount(int(liste.size()));
    Money toplam;
    for (int i = 0; i < liste.size(); ++i) {
        const Taksit& t = liste[i];
        m_taksitler->setItem(i, 0, cell(DisplayFormat::date(t.vade.startOfDay())));
        m_taksitler->setItem(i, 1, cell(QString::number(t.no), Qt::AlignRight | Qt::AlignVCenter));
        m_taksitler->setItem(i, 2, cell(DisplayFormat::money(t.tutar), Qt::AlignRight | Qt::AlignVCenter));
        // The footer total adds up the rows shown, so it matches the amount whenever the rows were
        // split as TaksitHesabi splits them.
        toplam += t.tutar;
    }
    m_toplam->setText(DisplayFormat::money(toplam));
}

void KartHarcamaPenceresi::cariBilgisi()
{
    m_cariNotu->setText(harcama().cariyeIslenir()
            ? QStringLiteral("Tutar, harcama kaydedilince carinin hesabına borç olarak işlenir.")
            : QStringLiteral("Cari ve plaka birlikte seçilmezse harcama cari hesaba işlenmez."));
}

void KartHarcamaPenceresi::unvanAra()
{
    // A title of only blanks counts as empty and clears the customer code.
    const QString typed = m_unvan->text().trimmed();
    if (typed.isEmpty()) {
        m_cariKod->clear();
    } else {
        // An empty selection leaves the typed title in place and sets an empty code.
        const CariSecimi s = CariArama::unvanIleSec(typed, this);
        if (!s.bos())
            m_unvan->setText(s.unvan);
        m_cariKod->setText(s.kod); // nothing found: the typed title stays, without a code
    }
    cariBilgisi();
}

void KartHarcamaPenceresi::cariSec()
{
    const CariSecimi s = CariArama::sec(this);
    if (!s.bos()) {
        m_unvan->setText(s.unvan);
        m_cariKod->setText(s.kod);
    }
    cariBilgisi();
    m_unvan->setFocus();
}

// Enter in the title box is not consumed, so the window's Enter navigation still moves the focus
// on after the search.
bool KartHarcamaPenceresi::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (watched == m_unvan && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter))
            unvanAra(); // and the Enter navigation moves on
        else if (watched == m_unvan && k->key() == Qt::Key_F4) {
            cariSec();
            // F4 is consumed so the title box does not also handle it.
            return true;
        } else if (watched == m_plaka && (k->key() == Qt::Key_Delete || k->key() == Qt::Key_Backspace)) {
            // Clears the plate and consumes the key so the combo box does not act on it.
            m_plaka->setKey(QVariant());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool KartHarcamaPenceresi::kaydet()
{
    // The amount text is checked first because harcama() reads an unusable amount as zero.
    if (const QString problem = m_tutar->problem(QStringLiteral("Tutar")); !problem.isEmpty()) {
        Messages::error(this, problem);
        m_tutar->setFocus();
        return false;
    }
    const KartHarcamasi h = harcama();
    try {
        KrediKartService(db()).harcamaKaydet(h);
    } catch (const AppError& e) {
        // The window and everything typed stay, so the user can correct the entry and save again.
        Messages::error(this, e);
        return false;
    }
    // Emitted before closing so a listener can move to this card and refresh its figures.
    emit kaydedildi(h.kartId);
    close();
    WindowKeys::savedBehind();
    return true;
}

} // namespace savu
