/*
 * A selection dialog over TBLStok. The grid lists every card each time the dialog is shown. Enter
 * in the code box or the name box replaces the grid's query with a prefix search on StkKodu or
 * StkAciklama, then selects the first hit. The "Seç" button or an activated row stores the current
 * record and accepts the dialog. The event filter sends Enter to the right search, and each search
 * clears the other box. chosen() is filled only on that accept path.
 */
#include "stock/gui/StokArama.h"

#include "db/AppError.h"
#include "db/TurkishText.h"
#include "ui/DataGrid.h"
#include "ui/GridView.h"
#include "ui/Messages.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace savu {

namespace {

    // This base query is shared by the full listing and by every search. search() appends a WHERE
    // clause to it, so it must not carry one of its own.
    const QString Select = QStringLiteral("SELECT StkId, StkKodu, StkAciklama, StkBirim, StkSatis, StkKdv, StkGrup "
                                          "FROM TBLStok");

} // namespace

StokArama::StokArama(QWidget* parent)
    : QDialog(parent)
    , m_kod(new QLineEdit(this))
    , m_ad(new QLineEdit(this))
    , m_grid(new DataGrid(this))
{
    setObjectName(QStringLiteral("StokBul1"));
    setWindowTitle(QStringLiteral("Stok Seç"));
    resize(720, 460);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("RzToolbar1"));
    m_kod->setObjectName(QStringLiteral("cxTextEdit1"));
    m_kod->setPlaceholderText(QStringLiteral("Kod"));
    m_kod->setMaxLength(50);
    m_ad->setObjectName(QStringLiteral("cxTextEdit2"));
    m_ad->setPlaceholderText(QStringLiteral("Stok Adı"));
    m_ad->setMaxLength(200);
    bar->addWidget(new QLabel(QStringLiteral(" Kod: "), bar));
    bar->addWidget(m_kod);
    bar->addWidget(new QLabel(QStringLiteral(" Stok Adı: "), bar));
    bar->addWidget(m_ad);
    auto* sec = new QToolButton(bar);
    sec->setObjectName(QStringLiteral("RzToolButton1"));
    sec->setText(QStringLiteral("Seç"));
    bar->addWidget(sec);

    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setTable(QStringLiteral("TBLStok"));
    m_grid->setKeyColumn(QStringLiteral("StkId"));
    m_grid->setColumns({ { QStringLiteral("StkKodu"), QStringLiteral("Kod"), ColumnKind::Text, 90 },
        { QStringLiteral("StkAciklama"), QStringLiteral("Stok Adı"), ColumnKind::Text, 220 },
        { QStringLiteral("StkBirim"), QStringLiteral("Birim"), ColumnKind::Text, 60 },
        { QStringLiteral("StkSatis"), QStringLiteral("Fiyat"), ColumnKind::Money, 90 },
        { QStringLiteral("StkKdv"), QStringLiteral("Kdv"), ColumnKind::Int, 50 },
        { QStringLiteral("StkGrup"), QStringLiteral("Grup"), ColumnKind::Text, 90 } });
    m_grid->setQuery(Select, {}, QStringLiteral("StkId"));
    m_grid->setEmptyText(DataGrid::VeriYok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(m_grid, 1);

    // These filters let eventFilter catch Enter in either box before the line edit or the dialog
    // handles the key.
    m_kod->installEventFilter(this);
    m_ad->installEventFilter(this);
    connect(sec, &QToolButton::clicked, this, &StokArama::RzToolButton1Click);
    connect(m_grid, &DataGrid::rowActivated, this, &StokArama::RzToolButton1Click);
}

bool StokArama::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_kod)
                cxTextEdit1Search();
            else if (watched == m_ad)
                cxTextEdit2Search();
            // Enter is consumed here, so QDialog's own Enter handling never sees it from these
            // boxes.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The grid is read on every show rather than in the constructor, so each reopening rereads the
// list and a database error appears over a visible window.
void StokArama::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    try {
        m_grid->select();
    } catch (const AppError& e) {
        Messages::error(this, e);
    }
}

// The column name is pasted into the SQL text, so only the two fixed column names passed by the
// callers belong here. The query is replaced, not stacked, so a later showEvent reruns the last
// search instead of the full list.
void StokArama::search(const QString& column, const QString& prefix)
{
    // The typed text is a bound value: a quote or a % in it is just text.
    m_grid->setQuery(Select + QStringLiteral(" WHERE %1 LIKE :pOnEk ESCAPE '\\'").arg(column),
        { { QStringLiteral(":pOnEk"), TurkishText::likePrefix(prefix) } }, QStringLiteral("StkId"));
    try {
        m_grid->select();
        // Making row 0 current lets "Seç" or Enter pick the first match without a click.
        if (m_grid->rowCount() > 0)
            m_grid->setCurrentRow(0);
    } catch (const AppError& e) {
        Messages::error(this, e);
    }
}

void StokArama::cxTextEdit1Search()
{
    // Clearing the other box leaves only the filter the list now reflects.
    m_ad->clear();
    search(QStringLiteral("StkKodu"), m_kod->text());
}

void StokArama::cxTextEdit2Search()
{
    m_kod->clear();
    search(QStringLiteral("StkAciklama"), m_ad->text());
}

void StokArama::RzToolButton1Click()
{
    // The record is taken before accept() so the caller can read chosen() once exec() returns.
    m_chosen = m_grid->currentRecord();
    accept();
}

} // namespace savu
