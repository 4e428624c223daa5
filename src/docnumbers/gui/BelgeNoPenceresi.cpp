/*
 * A dialog that lists TBLHesap in a DataGrid where only BelgeNo can be edited. The Kapat button,
 * Escape and the window's close all go through post() on the grid first, and the window stays open
 * when post() returns false. listAll reloads the rows and puts the cursor on the first row if no
 * row is current. A status pane shows the grid's position text.
 */
#include "docnumbers/gui/BelgeNoPenceresi.h"

#include "db/AppError.h"
#include "ui/DataGrid.h"
#include "ui/GridView.h"
#include "ui/Messages.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace savu {

BelgeNoPenceresi::BelgeNoPenceresi(QWidget* parent)
    : QDialog(parent)
    , m_grid(new DataGrid(this))
    , m_position(new QLabel(this))
{
    // This name matches the key under which DocNumberWindows registers the window.
    setObjectName(QStringLiteral("FaturaNo1"));
    setWindowTitle(QStringLiteral("Belge No Düzenle"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    resize(900, 560);

    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setTable(QStringLiteral("TBLHesap"));
    m_grid->setColumns({ { QStringLiteral("Tarih"), QStringLiteral("Tarih"), ColumnKind::Date, 85 },
        { QStringLiteral("CariKod"), QStringLiteral("Kod"), ColumnKind::Text, 80 },
        { QStringLiteral("CariUnv"), QStringLiteral("Ünvan"), ColumnKind::Text, 220 },
        { QStringLiteral("BelgeNo"), QStringLiteral("BelgeNo"), ColumnKind::Text, 100 },
        { QStringLiteral("Plaka"), QStringLiteral("Plaka"), ColumnKind::Text, 85 },
        { QStringLiteral("Borc"), QStringLiteral("Borç"), ColumnKind::Money, 100, true },
        { QStringLiteral("Alacak"), QStringLiteral("Alacak"), ColumnKind::Money, 100, true },
        { QStringLiteral("Tipi"), QStringLiteral("Tipi"), ColumnKind::Text, 90 } });
    // Rows of one day in the order they were recorded.
    m_grid->setQuery(QStringLiteral("SELECT Id, Tarih, CariKod, CariUnv, BelgeNo, Plaka, Borc, Alacak, Tipi "
                                    "FROM TBLHesap"),
        {}, QStringLiteral("Tarih, Id"));
    // Every other column stays read-only.
    m_grid->setEditableColumns({ QStringLiteral("BelgeNo") });
    m_grid->setFilterRowVisible(true);
    m_grid->setFilterHint(QStringLiteral("Ara"));
    m_grid->setEmptyText(DataGrid::VeriYok);
    m_grid->view()->setShowGrid(true);
    m_grid->view()->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("RzStatusBar1"));
    status->setSizeGripEnabled(false);
    auto* kayit = new QLabel(QStringLiteral("Kayıt:"), status);
    kayit->setObjectName(QStringLiteral("RzStatusPane1"));
    m_position->setObjectName(QStringLiteral("RzStatusPane2"));
    status->addWidget(kayit);
    status->addWidget(m_position, 1);
    // The grid's position text goes straight into the pane after "Kayıt:".
    connect(m_grid, &DataGrid::positionChanged, m_position, &QLabel::setText);

    // The window is modal: without a window manager's frame only its own
    // button (or Escape) closes it.
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("RzToolbar1"));
    // This expanding spacer pushes Kapat to the right end of the toolbar.
    auto* bosluk = new QWidget(bar);
    bosluk->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(bosluk);
    auto* kapat = new QToolButton(bar);
    kapat->setObjectName(QStringLiteral("RzToolButton1"));
    kapat->setText(QStringLiteral("Kapat"));
    // Clicking the button does not take focus away from the grid.
    kapat->setFocusPolicy(Qt::NoFocus);
    // Kapat goes through reject(), so it gets the same pending-number check as Escape.
    connect(kapat, &QToolButton::clicked, this, &QDialog::reject);
    bar->addWidget(kapat);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_grid, 1);
    layout->addWidget(status);
}

void BelgeNoPenceresi::listAll()
{
    // A number left pending from an earlier opening goes first.
    if (!m_grid->post())
        return;
    try {
        // select() may throw AppError; the error is shown and focus still returns to the grid.
        m_grid->select();
        // A row that is already current is kept; the first row is chosen only when none is
        // current.
        if (m_grid->rowCount() > 0 && m_grid->currentRow() < 0)
            m_grid->setCurrentRow(0);
    } catch (const AppError& e) {
        Messages::error(this, e);
    }
    m_grid->view()->setFocus();
}

void BelgeNoPenceresi::closeEvent(QCloseEvent* event)
{
    // A pending number that cannot be written cancels the close, and the window stays open with
    // it.
    if (!m_grid->post()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void BelgeNoPenceresi::reject()
{
    // Escape while a number is typed takes the number back (the grid's own
    // Esc); otherwise it closes the window, writing what is pending.
    if (!m_grid->post())
        return;
    // This is reached only after post() has written whatever was pending.
    QDialog::reject();
}

} // namespace savu
