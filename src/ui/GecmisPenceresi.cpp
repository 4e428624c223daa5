/*
 * A window over the change history table TBLGecmis: filter boxes above, the matching entries in a
 * DataGrid, and below it the fields of the selected entry before and after the change. The filter
 * boxes feed filter(), History::where turns that into a WHERE clause with bound parameters and
 * listele() runs the query again; each new current row makes secilenDegisti() read that entry's
 * stored before and after texts and lay them out field by field. Restoring a deleted document goes
 * through one action set for the whole program by setGeriGetirme() and shared by every window.
 * dogrula() runs History::verify behind a progress dialog and reports what it found.
 */
#include "ui/GecmisPenceresi.h"

#include "db/Database.h"
#include "db/LedgerTerms.h"
#include "ui/BuddyLabel.h"
#include "ui/DataGrid.h"
#include "ui/DateBox.h"
#include "ui/GridView.h"
#include "ui/Messages.h"
#include "ui/WaitCursor.h"
#include "ui/WindowKeys.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace savu {

namespace {

    // Holds the restore action for the whole program: getir restores, turu says which documents
    // can be restored and engel gives a reason not to, all empty until setGeriGetirme() is called.
    GecmisPenceresi::GeriGetirmeEylemi& eylem()
    {
        static GecmisPenceresi::GeriGetirmeEylemi e;
        return e;
    }

    // The tables and documents as the user names them.
    const QList<QPair<QString, QString>>& tablolar()
    {
        // Stored table name first, the name shown to the user second; the same list fills the
        // table combo and the SQL CASE, so both show the same words.
        static const QList<QPair<QString, QString>> all {
            { QStringLiteral("TBLHesap"), QStringLiteral("Hesap hareketi") },
            { QStringLiteral("TBLGunluk"), QStringLiteral("Günlük fiş") },
            { QStringLiteral("TBLCari"), QStringLiteral("Cari kart") },
            { QStringLiteral("TBLKartBilgisi"), QStringLiteral("Kredi kartı") },
            { QStringLiteral("TBLKartHareket"), QStringLiteral("Kart hareketi") },
            { QStringLiteral("TBLPersonel"), QStringLiteral("Personel kartı") },
            { QStringLiteral("TBLArac"), QStringLiteral("Araç kartı") },
            { QStringLiteral("TBLAyar"), QStringLiteral("Firma ayarı") },
        };
        return all;
    }

    const QList<QPair<QString, QString>>& belgeler()
    {
        // Built once: the document sources named in the ledger, then every table, so a
        // single-record entry can also be chosen as a document.
        static const QList<QPair<QString, QString>> all = [] {
            QList<QPair<QString, QString>> b { { Ledger::Kaynak::GunlukHesap,
                                                   QStringLiteral("Günlük fiş ve kayıtları") },
                { Ledger::Kaynak::KrediKart, QStringLiteral("Kart harcaması") },
                { Ledger::Kaynak::AracGider, QStringLiteral("Araç gider fişi") } };
            b += tablolar();
            return b;
        }();
        return all;
    }

    // SQL that shows a stored name as the user's words.
    QString adlari(const QString& column, const QList<QPair<QString, QString>>& names)
    {
        // Example: column Tablo with one pair gives "CASE Tablo WHEN 'TBLCari' THEN 'Cari kart'
        // ELSE Tablo END"; a name not in the list is shown as stored.
        QString sql = QStringLiteral("CASE %1").arg(column);
        for (const auto& [stored, shown] : names)
            sql += QStringLiteral(" WHEN '%1' THEN '%2'").arg(stored, shown);
        return sql + QStringLiteral(" ELSE %1 END").arg(column);
    }

    // The stored moment ("2026-12-13T16:01:05Z") as people read it.
    class ZamanGosterimi : public QStyledItemDelegate {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
        QString displayText(const QVariant& value, const QLocale&) const override
        {
            // The T between date and time becomes a space and the Z marking UTC is dropped; the
            // column title says UTC instead.
            return value.toString().replace(QLatin1Char('T'), QLatin1Char(' ')).remove(QLatin1Char('Z'));
        }
    };

} // namespace

void GecmisPenceresi::setGeriGetirme(GeriGetirmeEylemi e)
{
    // Replaces the action for every history window, open or opened later.
    eylem() = std::move(e);
}

GecmisPenceresi::GecmisPenceresi(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_bas(new DateBox(this))
    , m_son(new DateBox(this))
    , m_kullanici(new QLineEdit(this))
    , m_tablo(new QComboBox(this))
    , m_belge(new QComboBox(this))
    , m_no(new QLineEdit(this))
    , m_listele(new QPushButton(QStringLiteral("Listele"), this))
    , m_grid(new DataGrid(this))
    , m_ayrinti(new QTableWidget(this))
    , m_baslik(new QLabel(this))
    , m_geriGetir(new QPushButton(QStringLiteral("Geri Getir"), this))
    , m_dogrula(new QPushButton(QStringLiteral("Doğrula"), this))
{
    // The object name is the key under which the window registry finds this window in available()
    // and ac().
    setObjectName(Ad);
    setWindowTitle(QStringLiteral("Değişiklik Geçmişi"));
    resize(1100, 700);

    m_bas->setObjectName(QStringLiteral("basTarihi"));
    m_son->setObjectName(QStringLiteral("sonTarihi"));
    m_bas->setAllowEmpty(true);
    m_son->setAllowEmpty(true);
    m_kullanici->setObjectName(QStringLiteral("kullanici"));
    m_kullanici->setPlaceholderText(QStringLiteral("kullanıcı@bilgisayar"));
    m_tablo->setObjectName(QStringLiteral("tablo"));
    // The "(Tümü)" item carries an empty string, which filter() passes on as no table filter.
    m_tablo->addItem(QStringLiteral("(Tümü)"), QString());
    for (const auto& [stored, shown] : tablolar())
        m_tablo->addItem(shown, stored);
    m_belge->setObjectName(QStringLiteral("belge"));
    m_belge->addItem(QStringLiteral("(Tümü)"), QString());
    for (const auto& [stored, shown] : belgeler())
        m_belge->addItem(shown, stored);
    m_no->setObjectName(QStringLiteral("belgeNo"));
    // Only non-negative whole numbers can be typed; an empty box reads as 0 in filter().
    m_no->setValidator(new QIntValidator(0, 2147483647, m_no));
    m_no->setMaximumWidth(100);
    m_listele->setObjectName(QStringLiteral("listele"));
    m_listele->setAutoDefault(false);

    auto* filtre = new QGridLayout;
    filtre->addWidget(buddyLabel(QStringLiteral("Dönem:"), m_bas, this), 0, 0);
    auto* donem = new QHBoxLayout;
    donem->addWidget(m_bas);
    donem->addWidget(new QLabel(QStringLiteral("–"), this));
    donem->addWidget(m_son);
    filtre->addLayout(donem, 0, 1);
    filtre->addWidget(buddyLabel(QStringLiteral("Kullanıcı:"), m_kullanici, this), 0, 2);
    filtre->addWidget(m_kullanici, 0, 3);
    filtre->addWidget(buddyLabel(QStringLiteral("Tablo:"), m_tablo, this), 1, 0);
    filtre->addWidget(m_tablo, 1, 1);
    filtre->addWidget(buddyLabel(QStringLiteral("Belge:"), m_belge, this), 1, 2);
    auto* belge = new QHBoxLayout;
    belge->addWidget(m_belge, 1);
    belge->addWidget(buddyLabel(QStringLiteral("No:"), m_no, this));
    belge->addWidget(m_no);
    filtre->addLayout(belge, 1, 3);
    filtre->addWidget(m_listele, 1, 4);
    filtre->setColumnStretch(3, 1);

    m_grid->setObjectName(QStringLiteral("kayitlar"));
    m_grid->setColumns({ { QStringLiteral("Id"), QStringLiteral("No"), ColumnKind::Int, 70 },
        { QStringLiteral("Zaman"), QStringLiteral("Zaman (UTC)"), ColumnKind::Text, 140 },
        { QStringLiteral("Kullanici"), QStringLiteral("Kullanıcı"), ColumnKind::Text, 160 },
        { QStringLiteral("Islem"), QStringLiteral("İşlem"), ColumnKind::Text, 95 },
        { QStringLiteral("TabloAdi"), QStringLiteral("Tablo"), ColumnKind::Text, 115 },
        { QStringLiteral("KayitId"), QStringLiteral("Kayıt No"), ColumnKind::Int, 75 },
        { QStringLiteral("Belge"), QStringLiteral("Belge"), ColumnKind::Text, 160 },
        { QStringLiteral("BelgeId"), QStringLiteral("Belge No"), ColumnKind::Int, 75 } });
    m_grid->setEmptyText(DataGrid::VeriYok);
    // Section 6 is the "Belge" column, counting from 0 in the setColumns order; it takes the spare
    // width.
    m_grid->view()->horizontalHeader()->setSectionResizeMode(6, QHeaderView::Stretch);
    // Column 1 is "Zaman".
    m_grid->view()->setItemDelegateForColumn(1, new ZamanGosterimi(m_grid->view()));

    m_baslik->setObjectName(QStringLiteral("ayrintiBasligi"));
    m_ayrinti->setObjectName(QStringLiteral("ayrinti"));
    m_ayrinti->setColumnCount(3);
    m_ayrinti->setHorizontalHeaderLabels({ QStringLiteral("Alan"), QStringLiteral("Önce"), QStringLiteral("Sonra") });
    m_ayrinti->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_ayrinti->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_ayrinti->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_ayrinti->verticalHeader()->hide();
    m_ayrinti->verticalHeader()->setDefaultSectionSize(m_ayrinti->fontMetrics().height() + 6);
    m_ayrinti->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ayrinti->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* alt = new QWidget(this);
    auto* altKolon = new QVBoxLayout(alt);
    altKolon->setContentsMargins(0, 0, 0, 0);
    altKolon->addWidget(m_baslik);
    altKolon->addWidget(m_ayrinti, 1);
    auto* bolme = new QSplitter(Qt::Vertical, this);
    bolme->addWidget(m_grid);
    bolme->addWidget(alt);
    bolme->setStretchFactor(0, 3);
    bolme->setStretchFactor(1, 2);

    m_geriGetir->setObjectName(QStringLiteral("geriGetir"));
    m_geriGetir->setToolTip(QStringLiteral("Silinmiş belgeyi kendi işlemiyle yeniden yazar."));
    m_geriGetir->setAutoDefault(false);
    m_dogrula->setObjectName(QStringLiteral("dogrula"));
    m_dogrula->setToolTip(
        QStringLiteral("Değişiklik geçmişini ve defterleri program dışı değişikliklere karşı denetler."));
    m_dogrula->setAutoDefault(false);
    auto* kapat = new QPushButton(QStringLiteral("Kapat"), this);
    kapat->setObjectName(QStringLiteral("kapat"));
    kapat->setAutoDefault(false);
    auto* dugmeler = new QHBoxLayout;
    dugmeler->addWidget(m_geriGetir);
    dugmeler->addWidget(m_dogrula);
    dugmeler->addStretch(1);
    dugmeler->addWidget(kapat);

    auto* kolon = new QVBoxLayout(this);
    kolon->addLayout(filtre);
    kolon->addWidget(bolme, 1);
    kolon->addLayout(dugmeler);

    setTabOrder(m_bas, m_son);
    setTabOrder(m_son, m_kullanici);
    setTabOrder(m_kullanici, m_tablo);
    setTabOrder(m_tablo, m_belge);
    setTabOrder(m_belge, m_no);
    setTabOrder(m_no, m_listele);
    // Tab and Enter run through the filter boxes to the list button and then into the grid.
    setTabOrder(m_listele, m_grid->view());

    WindowKeys* keys = WindowKeys::of(this);
    // The window's default key presses Listele.
    keys->give(WindowKeys::Varsayilan, m_listele);
    keys->give(WindowKeys::Kapat, kapat);

    connect(m_listele, &QPushButton::clicked, this, &GecmisPenceresi::listele);
    connect(m_geriGetir, &QPushButton::clicked, this, &GecmisPenceresi::geriGetir);
    connect(m_dogrula, &QPushButton::clicked, this, qOverload<>(&GecmisPenceresi::dogrula));
    connect(m_grid, &DataGrid::currentRowChanged, this, &GecmisPenceresi::secilenDegisti);
    // Hidden when no restore action is set; when shown it stays disabled until secilenDegisti()
    // finds a deleted document the action accepts.
    m_geriGetir->setVisible(bool(eylem().getir));
    m_geriGetir->setEnabled(false);
}

Database& GecmisPenceresi::db() const
{
    // The window has no connection of its own and works on the grid model's database.
    return m_grid->model()->database();
}

bool GecmisPenceresi::available()
{
    return WindowRegistry::instance().has(Ad);
}

bool GecmisPenceresi::ac(const History::Filter& filter)
{
    auto* w = WindowRegistry::instance().window<GecmisPenceresi>(Ad);
    // False when the registry has no such window, so a caller can tell that nothing was opened.
    if (!w)
        return false;
    WindowRegistry::instance().show(Ad);
    w->goster(filter);
    return true;
}

History::Filter GecmisPenceresi::filter() const
{
    History::Filter f;
    // An empty box gives an invalid date, meaning no bound on that side.
    f.from = m_bas->isEmpty() ? QDate() : m_bas->value();
    f.to = m_son->isEmpty() ? QDate() : m_son->value();
    f.user = m_kullanici->text().trimmed();
    f.table = m_tablo->currentData().toString();
    f.document = m_belge->currentData().toString();
    // Empty or unreadable text gives 0, the value goster() shows as an empty box.
    f.id = m_no->text().trimmed().toLongLong();
    return f;
}

void GecmisPenceresi::setBelge(const QString& belgeAdi)
{
    int i = m_belge->findData(belgeAdi);
    if (i < 0) {
        // A document name missing from the list is added as its own item, so a filter passed in
        // from elsewhere is still shown and kept.
        m_belge->addItem(belgeAdi, belgeAdi);
        i = m_belge->count() - 1;
    }
    m_belge->setCurrentIndex(i);
}

void GecmisPenceresi::butunFirma()
{
    // An empty filter clears every box and puts both combos on "(Tümü)", listing the whole firm's
    // history.
    goster({});
}

void GecmisPenceresi::goster(const History::Filter& f)
{
    m_bas->setValue(f.from);
    m_son->setValue(f.to);
    m_kullanici->setText(f.user);
    // A table not in the list finds -1, which qMax turns into the "(Tümü)" item.
    m_tablo->setCurrentIndex(qMax(0, m_tablo->findData(f.table)));
    setBelge(f.document);
    m_no->setText(f.id != 0 ? QString::number(f.id) : QString());
    listele();
    m_grid->view()->setFocus();
}

void GecmisPenceresi::listele()
{
    QVariantMap params;
    // History::where fills params with the bound values it refers to; the table and document names
    // are shown through the CASE expressions, while Tablo and BelgeAdi stay in the query for
    // secilenDegisti() and geriGetir().
    const QString where = History::where(filter(), params);
    m_grid->setQuery(
        QStringLiteral("SELECT Id, Zaman, Kullanici, Islem, Tablo, %1 AS TabloAdi, KayitId, BelgeAdi, "
                       "%2 AS Belge, BelgeId FROM TBLGecmis")
                .arg(adlari(QStringLiteral("Tablo"), tablolar()), adlari(QStringLiteral("BelgeAdi"), belgeler()))
            + where,
        params, QStringLiteral("Id DESC"));
    // The newest entry comes first because of "Id DESC", and is made current when there is one.
    try {
        WaitCursor wait;
        m_grid->select();
        if (m_grid->rowCount() > 0)
            m_grid->setCurrentRow(0);
    } catch (const AppError& e) {
        Messages::error(this, e);
    }
    // Called even after a failed query so the detail pane and the restore button match whatever
    // row is current now, including none.
    secilenDegisti();
}

void GecmisPenceresi::secilenDegisti()
{
    // Cleared first, so no row or a failed read leaves an empty pane with restore off.
    m_ayrinti->setRowCount(0);
    m_baslik->clear();
    m_geriGetir->setEnabled(false);
    if (m_grid->currentRow() < 0)
        return;
    const QVariantMap row = m_grid->currentRecord();
    const QString islem = row.value(QStringLiteral("Islem")).toString();
    QString onceki, sonraki;
    try {
        // The before and after texts are read for this entry alone instead of being part of the
        // grid's query.
        QSqlQuery q = db().exec(QStringLiteral("SELECT Onceki, Sonraki FROM TBLGecmis WHERE Id = :pNo"),
            { { QStringLiteral("pNo"), row.value(QStringLiteral("Id")) } });
        if (Database::nextRow(q)) {
            onceki = q.value(0).toString();
            sonraki = q.value(1).toString();
        }
    } catch (const AppError& e) {
        Messages::error(this, e);
        return;
    }
    QString ne;
    // The header names what the two columns hold: for a change both sides, for a delete the record
    // as it was, for an insert as written.
    if (islem == History::Degistir)
        ne = QStringLiteral("Değişen alanlar ● ile işaretli.");
    else if (islem == History::Sil)
        ne = QStringLiteral("Kayıt silinmeden önceki haliyle.");
    else if (islem == History::Ekle)
        ne = QStringLiteral("Kayıt yazıldığı haliyle.");
    m_baslik->setText(
        QStringLiteral("%1 numaralı geçmiş kaydı: %2, %3 %4. %5")
            .arg(row.value(QStringLiteral("Id")).toString(), islem, row.value(QStringLiteral("TabloAdi")).toString(),
                row.value(QStringLiteral("KayitId")).toString(), ne));
    const QList<History::Field> fields
        = History::fields(row.value(QStringLiteral("Tablo")).toString(), onceki, sonraki);
    m_ayrinti->setRowCount(int(fields.size()));
    const QBrush vurgu(QColor(255, 236, 179));
    for (int i = 0; i < fields.size(); ++i) {
        const History::Field& f = fields[i];
        // Only a change marks fields; on an insert or delete every field differs from an empty
        // side and none is highlighted.
        const bool degisti = f.changed && islem == History::Degistir;
        auto* alan = new QTableWidgetItem((degisti ? QStringLiteral("● ") : QStringLiteral("   ")) + f.caption);
        alan->setToolTip(f.column);
        auto* once = new QTableWidgetItem(f.before);
        auto* sonra = new QTableWidgetItem(f.after);
        if (degisti) {
            for (QTableWidgetItem* item : { alan, once, sonra }) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
                item->setBackground(vurgu);
            }
        }
        m_ayrinti->setItem(i, 0, alan);
        m_ayrinti->setItem(i, 1, once);
        m_ayrinti->setItem(i, 2, sonra);
    }
    const QString belge = row.value(QStringLiteral("BelgeAdi")).toString();
    // Enabled only when an action can judge documents, the entry is a delete and that action
    // accepts this document's kind.
    m_geriGetir->setEnabled(eylem().turu && islem == History::Sil && eylem().turu(belge));
}

void GecmisPenceresi::geriGetir()
{
    // Also guards a call when no restore action is set or no row is current.
    if (!eylem().getir || m_grid->currentRow() < 0)
        return;
    const QVariantMap row = m_grid->currentRecord();
    const QString belgeAdi = row.value(QStringLiteral("BelgeAdi")).toString();
    const qint64 belgeId = row.value(QStringLiteral("BelgeId")).toLongLong();
    try {
        // A non-empty text is the reason this document cannot be restored now; it is shown and
        // nothing is asked.
        if (const QString engel = eylem().engel(db(), belgeAdi, belgeId); !engel.isEmpty()) {
            Messages::notice(this, engel);
            return;
        }
        if (!Messages::ask(this,
                QStringLiteral("Silinmiş belge (%1, %2 numara) yeniden yazılsın mı? Kayıtları, taksitleri ve "
                               "carilerin bakiyeleri yeniden oluşur; belge yeni bir numara alır.")
                    .arg(row.value(QStringLiteral("Belge")).toString())
                    .arg(belgeId)))
            return;
        // The action returns the text to show; the list is rebuilt first so the entries written by
        // the restore appear under the message.
        const QString sonuc = eylem().getir(db(), belgeAdi, belgeId);
        listele();
        Messages::notice(this, sonuc);
    } catch (const AppError& e) {
        Messages::error(this, e);
    }
}

void GecmisPenceresi::dogrula()
{
    dogrula(this, db());
}

bool GecmisPenceresi::dogrula(QWidget* parent, Database& db)
{
    QList<History::Problem> problems;
    try {
        // The dialog lives only inside this block, so it has closed before any message below is
        // shown; it has no cancel button and appears only when checking takes over 300 ms.
        QProgressDialog bar(QStringLiteral("Değişiklik geçmişi ve defterler doğrulanıyor…"), QString(), 0, 1, parent);
        bar.setObjectName(QStringLiteral("dogrulamaIlerlemesi"));
        bar.setWindowTitle(QStringLiteral("Değişiklik Geçmişini Doğrula"));
        bar.setWindowModality(Qt::WindowModal);
        bar.setCancelButton(nullptr);
        bar.setMinimumDuration(300);
        // The range starts as 0 to 1 and takes its real size from the first progress call.
        problems = History::verify(db, [&bar](int done, int total) {
            bar.setMaximum(total);
            bar.setValue(done);
        });
    } catch (const AppError& e) {
        Messages::error(parent, e);
        return false;
    }
    if (problems.isEmpty()) {
        Messages::notice(
            parent, QStringLiteral("Doğrulama tamam: değişiklik geçmişi bütün, her kayıt programın son yazdığı gibi."));
        return true;
    }
    constexpr int Shown = 25;
    QStringList lines;
    // Example: 40 findings show 25 lines and then "… ve 15 bulgu daha".
    for (int i = 0; i < problems.size() && i < Shown; ++i)
        lines << QStringLiteral("• ") + problems[i].text;
    if (problems.size() > Shown)
        lines << QStringLiteral("… ve %1 bulgu daha (hepsi: savu-cli verify).").arg(problems.size() - Shown);
    Messages::error(parent,
        QStringLiteral("Doğrulamada %1 bulgu var: defterler program dışında değiştirilmiş.\n\n%2")
            .arg(problems.size())
            .arg(lines.join(QLatin1Char('\n'))));
    return false;
}

} // namespace savu
