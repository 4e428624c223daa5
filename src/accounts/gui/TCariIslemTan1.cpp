/*
 * Builds the transaction-definitions dialog: an editable DataGrid over TBLCTanim with Id, name and
 * a Seçim check column, a navigator bound to that grid, a Kapat button and a status bar. Showing
 * the dialog reloads the grid only when nothing is being edited. Closing first posts any pending
 * row and stays open if that fails. Each totalsChanged from the grid's model refreshes the shared
 * definitions list.
 */
#include "accounts/gui/TCariIslemTan1.h"

#include "ui/DataGrid.h"
#include "ui/DataNavigator.h"
#include "ui/GridView.h"
#include "ui/SharedLists.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace savu {

TCariIslemTan1::TCariIslemTan1(QWidget* parent)
    : QDialog(parent)
    , m_grid(new DataGrid(this))
{
    setObjectName(QStringLiteral("CariIslemTan1"));
    setWindowTitle(QStringLiteral("İşlem Tanımları"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(520, 420);

    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setTable(QStringLiteral("TBLCTanim"));
    m_grid->setColumns({ { QStringLiteral("Id"), QStringLiteral("Kod"), ColumnKind::Int, 60, false, true },
        { QStringLiteral("CariIslem"), QStringLiteral("Tanım Açıklaması"), ColumnKind::Text, 300 },
        { QStringLiteral("Secim"), QStringLiteral("Seçim"), ColumnKind::Check, 60 } });
    m_grid->setQuery(QStringLiteral("SELECT Id, CariIslem, Secim FROM TBLCTanim"));
    m_grid->setEmptyText(DataGrid::VeriYok);
    m_grid->setEditable(true);
    // A newly inserted row starts with Seçim set to false.
    m_grid->model()->setInsertDefaults({ { QStringLiteral("Secim"), false } });
    // Section 1, the name column, takes the width left over when the dialog is resized.
    m_grid->view()->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

    m_navigator = new DataNavigator(m_grid, this);
    m_navigator->setObjectName(QStringLiteral("cxDBNavigator1"));
    auto* kapat = new QToolButton(this);
    kapat->setObjectName(QStringLiteral("RzToolButton1"));
    kapat->setText(QStringLiteral("Kapat"));
    kapat->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // QDialog::close goes through closeEvent, so Kapat also posts a pending row first and can be
    // refused.
    connect(kapat, &QToolButton::clicked, this, &QDialog::close);

    auto* toolbar = new QHBoxLayout;
    toolbar->addWidget(m_navigator, 1);
    toolbar->addWidget(kapat);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(m_grid, 1);
    layout->addWidget(status);

    // Every written change reaches the shared list the entry dialogs show.
    connect(m_grid->model(), &SqlPagedModel::totalsChanged, this,
        [] { SharedLists::instance().refreshOrWarn(&SharedLists::refreshDefinitions); });
}

void TCariIslemTan1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The reload is skipped while the model is in any state other than Browse, so a row being
    // inserted or edited is left untouched.
    if (m_grid->model()->state() == SqlPagedModel::State::Browse)
        m_grid->refresh();
    // Focus goes to the grid so that keyboard entry starts there.
    m_grid->view()->setFocus();
}

void TCariIslemTan1::closeEvent(QCloseEvent* event)
{
    // A row being typed is written when the window closes, as when the
    // grid leaves it; a row that cannot be written keeps the window open.
    if (!m_grid->post()) {
        // Ignoring the event keeps the dialog open with the row that failed to post.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace savu
