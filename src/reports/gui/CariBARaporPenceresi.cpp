/*
 * Builds and runs the debt/receivable window. The title box and the two tick boxes make a
 * CariBAFiltre, and CariBARaporu turns that filter into the grid's SQL, the print data, the
 * footer's sum of stored balances and the "Kontrol" recalculation. A listing sets m_listelendi;
 * while it is false, printing and "Kontrol" list first. The footer is written whenever the grid's
 * model reports new totals, and again after "Kontrol" has changed the stored balances.
 */
#include "reports/gui/CariBARaporPenceresi.h"

#include "db/Database.h"
#include "reports/gui/ReportWindows.h"
#include "ui/DataGrid.h"
#include "ui/GridView.h"
#include "ui/Messages.h"
#include "ui/WaitCursor.h"
#include "ui/WindowGeometry.h"
#include "ui/WindowKeys.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace savu {

CariBARaporPenceresi::CariBARaporPenceresi(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_unvan(new QLineEdit(this))
    , m_borc(new QCheckBox(QStringLiteral("Borç"), this))
    , m_alacak(new QCheckBox(QStringLiteral("Alacak"), this))
    , m_grid(new DataGrid(this))
{
    setObjectName(QStringLiteral("CariBARap1"));
    setWindowTitle(QStringLiteral("Cari Borç / Alacak Raporu"));
    resize(900, 560);

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("RzToolbar1"));
    // Every toolbar button is made the same way: named, labelled, bold and added to the bar. The
    // order of the calls therefore fixes the order of the buttons on the bar.
    auto buton = [&](const char* name, const QString& text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        toolbar->addWidget(b);
        return b;
    };
    QToolButton* etiket = buton("RzToolButton1", QStringLiteral("Ünvan:"));
    // The "Ünvan:" button acts as a label: it takes no focus, and a click moves the focus into the
    // title box.
    etiket->setFocusPolicy(Qt::NoFocus);
    connect(etiket, &QToolButton::clicked, m_unvan, qOverload<>(&QWidget::setFocus));
    m_unvan->setObjectName(QStringLiteral("cxTextEdit1"));
    m_unvan->setMinimumWidth(220);
    toolbar->addWidget(m_unvan);
    m_borc->setObjectName(QStringLiteral("cxCheckBox1"));
    m_borc->setChecked(true);
    m_alacak->setObjectName(QStringLiteral("cxCheckBox2"));
    m_alacak->setChecked(true);
    toolbar->addWidget(m_borc);
    toolbar->addWidget(m_alacak);
    QToolButton* listele = buton("RzToolButton2", QStringLiteral("  Listele   "));
    connect(listele, &QToolButton::clicked, this, &CariBARaporPenceresi::Listele);
    // Through WindowKeys, Listele becomes the window's default button.
    WindowKeys::of(this)->give(WindowKeys::Varsayilan, listele);
    connect(buton("RzToolButton3", QStringLiteral("  Yazdır  ")), &QToolButton::clicked, this,
        &CariBARaporPenceresi::RzToolButton3Click);
    connect(buton("RzToolButton4", QStringLiteral("Kontrol")), &QToolButton::clicked, this,
        &CariBARaporPenceresi::RzToolButton4Click);

    // Each keystroke in the title box lists again, so the SQL is rebuilt and run on every change.
    connect(m_unvan, &QLineEdit::textChanged, this, &CariBARaporPenceresi::Listele);
    // clicked, not toggled: the rule below ticks the other box by program.
    connect(m_borc, &QCheckBox::clicked, this, [this] { kutuTiklandi(m_borc, m_alacak); });
    connect(m_alacak, &QCheckBox::clicked, this, [this] { kutuTiklandi(m_alacak, m_borc); });

    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->view()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    m_grid->setTable(QStringLiteral("TBLCari"));
    m_grid->setColumns({ { QStringLiteral("CariKod"), QStringLiteral("CariKod"), ColumnKind::Text, 90 },
        { QStringLiteral("CariUnv"), QStringLiteral("Ünvan"), ColumnKind::Text, 280 },
        { QStringLiteral("CariSehir"), QStringLiteral("Şehir"), ColumnKind::Text, 100 },
        { QStringLiteral("CariTel"), QStringLiteral("Telefon"), ColumnKind::Text, 110 },
        { QStringLiteral("CariGsm"), QStringLiteral("Gsm"), ColumnKind::Text, 110 },
        { QStringLiteral("Bakiye"), QStringLiteral("Bakiye"), ColumnKind::Money, 130, true } });
    m_grid->setEmptyText(DataGrid::VeriYok);
    // The footer under "Bakiye" shows the stored balances' sum, written after
    // every count the grid makes (this connection runs after the grid's own).
    connect(m_grid->model(), &SqlPagedModel::totalsChanged, this, &CariBARaporPenceresi::altToplamiYaz);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_grid, 1);
    WindowGeometry::track(this);
}

// Reads the widgets anew at each call, so the footer, the print and "Kontrol" follow what the
// boxes show at that moment.
CariBAFiltre CariBARaporPenceresi::filtre() const
{
    return { m_unvan->text(), m_borc->isChecked(), m_alacak->isChecked() };
}

// Keeps at least one box ticked. Example: with only Borç ticked, a click that unticks it ticks
// Alacak, and the list then shows receivables only.
void CariBARaporPenceresi::kutuTiklandi(QCheckBox* tiklanan, QCheckBox* diger)
{
    if (!tiklanan->isChecked())
        diger->setChecked(true);
    Listele();
}

bool CariBARaporPenceresi::Listele()
{
    WaitCursor wait;
    QVariantMap params;
    // The filter builds the SQL and fills params with its bound values, and the grid runs it in
    // the report's own order. m_listelendi takes the refresh result, so after a failed listing the
    // next print or "Kontrol" tries to list again.
    const QString sql = CariBARaporu::sql(filtre(), params);
    m_grid->setQuery(sql, params, CariBARaporu::siralama());
    m_listelendi = m_grid->refresh();
    return m_listelendi;
}

void CariBARaporPenceresi::altToplamiYaz()
{
    QLabel* footer = m_grid->footerLabel(QStringLiteral("Bakiye"));
    // Without a footer under "Bakiye" there is nothing to write.
    if (!footer)
        return;
    // When the model reports no selection, the sum is cleared instead of read.
    if (!m_grid->model()->isSelected()) {
        footer->clear();
        return;
    }
    try {
        // The sum comes from a separate query over the stored balances with the same filter, not
        // from the grid's live column.
        const Money toplam = CariBARaporu::kayitliToplam(Database::shared(), filtre());
        footer->setText(toplam.toString(2) + QStringLiteral(" TL"));
    } catch (const AppError& e) {
        footer->clear();
        Messages::error(this, e);
    }
}

void CariBARaporPenceresi::RzToolButton3Click()
{
    // Printing needs a listing first. A failed listing has already shown its error, so this just
    // returns.
    if (!m_listelendi && !Listele())
        return;
    Database& db = Database::shared();
    try {
        ReportDataset data;
        {
            // The wait cursor covers only the read, so it is gone while the preview runs.
            WaitCursor wait;
            data = CariBARaporu::liste(db, filtre());
        }
        previewReport(db, QStringLiteral("BARap"), std::move(data), this);
    } catch (const AppError& e) {
        Messages::error(this, e);
    }
}

void CariBARaporPenceresi::RzToolButton4Click()
{
    // Before any listing there is nothing to check: list first.
    if (!m_listelendi && !Listele())
        return;
    Database& db = Database::shared();
    // The grid's row count decides whether progress is shown. Without the dialog the callback
    // always answers true, so such a run cannot be stopped.
    const int toplam = m_grid->rowCount();
    std::unique_ptr<QProgressDialog> ilerleme;
    if (toplam > IlerlemeSiniri) {
        ilerleme = std::make_unique<QProgressDialog>(
            QStringLiteral("Cari bakiyeleri yeniden hesaplanıyor..."), QStringLiteral("Vazgeç"), 0, toplam, this);
        ilerleme->setObjectName(QStringLiteral("kontrolIlerleme"));
        ilerleme->setWindowModality(Qt::WindowModal);
        ilerleme->setMinimumDuration(0);
    }
    try {
        WaitCursor wait;
        const int yazilan = CariBARaporu::kontrol(db, filtre(), [&](int done, int total) {
            if (!ilerleme)
                return true;
            // The maximum follows the total that kontrol reports, which can differ from the grid's
            // count.
            ilerleme->setMaximum(total);
            ilerleme->setValue(done);
            return !ilerleme->wasCanceled();
        });
        // The progress dialog is destroyed before the footer is read or an error is shown.
        ilerleme.reset();
        // A result of 0 over a non-empty list is taken as a stop, and the footer is left as it
        // was. An empty list skips this check and still rewrites the footer.
        if (yazilan == 0 && toplam > 0)
            return; // stopped by the user: nothing changed
        altToplamiYaz();
    } catch (const AppError& e) {
        ilerleme.reset();
        Messages::error(this, e);
    }
}

} // namespace savu
