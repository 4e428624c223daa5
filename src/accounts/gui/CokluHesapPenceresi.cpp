/*
 * Runs a sheet on which several ledger lines are typed under one date and one document number and
 * posted together through CokluHesapService. CokluHesapModel holds the lines, and SatirGridi shows
 * them. The model's signals drive the customer look-ups and the footer totals, and the grid's
 * end-of-row and double-click signals add lines and open the search. A typed title is queued in
 * m_arananlar and looked up on a later event-loop pass. kaydet finishes the open edit, runs any
 * pending look-ups, and only then builds the CokluHesapFisi. On success it closes the window and
 * tells an open ledger list to list again.
 */
#include "accounts/gui/CokluHesapPenceresi.h"

#include "accounts/CokluHesapModel.h"
#include "accounts/gui/CariArama.h"
#include "accounts/gui/ListeDelegate.h"
#include "accounts/gui/SatirGridi.h"
#include "db/Schema.h"
#include "ui/AmountDelegate.h"
#include "ui/CardWindow.h"
#include "ui/DateBox.h"
#include "ui/DisplayFormat.h"
#include "ui/EnterKeyNavigator.h"
#include "ui/Messages.h"
#include "ui/SharedLists.h"
#include "ui/WaitCursor.h"
#include "ui/WindowGeometry.h"
#include "ui/WindowKeys.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace savu {

namespace {

    // An empty optional shows as a dash, so a column with no total is not confused with a real
    // zero; a present amount always gets two decimals.
    QString toplamMetni(const std::optional<Money>& m)
    {
        return m ? DisplayFormat::amount(*m, 2) : QStringLiteral("—");
    }

} // namespace

// A null db falls back to Database::shared(); m_db is a reference, so any Database passed in must
// outlive the window.
CokluHesapPenceresi::CokluHesapPenceresi(QWidget* parent, Database* db)
    : QWidget(parent, Qt::Window)
    , m_db(db ? *db : Database::shared())
    , m_tarih(new DateBox)
    , m_belgeNo(new QLineEdit)
    , m_model(new CokluHesapModel(this))
    , m_grid(new SatirGridi(this))
{
    setObjectName(QStringLiteral("CokluHesap1"));
    setWindowTitle(QStringLiteral("Hesap İşlemleri"));
    resize(1000, 520);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolbar = new QToolBar(this);
    QToolButton* kaydetButonu
        = CardWindow::addToolButton(toolbar, QStringLiteral("RzToolButton1"), QStringLiteral("Kaydet"));
    connect(kaydetButonu, &QToolButton::clicked, this, &CokluHesapPenceresi::kaydet);
    // The window's save key goes to the same button, so key and click reach kaydet by one path.
    WindowKeys::of(this)->give(WindowKeys::Kaydet, kaydetButonu);
    // "Vazgeç" only closes: nothing is written, and the lines stay in the model until prepareNew
    // or the next temizle.
    connect(CardWindow::addToolButton(toolbar, QStringLiteral("RzToolButton2"), QStringLiteral("Vazgeç")),
        &QToolButton::clicked, this, &QWidget::close);
    layout->addWidget(toolbar);

    auto* kutu = new QGroupBox(QStringLiteral("Fiş Bilgileri"), this);
    kutu->setObjectName(QStringLiteral("RzGroupBox1"));
    auto* fis = new QHBoxLayout(kutu);
    auto etiketli = [&](const QString& metin, QWidget* editor) {
        auto* l = new QLabel(metin, kutu);
        l->setBuddy(editor);
        fis->addWidget(l);
        fis->addWidget(editor);
    };
    m_tarih->setObjectName(QStringLiteral("cxDateEdit1"));
    m_tarih->setAllowEmpty(false);
    etiketli(QStringLiteral("Tarih:"), m_tarih);
    m_belgeNo->setObjectName(QStringLiteral("cxTextEdit2"));
    // The length limit comes from the TBLHesap.BelgeNo column size, so a typed number always fits
    // the column it is saved to.
    m_belgeNo->setMaxLength(Schema::table(QStringLiteral("TBLHesap")).column(QStringLiteral("BelgeNo")).size);
    etiketli(QStringLiteral("Belge No:"), m_belgeNo);
    fis->addStretch(1);
    auto* kutuSatiri = new QVBoxLayout;
    kutuSatiri->setContentsMargins(6, 6, 6, 6);
    kutuSatiri->addWidget(kutu);
    layout->addLayout(kutuSatiri);

    // ---- the lines ----
    m_grid->setObjectName(QStringLiteral("cxGrid1TableView1"));
    m_grid->setModel(m_model);
    m_grid->setEmptyText(QStringLiteral("<Veri Yok>"));
    // These are the columns the typing cursor moves through; Kod is not among them and is hidden
    // below.
    m_grid->setGirisKolonlari({ CokluHesapModel::Unvan, CokluHesapModel::Arac, CokluHesapModel::Aciklama,
        CokluHesapModel::IslemTuru, CokluHesapModel::Borc, CokluHesapModel::Alacak, CokluHesapModel::Doviz });
    SharedLists& lists = SharedLists::instance();
    m_grid->setItemDelegateForColumn(
        CokluHesapModel::Arac, new ListeDelegate(lists.vehicles(), QStringLiteral("ArcPlaka"), m_grid));
    m_grid->setItemDelegateForColumn(
        CokluHesapModel::IslemTuru, new ListeDelegate(lists.definitions(), QStringLiteral("CariIslem"), m_grid));
    m_grid->setItemDelegateForColumn(CokluHesapModel::Borc, new AmountDelegate(2, m_grid));
    m_grid->setItemDelegateForColumn(CokluHesapModel::Alacak, new AmountDelegate(2, m_grid));
    m_grid->setColumnHidden(CokluHesapModel::Kod, true);
    // Widths are applied by position, 0 to 6, so their order must follow the model's column order.
    const QList<int> genislikler = { 230, 100, 200, 130, 110, 110, 55 };
    for (int i = 0; i < genislikler.size(); ++i)
        m_grid->setColumnWidth(i, genislikler.at(i));
    m_grid->horizontalHeader()->setStretchLastSection(false);
    layout->addWidget(m_grid, 1);
    // Footer labels under the Borc and Alacak columns; toplamlariGoster fills them when the model
    // reports changed totals.
    m_borcToplam = m_grid->altEtiket(CokluHesapModel::Borc);
    m_borcToplam->setObjectName(QStringLiteral("cxBorcToplam"));
    m_alacakToplam = m_grid->altEtiket(CokluHesapModel::Alacak);
    m_alacakToplam->setObjectName(QStringLiteral("cxAlacakToplam"));
    m_grid->altEtiket(CokluHesapModel::IslemTuru)->setText(QStringLiteral("Toplam:"));
    layout->addWidget(m_grid->altSatir());

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* menuKaydet = menu->addAction(QStringLiteral("Kaydet"));
    connect(menuKaydet, &QAction::triggered, this, &CokluHesapPenceresi::kaydet);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
        [this, menu](const QPoint& p) { menu->popup(m_grid->viewport()->mapToGlobal(p)); });

    connect(m_model, &CokluHesapModel::unvanYazildi, this, &CokluHesapPenceresi::unvanYazildi);
    connect(m_model, &CokluHesapModel::toplamlarDegisti, this, &CokluHesapPenceresi::toplamlariGoster);
    connect(m_grid, &SatirGridi::satirSonu, this, &CokluHesapPenceresi::satirSonu);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { cariAra(i.row()); });

    setTabOrder(m_tarih, m_belgeNo);
    setTabOrder(m_belgeNo, m_grid);
    EnterKeyNavigator::install(this);
    m_model->temizle();
    WindowGeometry::track(this);
}

void CokluHesapPenceresi::prepareNew()
{
    // Ending the edit first keeps a half-typed cell from being committed into the sheet after it
    // has been cleared.
    m_grid->duzenlemeyiBitir();
    // Dropping queued look-ups stops a previous sheet's row number from being searched on the
    // fresh sheet.
    m_arananlar.clear();
    m_tarih->setValue(QDate::currentDate());
    // A new sheet gets a new document number, never the last one again.
    try {
        // If the next number cannot be read, the box is left empty and the error shown; the rest
        // of the sheet is still prepared.
        m_belgeNo->setText(CokluHesapService(m_db).sonrakiBelgeNo());
    } catch (const AppError& e) {
        m_belgeNo->clear();
        Messages::error(this, e);
    }
    m_model->temizle();
    m_grid->setCurrentIndex(m_model->index(0, CokluHesapModel::Unvan));
    m_tarih->setFocus();
}

void CokluHesapPenceresi::toplamlariGoster()
{
    m_borcToplam->setText(toplamMetni(m_model->toplam(CokluHesapModel::Borc)));
    m_alacakToplam->setText(toplamMetni(m_model->toplam(CokluHesapModel::Alacak)));
}

void CokluHesapPenceresi::satirSonu(int row)
{
    // Past the last cell of the last line a new line begins.
    if (row + 1 >= m_model->rowCount())
        m_model->satirEkle();
    m_grid->hucreyeGit(row + 1, CokluHesapModel::Unvan);
}

void CokluHesapPenceresi::unvanYazildi(int row)
{
    // The look-up may open a dialog: not while the cell's editor is still
    // closing, but once the key that took the title has been handled.
    m_arananlar.insert(row);
    // The set merges repeats, so several titles typed before the zero-delay timer fires are all
    // looked up in one pass.
    QTimer::singleShot(0, this, &CokluHesapPenceresi::unvanlariAra);
}

void CokluHesapPenceresi::unvanlariAra()
{
    // The list is copied and the set cleared before any dialog opens, so a row queued during a
    // search dialog's own event loop is left for its own timer.
    const QList<int> rows = m_arananlar.values();
    m_arananlar.clear();
    if (!isVisible())
        return; // closed meanwhile: the next opening starts a new sheet
    if (rows.isEmpty())
        return;
    for (int row : rows) {
        // A queued row may be gone by now, for example after the model was cleared.
        if (row >= m_model->rowCount())
            continue;
        const QString yazilan = m_model->satir(row).unvan.trimmed();
        if (yazilan.isEmpty()) {
            m_model->cariAta(row, {}, {}, {}); // an emptied title: no customer
            continue;
        }
        CariSecimi s = CariArama::unvanIleSec(yazilan, this);
        // If the search is cancelled as well, the empty choice is passed to cariAta as it is.
        if (s.bos())
            s = CariArama::sec(this); // nobody's title begins so: search again
        m_model->cariAta(row, s.kod, s.unvan, s.doviz);
    }
    geriDon();
}

// Focus is taken back only when no modal dialog is still showing, so a search window that is open
// keeps the keyboard.
void CokluHesapPenceresi::geriDon()
{
    // After the search dialog the typing goes on in the grid.
    if (isVisible() && !QApplication::activeModalWidget()) {
        activateWindow();
        m_grid->setFocus();
    }
}

void CokluHesapPenceresi::cariAra(int row)
{
    // A double click on an invalid index gives row -1, which is rejected here.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const CariSecimi s = CariArama::sec(this);
    if (!s.bos()) {
        // The row leaves the queue, so a pending title look-up cannot overwrite the customer
        // picked here.
        m_arananlar.remove(row);
        m_model->cariAta(row, s.kod, s.unvan, s.doviz);
    }
    geriDon();
}

bool CokluHesapPenceresi::kaydet()
{
    // The order matters: first commit the open cell, then resolve every typed title synchronously,
    // so that every line reaches the service with its customer code.
    m_grid->duzenlemeyiBitir();
    unvanlariAra();
    // A false return means the date text was not accepted, so nothing is saved.
    if (!m_tarih->takeText())
        return false;
    CokluHesapFisi fis { m_tarih->value(), m_belgeNo->text(), m_model->satirlar() };
    QList<qint64> ids;
    try {
        WaitCursor wait;
        ids = CokluHesapService(m_db).kaydet(fis);
    } catch (const CokluHesapHatasi& e) {
        Messages::error(this, e);
        if (e.satir() >= 0)
            m_grid->hucreyeGit(e.satir(), CokluHesapModel::Borc);
        else
            m_tarih->setFocus();
        return false;
    } catch (const AppError& e) {
        Messages::error(this, e);
        return false;
    }
    // No ids means the service wrote no line; the sheet stays open for amounts to be typed.
    if (ids.isEmpty()) {
        Messages::notice(this, QStringLiteral("Tutar girilmiş satır yok; kayıt yapılmadı."));
        m_grid->hucreyeGit(0, CokluHesapModel::Borc);
        return false;
    }
    // The ledger list, when it is open, shows the new rows.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("HesapIslem1"))
            QMetaObject::invokeMethod(w, "listAll");
    close();
    WindowKeys::savedBehind();
    return true;
}

} // namespace savu
