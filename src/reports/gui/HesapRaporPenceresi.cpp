/*
 * The account report window: a row of filters (date range, vehicle, customer title, transaction
 * type, transaction) above a grid fed by HesapRaporModel, with a footer row of total labels kept
 * under the summed columns. Raporla opens the first page at once and queues toplamlariGoster,
 * which reads the full count and the totals. A generation counter makes that queued step do
 * nothing if a newer report or a close has happened in between. Preview and Excel stay disabled
 * until the totals are in. Read errors, whether from reading the totals or from painting, go to
 * raporuKapat, which clears the whole report.
 */
#include "reports/gui/HesapRaporPenceresi.h"

#include "accounts/gui/CariArama.h"
#include "db/Database.h"
#include "reports/ReportExport.h"
#include "reports/gui/HesapRaporModel.h"
#include "reports/gui/ReportWindows.h"
#include "ui/DataGrid.h"
#include "ui/DateBox.h"
#include "ui/DisplayFormat.h"
#include "ui/EnterKeyNavigator.h"
#include "ui/GridView.h"
#include "ui/Messages.h"
#include "ui/SharedLists.h"
#include "ui/WaitCursor.h"

#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace savu {

namespace {

    // The list's items again, keeping what the box shows.
    void doldur(QComboBox* box, const QString& first, const QStringList& items)
    {
        const QString text = box->currentText();
        box->clear();
        box->addItem(first);
        box->addItems(items);
        // An empty kept text selects the first ("all") item. A kept text that is not in the new
        // list still shows, because every box this fills is editable.
        box->setCurrentText(text.isEmpty() ? first : text);
    }

    // One trimmed string per row of the shared list, in list order; duplicates are kept.
    QStringList sutunDegerleri(SqlListModel* list, const QString& column)
    {
        QStringList out;
        for (int r = 0; r < list->rowCount(); ++r)
            out << list->value(r, column).toString().trimmed();
        return out;
    }

    // Money stays money, quantity becomes a number with 3 decimals, and date, int and record
    // number map to their own types. Check and text columns export as text with the default 2
    // decimals.
    ReportField alan(const GridColumn& c)
    {
        ReportField f { c.name, c.header(), ReportFieldType::Text, 2 };
        switch (c.kind) {
        case ColumnKind::Money:
            f.type = ReportFieldType::Money;
            break;
        case ColumnKind::Quantity:
            f.type = ReportFieldType::Number;
            f.decimals = 3;
            break;
        case ColumnKind::Date:
            f.type = ReportFieldType::Date;
            break;
        case ColumnKind::Int:
        case ColumnKind::RecordNo:
            f.type = ReportFieldType::Integer;
            break;
        case ColumnKind::Check:
        case ColumnKind::Text:
            break;
        }
        return f;
    }

} // namespace

// Opening the written Excel file goes through m_opener, which here calls
// QDesktopServices::openUrl.
HesapRaporPenceresi::HesapRaporPenceresi(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_bas(new DateBox(this))
    , m_bit(new DateBox(this))
    , m_arac(new QComboBox(this))
    , m_unvan(new QLineEdit(this))
    , m_islemTuru(new QComboBox(this))
    , m_islem(new QComboBox(this))
    , m_rapor(new QToolButton(this))
    , m_onizleme(new QToolButton(this))
    , m_excel(new QToolButton(this))
    , m_view(new GridView(this))
    , m_model(new HesapRaporModel(this))
    , m_footer(new QWidget(this))
    , m_opener([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("HesapRap1"));
    setWindowTitle(QStringLiteral("Hesap İşlem Raporu"));
    resize(1200, 620);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    // ---- filters and commands, in one row as the users know them ----
    auto* bar = new QHBoxLayout;
    bar->setSpacing(4);
    // Each caption is added to the bar just before its widget, so the order of these calls sets
    // the on-screen order.
    auto label = [&](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        bar->addWidget(l);
    };
    m_bas->setObjectName(QStringLiteral("cxDateEdit1"));
    m_bit->setObjectName(QStringLiteral("cxDateEdit2"));
    label(QStringLiteral("Tarih:"), m_bas);
    bar->addWidget(m_bas);
    bar->addWidget(m_bit);
    m_bit->setAccessibleName(QStringLiteral("Tarih (bitiş)"));

    m_arac->setObjectName(QStringLiteral("cxComboBox2"));
    m_arac->setEditable(true);
    m_arac->setInsertPolicy(QComboBox::NoInsert);
    m_arac->setMinimumWidth(110);
    // The box starts with only the "all vehicles" item, and fillLists adds the plates. filtre
    // treats that item's text as no plate filter.
    m_arac->addItem(HesapRaporu::TumAraclar);
    label(QStringLiteral("Araç:"), m_arac);
    bar->addWidget(m_arac);

    m_unvan->setObjectName(QStringLiteral("cxTextEdit1"));
    m_unvan->setMinimumWidth(160);
    m_unvan->setMaxLength(200);
    label(QStringLiteral("Ünvan:"), m_unvan);
    bar->addWidget(m_unvan);
    auto* bul = new QToolButton(this);
    bul->setObjectName(QStringLiteral("SpeedButton1"));
    bul->setText(QStringLiteral("..."));
    bul->setToolTip(QStringLiteral("Cari seç"));
    bul->setFocusPolicy(Qt::NoFocus);
    connect(bul, &QToolButton::clicked, this, &HesapRaporPenceresi::SpeedButton1Click);
    bar->addWidget(bul);

    m_islemTuru->setObjectName(QStringLiteral("cxComboBox1"));
    m_islemTuru->setEditable(true);
    m_islemTuru->setInsertPolicy(QComboBox::NoInsert);
    m_islemTuru->setMinimumWidth(130);
    m_islemTuru->addItem(HesapRaporu::Tumu);
    label(QStringLiteral("İşlem Türü:"), m_islemTuru);
    bar->addWidget(m_islemTuru);

    m_islem->setObjectName(QStringLiteral("cxComboBox3"));
    m_islem->setEditable(true);
    m_islem->setInsertPolicy(QComboBox::NoInsert);
    m_islem->setMinimumWidth(110);
    m_islem->addItems(HesapRaporu::islemler());
    // A typed beginning ("Pers") is a filter of its own; completing it to
    // the first item ("Pers. Borç") would change what the user asked for.
    m_islem->setCompleter(nullptr);
    label(QStringLiteral("İşlem:"), m_islem);
    bar->addWidget(m_islem);

    auto buton = [&](QToolButton* b, const char* name, const QString& text) {
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        bar->addWidget(b);
    };
    // Rapor runs Raporla. Preview and Excel are enabled only once the totals have been read.
    buton(m_rapor, "SpeedButton4", QStringLiteral("Rapor"));
    buton(m_onizleme, "SpeedButton3", QStringLiteral("Ön İzleme"));
    buton(m_excel, "SpeedButton2", QStringLiteral("Excel"));
    connect(m_rapor, &QToolButton::clicked, this, &HesapRaporPenceresi::Raporla);
    connect(m_onizleme, &QToolButton::clicked, this, &HesapRaporPenceresi::SpeedButton3Click);
    connect(m_excel, &QToolButton::clicked, this, &HesapRaporPenceresi::SpeedButton2Click);
    bar->addStretch(1);
    layout->addLayout(bar);

    // ---- the grid and its totals ----
    m_view->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    m_view->setModel(m_model);
    m_view->setEmptyText(DataGrid::VeriYok);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setShowGrid(true);
    // Each column's starting width and hidden state come from the static list. Each footerSum
    // column gets a right-aligned label keyed by its name, which layoutFooter positions.
    const QList<HesapRaporKolonu>& kolonlar = HesapRaporModel::kolonlar();
    for (int i = 0; i < kolonlar.size(); ++i) {
        m_view->setColumnWidth(i, kolonlar[i].column.width);
        m_view->setColumnHidden(i, kolonlar[i].hidden);
        if (kolonlar[i].column.footerSum) {
            auto* l = new QLabel(m_footer);
            l->setObjectName(QStringLiteral("footer_") + kolonlar[i].column.name);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            l->setFrameShape(QFrame::StyledPanel);
            m_footers.insert(kolonlar[i].column.name, l);
        }
    }
    m_view->horizontalHeader()->setStretchLastSection(false);
    m_view->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(
        m_view->horizontalHeader(), &QHeaderView::customContextMenuRequested, this, &HesapRaporPenceresi::sutunMenusu);
    layout->addWidget(m_view, 1);
    m_footer->setObjectName(QStringLiteral("footerRow"));
    // The footer row is one line-edit high.
    m_footer->setFixedHeight(QLineEdit().sizeHint().height());
    layout->addWidget(m_footer);
    QHeaderView* header = m_view->horizontalHeader();
    // Any change to section sizes, section order, header geometry or horizontal scroll re-places
    // the labels so each stays under its column.
    connect(header, &QHeaderView::sectionResized, this, &HesapRaporPenceresi::layoutFooter);
    connect(header, &QHeaderView::sectionMoved, this, &HesapRaporPenceresi::layoutFooter);
    connect(header, &QHeaderView::geometriesChanged, this, &HesapRaporPenceresi::layoutFooter);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &HesapRaporPenceresi::layoutFooter);
    // A page that fails while painting closes the report, just as a failure while reading the
    // totals does.
    connect(m_model, &HesapRaporModel::okumaHatasi, this, &HesapRaporPenceresi::raporuKapat);

    EnterKeyNavigator::install(this);
    // Installed after the navigator, so it sees Enter in the title box first.
    m_unvan->installEventFilter(this);
    // Tab order follows the bar from left to right and ends in the grid.
    setTabOrder(m_bas, m_bit);
    setTabOrder(m_bit, m_arac);
    setTabOrder(m_arac, m_unvan);
    setTabOrder(m_unvan, m_islemTuru);
    setTabOrder(m_islemTuru, m_islem);
    setTabOrder(m_islem, m_rapor);
    setTabOrder(m_rapor, m_onizleme);
    setTabOrder(m_onizleme, m_excel);
    setTabOrder(m_excel, m_view);
    komutlar(false);
}

HesapRaporPenceresi::~HesapRaporPenceresi()
{
    // The grid's header still reports while the children go.
    m_view->horizontalHeader()->disconnect(this);
    // layoutFooter reads the model and the footer labels, so neither signal source may call it
    // while the children are being destroyed.
    m_view->horizontalScrollBar()->disconnect(this);
}

HesapRaporFiltresi HesapRaporPenceresi::filtre() const
{
    // A box left at its "all" text (compared after trimming) leaves that filter unset. For
    // example, a vehicle box holding " 34 AB 123 " gives plaka "34 AB 123". The title is passed
    // exactly as typed.
    HesapRaporFiltresi f;
    f.bas = m_bas->value();
    f.bit = m_bit->value();
    const QString arac = m_arac->currentText().trimmed();
    if (arac != HesapRaporu::TumAraclar)
        f.plaka = arac;
    f.unvan = m_unvan->text();
    const QString tur = m_islemTuru->currentText().trimmed();
    if (tur != HesapRaporu::Tumu)
        f.islemTuru = tur;
    const QString islem = m_islem->currentText().trimmed();
    if (islem != HesapRaporu::Tumu)
        f.tipi = islem;
    return f;
}

void HesapRaporPenceresi::fillLists()
{
    WaitCursor wait;
    SharedLists& lists = SharedLists::instance();
    // Both shared lists are refreshed before either box is touched. If one refresh fails, the
    // error is shown and neither box changes.
    try {
        lists.refreshDefinitions();
        lists.refreshVehicles();
    } catch (const AppError& e) {
        Messages::error(this, e);
        return;
    }
    doldur(m_islemTuru, HesapRaporu::Tumu, sutunDegerleri(lists.definitions(), QStringLiteral("CariIslem")));
    doldur(m_arac, HesapRaporu::TumAraclar, sutunDegerleri(lists.vehicles(), QStringLiteral("ArcPlaka")));
}

void HesapRaporPenceresi::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window is centred only on its first show; later shows keep the user's position. Each
    // show disables Preview and Excel again.
    if (!m_centred) {
        m_centred = true;
        if (const QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    komutlar(false);
    layoutFooter();
}

void HesapRaporPenceresi::komutlar(bool enabled)
{
    m_onizleme->setEnabled(enabled);
    m_excel->setEnabled(enabled);
}

void HesapRaporPenceresi::Raporla()
{
    // Dates still being typed are taken first; one that is no date stops here.
    if (!m_bas->takeText() || !m_bit->takeText())
        return;
    // Raising the generation first means a totals step still queued from an earlier Raporla sees a
    // newer number and does nothing.
    const int generation = ++m_generation;
    komutlar(false);
    for (QLabel* l : std::as_const(m_footers))
        l->clear();
    try {
        WaitCursor wait;
        m_model->ac(Database::shared(), filtre());
    } catch (const AppError& e) {
        // On failure the model is emptied, so no earlier report stays on screen under the new
        // filters.
        m_model->temizle();
        Messages::error(this, e);
        return;
    }
    sutunlariSigdir();
    if (m_model->rowCount() > 0)
        m_view->setCurrentIndex(m_model->index(0, m_view->horizontalHeader()->logicalIndexAt(0)));
    // The first screen paints now; the count and totals read a full pass,
    // right after.
    QTimer::singleShot(0, this, [this, generation] { toplamlariGoster(generation); });
}

void HesapRaporPenceresi::toplamlariGoster(int generation)
{
    // For example, Raporla pressed twice in quick succession: the first queued step carries
    // generation 1 against m_generation 2 and returns. A closed report also stops it.
    if (generation != m_generation || !m_model->acik())
        return;
    try {
        WaitCursor wait;
        m_model->toplamlariOku();
    } catch (const AppError& e) {
        raporuKapat(e.message(), e.detail());
        return;
    }
    const HesapRaporToplami t = m_model->toplamlar();
    auto yaz = [this](const QString& name, const QString& text) {
        if (QLabel* l = m_footers.value(name))
            l->setText(text);
    };
    // Only existing labels are written; with the static list these are Borc, Alacak and Miktar.
    yaz(QStringLiteral("Borc"), DisplayFormat::money(t.borc));
    yaz(QStringLiteral("Alacak"), DisplayFormat::money(t.alacak));
    yaz(QStringLiteral("Miktar"), DisplayFormat::quantity(t.miktar));
    // Widths are fitted again now that the totals' text is known, because a total can be wider
    // than any row on screen.
    sutunlariSigdir();
    komutlar(true);
}

void HesapRaporPenceresi::sutunlariSigdir()
{
    // Each column as wide as what it shows: its caption, the rows on screen,
    // its total. The figures take their width first; the texts share what
    // is left, so the balance on the right is never cut off while the
    // window has room for it.
    const QList<HesapRaporKolonu>& kolonlar = HesapRaporModel::kolonlar();
    QHeaderView* header = m_view->horizontalHeader();
    // Padding added to a footer label's text width: the focus frame margin on both sides plus 8
    // pixels.
    const int pay = 2 * m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    QList<int> genislik(kolonlar.size(), 0);
    int rakamlar = 0;
    int metinler = 0;
    for (int i = 0; i < kolonlar.size(); ++i) {
        if (m_view->isColumnHidden(i))
            continue;
        int w = qMax(static_cast<QAbstractItemView*>(m_view)->sizeHintForColumn(i), header->sectionSizeHint(i));
        if (QLabel* l = m_footers.value(kolonlar[i].column.name))
            w = qMax(w, l->fontMetrics().horizontalAdvance(l->text()) + pay);
        genislik[i] = w;
        if (kolonlar[i].column.kind == ColumnKind::Text)
            metinler += w;
        else
            rakamlar += w;
    }
    // The room left for the text columns once the figures have their width; it can be negative on
    // a narrow window.
    const int yer = m_view->viewport()->width() - rakamlar;
    for (int i = 0; i < kolonlar.size(); ++i) {
        if (m_view->isColumnHidden(i))
            continue;
        int w = genislik[i];
        // For example, with a viewport of 1000, figures taking 600 and texts wanting 500, yer is
        // 400, so a text column wanting 190 gets 190*400/500=152, but never less than its header's
        // hint. When the texts fit, they keep their wanted widths. The product is formed in qint64
        // so it cannot overflow int.
        if (kolonlar[i].column.kind == ColumnKind::Text && metinler > yer && metinler > 0)
            w = qMax(header->sectionSizeHint(i), int(qint64(w) * qMax(yer, 0) / metinler));
        m_view->setColumnWidth(i, w);
    }
}

void HesapRaporPenceresi::raporuKapat(const QString& message, const QString& detail)
{
    // A report that cannot be read whole is not shown in part.
    ++m_generation;
    m_model->temizle();
    for (QLabel* l : std::as_const(m_footers))
        l->clear();
    komutlar(false);
    Messages::error(this, AppError(message, detail));
}

void HesapRaporPenceresi::SpeedButton3Click()
{
    // Works only with totals ready. The whole dataset is built from the report before the preview
    // opens, and a failure there opens nothing.
    if (!m_model->toplamHazir())
        return;
    ReportDataset data;
    try {
        WaitCursor wait;
        data = m_model->rapor()->dataset();
    } catch (const AppError& e) {
        Messages::error(this, e);
        return;
    }
    previewReport(Database::shared(), QStringLiteral("HesapRap"), std::move(data), this);
}

bool HesapRaporPenceresi::excelYaz(const QString& path)
{
    if (!m_model->toplamHazir())
        return false;
    try {
        WaitCursor wait;
        // The columns the grid shows, in the order it shows them.
        QList<HesapRaporKolonu> shown;
        // Columns are collected by visual index, so moved and hidden columns export as the user
        // sees them. source holds each column's index in HesapRaporu's rows.
        QHeaderView* header = m_view->horizontalHeader();
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            if (!header->isSectionHidden(logical))
                shown << HesapRaporModel::kolonlar()[logical];
        }
        QList<ReportField> fields;
        QList<int> source;
        for (const HesapRaporKolonu& k : shown) {
            fields << alan(k.column);
            source << HesapRaporu::sutun(k.column.name);
        }
        // The file is written as the rows are read; the clipboard gets the
        // same lines while they stay few enough to hold (a spreadsheet pastes
        // no more than a sheet anyway).
        QString lines;
        // PanoSatiri caps the clipboard copy. Above it, only the file is written and the clipboard
        // is left alone.
        const bool pano = m_model->rowCount() <= PanoSatiri;
        if (pano) {
            QStringList cells;
            for (const HesapRaporKolonu& k : shown)
                cells << k.column.header();
            lines = cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
        HesapRaporu* rapor = m_model->rapor();
        // A streamed dataset: the writer drives the callback, which walks every report row once
        // through herSatir and hands each row to visit. The clipboard text is built during that
        // same pass, with tabs inside cell text turned into spaces so they do not split cells.
        const ReportDataset ds = ReportDataset::streamed(
            fields,
            [&](const ReportRowVisitor& visit) {
                QVariantList values;
                rapor->herSatir([&](const QVariantList& row) {
                    values.clear();
                    for (int i = 0; i < shown.size(); ++i) {
                        const QVariant v = row.value(source[i]);
                        values << v;
                        if (pano) {
                            if (i > 0)
                                lines += QLatin1Char('\t');
                            lines += HesapRaporModel::metin(shown[i].column, v).replace(QLatin1Char('\t'), QLatin1Char(' '));
                        }
                    }
                    if (pano)
                        lines += QLatin1Char('\n');
                    visit(values);
                });
            },
            rapor->satirSayisi());
        ReportExport::writeXlsx(ds, path, QStringLiteral("Hesap İşlemleri"));
        // The clipboard is set only after writeXlsx returns, and m_sonDosya records the path only
        // on success.
        if (pano)
            QGuiApplication::clipboard()->setText(lines);
        m_sonDosya = path;
        return true;
    } catch (const AppError& e) {
        Messages::error(this, e);
        return false;
    }
}

void HesapRaporPenceresi::SpeedButton2Click()
{
    // The folder is m_excelFolder if set, otherwise the Documents location, otherwise the temp
    // directory. The file name carries a timestamp down to the second.
    QString folder = m_excelFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    const QString path
        = QDir(folder).filePath(QStringLiteral("Hesap İşlem Raporu %1.xlsx")
                                    .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"))));
    if (!excelYaz(path))
        return;
    // When no program opens the file, the user is told where it was written.
    if (!m_opener(QUrl::fromLocalFile(path)))
        Messages::notice(this,
            QStringLiteral("Rapor Excel dosyasına yazıldı ve satırlar panoya kopyalandı, ancak dosyayı açacak bir "
                           "hesap tablosu programı bulunamadı. Dosya:\n%1")
                .arg(QDir::toNativeSeparators(path)));
}

void HesapRaporPenceresi::SpeedButton1Click()
{
    const CariSecimi c = CariArama::sec(this);
    // An empty choice from the search leaves the title box as it was.
    if (!c.bos())
        m_unvan->setText(c.unvan);
}

void HesapRaporPenceresi::unvanAra()
{
    const QString typed = m_unvan->text();
    // Nothing has been typed, so there is nothing to search.
    if (typed.isEmpty())
        return;
    // One customer: taken; several: chosen in the search window; none: the
    // typed text stays, as the beginning of a title.
    const CariSecimi c = CariArama::unvanIleSec(typed, this);
    if (!c.bos())
        m_unvan->setText(c.unvan);
}

bool HesapRaporPenceresi::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_unvan && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // Only plain Enter or keypad Enter triggers the search; Enter with Shift or Ctrl does not.
        // The event is passed on, not consumed.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier))
            unvanAra(); // then Enter moves on as everywhere
    }
    return QWidget::eventFilter(watched, event);
}

void HesapRaporPenceresi::layoutFooter()
{
    QHeaderView* header = m_view->horizontalHeader();
    // Each label sits at its column's viewport position plus the viewport's x offset inside the
    // view, as wide as the column. Labels of hidden columns are hidden. Names come from the static
    // list, so kolon never returns -1 here.
    const int origin = m_view->viewport()->geometry().x();
    for (auto it = m_footers.cbegin(); it != m_footers.cend(); ++it) {
        const int i = m_model->kolon(it.key());
        it.value()->setGeometry(
            origin + header->sectionViewportPosition(i), 0, header->sectionSize(i), m_footer->height());
        it.value()->setVisible(!header->isSectionHidden(i));
    }
}

void HesapRaporPenceresi::sutunMenusu(const QPoint& pos)
{
    // Columns shown and hidden by the user, as the grid's quick customisation.
    QMenu menu(this);
    // Every column is listed, including those hidden at first, and checked when shown. Toggling
    // one hides or shows it and re-places the footer labels; exec blocks until the menu closes.
    const QList<HesapRaporKolonu>& kolonlar = HesapRaporModel::kolonlar();
    for (int i = 0; i < kolonlar.size(); ++i) {
        QAction* a = menu.addAction(kolonlar[i].column.header());
        a->setCheckable(true);
        a->setChecked(!m_view->isColumnHidden(i));
        connect(a, &QAction::toggled, this, [this, i](bool on) {
            m_view->setColumnHidden(i, !on);
            layoutFooter();
        });
    }
    menu.exec(m_view->horizontalHeader()->mapToGlobal(pos));
}

} // namespace savu
