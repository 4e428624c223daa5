/*
 * Builds and fills the "Genel Bakış" window: a period bar over three tabs. "Göster" reads
 * GenelBakis::hesapla for the period into m_sonuc, and the vehicle tree, the totals line, the
 * chart and the customer tree are all filled from that one result. Activating a figure opens the
 * HesapIslem1 window, filtered by the same period and by the kind of item. The obligations tab
 * reads Yukumlulukler with today's date on each show and whenever yukumlulukleriGoster brings it
 * forward. The customer tab previews one statement or writes statement PDFs into a chosen folder.
 */
#include "reports/gui/GenelBakisPenceresi.h"

#include "accounts/gui/HesapIslemListesi.h"
#include "db/Database.h"
#include "reports/CariEkstre.h"
#include "reports/gui/AylikRaporPenceresi.h"
#include "reports/gui/ReportPreviewDialog.h"
#include "reports/gui/ReportWindows.h"
#include "ui/DateBox.h"
#include "ui/EnterKeyNavigator.h"
#include "ui/Messages.h"
#include "ui/WaitCursor.h"
#include "ui/WindowGeometry.h"
#include "ui/WindowRegistry.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace savu {

namespace {

    // What an item of the trees stands for.
    enum Rol { TurRolu = Qt::UserRole + 10, AnahtarRolu, IslemTuruRolu };
    // The kind of a row, stored under TurRolu; satirlariAc switches on it, and any other value
    // makes activation do nothing. The kinds start at 1, so an item with no kind stored reads as 0
    // and matches none.
    enum Tur { AracSatiri = 1, GiderSatiri, KartGiderSatiri, CariSatiri, YukumlulukSatiri };

    // GecikmisRenk marks overdue obligations and customers aged over 90 days. YakinRenk marks
    // obligations due within UyariGunu days and ages over 30.
    const QColor GecikmisRenk(255, 214, 214);
    const QColor YakinRenk(255, 243, 205);

    // Setup shared by the three trees. Selecting single cells lets the arrow keys in eventFilter
    // move between figures.
    QTreeWidget* agac(QWidget* parent, const char* name, const QStringList& basliklar)
    {
        auto* t = new QTreeWidget(parent);
        t->setObjectName(QLatin1String(name));
        t->setHeaderLabels(basliklar);
        t->setSelectionBehavior(QAbstractItemView::SelectItems);
        t->setAlternatingRowColors(true);
        t->setUniformRowHeights(true);
        t->header()->setStretchLastSection(false);
        return t;
    }

    // Writes an amount as right-aligned text and keeps the Money value itself under Qt::UserRole
    // beside it.
    void tutar(QTreeWidgetItem* item, int column, const Money& m)
    {
        item->setText(column, m.toString());
        item->setData(column, Qt::UserRole, QVariant::fromValue(m));
        item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }

    QString tarihYazisi(const QDate& d)
    {
        // An invalid date gives an empty cell instead of text.
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    }

} // namespace

GenelBakisPenceresi::GenelBakisPenceresi(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_bas(new DateBox(this))
    , m_bit(new DateBox(this))
    , m_goster(new QPushButton(QStringLiteral("&Göster"), this))
    , m_sekmeler(new QTabWidget(this))
    , m_grafik(new QChartView(this))
    , m_acilistaGoster(new QCheckBox(QStringLiteral("Vadesi yaklaşan yükümlülükler varsa açılışta gö&ster"), this))
{
    setObjectName(QStringLiteral("GenelBakis1"));
    setWindowTitle(QStringLiteral("Genel Bakış"));
    resize(1100, 700);

    const QDate bugun = QDate::currentDate();
    m_bas->setObjectName(QStringLiteral("cxDateEdit1"));
    m_bit->setObjectName(QStringLiteral("cxDateEdit2"));
    // The default period runs from the first of this month to today, and the end box is told not
    // to allow an empty value.
    m_bas->setValue(QDate(bugun.year(), bugun.month(), 1));
    m_bit->setValue(bugun);
    m_bit->setAllowEmpty(false);
    m_goster->setObjectName(QStringLiteral("btnGoster"));
    // Enter on the button runs it, as in a dialog.
    m_goster->setAutoDefault(true);
    connect(m_goster, &QPushButton::clicked, this, &GenelBakisPenceresi::goster);

    auto* ust = new QHBoxLayout;
    auto* donem = new QLabel(QStringLiteral("&Dönem:"), this);
    donem->setBuddy(m_bas);
    ust->addWidget(donem);
    ust->addWidget(m_bas);
    ust->addWidget(new QLabel(QStringLiteral("-"), this));
    ust->addWidget(m_bit);
    ust->addWidget(m_goster);
    ust->addStretch(1);

    // ---- Araçlar ----
    auto* aracSayfasi = new QWidget(this);
    m_araclar = agac(aracSayfasi, "araclar",
        { QStringLiteral("Plaka / Gider Türü"), QStringLiteral("Gelir (Kdv Dahil)"), QStringLiteral("Kdv"),
            QStringLiteral("Net Gelir (Kdv Hariç)"), QStringLiteral("Gider"),
            QStringLiteral("Kâr (Net Gelir - Gider)") });
    m_araclar->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_aracToplami = new QLabel(aracSayfasi);
    m_aracToplami->setObjectName(QStringLiteral("aracToplami"));
    m_grafik->setObjectName(QStringLiteral("grafik"));
    m_grafik->setRenderHint(QPainter::Antialiasing);
    m_grafik->setMinimumHeight(240);
    m_grafik->setChart(grafikOlustur({}));
    auto* aracDuzeni = new QVBoxLayout(aracSayfasi);
    aracDuzeni->addWidget(m_araclar, 3);
    aracDuzeni->addWidget(m_aracToplami);
    aracDuzeni->addWidget(m_grafik, 2);
    m_sekmeler->addTab(aracSayfasi, QStringLiteral("&Araçlar"));

    // ---- Cariler ----
    auto* cariSayfasi = new QWidget(this);
    m_cariler = agac(cariSayfasi, "cariler",
        { QStringLiteral("Cari Kod"), QStringLiteral("Ünvan"), QStringLiteral("Borç (Faturalanan)"),
            QStringLiteral("Alacak (Tahsil Edilen)"), QStringLiteral("Bakiye"), QStringLiteral("En Eski Açık Borç"),
            QStringLiteral("Gün") });
    m_cariler->setRootIsDecorated(false);
    m_cariler->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_cariler->header()->setSectionResizeMode(CUnvan, QHeaderView::Stretch);
    auto* ekstreButonu = new QPushButton(QStringLiteral("&Ekstre"), cariSayfasi);
    ekstreButonu->setObjectName(QStringLiteral("btnEkstre"));
    ekstreButonu->setAutoDefault(true);
    connect(ekstreButonu, &QPushButton::clicked, this, &GenelBakisPenceresi::ekstre);
    auto* topluButonu = new QPushButton(QStringLiteral("&Toplu Ekstre (PDF)..."), cariSayfasi);
    topluButonu->setObjectName(QStringLiteral("btnTopluEkstre"));
    topluButonu->setAutoDefault(true);
    connect(topluButonu, &QPushButton::clicked, this, &GenelBakisPenceresi::topluEkstreSor);
    auto* cariButonlari = new QHBoxLayout;
    cariButonlari->addWidget(ekstreButonu);
    cariButonlari->addWidget(topluButonu);
    cariButonlari->addStretch(1);
    auto* cariDuzeni = new QVBoxLayout(cariSayfasi);
    cariDuzeni->addWidget(m_cariler, 1);
    cariDuzeni->addLayout(cariButonlari);
    m_sekmeler->addTab(cariSayfasi, QStringLiteral("&Cariler"));

    // ---- Yükümlülükler ----
    auto* takvimSayfasi = new QWidget(this);
    m_yukumlulukler = agac(takvimSayfasi, "yukumlulukler",
        { QStringLiteral("Tarih"), QStringLiteral("Kalan Gün"), QStringLiteral("Tür"), QStringLiteral("Araç / Kart"),
            QStringLiteral("Açıklama"), QStringLiteral("Tutar") });
    m_yukumlulukler->setRootIsDecorated(false);
    m_yukumlulukler->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_yukumlulukler->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_yukumlulukler->header()->setSectionResizeMode(4, QHeaderView::Stretch);
    m_acilistaGoster->setObjectName(QStringLiteral("chkAcilistaGoster"));
    // Each toggle writes the company's start-up setting at once. If the write fails, the error is
    // shown but the box keeps its new state.
    connect(m_acilistaGoster, &QCheckBox::toggled, this, [this](bool on) {
        try {
            Yukumlulukler::setAcilistaGoster(Database::shared(), on);
        } catch (const AppError& e) {
            Messages::error(this, e);
        }
    });
    // The day count in the note comes from the same constant that liste() uses by default.
    auto* takvimNotu = new QLabel(
        QStringLiteral("Önümüzdeki %1 gün; gecikenler en üstte.").arg(Yukumlulukler::VarsayilanGun), takvimSayfasi);
    auto* takvimDuzeni = new QVBoxLayout(takvimSayfasi);
    takvimDuzeni->addWidget(takvimNotu);
    takvimDuzeni->addWidget(m_yukumlulukler, 1);
    takvimDuzeni->addWidget(m_acilistaGoster);
    m_sekmeler->addTab(takvimSayfasi, QStringLiteral("&Yükümlülükler"));
    m_sekmeler->setObjectName(QStringLiteral("sekmeler"));

    // Activating a row in the vehicle or customer tree opens its movements; the obligations tree
    // has no such link.
    for (QTreeWidget* t : { m_araclar, m_cariler })
        connect(t, &QTreeWidget::itemActivated, this, &GenelBakisPenceresi::satirlariAc);
    // Key presses in the vehicle tree pass through eventFilter first.
    m_araclar->installEventFilter(this);

    auto* duzen = new QVBoxLayout(this);
    duzen->addLayout(ust);
    duzen->addWidget(m_sekmeler, 1);

    setTabOrder(m_bas, m_bit);
    setTabOrder(m_bit, m_goster);
    setTabOrder(m_goster, m_sekmeler);
    EnterKeyNavigator::install(this);
    WindowGeometry::track(this);
}

GenelBakisPenceresi::~GenelBakisPenceresi() = default;

void GenelBakisPenceresi::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Nothing is read while no database is open. Obligations are read again on every show because
    // they depend on today; the period figures are read only on the first successful show, and
    // after that only through "Göster".
    if (!Database::shared().isOpen())
        return;
    yukumlulukleriYenile();
    if (!m_okundu)
        goster();
}

bool GenelBakisPenceresi::eventFilter(QObject* watched, QEvent* event)
{
    // The arrows walk from figure to figure, as in a sheet; "+" and "-" open
    // and close a vehicle's expense lines.
    if (watched == m_araclar && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Right gives +1 and Left -1. Any other key gives 0 and falls through to the tree.
        const int adim = key->key() == Qt::Key_Right ? 1 : (key->key() == Qt::Key_Left ? -1 : 0);
        if (adim != 0 && key->modifiers() == Qt::NoModifier) {
            const QModelIndex i = m_araclar->currentIndex();
            const QModelIndex yeni = i.sibling(i.row(), i.column() + adim);
            // At the first or last column the new index is invalid and the cursor stays. The key
            // is still consumed, so the tree's own Left/Right handling never runs here.
            if (yeni.isValid())
                m_araclar->setCurrentIndex(yeni);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool GenelBakisPenceresi::goster()
{
    // Both dates are taken from the boxes before anything is read; a refusal stops here.
    if (!m_bas->takeText() || !m_bit->takeText())
        return false;
    try {
        WaitCursor wait;
        m_sonuc = GenelBakis::hesapla(Database::shared(), m_bas->value(), m_bit->value());
    } catch (const AppError& e) {
        Messages::error(this, e);
        // If the end date is still not valid after the failure, it gets the focus.
        if (!m_bit->value().isValid())
            m_bit->setFocus();
        return false;
    }
    // m_sonuc and m_okundu change only on success. A failed run keeps the trees as they were, and
    // the next show tries the reading again while m_okundu is still false.
    m_okundu = true;
    araclariDoldur();
    carileriDoldur();
    return true;
}

// Each vehicle is a top-level row with its income, VAT, net, expense and profit, and its expense
// lines hang below it with only the expense column filled. Every row carries the plate under
// AnahtarRolu, and expense rows also carry their kind; an empty kind is shown as "(Türsüz)" but
// stored empty.
void GenelBakisPenceresi::araclariDoldur()
{
    m_araclar->clear();
    for (const AracOzeti& a : m_sonuc.araclar) {
        auto* item = new QTreeWidgetItem(m_araclar);
        item->setText(APlaka, a.plaka());
        item->setData(APlaka, TurRolu, AracSatiri);
        item->setData(APlaka, AnahtarRolu, a.plaka());
        tutar(item, AGelir, a.gelir());
        tutar(item, AKdv, a.kdv());
        tutar(item, ANet, a.netGelir());
        tutar(item, AGider, a.gider());
        tutar(item, AKar, a.kar());
        QFont f = item->font(APlaka);
        f.setBold(true);
        item->setFont(APlaka, f);
        item->setFont(AKar, f);
        // A loss is drawn in dark red.
        if (a.kar().isNegative())
            item->setForeground(AKar, QColor(170, 0, 0));
        for (const AylikGider& g : a.rapor.giderler) {
            auto* satir = new QTreeWidgetItem(item);
            satir->setText(APlaka, g.islemTuru.isEmpty() ? QStringLiteral("(Türsüz)") : g.islemTuru);
            // Card spendings get a kind of their own, and satirlariAc only explains them instead
            // of opening movements.
            satir->setData(APlaka, TurRolu, g.kartHarcamasi ? KartGiderSatiri : GiderSatiri);
            satir->setData(APlaka, AnahtarRolu, a.plaka());
            satir->setData(APlaka, IslemTuruRolu, g.islemTuru);
            if (g.giderler)
                tutar(satir, AGider, *g.giderler);
        }
    }
    // All vehicles are opened at once, so the arrow keys move through every line.
    m_araclar->expandAll();
    m_aracToplami->setText(
        QStringLiteral("Toplam gelir (Kdv dahil): %1    Net gelir (Kdv hariç): %2    Toplam gider: %3    "
                       "Toplam kâr (net gelir - gider): %4")
            .arg(m_sonuc.toplamGelir().toString(), m_sonuc.toplamNetGelir().toString(),
                m_sonuc.toplamGider().toString(), m_sonuc.toplamKar().toString()));
    m_grafik->setChart(grafikOlustur(m_sonuc)); // the view deletes the chart it showed
    // The cursor starts on the first plate cell.
    if (m_araclar->topLevelItemCount() > 0)
        m_araclar->setCurrentItem(m_araclar->topLevelItem(0), APlaka);
}

void GenelBakisPenceresi::carileriDoldur()
{
    m_cariler->clear();
    for (const CariOzeti& c : m_sonuc.cariler) {
        auto* item = new QTreeWidgetItem(m_cariler);
        item->setText(CKod, c.kod);
        item->setData(CKod, TurRolu, CariSatiri);
        item->setData(CKod, AnahtarRolu, c.kod);
        item->setText(CUnvan, c.unvan);
        tutar(item, CBorc, c.borc);
        tutar(item, CAlacak, c.alacak);
        tutar(item, CBakiye, c.bakiye);
        item->setText(CEnEski, tarihYazisi(c.enEskiAcikBorc));
        // An age below 0 leaves the Gün cell empty. Example: 45 days gets YakinRenk, 120 gets
        // GecikmisRenk, and 30 gets no colour.
        if (c.yas >= 0) {
            item->setText(CYas, QString::number(c.yas));
            item->setTextAlignment(CYas, Qt::AlignRight | Qt::AlignVCenter);
            if (c.yas > 90)
                item->setBackground(CYas, GecikmisRenk);
            else if (c.yas > 30)
                item->setBackground(CYas, YakinRenk);
        }
    }
    if (m_cariler->topLevelItemCount() > 0)
        m_cariler->setCurrentItem(m_cariler->topLevelItem(0), CKod);
}

// Reads the list and the start-up setting before clearing the tree, so a failed read leaves the
// previous rows in place.
void GenelBakisPenceresi::yukumlulukleriYenile()
{
    Database& db = Database::shared();
    const QDate bugun = QDate::currentDate();
    QList<Yukumluluk> liste;
    try {
        liste = Yukumlulukler::liste(db, bugun);
        // The blocker keeps this setChecked from firing toggled, which would write the setting
        // straight back.
        const QSignalBlocker block(m_acilistaGoster);
        m_acilistaGoster->setChecked(Yukumlulukler::acilistaGoster(db));
    } catch (const AppError& e) {
        Messages::error(this, e);
        return;
    }
    m_yukumlulukler->clear();
    for (const Yukumluluk& y : liste) {
        auto* item = new QTreeWidgetItem(m_yukumlulukler);
        item->setData(0, TurRolu, YukumlulukSatiri);
        item->setText(0, tarihYazisi(y.tarih));
        const int gun = y.kalanGun(bugun);
        // Example: a date 3 days past gives "3 gün geçti", today gives "Bugün", and a date 12 days
        // ahead gives "12".
        item->setText(1,
            gun < 0 ? QStringLiteral("%1 gün geçti").arg(-gun)
                    : (gun == 0 ? QStringLiteral("Bugün") : QString::number(gun)));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(2, y.turAdi());
        item->setText(3, y.konu);
        // The plate is added in brackets only when it is set and differs from the subject, as when
        // a card spending was made for a vehicle.
        item->setText(4,
            y.plaka.isEmpty() || y.plaka == y.konu ? y.aciklama
                                                   : y.aciklama + QStringLiteral(" (") + y.plaka + QLatin1Char(')'));
        if (y.tutar)
            tutar(item, 5, *y.tutar);
        // Overdue rows are red. Rows due from today up to UyariGunu days ahead are yellow, so a
        // date 7 days away is coloured and one 8 days away is not.
        const QColor renk = y.gecikmis(bugun) ? GecikmisRenk : (gun <= Yukumlulukler::UyariGunu ? YakinRenk : QColor());
        if (renk.isValid())
            for (int c = 0; c < item->columnCount(); ++c)
                item->setBackground(c, renk);
    }
}

void GenelBakisPenceresi::yukumlulukleriGoster()
{
    // Brings the tab forward first, then reads the list afresh.
    m_sekmeler->setCurrentIndex(YukumluluklerSekmesi);
    yukumlulukleriYenile();
}

void GenelBakisPenceresi::satirlariAc(QTreeWidgetItem* item, int column)
{
    if (!item)
        return;
    const QString anahtar = item->data(0, AnahtarRolu).toString();
    // The period comes from the last result, not from the boxes, so the lines that open match the
    // figures shown even if the dates were edited since.
    const QDate bas = m_sonuc.bas;
    const QDate bit = m_sonuc.bit;
    HesapSuzgeci suzgec;
    switch (item->data(0, TurRolu).toInt()) {
    case AracSatiri: {
        GenelBakis::AracKalemi kalem = GenelBakis::AracKalemi::Hepsi;
        // The column picks the part: the three income columns open income lines, the expense
        // column opens expense lines, and any other column opens everything.
        if (column == AGelir || column == AKdv || column == ANet)
            kalem = GenelBakis::AracKalemi::Gelir;
        else if (column == AGider)
            kalem = GenelBakis::AracKalemi::Gider;
        suzgec = GenelBakis::aracSatirlari(anahtar, bas, bit, kalem);
        break;
    }
    case GiderSatiri:
        suzgec = GenelBakis::giderSatirlari(anahtar, item->data(0, IslemTuruRolu).toString(), bas, bit);
        break;
    case KartGiderSatiri:
        // No ledger row stands behind it.
        Messages::notice(this,
            QStringLiteral("Bu tutar, %1 plakası için cari seçilmeden yapılan kredi kartı harcamalarının toplamıdır; "
                           "harcamalar \"Kredi Kart Bilgileri\" penceresindedir.")
                .arg(anahtar));
        return;
    case CariSatiri: {
        const CariOzeti* cari = nullptr;
        // Finds the summary by code; if codes repeat, the last match wins. When nothing matches,
        // nothing opens.
        for (const CariOzeti& c : m_sonuc.cariler)
            if (c.kod == anahtar)
                cari = &c;
        if (!cari)
            return;
        GenelBakis::CariKalemi kalem = GenelBakis::CariKalemi::Bakiye;
        if (column == CBorc)
            kalem = GenelBakis::CariKalemi::Borc;
        else if (column == CAlacak)
            kalem = GenelBakis::CariKalemi::Alacak;
        suzgec = GenelBakis::cariSatirlari(*cari, bas, bit, kalem);
        break;
    }
    default:
        return;
    }
    WindowRegistry& r = WindowRegistry::instance();
    auto* liste = r.window<HesapIslemListesi>(QStringLiteral("HesapIslem1"));
    // When the registry has no movements window, the user is told instead of nothing happening.
    if (!liste) {
        Messages::notice(this, QStringLiteral("Hesap işlemleri penceresi bu sürümde yok."));
        return;
    }
    try {
        WaitCursor wait;
        // The filter is applied before the window is shown. If it fails, the window stays hidden.
        liste->suzgecleGoster(suzgec);
    } catch (const AppError& e) {
        Messages::error(this, e);
        return;
    }
    r.show(QStringLiteral("HesapIslem1"));
}

bool GenelBakisPenceresi::ekstre()
{
    // Previews the statement of the selected customer for the last result's period. The template
    // is prepared before the data is read, and the previous preview is destroyed before the new
    // one is built.
    QTreeWidgetItem* item = m_cariler->currentItem();
    if (!item) {
        Messages::notice(this, QStringLiteral("Önce listeden bir cari seçin."));
        return false;
    }
    Database& db = Database::shared();
    try {
        ReportDataset veri;
        {
            WaitCursor wait;
            CariEkstre::sablonuHazirla(db);
            veri = CariEkstre::veriler(
                CariEkstre::hesapla(db, item->data(0, AnahtarRolu).toString(), m_sonuc.bas, m_sonuc.bit));
        }
        m_onizleme.reset();
        m_onizleme = createReportPreview(db, CariEkstre::RaporAdi, std::move(veri), this);
        if (!m_onizleme)
            return false;
        m_onizleme->show();
        return true;
    } catch (const AppError& e) {
        Messages::error(this, e);
        return false;
    }
}

void GenelBakisPenceresi::topluEkstreSor()
{
    const QString klasor
        = QFileDialog::getExistingDirectory(this, QStringLiteral("Ekstrelerin yazılacağı klasör"), QDir::homePath());
    // An empty path means the folder choice was cancelled.
    if (!klasor.isEmpty())
        topluEkstre(klasor);
}

int GenelBakisPenceresi::topluEkstre(const QString& klasor)
{
    // The figures are read first if no run has succeeded yet. A return of -1 marks a failure whose
    // message has already been shown.
    if (!m_okundu && !goster())
        return -1;
    // A maximum of 0 shows a busy bar until the first callback sets the real total. The callback
    // answers false once "Vazgeç" has been pressed.
    QProgressDialog ilerleme(QStringLiteral("Ekstreler yazılıyor..."), QStringLiteral("Vazgeç"), 0, 0, this);
    ilerleme.setObjectName(QStringLiteral("ilerleme"));
    ilerleme.setWindowTitle(QStringLiteral("Toplu Ekstre"));
    ilerleme.setWindowModality(Qt::WindowModal);
    ilerleme.setMinimumDuration(0);
    ilerleme.setValue(0);
    QStringList dosyalar;
    try {
        dosyalar = CariEkstre::topluPdf(Database::shared(), klasor, m_sonuc.bas, m_sonuc.bit, [&](int done, int total) {
            ilerleme.setMaximum(total);
            ilerleme.setValue(done);
            return !ilerleme.wasCanceled();
        });
    } catch (const AppError& e) {
        ilerleme.close();
        Messages::error(this, e);
        return -1;
    }
    ilerleme.close();
    Messages::notice(this,
        dosyalar.isEmpty()
            ? QStringLiteral("Bakiyesi olan cari yok; ekstre yazılmadı.")
            : QStringLiteral("%1 ekstre yazıldı:\n%2").arg(dosyalar.size()).arg(QDir::toNativeSeparators(klasor)));
    // The number of files written; it is 0 when the list came back empty.
    return int(dosyalar.size());
}

// One group per vehicle, with net income, expense and profit bars side by side. The axis's bottom
// follows the lowest profit, so a loss reaches below 0, and its top follows the largest of the
// three figures.
QChart* GenelBakisPenceresi::grafikOlustur(const GenelBakisSonucu& s)
{
    auto* gelir = new QBarSet(QStringLiteral("Net Gelir"));
    auto* gider = new QBarSet(QStringLiteral("Gider"));
    auto* kar = new QBarSet(QStringLiteral("Kâr"));
    gelir->setColor(QColor(46, 139, 87));
    gider->setColor(QColor(205, 92, 92));
    kar->setColor(QColor(70, 110, 180));
    QStringList plakalar;
    // Both ends start at 0, so 0 lies inside the axis even when there are no vehicles.
    double enAz = 0;
    double enCok = 0;
    // A bar's height: a picture, never a figure.
    for (const AracOzeti& a : s.araclar) {
        plakalar << a.plaka();
        *gelir << a.netGelir().toDouble();
        *gider << a.gider().toDouble();
        *kar << a.kar().toDouble();
        enAz = qMin(enAz, a.kar().toDouble());
        enCok = std::max({ enCok, a.netGelir().toDouble(), a.gider().toDouble(), a.kar().toDouble() });
    }
    auto* seri = new QBarSeries;
    seri->append(gelir);
    seri->append(gider);
    seri->append(kar);
    auto* chart = new QChart;
    chart->addSeries(seri);
    chart->setTitle(QStringLiteral("Araçların gelir, gider ve kârı"));
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* x = new QBarCategoryAxis;
    x->append(plakalar);
    chart->addAxis(x, Qt::AlignBottom);
    seri->attachAxis(x);
    QCategoryAxis* y = AylikRaporPenceresi::paraEkseni(enAz, enCok);
    chart->addAxis(y, Qt::AlignLeft);
    seri->attachAxis(y);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

} // namespace savu
