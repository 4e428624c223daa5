/*
 * Builds and runs the trip voucher dialog: a header (plate, approval, date), ten leg rows, the
 * costs with their fuel suppliers, the totals, the remainder and a note. goster fills the widgets
 * from a GunlukFis, with recalculation held off by m_yukleniyor. oku reads them back over a copy
 * of m_fis, keeping only the first error it meets. hesapla runs GunlukHesap on that reading after
 * every change and shows either the figures or the error. kaydet resolves any look-up still being
 * typed, refuses on a reading error, then saves through GunlukFisService and accepts the dialog.
 */
#include "trips/gui/GunlukFisPenceresi.h"

#include "accounts/AracKartlari.h"
#include "db/AppError.h"
#include "db/LedgerTerms.h"
#include "db/Schema.h"
#include "db/TurkishText.h"
#include "trips/GunlukFisService.h"
#include "trips/GunlukHesap.h"
#include "trips/gui/CariListesi.h"
#include "trips/gui/CariSecici.h"
#include "ui/CardButton.h"
#include "ui/DateBox.h"
#include "ui/DisplayFormat.h"
#include "ui/Messages.h"
#include "ui/MoneyEdit.h"
#include "ui/SharedLists.h"
#include "ui/SqlListModel.h"
#include "ui/WaitCursor.h"
#include "ui/WindowKeys.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <tuple>

namespace savu {

namespace {

    // objectNames of the leg editors, leg 1 to 10.
    constexpr int CariNo[] = { 1, 2, 4, 5, 6, 7, 8, 9, 10, 11 };
    constexpr int BelgeNo[] = { 1, 22, 23, 24, 25, 26, 27, 28, 29, 30 };
    constexpr int BaslaNo[] = { 3, 4, 2, 9, 10, 12, 13, 14, 15, 16 };
    constexpr int HedefNo[] = { 5, 6, 7, 8, 11, 21, 20, 19, 18, 17 };
    constexpr int MiktarNo[] = { 21, 22, 23, 24, 25, 20, 31, 32, 33, 34 };
    constexpr int FiyatNo[] = { 12, 13, 14, 15, 16, 35, 36, 37, 38, 39 };
    constexpr int KdvNo[] = { 26, 27, 28, 29, 30, 44, 43, 42, 41, 40 };
    constexpr int TutarNo[] = { 1, 2, 9, 10, 11, 45, 46, 47, 49, 48 };

    // The choices of every currency box; a stored currency outside them shows as blank, because
    // findText finds nothing.
    const QStringList Dovizler = { QStringLiteral("TL"), QStringLiteral("USD"), QStringLiteral("EUR") };

    // The width of a TBLGunluk column in the schema, used as an editor's maximum length so typing
    // never exceeds what the column holds.
    int genislik(const QString& kolon)
    {
        return Schema::table(QStringLiteral("TBLGunluk")).column(kolon).size;
    }

    // Unit prices carry up to eight decimals, more than a Money holds.
    QString fiyatYazisi(std::optional<double> v)
    {
        if (!v)
            return {};
        // Eight decimals, then trailing zeros dropped while more than two decimals remain: 12.5
        // gives "12.50000000" and ends as "12,50", while 1.23456 ends as "1,23456".
        QString s = QString::number(*v, 'f', 8);
        while (s.endsWith(QLatin1Char('0')) && s.indexOf(QLatin1Char('.')) < s.size() - 3)
            s.chop(1);
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }

    // "12,345678", "1.234,5", "12.5" and "1.234" (a thousands group) all read.
    std::optional<double> sayiOku(const QString& text, bool* ok)
    {
        *ok = true;
        QString t = text.trimmed();
        // A trailing "TL", in any letter case, is dropped before the number is read.
        if (t.endsWith(QLatin1String("TL"), Qt::CaseInsensitive))
            t = t.chopped(2).trimmed();
        // An empty text, or a bare "TL", is a missing value with ok still true.
        if (t.isEmpty())
            return std::nullopt;
        t.remove(QLatin1Char(' '));
        // With a comma present, the comma is the decimal sign and the dots are groups: "1.234,5"
        // becomes "1234.5".
        if (t.contains(QLatin1Char(','))) {
            t.remove(QLatin1Char('.'));
            t.replace(QLatin1Char(','), QLatin1Char('.'));
        } else {
            // Without a comma, dots are removed only when they have exactly the shape of thousands
            // groups: "1.234" reads as 1234, while "12.5" does not match and stays 12.5.
            static const QRegularExpression gruplu(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})+$"));
            if (gruplu.match(t).hasMatch())
                t.remove(QLatin1Char('.'));
        }
        const double d = t.toDouble(ok);
        if (!*ok || !std::isfinite(d)) {
            *ok = false;
            return std::nullopt;
        }
        return d;
    }

    QLineEdit* gosterge(const QString& name)
    {
        // A read-only, right-aligned box that takes no focus, for calculated figures the cursor
        // must pass over.
        auto* e = new QLineEdit;
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return e;
    }

    MoneyEdit* tutarKutusu(const QString& name, int decimals = 2)
    {
        auto* e = new MoneyEdit;
        e->setObjectName(name);
        e->setDecimals(decimals);
        return e;
    }

    // An amount read from its editor. The editor shows two decimals; a stored
    // amount with more is kept as long as the editor still shows it unchanged.
    Money tutarOku(const MoneyEdit* e, Money onceki, const QString& ad, QString* hata)
    {
        // An unacceptable entry records its problem only when no earlier error is set, and keeps
        // the previous amount so the rest of the reading can go on.
        if (!e->isAcceptable()) {
            if (hata->isEmpty())
                *hata = e->problem(ad);
            return onceki;
        }
        const Money v = e->value().value_or(Money());
        // A stored amount with more decimals than the editor shows comes back whole as long as its
        // rounding equals the shown value; once the user types a different value, the typed one
        // replaces it.
        if (v == onceki.rounded(e->decimals()))
            return onceki;
        return v;
    }

} // namespace

// m_cariler wraps the shared customer list once, and every look-up of the window shares it.
GunlukFisPenceresi::GunlukFisPenceresi(QWidget* parent, Database* db)
    : QDialog(parent)
    , m_db(db ? *db : Database::shared())
    , m_cariler(new CariListesi(SharedLists::instance().customersByTitle(), this))
{
    setObjectName(QStringLiteral("GunlukForm1"));
    setWindowTitle(QStringLiteral("Günlük Sefer Fişi"));
    setModal(true);
    // kur must run first: sekmeSirasi chains the widgets kur creates.
    kur();
    sekmeSirasi();
}

void GunlukFisPenceresi::kur()
{
    auto* root = new QVBoxLayout(this);

    auto* toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Both toolbar buttons take no focus, so a click on "F2 Kaydet" leaves focus in the field
    // being typed, where kaydet looks for an unfinished date or look-up.
    auto* kaydetButonu = new QToolButton(this);
    kaydetButonu->setObjectName(QStringLiteral("RzToolButton2"));
    kaydetButonu->setText(QStringLiteral("F2 Kaydet"));
    kaydetButonu->setFocusPolicy(Qt::NoFocus);
    auto* vazgecButonu = new QToolButton(this);
    vazgecButonu->setObjectName(QStringLiteral("RzToolButton3"));
    vazgecButonu->setText(QStringLiteral("Vazgeç"));
    vazgecButonu->setFocusPolicy(Qt::NoFocus);
    toolbar->addWidget(kaydetButonu);
    toolbar->addWidget(vazgecButonu);
    root->addWidget(toolbar);
    connect(kaydetButonu, &QToolButton::clicked, this, [this] { kaydet(); });
    connect(vazgecButonu, &QToolButton::clicked, this, [this] { vazgec(); });
    WindowKeys* keys = WindowKeys::of(this);
    keys->give(WindowKeys::Kaydet, kaydetButonu);
    // Escape asks before the typed voucher is thrown away, as "Vazgeç" does.
    keys->setEscape([this] { vazgec(); });
    // The history filter is built when it is asked for, so it takes the voucher kind and the
    // m_fis.id of the voucher shown at that moment.
    keys->setHistory([this] {
        History::Filter f;
        f.document = Ledger::Kaynak::GunlukHesap;
        f.id = m_fis.id;
        return f;
    });

    // The context menu carries the keys: F2 save, F3 cancel, F10 close.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* kaydetKomutu = menu->addAction(QStringLiteral("Kaydet"));
    kaydetKomutu->setShortcut(Qt::Key_F2);
    QAction* vazgecKomutu = menu->addAction(QStringLiteral("Vazgeç"));
    vazgecKomutu->setShortcut(Qt::Key_F3);
    menu->addSeparator();
    QAction* kapatKomutu = menu->addAction(QStringLiteral("Kapat"));
    kapatKomutu->setObjectName(QStringLiteral("Kapat1"));
    kapatKomutu->setShortcut(Qt::Key_F10);
    // The actions are added to the window as well as the menu, so their shortcuts work without the
    // menu open; WindowShortcut keeps them to this window.
    for (QAction* a : { kaydetKomutu, vazgecKomutu, kapatKomutu }) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    connect(kaydetKomutu, &QAction::triggered, this, [this] { kaydet(); });
    connect(vazgecKomutu, &QAction::triggered, this, [this] { vazgec(); });
    connect(kapatKomutu, &QAction::triggered, this, &QDialog::reject);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
        [this, menu](const QPoint& p) { menu->exec(mapToGlobal(p)); });

    auto* islemler = new QGroupBox(QStringLiteral("[İşlemler]"), this);
    auto* grid = new QGridLayout(islemler);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);

    // Header: plate with its card button, approval, date.
    auto* baslik = new QHBoxLayout;
    // Plate and date stay out of the Enter and Tab cycle of the legs; a new
    // voucher starts on the plate, and Alt+P / Alt+T reach them.
    auto* plakaEtiketi = new QLabel(QStringLiteral("&Plaka:"));
    baslik->addWidget(plakaEtiketi);
    m_plaka = new QComboBox(this);
    m_plaka->setObjectName(QStringLiteral("cxDBLookupComboBox3"));
    // Editable so a plate can be typed, with NoInsert keeping typed plates out of the list and the
    // length capped at the Plaka column's width.
    m_plaka->setEditable(true);
    m_plaka->setInsertPolicy(QComboBox::NoInsert);
    m_plaka->setFocusPolicy(Qt::ClickFocus);
    m_plaka->setMinimumContentsLength(12);
    m_plaka->lineEdit()->setMaxLength(genislik(QStringLiteral("Plaka")));
    plakaEtiketi->setBuddy(m_plaka);
    plakaListesiniBagla();
    baslik->addWidget(m_plaka);
    m_aracKartButonu = new CardButton(QStringLiteral("AracKart1"), QStringLiteral("Araç kartları"), this);
    m_aracKartButonu->setObjectName(QStringLiteral("SpeedButton2"));
    m_aracKartButonu->attachTo(m_plaka);
    baslik->addWidget(m_aracKartButonu);
    baslik->addSpacing(20);
    // Approval decides whether the voucher posts anything: Alt+O reaches it,
    // Enter passes it after the date, and while it is not ticked the window
    // says so.
    auto* onayEtiketi = new QLabel(QStringLiteral("&Onay:"));
    baslik->addWidget(onayEtiketi);
    m_onay = new QCheckBox(this);
    m_onay->setObjectName(QStringLiteral("cxDBCheckBox1"));
    onayEtiketi->setBuddy(m_onay);
    baslik->addWidget(m_onay);
    m_onayUyarisi = new QLabel(QStringLiteral("Onaysız fiş cari hesaplara işlenmez."), this);
    m_onayUyarisi->setObjectName(QStringLiteral("lblOnayUyarisi"));
    m_onayUyarisi->setStyleSheet(QStringLiteral("color: #b00000;"));
    baslik->addWidget(m_onayUyarisi);
    // toggled(true) hides the warning; toggled(false) shows it again.
    connect(m_onay, &QCheckBox::toggled, m_onayUyarisi, &QWidget::setHidden);
    baslik->addSpacing(20);
    auto* tarihEtiketi = new QLabel(QStringLiteral("&Tarih:"));
    baslik->addWidget(tarihEtiketi);
    m_tarih = new DateBox(this);
    m_tarih->setObjectName(QStringLiteral("cxDBDateEdit1"));
    // The date may not be left empty; oku falls back to the stored date when the box holds no
    // valid one.
    m_tarih->setAllowEmpty(false);
    m_tarih->setFocusPolicy(Qt::ClickFocus);
    tarihEtiketi->setBuddy(m_tarih);
    baslik->addWidget(m_tarih);
    // The header widgets are filtered for Enter; the plate's own line edit is filtered too, since
    // in an editable combo box the keys reach the line edit.
    for (QWidget* w : { static_cast<QWidget*>(m_plaka), static_cast<QWidget*>(m_plaka->lineEdit()),
             static_cast<QWidget*>(m_tarih), static_cast<QWidget*>(m_onay) })
        w->installEventFilter(this);
    baslik->addStretch();
    grid->addLayout(baslik, 0, 0, 1, 11);

    // Column captions; the customer column carries the card button.
    auto* firmaBasligi = new QHBoxLayout;
    firmaBasligi->addWidget(new QLabel(QStringLiteral("Firma:")));
    m_cariKartButonu = new CardButton(QStringLiteral("CariKart"), QStringLiteral("Cari kartlar"), this);
    m_cariKartButonu->setObjectName(QStringLiteral("SpeedButton1"));
    firmaBasligi->addWidget(m_cariKartButonu);
    firmaBasligi->addStretch();
    grid->addLayout(firmaBasligi, 1, 0);
    const QStringList basliklar = { QStringLiteral("Fatura No:"), QStringLiteral("Başlangıç"),
        QStringLiteral("Varış Yeri"), QStringLiteral("Miktar"), QStringLiteral("Birim Fiyat"), QStringLiteral("Kdv"),
        QStringLiteral("Tutar"), QString(), QStringLiteral("Kdv Dahil") };
    // Captions fill columns 1 to 9; the empty one stands over the currency boxes in column 8.
    for (int i = 0; i < basliklar.size(); ++i)
        grid->addWidget(new QLabel(basliklar[i]), 1, i + 1);

    for (int n = 1; n <= GunlukFis::BacakSayisi; ++n) {
        Satir& s = m_satirlar[n - 1];
        const int i = n - 1;
        // Every leg's look-up shares m_cariler, and the single customer card button is attached to
        // each of them.
        s.cari = new CariSecici(m_cariler, this);
        s.cari->setObjectName(QStringLiteral("cxDBLookupComboBox%1").arg(CariNo[i]));
        m_cariKartButonu->attachTo(s.cari);
        s.belgeNo = new QLineEdit(this);
        s.belgeNo->setObjectName(QStringLiteral("cxDBTextEdit%1").arg(BelgeNo[i]));
        s.belgeNo->setMaxLength(genislik(GunlukFis::bacakKolonu(QStringLiteral("BelgeNo"), n)));
        s.basla = new QLineEdit(this);
        s.basla->setObjectName(QStringLiteral("cxDBTextEdit%1").arg(BaslaNo[i]));
        s.basla->setMaxLength(genislik(GunlukFis::bacakKolonu(QStringLiteral("Basla"), n)));
        s.hedef = new QLineEdit(this);
        s.hedef->setObjectName(QStringLiteral("cxDBTextEdit%1").arg(HedefNo[i]));
        s.hedef->setMaxLength(genislik(GunlukFis::bacakKolonu(QStringLiteral("Hedef"), n)));
        // The quantity column keeps three decimals.
        s.miktar = tutarKutusu(QStringLiteral("cxDBCurrencyEdit%1").arg(MiktarNo[i]), 3);
        // The price is a plain line edit, not a MoneyEdit, so it can take up to eight decimals;
        // sayiOku reads it and fiyatYazisi writes it.
        s.fiyat = new QLineEdit(this);
        s.fiyat->setObjectName(QStringLiteral("cxDBCurrencyEdit%1").arg(FiyatNo[i]));
        s.fiyat->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        s.kdvOran = new QLineEdit(this);
        s.kdvOran->setObjectName(QStringLiteral("cxDBCurrencyEdit%1").arg(KdvNo[i]));
        s.kdvOran->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        s.kdvOran->setMaximumWidth(50);
        s.tutar = gosterge(QStringLiteral("cxDBCurrencyEdit%1").arg(TutarNo[i]));
        s.tutar->setMinimumWidth(95);
        s.miktar->setMinimumWidth(70);
        s.fiyat->setMinimumWidth(90);
        s.kdvDahil = new QCheckBox(this);
        s.kdvDahil->setObjectName(QStringLiteral("cxDBCheckBox%1").arg(n + 2));
        s.doviz = new QComboBox(this);
        s.doviz->setObjectName(QStringLiteral("cxDBComboBox%1").arg(n));

        // Row 0 is the header and row 1 the captions, so leg n sits on grid row n + 1.
        const int row = n + 1;
        grid->addWidget(s.cari, row, 0);
        grid->addWidget(s.belgeNo, row, 1);
        grid->addWidget(s.basla, row, 2);
        grid->addWidget(s.hedef, row, 3);
        grid->addWidget(s.miktar, row, 4);
        grid->addWidget(s.fiyat, row, 5);
        grid->addWidget(s.kdvOran, row, 6);
        grid->addWidget(s.tutar, row, 7);
        grid->addWidget(s.doviz, row, 8);
        grid->addWidget(s.kdvDahil, row, 9);
        m_dovizler << s.doviz;

        // Only the widgets in m_enterIleIlerleyen move on with Enter; the leg's currency box and
        // calculated amount are left out.
        m_enterIleIlerleyen << s.cari << s.belgeNo << s.basla << s.hedef << s.miktar << s.fiyat << s.kdvOran
                            << s.kdvDahil;
        connect(s.cari, &CariSecici::cariDegisti, this, &GunlukFisPenceresi::hesapla);
        // textChanged also fires on setText, so loading would recalculate once per field; goster
        // holds that off with m_yukleniyor.
        for (QLineEdit* e : { static_cast<QLineEdit*>(s.miktar), s.fiyat, s.kdvOran })
            connect(e, &QLineEdit::textChanged, this, &GunlukFisPenceresi::hesapla);
        // textEdited fires only for what the user types, so loading a stored price never
        // overwrites the stored leg amount.
        connect(s.fiyat, &QLineEdit::textEdited, this, [this, n] { fiyatYazildi(n); });
        connect(s.kdvDahil, &QCheckBox::toggled, this, &GunlukFisPenceresi::hesapla);
    }

    // Costs on the left, totals on the right.
    auto* alt = new QGridLayout;
    int r = 0;
    auto etiket = [&](const QString& text, int row, int col) { alt->addWidget(new QLabel(text), row, col); };
    m_yakit = tutarKutusu(QStringLiteral("cxDBCurrencyEdit3"));
    m_yakitCari = new CariSecici(m_cariler, this);
    m_yakitCari->setObjectName(QStringLiteral("cxDBLookupComboBox12"));
    m_yakit2 = tutarKutusu(QStringLiteral("cxDBCurrencyEdit50"));
    m_yakitCari2 = new CariSecici(m_cariler, this);
    m_yakitCari2->setObjectName(QStringLiteral("cxDBLookupComboBox13"));
    m_cariKartButonu->attachTo(m_yakitCari);
    m_cariKartButonu->attachTo(m_yakitCari2);
    m_harcirah = tutarKutusu(QStringLiteral("cxDBCurrencyEdit4"));
    m_komisyon = tutarKutusu(QStringLiteral("cxDBCurrencyEdit5"));
    m_diger = tutarKutusu(QStringLiteral("cxDBCurrencyEdit6"));
    m_toplam = gosterge(QStringLiteral("cxDBCurrencyEdit7"));
    m_araToplam = gosterge(QStringLiteral("cxDBCurrencyEdit17"));
    m_kdvToplam = gosterge(QStringLiteral("cxDBCurrencyEdit18"));
    m_genToplam = gosterge(QStringLiteral("cxDBCurrencyEdit19"));

    auto* mazotEtiketi = new QLabel(QStringLiteral("&Mazot:"));
    mazotEtiketi->setBuddy(m_yakit);
    alt->addWidget(mazotEtiketi, r, 0);
    alt->addWidget(m_yakit, r, 1);
    etiket(QStringLiteral("Firma Seç:"), r, 2);
    alt->addWidget(m_yakitCari, r, 3);
    etiket(QStringLiteral("Ara Toplam:"), r, 5);
    alt->addWidget(m_araToplam, r, 6);
    ++r;
    etiket(QStringLiteral("Mazot:"), r, 0);
    alt->addWidget(m_yakit2, r, 1);
    etiket(QStringLiteral("Firma Seç:"), r, 2);
    alt->addWidget(m_yakitCari2, r, 3);
    etiket(QStringLiteral("K.D.V.:"), r, 5);
    alt->addWidget(m_kdvToplam, r, 6);
    ++r;
    etiket(QStringLiteral("Harcırah:"), r, 0);
    alt->addWidget(m_harcirah, r, 1);
    etiket(QStringLiteral("G. Toplam:"), r, 5);
    alt->addWidget(m_genToplam, r, 6);
    ++r;
    etiket(QStringLiteral("Komisyon:"), r, 0);
    alt->addWidget(m_komisyon, r, 1);
    ++r;
    etiket(QStringLiteral("Diğer:"), r, 0);
    alt->addWidget(m_diger, r, 1);
    ++r;
    etiket(QStringLiteral("TOPLAM:"), r, 0);
    alt->addWidget(m_toplam, r, 1);
    // The currency boxes beside the three totals.
    for (int i = 0; i < 3; ++i) {
        auto* c = new QComboBox(this);
        c->setObjectName(QStringLiteral("cxDBComboBox%1").arg(11 + i));
        alt->addWidget(c, i, 7);
        m_dovizler << c;
    }
    alt->setColumnStretch(4, 1);
    grid->addLayout(alt, GunlukFis::BacakSayisi + 2, 0, 1, 11);

    m_enterIleIlerleyen << m_yakit << m_yakitCari << m_yakit2 << m_yakitCari2 << m_harcirah << m_komisyon << m_diger;
    for (MoneyEdit* e : { m_yakit, m_yakit2, m_harcirah, m_komisyon, m_diger })
        connect(e, &QLineEdit::textChanged, this, &GunlukFisPenceresi::hesapla);
    root->addWidget(islemler);

    auto* kalanKutusu = new QGroupBox(QStringLiteral("Kalan"), this);
    auto* kl = new QHBoxLayout(kalanKutusu);
    kl->addWidget(new QLabel(QStringLiteral("KALAN:")));
    m_kalan = gosterge(QStringLiteral("cxDBCurrencyEdit8"));
    kl->addWidget(m_kalan);
    kl->addWidget(new QLabel(QStringLiteral("NOT:")));
    m_not = new QPlainTextEdit(this);
    m_not->setObjectName(QStringLiteral("cxDBMemo1"));
    m_not->setTabChangesFocus(true);
    m_not->setMaximumHeight(50);
    kl->addWidget(m_not, 1);
    auto* doviz14 = new QComboBox(this);
    doviz14->setObjectName(QStringLiteral("cxDBComboBox14"));
    kl->addWidget(doviz14);
    m_dovizler << doviz14;
    root->addWidget(kalanKutusu);

    m_hata = new QLabel(this);
    m_hata->setObjectName(QStringLiteral("lblHata"));
    m_hata->setStyleSheet(QStringLiteral("color: #b00000;"));
    root->addWidget(m_hata);

    // The fourteen currency boxes are one field.
    for (QComboBox* c : m_dovizler) {
        c->addItems(Dovizler);
        c->setCurrentIndex(-1);
        connect(c, &QComboBox::currentTextChanged, this, &GunlukFisPenceresi::dovizDegisti);
    }

    // Look-ups also get the filter on their line edit, where a typed Enter arrives; eventFilter
    // maps it back to the look-up.
    for (QWidget* w : m_enterIleIlerleyen) {
        w->installEventFilter(this);
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
            c->lineEdit()->installEventFilter(this);
    }
}

void GunlukFisPenceresi::sekmeSirasi()
{
    // The order of the form: the approval beside the header, each leg from
    // its customer to its "Kdv Dahil", the costs below, the note. The
    // fourteen currency boxes are one field, a stop once, beside the totals.
    QList<QWidget*> sira { m_onay };
    for (const Satir& s : m_satirlar)
        sira << s.cari << s.belgeNo << s.basla << s.hedef << s.miktar << s.fiyat << s.kdvOran << s.kdvDahil;
    sira << m_yakit << m_yakitCari << m_yakit2 << m_yakitCari2 << m_harcirah << m_komisyon << m_diger;
    // Index BacakSayisi is the first box made after the ten leg boxes, the one beside Ara Toplam;
    // it is the only currency box Tab reaches, and the rest take click focus only.
    QComboBox* doviz = m_dovizler[GunlukFis::BacakSayisi];
    sira << doviz << m_not;
    for (QComboBox* c : std::as_const(m_dovizler))
        if (c != doviz)
            c->setFocusPolicy(Qt::ClickFocus);
    // setTabOrder chains the list pairwise; this order also decides where focusNextPrevChild goes
    // on Enter.
    for (int i = 1; i < sira.size(); ++i)
        QWidget::setTabOrder(sira[i - 1], sira[i]);
}

// True when leg n and every later leg hold no customer text, no Kdv Dahil tick and no text in
// their document, place, quantity or price fields. The VAT rate and currency are not looked at: a
// new voucher carries a rate on every leg, and the currency is one field for all. Example: with
// only legs 1 and 2 filled, kalanBacaklarBos(3) is true.
bool GunlukFisPenceresi::kalanBacaklarBos(int n) const
{
    for (int i = n - 1; i < GunlukFis::BacakSayisi; ++i) {
        const Satir& s = m_satirlar[i];
        if (!s.cari->currentText().trimmed().isEmpty() || s.kdvDahil->isChecked())
            return false;
        for (const QLineEdit* e : { s.belgeNo, s.basla, s.hedef, static_cast<QLineEdit*>(s.miktar), s.fiyat })
            if (!e->text().trimmed().isEmpty())
                return false;
    }
    return true;
}

void GunlukFisPenceresi::listeleriYukle()
{
    // The shared lists stay current by themselves (every card window re-reads
    // them after a write); they are read here only if nothing has yet.
    SharedLists& lists = SharedLists::instance();
    // Customers are refreshed only when neither of the two customer lists has been loaded.
    if (!lists.customersByTitle()->isLoaded() && !lists.customersByCode()->isLoaded())
        lists.refreshCustomers();
    if (!lists.vehicles()->isLoaded())
        lists.refreshVehicles();
}

void GunlukFisPenceresi::plakaListesiniBagla()
{
    SqlListModel* araclar = SharedLists::instance().vehicles();
    m_plaka->setModel(araclar);
    // qMax keeps the column at 0 or above should columnIndex return a negative index.
    m_plaka->setModelColumn(qMax(0, araclar->columnIndex(QStringLiteral("ArcPlaka"))));
    // A refresh of the list while the window is open keeps the typed plate.
    connect(
        araclar, &QAbstractItemModel::modelAboutToBeReset, m_plaka, [this] { m_plakaYazisi = m_plaka->currentText(); });
    // After every reset the column is looked up again, and the text saved just before the reset is
    // put back.
    connect(araclar, &QAbstractItemModel::modelReset, m_plaka, [this, araclar] {
        m_plaka->setModelColumn(qMax(0, araclar->columnIndex(QStringLiteral("ArcPlaka"))));
        m_plaka->setEditText(m_plakaYazisi);
    });
}

void GunlukFisPenceresi::yeniFis()
{
    // The lists are loaded before goster, so the look-ups and the plate box have rows to match
    // stored codes and plates against.
    listeleriYukle();
    goster(GunlukFisService(m_db).yeni());
}

void GunlukFisPenceresi::fisAc(qint64 id)
{
    listeleriYukle();
    // oku throws AppError when the voucher is gone; goster is then never called and the window
    // keeps what it held.
    goster(GunlukFisService(m_db).oku(id));
}

void GunlukFisPenceresi::goster(const GunlukFis& f)
{
    // m_yukleniyor stops every change signal below from calling hesapla on half-filled widgets; a
    // single hesapla runs at the end.
    m_yukleniyor = true;
    // m_fis keeps the voucher as read, with its Id, fingerprint and stored amounts; oku starts
    // from it, and tutarOku and plakaOku compare against it.
    m_fis = f;
    m_plaka->setEditText(f.plaka);
    m_onay->setChecked(f.onay);
    // Set directly as well, because setChecked emits toggled only when the state changes.
    m_onayUyarisi->setHidden(f.onay);
    m_tarih->setValue(f.tarih.isValid() ? f.tarih : QDate::currentDate());
    for (int n = 1; n <= GunlukFis::BacakSayisi; ++n) {
        const GunlukFis::Bacak& b = f.bacaklar[n - 1];
        Satir& s = m_satirlar[n - 1];
        s.cari->setCari(b.cariKod, b.cariUnv);
        s.belgeNo->setText(b.belgeNo);
        s.basla->setText(b.basla);
        s.hedef->setText(b.hedef);
        // An empty quantity leaves the box empty rather than showing 0.
        s.miktar->setValue(b.miktar ? std::optional<Money>(Money::fromDouble(*b.miktar)) : std::nullopt);
        s.fiyat->setText(fiyatYazisi(b.fiyat));
        s.kdvOran->setText(b.kdvOran ? QString::number(*b.kdvOran) : QString());
        s.kdvDahil->setChecked(b.kdvDahil);
    }
    m_yakit->setValue(f.yakit);
    m_yakitCari->setCari(f.yakitCariKod, f.yakitUnvan);
    m_yakit2->setValue(f.yakit2);
    m_yakitCari2->setCari(f.yakitCariKod2, f.yakitUnvan2);
    m_harcirah->setValue(f.harcirah);
    m_komisyon->setValue(f.komisyon);
    m_diger->setValue(f.diger);
    m_not->setPlainText(f.nots);
    // One call sets all fourteen currency boxes.
    dovizDegisti(f.dovizTipi);
    m_yukleniyor = false;
    hesapla();
    // A new voucher (Id 0) starts on the plate, a stored one on the first leg's customer.
    if (f.id == 0)
        m_plaka->setFocus(Qt::OtherFocusReason);
    else
        m_satirlar[0].cari->setFocus(Qt::OtherFocusReason);
}

GunlukFis GunlukFisPenceresi::oku(QString* hata) const
{
    // Starting from a copy of m_fis lets what the window does not edit, such as the Id and the
    // stored leg amounts, pass through unchanged.
    GunlukFis f = m_fis;
    // Every check writes only while hata is still empty, so the caller sees the first problem in
    // form order; fields are still filled after an error, so hesapla can show figures.
    f.plaka = plakaOku(hata);
    f.onay = m_onay->isChecked();
    if (!m_tarih->isAcceptable() && hata->isEmpty())
        *hata = QStringLiteral("\"Tarih\" alanına geçerli bir tarih girin.");
    f.tarih = m_tarih->value().isValid() ? m_tarih->value() : m_fis.tarih;
    f.nots = m_not->toPlainText();
    // The currency boxes are kept equal, so the first one stands for all.
    f.dovizTipi = m_dovizler.first()->currentText();
    for (int n = 1; n <= GunlukFis::BacakSayisi; ++n) {
        GunlukFis::Bacak& b = f.bacaklar[n - 1];
        const Satir& s = m_satirlar[n - 1];
        const QString satir = QStringLiteral("%1. satır").arg(n);
        if (!s.cari->gecerli() && hata->isEmpty())
            *hata = QStringLiteral("%1: \"%2\" adında ya da kodunda tek bir firma bulunamadı.")
                        .arg(satir, s.cari->currentText());
        b.cariKod = s.cari->kod();
        b.cariUnv = s.cari->unvan();
        b.belgeNo = s.belgeNo->text().trimmed();
        b.basla = s.basla->text().trimmed();
        b.hedef = s.hedef->text().trimmed();
        if (!s.miktar->isAcceptable() && hata->isEmpty())
            *hata = QStringLiteral("%1: geçerli bir miktar girin.").arg(satir);
        b.miktar = s.miktar->value() ? std::optional<double>(s.miktar->value()->toDouble()) : std::nullopt;
        bool ok = true;
        b.fiyat = sayiOku(s.fiyat->text(), &ok);
        if (!ok && hata->isEmpty())
            *hata = QStringLiteral("%1: geçerli bir birim fiyat girin.").arg(satir);
        const QString oran = s.kdvOran->text().trimmed();
        // An empty rate is no rate, which GunlukHesap counts as 0; text that is not a whole number
        // is an error and also leaves no rate.
        if (oran.isEmpty()) {
            b.kdvOran.reset();
        } else {
            const int v = oran.toInt(&ok);
            if (!ok && hata->isEmpty())
                *hata = QStringLiteral("%1: Kdv oranı tam sayı olmalıdır.").arg(satir);
            b.kdvOran = ok ? std::optional<int>(v) : std::nullopt;
        }
        b.kdvDahil = s.kdvDahil->isChecked();
    }
    f.yakit = tutarOku(m_yakit, m_fis.yakit, QStringLiteral("Mazot"), hata);
    f.yakit2 = tutarOku(m_yakit2, m_fis.yakit2, QStringLiteral("Mazot"), hata);
    f.harcirah = tutarOku(m_harcirah, m_fis.harcirah, QStringLiteral("Harcırah"), hata);
    f.komisyon = tutarOku(m_komisyon, m_fis.komisyon, QStringLiteral("Komisyon"), hata);
    f.diger = tutarOku(m_diger, m_fis.diger, QStringLiteral("Diğer"), hata);
    // Both fuel suppliers are checked alike; an invalid look-up still gives the code and title of
    // the last customer it held.
    for (auto [secici, kod, unvan] : { std::tuple { m_yakitCari, &f.yakitCariKod, &f.yakitUnvan },
             std::tuple { m_yakitCari2, &f.yakitCariKod2, &f.yakitUnvan2 } }) {
        if (!secici->gecerli() && hata->isEmpty())
            *hata = QStringLiteral("Mazot firması \"%1\" bulunamadı.").arg(secici->currentText());
        *kod = secici->kod();
        *unvan = secici->unvan();
    }
    return f;
}

GunlukFis GunlukFisPenceresi::fis() const
{
    QString hata;
    return oku(&hata);
}

void GunlukFisPenceresi::hesapla()
{
    if (m_yukleniyor)
        return;
    // A reading error does not stop the calculation, which runs on what was read; in m_hata the
    // reading error wins over the calculation's own.
    QString hata;
    const GunlukFis f = oku(&hata);
    auto bosalt = [this] {
        for (Satir& s : m_satirlar)
            s.tutar->clear();
        for (QLineEdit* e : { m_araToplam, m_kdvToplam, m_genToplam, m_toplam, m_kalan })
            e->clear();
    };
    try {
        const GunlukHesap h = GunlukHesap::hesapla(f);
        for (int n = 1; n <= GunlukFis::BacakSayisi; ++n)
            m_satirlar[n - 1].tutar->setText(DisplayFormat::money(Money::fromDouble(h.bacak(n).gosterilenTutar)));
        m_araToplam->setText(DisplayFormat::money(h.araToplam()));
        m_kdvToplam->setText(DisplayFormat::money(h.kdvToplam()));
        m_genToplam->setText(DisplayFormat::money(h.genToplam()));
        m_toplam->setText(DisplayFormat::money(h.toplam()));
        m_kalan->setText(DisplayFormat::money(h.kalan()));
    } catch (const AppError& e) {
        // When GunlukHesap refuses, for example a VAT rate outside 0..100 or a negative quantity,
        // price or cost, every figure is cleared so no stale total stays on screen.
        bosalt();
        if (hata.isEmpty())
            hata = e.message();
    }
    m_hata->setText(hata);
}

QString GunlukFisPenceresi::plakaOku(QString* hata) const
{
    // The plate is one of the vehicle cards' plates, spelled as on the card:
    // a mistyped plate would drop the day from the vehicle's monthly report.
    const QString t = AracKartlari::plaka(m_plaka->currentText());
    // The voucher's stored plate is accepted as it is, even when no card has it any more, so
    // reopening an older voucher does not block its save.
    if (t.isEmpty() || t == m_fis.plaka)
        return t;
    for (int i = 0; i < m_plaka->count(); ++i)
        if (TurkishText::compare(AracKartlari::plaka(m_plaka->itemText(i)), t) == 0)
            return m_plaka->itemText(i);
    // An unknown plate is an error but is still returned, so the reading goes on.
    if (hata->isEmpty())
        *hata = QStringLiteral("\"%1\" plakalı bir araç kartı yok.").arg(t);
    return t;
}

void GunlukFisPenceresi::fiyatYazildi(int n)
{
    // The leg's stored amount follows the typed price at once; the save
    // replaces it with the calculated net amount.
    const Satir& s = m_satirlar[n - 1];
    bool ok = true;
    const std::optional<double> fiyat = sayiOku(s.fiyat->text(), &ok);
    const std::optional<Money> miktar = s.miktar->value();
    // An unreadable price leaves the stored amount as it was; hesapla, called through textChanged,
    // reports the error.
    if (!ok)
        return;
    try {
        // Example: quantity 2 and price 12,5 store 25 here; an empty quantity or price counts as
        // 0.
        m_fis.bacaklar[n - 1].tutar
            = GunlukHesap::satirTutari(miktar ? std::optional<double>(miktar->toDouble()) : std::nullopt, fiyat);
    } catch (const AppError&) {
        // an amount too large to hold: the calculation reports it
    }
}

void GunlukFisPenceresi::dovizDegisti(const QString& doviz)
{
    // Signals are blocked box by box; otherwise setting each box would call dovizDegisti again
    // from inside the loop.
    for (QComboBox* c : m_dovizler) {
        const QSignalBlocker block(c);
        c->setCurrentIndex(c->findText(doviz));
    }
}

bool GunlukFisPenceresi::kaydet()
{
    // A date still being typed is taken (or refused) first.
    if (m_tarih->hasFocus() && !m_tarih->takeText())
        return false;
    // A look-up being typed into counts as left.
    for (Satir& s : m_satirlar)
        if (s.cari->hasFocus())
            s.cari->cozumle();
    for (CariSecici* c : { m_yakitCari, m_yakitCari2 })
        if (c->hasFocus())
            c->cozumle();
    // The service is called only when the whole window reads without error; otherwise the user
    // sees the first problem and the window stays open.
    QString hata;
    GunlukFis f = oku(&hata);
    if (!hata.isEmpty()) {
        Messages::error(this, hata);
        return false;
    }
    try {
        // The wait cursor lasts only for the save; on failure the service's transaction leaves
        // voucher and ledger as they were, and the window keeps the typed entry.
        WaitCursor wait;
        GunlukFisService(m_db).kaydet(f);
    } catch (const AppError& e) {
        Messages::error(this, e);
        return false;
    }
    // The service has written the stored Id, amounts and totals into f, so m_fis and m_kaydedilen
    // now hold the saved voucher.
    m_fis = f;
    m_kaydedilen = f.id;
    // accept() emits finished, on which GunlukFisListesi refreshes and moves to this voucher.
    accept();
    WindowKeys::savedBehind();
    return true;
}

void GunlukFisPenceresi::vazgec()
{
    // Only a yes throws the entry away; a no leaves everything typed in place.
    if (Messages::ask(this, QStringLiteral("İşlemden vazgeçmek istiyormusunuz?"), Messages::Uyari))
        reject();
}

bool GunlukFisPenceresi::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            QWidget* w = qobject_cast<QWidget*>(watched);
            // The header's own Enter path: plate, date, approval, first leg.
            if (watched == m_plaka || watched == m_plaka->lineEdit()) {
                // With the plate's drop-down open, Enter picks from it instead.
                if (m_plaka->view()->isVisible())
                    return false;
                m_tarih->setFocus(Qt::TabFocusReason);
                return true;
            }
            // Enter on the date box, or on anything inside it, goes on to the approval box.
            if (watched == m_tarih || m_tarih->isAncestorOf(w)) {
                m_onay->setFocus(Qt::TabFocusReason);
                return true;
            }
            if (watched == m_onay) {
                m_satirlar[0].cari->setFocus(Qt::TabFocusReason);
                return true;
            }
            // A watched widget outside the list can only be a look-up's line edit, so its parent
            // is the look-up.
            if (w && !m_enterIleIlerleyen.contains(w))
                w = w->parentWidget(); // the line edit inside a look-up
            if (auto* c = qobject_cast<CariSecici*>(w)) {
                if (c->view()->isVisible())
                    return false; // Enter picks from the open list
                // Enter on the customer of an unused leg after the first
                // passes the unused legs and goes on to the costs.
                for (int n = 2; n <= GunlukFis::BacakSayisi; ++n)
                    if (m_satirlar[n - 1].cari == c && kalanBacaklarBos(n)) {
                        m_yakit->setFocus(Qt::TabFocusReason);
                        return true;
                    }
                // A look-up whose text names no single customer keeps the focus, marked red by
                // cozumle.
                if (!c->cozumle())
                    return true;
            }
            // Everything else moves on in the tab order set by sekmeSirasi.
            focusNextPrevChild(true);
            return true;
        }
        if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::ShiftModifier) {
            for (Satir& s : m_satirlar)
                if (watched == s.fiyat) {
                    s.fiyat->clear();
                    return true;
                }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void GunlukFisPenceresi::keyPressEvent(QKeyEvent* event)
{
    // The keys of the context menu, also when its shortcuts do not reach
    // the window (it is not the active one).
    switch (event->key()) {
    case Qt::Key_F2:
        kaydet();
        return;
    case Qt::Key_F3:
    case Qt::Key_Escape:
        // Escape would throw the entry away without a word.
        vazgec();
        return;
    // F10 closes without asking, as the Kapat menu item does.
    case Qt::Key_F10:
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace savu
