/*
 * Keeps the credit cards and shows the chosen card's movements and figures. CardWindow manages the
 * card list, the bound card form and its states. The lower grid lists the movements of the card
 * returned by kartId(). ozetiYenile reloads that grid and the figures, and it runs when the
 * current card row changes, when the state changes, when the cards table changes and when the
 * window is shown. The spending and payment windows come from the window registry, and their
 * kaydedildi signal is connected to kaydedildi here, which moves to the saved card and refreshes.
 */
#include "cards/gui/KrediKartPenceresi.h"

#include "cards/KrediKartService.h"
#include "cards/gui/KartHarcamaPenceresi.h"
#include "cards/gui/KartOdemePenceresi.h"
#include "ui/DataGrid.h"
#include "ui/DisplayFormat.h"
#include "ui/EnterKeyNavigator.h"
#include "ui/Messages.h"
#include "ui/MoneyEdit.h"
#include "ui/PrintActions.h"
#include "ui/RecordBinder.h"
#include "ui/SharedLists.h"
#include "ui/WindowKeys.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace savu {

namespace {

    // Creates a read-only money box for the figures row; it takes no focus, so Tab and Enter pass
    // over it.
    MoneyEdit* figure(const QString& name)
    {
        auto* e = new MoneyEdit;
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setMinimumWidth(120);
        return e;
    }

} // namespace

KrediKartPenceresi::KrediKartPenceresi(QWidget* parent)
    : CardWindow(KrediKartService::KartTablosu, parent)
    , m_idKutusu(new QLineEdit)
    , m_hareketler(new DataGrid(this))
    , m_kalanLimit(figure(QStringLiteral("cxCurrencyEdit1")))
    , m_kartBakiyesi(figure(QStringLiteral("cxCurrencyEdit2")))
    , m_donemBakiyesi(figure(QStringLiteral("cxCurrencyEdit3")))
    , m_donemVadesi(new QLabel)
    , m_geciken(figure(QStringLiteral("cxCurrencyEdit4")))
{
    setObjectName(QStringLiteral("KrediKartForm1"));
    setWindowTitle(QStringLiteral("Kredi Kart Bilgileri"));
    resize(980, 680);

    // ---- cards --------------------------------------------------------------
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("RzToolbar1"));
    QToolButton* yeni = addToolButton(bar, QStringLiteral("RzToolButton1"), QStringLiteral("Yeni Ekle"));
    QToolButton* duzenle = addToolButton(bar, QStringLiteral("RzToolButton2"), QStringLiteral("Düzenle"));
    QToolButton* kaydet = addToolButton(bar, QStringLiteral("RzToolButton3"), QStringLiteral("Kaydet"));
    QToolButton* vazgec = addToolButton(bar, QStringLiteral("RzToolButton4"), QStringLiteral("Vazgeç"));
    bar->addSeparator();
    QToolButton* sil = addToolButton(bar, QStringLiteral("RzToolButton5"), QStringLiteral("Sil"));

    auto* box = new QGroupBox(QStringLiteral("Kart Bilgileri"), this);
    box->setObjectName(QStringLiteral("RzGroupBox1"));
    auto* form = new QGridLayout(box);
    m_idKutusu->setObjectName(QStringLiteral("cxDBTextEdit1"));
    m_idKutusu->setEnabled(false);
    m_idKutusu->setMaximumWidth(90);
    // The Id box sits alone in row 0 with no label; the bound fields start at row 1.
    form->addWidget(m_idKutusu, 0, 1);
    const Table& kartlar = Schema::table(KrediKartService::KartTablosu);
    // Each text box is limited to its column's size in the card table.
    auto text = [&](const QString& column) {
        auto* e = new QLineEdit;
        e->setMaxLength(kartlar.column(column).size);
        return e;
    };
    auto* gun = new QLineEdit;
    // The validator allows at most two digits, so values such as 0 or 45 still pass the box.
    gun->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), gun));
    gun->setMaximumWidth(60);
    gun->setToolTip(QStringLiteral("Hesap kesim günü: 1 ile 31 arası. Daha kısa aylarda ayın son günü."));
    auto* tipi = new QComboBox;
    tipi->setEditable(true); // any type may be stored
    tipi->addItems({ QStringLiteral("MASTER"), QStringLiteral("VISA"), QStringLiteral("TROY"),
        QStringLiteral("AMERICAN"), QStringLiteral("BANKKART") });
    // A new combo starts with no type chosen instead of showing the first item.
    tipi->setCurrentIndex(-1);
    int row = 1;
    // Each editor is bound to its card-table column through addField, one row at a time.
    auto add = [&](const QString& label, QWidget* editor, const QString& name, const QString& column) {
        addField(form, row++, label, editor, name, column);
    };
    add(QStringLiteral("Kart Adı:"), text(QStringLiteral("KARTADI")), QStringLiteral("cxDBTextEdit2"),
        QStringLiteral("KARTADI"));
    add(QStringLiteral("Banka:"), text(QStringLiteral("KARTBANKA")), QStringLiteral("cxDBTextEdit7"),
        QStringLiteral("KARTBANKA"));
    add(QStringLiteral("Kart Sahibi:"), text(QStringLiteral("KARTSAHIBI")), QStringLiteral("cxDBTextEdit3"),
        QStringLiteral("KARTSAHIBI"));
    add(QStringLiteral("Kart No:"), text(QStringLiteral("KARTNO")), QStringLiteral("cxDBTextEdit4"),
        QStringLiteral("KARTNO"));
    add(QStringLiteral("Son K.Tarihi:"), text(QStringLiteral("KARTTARIHI")), QStringLiteral("cxDBTextEdit5"),
        QStringLiteral("KARTTARIHI"));
    add(QStringLiteral("H.K.Günü"), gun, QStringLiteral("cxDBSpinEdit1"), QStringLiteral("KARTHESAPGUNU"));
    add(QStringLiteral("Tipi:"), tipi, QStringLiteral("cxDBComboBox1"), QStringLiteral("KARTTIPI"));
    add(QStringLiteral("Limit:"), new MoneyEdit, QStringLiteral("cxDBCurrencyEdit1"), QStringLiteral("KARTLIMIT"));
    form->setRowStretch(row, 1);

    grid()->setObjectName(QStringLiteral("cxGrid1"));
    grid()->setEmptyText(DataGrid::VeriYok);
    grid()->setColumns({ { QStringLiteral("KARTADI"), QStringLiteral("Kart Adı"), ColumnKind::Text, 130 },
        { QStringLiteral("KARTSAHIBI"), QStringLiteral("Kart Sahibi"), ColumnKind::Text, 150 },
        { QStringLiteral("KARTLIMIT"), QStringLiteral("Limit"), ColumnKind::Money, 100 },
        { QStringLiteral("KARTTIPI"), QStringLiteral("Tipi"), ColumnKind::Text, 80 } });
    // Id is read but has no column; it is the row key that kartId() and moveToKey use.
    grid()->setQuery(QStringLiteral("SELECT Id, KARTADI, KARTSAHIBI, KARTLIMIT, "
                                    "KARTTIPI FROM TBLKartBilgisi"));
    grid()->setIncrementalSearchColumn(QStringLiteral("KARTADI"));

    // ---- movements ----------------------------------------------------------
    auto* bar2 = new QToolBar(this);
    bar2->setObjectName(QStringLiteral("RzToolbar2"));
    QToolButton* hareketYeni = addToolButton(bar2, QStringLiteral("RzToolButton8"), QStringLiteral("Yeni Ekle"));
    auto* menu1 = new QMenu(hareketYeni);
    menu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* harcama = menu1->addAction(QStringLiteral("Harcama"));
    harcama->setObjectName(QStringLiteral("Harcama1"));
    QAction* odeme = menu1->addAction(QStringLiteral("Ödeme"));
    odeme->setObjectName(QStringLiteral("deme1"));
    hareketYeni->setMenu(menu1);
    // InstantPopup: a click only opens the menu, so a new movement is always a spending or a
    // payment.
    hareketYeni->setPopupMode(QToolButton::InstantPopup);
    QToolButton* hareketDuzenle = addToolButton(bar2, QStringLiteral("RzToolButton9"), QStringLiteral("Düzenle"));
    hareketDuzenle->setToolTip(QStringLiteral("Seçili ödemeyi değiştirir."));
    QToolButton* hareketSil = addToolButton(bar2, QStringLiteral("RzToolButton12"), QStringLiteral("Sil"));
    hareketSil->setToolTip(QStringLiteral("Seçili harcamayı bütün taksitleri ve cari hesap kaydıyla ya da "
                                          "seçili ödemeyi siler."));
    bar2->addSeparator();
    QToolButton* ekstre = addToolButton(bar2, QStringLiteral("RzToolButton6"), QStringLiteral("Ekstre"));
    auto* menu2 = new QMenu(ekstre);
    menu2->setObjectName(QStringLiteral("PopupMenu2"));
    QAction* tasarim = menu2->addAction(QStringLiteral("Tasarım"));
    tasarim->setObjectName(QStringLiteral("MenuItem1"));
    ekstre->setMenu(menu2);
    // MenuButtonPopup: clicking the button runs ekstre, and its arrow opens the menu holding
    // Tasarım.
    ekstre->setPopupMode(QToolButton::MenuButtonPopup);
    // Enabled only when a card statement printer has been set.
    ekstre->setEnabled(bool(PrintActions::instance().cardStatement));

    m_hareketler->setObjectName(QStringLiteral("cxGrid2"));
    m_hareketler->setTable(KrediKartService::HareketTablosu);
    m_hareketler->setEmptyText(DataGrid::VeriYok);
    m_hareketler->setColumns({ { QStringLiteral("Id"), QStringLiteral("No"), ColumnKind::RecordNo, 60 },
        { QStringLiteral("Tarih"), QStringLiteral("Tarih"), ColumnKind::Date, 80 },
        { QStringLiteral("Unvan"), QStringLiteral("Ünvan"), ColumnKind::Text, 170 },
        { QStringLiteral("Plaka"), QStringLiteral("Plaka"), ColumnKind::Text, 80 },
        { QStringLiteral("Aciklama"), QStringLiteral("Açıklama"), ColumnKind::Text, 170 },
        { QStringLiteral("Taksit"), QStringLiteral("Taksit"), ColumnKind::Int, 50 },
        { QStringLiteral("Vade"), QStringLiteral("Vade"), ColumnKind::Date, 80 },
        { QStringLiteral("Borc"), QStringLiteral("Borç"), ColumnKind::Money, 90 },
        { QStringLiteral("Alacak"), QStringLiteral("Alacak"), ColumnKind::Money, 90 } });
    // pId 0 until a card is chosen; ozetiYenile sets the real card Id.
    m_hareketler->setQuery(
        KrediKartService::hareketlerSql(), { { QStringLiteral("pId"), 0 } }, QStringLiteral("Vade, Id"));

    auto* figures = new QHBoxLayout;
    auto label = [&](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text);
        l->setBuddy(buddy);
        figures->addWidget(l);
        figures->addWidget(buddy);
        figures->addSpacing(16);
    };
    label(QStringLiteral("Kalan Limit:"), m_kalanLimit);
    label(QStringLiteral("Kart Bakiyesi:"), m_kartBakiyesi);
    label(QStringLiteral("Dönem Bakiyesi"), m_donemBakiyesi);
    m_donemVadesi->setObjectName(QStringLiteral("lblDonemVadesi"));
    figures->addWidget(m_donemVadesi);
    figures->addSpacing(16);
    // Instalments of earlier periods still unpaid: the period's balance
    // alone would hide them.
    label(QStringLiteral("Geciken:"), m_geciken);
    figures->addStretch();

    // ---- layout -------------------------------------------------------------
    auto* top = new QWidget;
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(bar);
    auto* cards = new QHBoxLayout;
    cards->addWidget(box, 2);
    cards->addWidget(grid(), 3);
    topLayout->addLayout(cards, 1);
    auto* bottom = new QWidget;
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(bar2);
    bottomLayout->addWidget(m_hareketler, 1);
    bottomLayout->addLayout(figures);
    // Cards above and movements below, sharing the height 2 to 3.
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(top);
    split->addWidget(bottom);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);

    // ---- commands -----------------------------------------------------------
    connect(yeni, &QToolButton::clicked, this, &CardWindow::newCard);
    connect(duzenle, &QToolButton::clicked, this, &KrediKartPenceresi::kartDuzenle);
    connect(kaydet, &QToolButton::clicked, this, &CardWindow::saveCard);
    connect(vazgec, &QToolButton::clicked, this, &CardWindow::cancelCard);
    connect(sil, &QToolButton::clicked, this, &KrediKartPenceresi::kartSil);
    connect(harcama, &QAction::triggered, this, &KrediKartPenceresi::kartHarcama);
    connect(odeme, &QAction::triggered, this, &KrediKartPenceresi::kartOdeme);
    connect(hareketDuzenle, &QToolButton::clicked, this, &KrediKartPenceresi::odemeDuzenle);
    connect(hareketSil, &QToolButton::clicked, this, &KrediKartPenceresi::hareketSil);
    connect(ekstre, &QToolButton::clicked, this, &KrediKartPenceresi::ekstre);
    connect(tasarim, &QAction::triggered, this, &KrediKartPenceresi::tasarim);

    connect(grid(), &DataGrid::currentRowChanged, this, &KrediKartPenceresi::ozetiYenile);
    connect(this, &CardWindow::stateChanged, this, &KrediKartPenceresi::ozetiYenile);
    // Besides refreshing the figures, the shared card list is reloaded so the card boxes of the
    // entry windows show the change.
    connect(this, &CardWindow::tableChanged, this, [this] {
        // The card boxes of the entry windows list the cards.
        SharedLists::instance().refreshOrWarn(&SharedLists::refreshCards);
        ozetiYenile();
    });
    EnterKeyNavigator::install(this);
    WindowKeys::of(this)->giveCard(yeni, kaydet, vazgec, sil);
    WindowKeys::of(this)->give(WindowKeys::Ac, duzenle);
}

Database& KrediKartPenceresi::db() const
{
    return grid()->model()->database();
}

qint64 KrediKartPenceresi::kartId() const
{
    // While a new card is being typed, the grid's current row is some other card, so 0 is used
    // instead.
    return state() == State::Insert ? 0 : grid()->currentKey().toLongLong();
}

bool KrediKartPenceresi::hareketeGit(qint64 hareketId)
{
    return m_hareketler->moveToKey(hareketId);
}

// kaynakId matches either a movement's RefId or its Id; with several matches, ORDER BY Id makes
// the first row the one with the lowest Id. False when nothing matches or the query fails.
bool KrediKartPenceresi::harcamayiGoster(qint64 kaynakId)
{
    QVariant kart;
    QVariant hareket;
    try {
        QSqlQuery q = db().exec(QStringLiteral("SELECT KartId, Id FROM TBLKartHareket WHERE RefId=:pId OR Id=:pId "
                                               "ORDER BY Id"),
            { { QStringLiteral("pId"), kaynakId } });
        if (Database::nextRow(q)) {
            kart = q.value(0);
            hareket = q.value(1);
        }
    } catch (const AppError& e) {
        Messages::error(this, e);
        return false;
    }
    if (!kart.isValid())
        return false;
    WindowRegistry::instance().show(objectName());
    // The card is changed only while browsing, so a card being edited is not left. The movement is
    // then sought among the current card's movements.
    if (state() == State::Browse && grid()->moveToKey(kart.toLongLong()))
        ozetiYenile();
    hareketeGit(hareket.toLongLong());
    return true;
}

void KrediKartPenceresi::showEvent(QShowEvent* event)
{
    // listAll skips a hidden window, so the figures are read again whenever it is shown.
    CardWindow::showEvent(event);
    ozetiYenile();
}

QVariantMap KrediKartPenceresi::checked(const QVariantMap& values, qint64) const
{
    // The service checks the card's values before CardWindow writes them.
    return KrediKartService(db()).kartKontrolEt(values);
}

void KrediKartPenceresi::listAll()
{
    // A hidden window reads its list when it is shown.
    if (isVisible() && state() == State::Browse)
        reread([this] { grid()->refresh(); });
}

void KrediKartPenceresi::ozetiYenile()
{
    const qint64 id = kartId();
    m_idKutusu->setText(id == 0 ? QString() : QString::number(id));
    // The movements grid is requeried for the current card, ordered by due date and then Id; a
    // card Id of 0 selects the movements with KartId 0.
    m_hareketler->setQuery(
        KrediKartService::hareketlerSql(), { { QStringLiteral("pId"), id } }, QStringLiteral("Vade, Id"));
    m_hareketler->refresh();
    try {
        const KartOzeti o = KrediKartService(db()).ozet(id);
        const bool var = id != 0;
        // With no card every figure is blank. Without a valid period due date, the period balance
        // and the overdue amount are blank too.
        m_kalanLimit->setValue(var ? std::optional(o.kalanLimit) : std::nullopt);
        m_kartBakiyesi->setValue(var ? std::optional(o.bakiye) : std::nullopt);
        m_donemBakiyesi->setValue(var && o.donemVadesi.isValid() ? std::optional(o.donemBakiyesi) : std::nullopt);
        m_geciken->setValue(var && o.donemVadesi.isValid() ? std::optional(o.geciken) : std::nullopt);
        QPalette gp = m_geciken->palette();
        // The overdue box turns red when its amount is positive and goes back to the window's text
        // colour otherwise.
        gp.setColor(QPalette::Text, o.geciken.isPositive() ? QColor(170, 0, 0) : palette().color(QPalette::Text));
        m_geciken->setPalette(gp);
        // No card leaves the label empty; a valid due date is shown, and otherwise the label notes
        // an invalid statement day.
        m_donemVadesi->setText(!var ? QString()
                : o.donemVadesi.isValid()
                ? QStringLiteral("(Vade: %1)").arg(DisplayFormat::date(o.donemVadesi.startOfDay()))
                : QStringLiteral("(H.K.Günü geçersiz)"));
    } catch (const AppError& e) {
        Messages::error(this, e);
    }
}

void KrediKartPenceresi::kartDuzenle()
{
    // Editing starts only from browsing, and only with a card row selected.
    if (state() != State::Browse || grid()->currentRow() < 0)
        return;
    setState(State::Edit);
    binder()->editor(QStringLiteral("KARTADI"))->setFocus();
}

void KrediKartPenceresi::kartSil()
{
    if (state() == State::Insert) {
        deleteCard(SilmeSorusu); // a card not yet written: only what was typed goes
        return;
    }
    const qint64 id = kartId();
    if (id == 0)
        return;
    try {
        KrediKartService s(db());
        // A card with movements is refused before the user is asked anything.
        if (s.hareketiVar(id)) {
            Messages::notice(this, KrediKartService::HareketVarMesaji);
            return;
        }
        if (!Messages::ask(this, SilmeSorusu, Messages::Dikkat))
            return;
        // The window leaves any editing state before the card's row is deleted.
        setState(State::Browse);
        s.kartSil(id);
    } catch (const AppError& e) {
        Messages::error(this, e);
        return;
    }
    // tableChanged also reloads the shared card list and the figures.
    reread([this] { grid()->refresh(); });
    emit tableChanged();
}

// Slot for both entry windows' kaydedildi signals.
void KrediKartPenceresi::kaydedildi(qint64 kartId)
{
    // The saved movement's card becomes the current one, as its box chose it.
    if (state() == State::Browse && kartId != this->kartId())
        grid()->moveToKey(kartId);
    ozetiYenile();
}

void KrediKartPenceresi::kartHarcama()
{
    auto* w = WindowRegistry::instance().window<KartHarcamaPenceresi>(QStringLiteral("KartHar1"));
    if (!w)
        return;
    // The registry's window may be reused, so UniqueConnection keeps repeated opens from
    // connecting the slot again and running it several times per save.
    connect(w, &KartHarcamaPenceresi::kaydedildi, this, &KrediKartPenceresi::kaydedildi, Qt::UniqueConnection);
    // The current card is preselected; while a card is being inserted none is, because kartId()
    // gives 0.
    w->yeniHarcama(kartId());
    WindowRegistry::instance().show(QStringLiteral("KartHar1"));
}

void KrediKartPenceresi::kartOdeme()
{
    auto* w = WindowRegistry::instance().window<KartOdemePenceresi>(QStringLiteral("KartOdeme1"));
    if (!w)
        return;
    connect(w, &KartOdemePenceresi::kaydedildi, this, &KrediKartPenceresi::kaydedildi, Qt::UniqueConnection);
    w->yeniOdeme(kartId());
    WindowRegistry::instance().show(QStringLiteral("KartOdeme1"));
}

void KrediKartPenceresi::odemeDuzenle()
{
    // Only rows with a positive Alacak are payments; any other row does nothing here.
    if (m_hareketler->currentRow() < 0
        || !Money::fromVariant(m_hareketler->currentValue(QStringLiteral("Alacak"))).isPositive())
        return; // only payments are changed here
    auto* w = WindowRegistry::instance().window<KartOdemePenceresi>(QStringLiteral("KartOdeme1"));
    if (!w)
        return;
    connect(w, &KartOdemePenceresi::kaydedildi, this, &KrediKartPenceresi::kaydedildi, Qt::UniqueConnection);
    try {
        // odemeAc throws before the window is shown, for example when the movement was deleted
        // meanwhile; the refresh then drops it from the grid.
        w->odemeAc(m_hareketler->currentKey().toLongLong());
    } catch (const AppError& e) {
        Messages::error(this, e);
        ozetiYenile();
        return;
    }
    WindowRegistry::instance().show(QStringLiteral("KartOdeme1"));
}

void KrediKartPenceresi::hareketSil()
{
    const QVariant key = m_hareketler->currentKey();
    // An empty movements grid has no key, so the command does nothing and asks nothing.
    if (!key.isValid() || !Messages::ask(this, SilmeSorusu, Messages::Dikkat))
        return;
    try {
        KrediKartService(db()).hareketSil(key.toLongLong());
    } catch (const AppError& e) {
        Messages::error(this, e);
    }
    // The figures are read again even after a refusal, so the grid shows what is actually stored.
    ozetiYenile();
}

void KrediKartPenceresi::ekstre()
{
    const qint64 id = kartId();
    // The statement needs a written card; a card still being inserted has none.
    if (id == 0) {
        Messages::notice(this, QStringLiteral("Ekstresi alınacak kartı seçin."));
        return;
    }
    try {
        const KartOzeti o = KrediKartService(db()).ozet(id);
        if (!o.donemVadesi.isValid()) {
            Messages::notice(this,
                QStringLiteral("Kartın hesap kesim günü (H.K.Günü) 1 ile 31 arasında olmalı; "
                               "dönem vadesi bulunamadığı için ekstre hazırlanamıyor. Kart bilgilerinden düzeltin."));
            return;
        }
        // The statement is built up to the due date of the card's current period.
        PrintActions::instance().cardStatement(db(), id, o.donemVadesi, this);
    } catch (const AppError& e) {
        Messages::error(this, e);
    }
}

void KrediKartPenceresi::tasarim()
{
    try {
        // The design runs with kartId(), which is 0 when no card is chosen or one is being
        // inserted.
        PrintActions::instance().designCardStatement(db(), kartId(), this);
    } catch (const AppError& e) {
        Messages::error(this, e);
    }
}

} // namespace savu
