/*
 * Implements the customer card window: a form bound by RecordBinder to TBLCari, a list of
 * customers, a statement grid of the current customer's TBLHesap lines, and a status bar. setState
 * switches between Browse, Insert and Edit and decides which fields are editable. In Browse, the
 * list's current row is loaded into the form, the IBAN box and the statement by loadCurrent.
 * m_reselecting silences row-change reloads while the list is re-read, so loadCurrent runs once
 * afterwards. Saves and deletes go through CariKartlari and the database, then the shared customer
 * lists are refreshed.
 */
#include "accounts/gui/CariKartPenceresi.h"

#include "accounts/CariIban.h"
#include "accounts/CariKartlari.h"
#include "db/LedgerService.h"
#include "ui/CardWindow.h"
#include "ui/DataGrid.h"
#include "ui/DisplayFormat.h"
#include "ui/EnterKeyNavigator.h"
#include "ui/Messages.h"
#include "ui/MoneyEdit.h"
#include "ui/RecordBinder.h"
#include "ui/SharedLists.h"
#include "ui/WaitCursor.h"
#include "ui/WindowKeys.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace savu {

CariKartPenceresi::CariKartPenceresi(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_grid(new DataGrid(this))
    , m_statement(new DataGrid(this))
    , m_binder(new RecordBinder(QStringLiteral("TBLCari"), this))
    , m_code(new QLineEdit)
    , m_iban(new QLineEdit)
    , m_position(new QLabel)
    , m_storedBalance(new QLabel)
    , m_title(new QLabel)
{
    setObjectName(QStringLiteral("CariKart"));
    setWindowTitle(QStringLiteral("Cari Kart"));
    resize(980, 680);

    auto* bar = new QToolBar(this);
    auto button
        = [bar](const QString& name, const QString& text) { return CardWindow::addToolButton(bar, name, text); };
    QToolButton* yeni = button(QStringLiteral("RzToolButton1"), QStringLiteral("Yeni Ekle"));
    connect(yeni, &QToolButton::clicked, this, &CariKartPenceresi::yeniEkle);
    QToolButton* duzenleButonu = button(QStringLiteral("RzToolButton2"), QStringLiteral("Düzenle"));
    connect(duzenleButonu, &QToolButton::clicked, this, &CariKartPenceresi::duzenle);
    QToolButton* kaydetButonu = button(QStringLiteral("RzToolButton3"), QStringLiteral("Kaydet"));
    connect(kaydetButonu, &QToolButton::clicked, this, &CariKartPenceresi::kaydet);
    QToolButton* vazgecButonu = button(QStringLiteral("RzToolButton4"), QStringLiteral("Vazgeç"));
    connect(vazgecButonu, &QToolButton::clicked, this, &CariKartPenceresi::vazgec);
    bar->addSeparator();
    QToolButton* silButonu = button(QStringLiteral("RzToolButton5"), QStringLiteral("Sil"));
    connect(silButonu, &QToolButton::clicked, this, &CariKartPenceresi::sil);
    bar->addSeparator();
    connect(
        button(QStringLiteral("RzToolButton7"), QStringLiteral("Kapat")), &QToolButton::clicked, this, &QWidget::close);
    WindowKeys* keys = WindowKeys::of(this);
    keys->giveCard(yeni, kaydetButonu, vazgecButonu, silButonu);
    keys->give(WindowKeys::Ac, duzenleButonu);
    // The window counts as unsaved whenever it is not browsing, i.e. during Insert or Edit.
    keys->setUnsaved([this] { return m_state != State::Browse; });

    // ---- the card ----
    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("RzGroupBox1"));
    auto* form = new QGridLayout(box);
    int row = 0;
    auto add = [&](const QString& label, QWidget* editor, const QString& name, const QString& column) {
        editor->setObjectName(name);
        form->addWidget(new QLabel(label, box), row, 0);
        form->addWidget(editor, row, 1, 1, 2);
        m_binder->bind(editor, column);
        ++row;
    };
    add(QStringLiteral("Cari Kod:"), m_code, QStringLiteral("cxDBTextEdit1"), QStringLiteral("CariKod"));
    // The code editor is added through the helper for its binding, then moved to span one column
    // only, leaving column 2 for the next-code button.
    form->removeWidget(m_code);
    form->addWidget(m_code, 0, 1);
    auto* next = new QToolButton(box);
    next->setObjectName(QStringLiteral("SpeedButton2"));
    next->setText(QStringLiteral("…"));
    next->setToolTip(QStringLiteral("Sonraki kod (F4)"));
    // Out of the Enter and Tab chain: Enter on the code went to the button,
    // and the blank of the title typed next pressed it, replacing the code
    // just typed. F4 in the code box does the same from the keyboard.
    next->setFocusPolicy(Qt::NoFocus);
    form->addWidget(next, 0, 2);
    connect(next, &QToolButton::clicked, this, &CariKartPenceresi::sonrakiKod);
    // F4 works only while focus is in the code box. sonrakiKod itself acts only in Insert.
    auto* nextKey = new QShortcut(QKeySequence(Qt::Key_F4), m_code, nullptr, nullptr, Qt::WidgetShortcut);
    connect(nextKey, &QShortcut::activated, this, &CariKartPenceresi::sonrakiKod);
    add(QStringLiteral("Ünvan:"), new QLineEdit, QStringLiteral("cxDBTextEdit2"), QStringLiteral("CariUnv"));
    auto* memo = new QPlainTextEdit;
    memo->setTabChangesFocus(true);
    memo->setMaximumHeight(60);
    add(QStringLiteral("Adres:"), memo, QStringLiteral("cxDBMemo1"), QStringLiteral("CariAdres"));
    add(QStringLiteral("Şehir:"), new QLineEdit, QStringLiteral("cxDBTextEdit3"), QStringLiteral("CariSehir"));
    add(QStringLiteral("Telefon:"), new QLineEdit, QStringLiteral("cxDBTextEdit4"), QStringLiteral("CariTel"));
    add(QStringLiteral("Gsm:"), new QLineEdit, QStringLiteral("cxDBTextEdit5"), QStringLiteral("CariGsm"));
    add(QStringLiteral("V.Dairesi:"), new QLineEdit, QStringLiteral("cxDBTextEdit6"), QStringLiteral("CariVD"));
    add(QStringLiteral("V.No:"), new QLineEdit, QStringLiteral("cxDBTextEdit7"), QStringLiteral("CariVN"));
    add(QStringLiteral("E-Posta:"), new QLineEdit, QStringLiteral("cxDBTextEdit8"), QStringLiteral("CariEPosta"));
    // Several accounts fit on the line, separated by commas; bank
    // statements find the customer by them.
    m_iban->setObjectName(QStringLiteral("IbanEdit"));
    m_iban->setPlaceholderText(QStringLiteral("TR.. (birden çoksa virgülle)"));
    form->addWidget(new QLabel(QStringLiteral("IBAN:"), box), row, 0);
    form->addWidget(m_iban, row, 1, 1, 2);
    ++row;
    auto* balance = new MoneyEdit;
    balance->setStyleSheet(QStringLiteral("background: #e0e0e0; font-weight: bold;"));
    balance->setFocusPolicy(Qt::NoFocus);
    add(QStringLiteral("Bakiye:"), balance, QStringLiteral("cxDBCurrencyEdit1"), QStringLiteral("Bakiye"));
    // The balance is moved to column 1 of its row so the currency box can sit beside it in column
    // 2.
    form->removeWidget(balance);
    form->addWidget(balance, row - 1, 1);
    // Bakiye stays read-only in every state. Its value is copied from the list's current row by
    // loadCurrent.
    m_binder->setAlwaysReadOnly(QStringLiteral("Bakiye"));
    auto* currency = new QComboBox(box);
    currency->setEditable(true); // any text may be stored, as in the tables
    currency->setObjectName(QStringLiteral("cxDBComboBox1"));
    currency->addItems({ QStringLiteral("TL"), QStringLiteral("USD"), QStringLiteral("EUR") });
    form->addWidget(currency, row - 1, 2);
    // The currency box is bound directly, not through add, because it shares the balance's row.
    m_binder->bind(currency, QStringLiteral("CariDovizTipi"));

    // ---- the list ----
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setTable(QStringLiteral("TBLCari"));
    m_grid->setColumns({ { QStringLiteral("CariKod"), QStringLiteral("Kod"), ColumnKind::Text, 80 },
        { QStringLiteral("CariUnv"), QStringLiteral("Ünvan"), ColumnKind::Text, 240 },
        { QStringLiteral("CariSehir"), QStringLiteral("Şehir"), ColumnKind::Text, 100 },
        { QStringLiteral("CariTel"), QStringLiteral("Telefon"), ColumnKind::Text, 100 },
        { QStringLiteral("Bakiye"), QStringLiteral("Bakiye"), ColumnKind::Money, 110 },
        { QStringLiteral("CariDovizTipi"), QStringLiteral("Tipi"), ColumnKind::Text, 50 } });
    // The list query comes from LedgerService and supplies the Bakiye column the card shows.
    m_grid->setQuery(LedgerService::customerListSql());
    m_grid->setFilterRowVisible(true);
    m_grid->setIncrementalSearchColumn(QStringLiteral("CariUnv"));
    m_grid->setEmptyText(DataGrid::VeriYok);

    // ---- the statement ----
    m_statement->setObjectName(QStringLiteral("cxGrid2"));
    m_statement->setTable(QStringLiteral("TBLHesap"));
    m_statement->setColumns({ { QStringLiteral("Id"), QStringLiteral("No"), ColumnKind::RecordNo, 70 },
        { QStringLiteral("Tarih"), QStringLiteral("Tarih"), ColumnKind::Date, 80 },
        { QStringLiteral("CariUnv"), QStringLiteral("Ünvan"), ColumnKind::Text, 160 },
        { QStringLiteral("IslemTuru"), QStringLiteral("İşlem Türü"), ColumnKind::Text, 110 },
        { QStringLiteral("Tipi"), QStringLiteral("Tür"), ColumnKind::Text, 90 },
        { QStringLiteral("Aciklama"), QStringLiteral("Açıklama"), ColumnKind::Text, 160 },
        { QStringLiteral("Miktar"), QStringLiteral("Miktar"), ColumnKind::Quantity, 70, true },
        { QStringLiteral("Borc"), QStringLiteral("Borç"), ColumnKind::Money, 100, true },
        { QStringLiteral("Alacak"), QStringLiteral("Alacak"), ColumnKind::Money, 100, true },
        { QStringLiteral("DovizTipi"), QStringLiteral("Tipi"), ColumnKind::Text, 50 } });
    m_statement->setEmptyText(DataGrid::VeriYok);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("RzPageControl1"));
    tabs->addTab(m_statement, QStringLiteral("Hareketler"));
    auto* picture = new QLabel(QStringLiteral("[Resim]"));
    picture->setAlignment(Qt::AlignCenter);
    tabs->addTab(picture, QStringLiteral("Resim"));
    tabs->addTab(new QPlainTextEdit, QStringLiteral("Notlar"));

    // ---- status bar ----
    auto* status = new QStatusBar(this);
    m_position->setObjectName(QStringLiteral("RzFieldStatus1"));
    m_storedBalance->setObjectName(QStringLiteral("RzDBStatusPane1"));
    m_storedBalance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_storedBalance->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_storedBalance->setMinimumWidth(120);
    m_title->setObjectName(QStringLiteral("RzDBStatusPane2"));
    status->addWidget(m_position);
    status->addWidget(m_storedBalance);
    status->addWidget(new QLabel);
    status->addWidget(m_title, 1);
    connect(m_grid, &DataGrid::positionChanged, m_position, &QLabel::setText);

    auto* upper = new QHBoxLayout;
    upper->addWidget(box, 2);
    upper->addWidget(m_grid, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(upper, 3);
    layout->addWidget(tabs, 2);
    layout->addWidget(status);

    connect(m_grid, &DataGrid::currentRowChanged, this, [this] {
        // Row changes reload the card only while browsing and not during a refresh that re-selects
        // the row.
        if (m_state == State::Browse && !m_reselecting)
            loadCurrent();
    });
    // Balances refreshed elsewhere (a posting, a voucher) show here too.
    connect(&CustomerChanges::instance(), &CustomerChanges::changed, this, [this] {
        // Outside Browse, the card being typed is not overwritten by an outside change.
        if (m_state == State::Browse && m_grid->model()->isSelected())
            refresh();
    });
    m_binder->setReadOnly(true);
    EnterKeyNavigator::install(this);
}

void CariKartPenceresi::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each showing re-reads the list, unless an insert or edit is in progress.
    if (m_state == State::Browse)
        refresh();
}

void CariKartPenceresi::refresh()
{
    bool ok = false;
    {
        // The rollback sets m_reselecting for the block and restores its old value at the end. Row
        // changes during the refresh therefore do not each load the card.
        const QScopedValueRollback quiet(m_reselecting, true);
        ok = m_grid->refresh();
    }
    if (ok)
        loadCurrent();
}

void CariKartPenceresi::setState(State state)
{
    m_state = state;
    m_grid->setEnabled(state == State::Browse);
    m_binder->setReadOnly(state == State::Browse);
    // The code can be typed only in Insert, or in Edit when duzenle found it unused.
    m_code->setReadOnly(state == State::Browse || m_codeLocked);
    m_iban->setReadOnly(state == State::Browse);
    // The hint explaining the locked code appears only while editing a locked card.
    m_code->setToolTip(m_codeLocked && state == State::Edit ? CariKartlari::CodeLockedHint : QString());
}

void CariKartPenceresi::loadCurrent()
{
    // An invalid key (no row) leaves the card empty, so the form is cleared but still loaded.
    const QVariant key = m_grid->currentKey();
    QVariantMap card;
    try {
        if (key.isValid())
            card = m_grid->model()->database().fetch(QStringLiteral("TBLCari"), key.toLongLong());
    } catch (const AppError& e) {
        Messages::error(this, e);
    }
    card.insert(QStringLiteral("Bakiye"), m_grid->currentValue(QStringLiteral("Bakiye")));
    m_binder->load(card);
    // The stored CariBakiye goes to the status bar in red. A null value shows nothing.
    m_storedBalance->setText(card.value(QStringLiteral("CariBakiye")).isNull()
            ? QString()
            : DisplayFormat::money(Money::fromVariant(card.value(QStringLiteral("CariBakiye")))));
    m_title->setText(card.value(QStringLiteral("CariUnv")).toString());
    try {
        const QString kod = card.value(QStringLiteral("CariKod")).toString();
        // The customer's IBANs are shown joined by ", ", the form CariIban::ayir splits again on
        // save. No code means an empty box.
        m_iban->setText(
            kod.isEmpty() ? QString() : CariIban(m_grid->model()->database()).ibanlar(kod).join(QStringLiteral(", ")));
    } catch (const AppError& e) {
        Messages::error(this, e);
    }
    // The statement is reloaded even after an error; an empty code is passed as it is.
    loadStatement(card.value(QStringLiteral("CariKod")).toString());
}

void CariKartPenceresi::loadStatement(const QString& code)
{
    m_statement->setQuery(
        LedgerService::statementSql(), { { QStringLiteral("pKod"), code } }, QStringLiteral("Tarih, BelgeNo, Id"));
    m_statement->refresh();
}

void CariKartPenceresi::yeniEkle()
{
    if (m_state != State::Browse)
        return;
    // A new card's code is never locked.
    m_codeLocked = false;
    // The form is cleared except for the currency, which starts as TL.
    m_binder->load({ { QStringLiteral("CariDovizTipi"), QStringLiteral("TL") } });
    m_iban->clear();
    setState(State::Insert);
    m_code->setFocus();
}

void CariKartPenceresi::duzenle()
{
    if (m_state != State::Browse || !m_grid->currentKey().isValid())
        return;
    try {
        // The lock is decided from the code in the box, which is the loaded card's code. A failed
        // check leaves the window in Browse.
        m_codeLocked = CariKartlari(m_grid->model()->database()).isInUse(m_code->text());
    } catch (const AppError& e) {
        Messages::error(this, e);
        return;
    }
    setState(State::Edit);
}

bool CariKartPenceresi::kaydet()
{
    if (m_state == State::Browse) {
        // Saving a card that is not being edited writes it as it stands
        // (and copies its title again), as the users know it.
        if (!m_grid->currentKey().isValid())
            return false;
        duzenle();
    }
    // Id 0 tells save to insert. Otherwise the list's current record is updated, and save returns
    // the record's id either way.
    const qint64 id = m_state == State::Insert ? 0 : m_grid->currentKey().toLongLong();
    qint64 saved = 0;
    try {
        WaitCursor wait;
        // The IBAN text is split by CariIban::ayir before saving.
        saved = CariKartlari(m_grid->model()->database()).save(id, m_binder->read(), CariIban::ayir(m_iban->text()));
    } catch (const AppError& e) {
        Messages::error(this, e);
        return false;
    }
    setState(State::Browse);
    {
        const QScopedValueRollback quiet(m_reselecting, true);
        // The list follows a changed card by itself; a new one is looked up.
        m_grid->refresh();
        // After an insert, the list is moved to the id save returned.
        if (id == 0)
            m_grid->moveToKey(saved);
    }
    // Runs after the rollback has restored m_reselecting, so the card is loaded once.
    loadCurrent();
    SharedLists::instance().refreshOrWarn(&SharedLists::refreshCustomers);
    WindowKeys::saved(this);
    return true;
}

void CariKartPenceresi::vazgec()
{
    setState(State::Browse);
    loadCurrent();
}

void CariKartPenceresi::sil()
{
    // In Insert, deleting only asks and then drops the typed card through vazgec.
    if (m_state == State::Insert) {
        // Nothing of a card being added is written yet, but what was typed
        // is lost all the same.
        if (Messages::ask(this, QStringLiteral("Cari Kart Silinecek?"), Messages::Dikkat))
            vazgec();
        return;
    }
    const QVariant key = m_grid->currentKey();
    if (!key.isValid())
        return;
    Database& db = m_grid->model()->database();
    try {
        // The code is fetched from the database instead of taken from the form.
        const QString code
            = db.fetch(QStringLiteral("TBLCari"), key.toLongLong()).value(QStringLiteral("CariKod")).toString();
        // The statement is shown first, so the user sees the lines that may block the delete.
        loadStatement(code);
        if (CariKartlari(db).isInUse(code)) {
            Messages::notice(this, QStringLiteral("Hareket görmüş Cari Kart silinemez!"));
            return;
        }
        if (!Messages::ask(this, QStringLiteral("Cari Kart Silinecek?"), Messages::Dikkat))
            return;
        db.remove(QStringLiteral("TBLCari"), key.toLongLong());
    } catch (const AppError& e) {
        Messages::error(this, e);
        return;
    }
    // The card is gone: a list that cannot be re-read now is no reason to
    // report the delete as failed.
    SharedLists::instance().refreshOrWarn(&SharedLists::refreshCustomers);
    // Back in Browse after a delete, refresh re-reads the list and loads whichever row becomes
    // current.
    setState(State::Browse);
    refresh();
}

void CariKartPenceresi::sonrakiKod()
{
    // Outside Insert the code is left alone, so a saved card's code is not replaced.
    if (m_state != State::Insert)
        return;
    try {
        m_code->setText(CariKartlari(m_grid->model()->database()).nextCode());
    } catch (const AppError& e) {
        Messages::error(this, e);
    }
}

} // namespace savu
