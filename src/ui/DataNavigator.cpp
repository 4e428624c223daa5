/*
 * A row of tool buttons that drive a DataGrid: each button runs one grid call, first moving the
 * focus back to the grid's view when a cell editor is open. Which buttons are enabled is worked
 * out again in updateButtons() whenever the model's edit state changes or the grid reports a new
 * position, so the buttons follow both moving and editing.
 */
#include "ui/DataNavigator.h"

#include "ui/DataGrid.h"
#include "ui/GridView.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace savu {

DataNavigator::DataNavigator(DataGrid* grid, QWidget* parent)
    : QWidget(parent)
    , m_grid(grid)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // One button as a table entry; the loop below turns each entry into a QToolButton, so adding a
    // button means adding one entry here and one line in updateButtons().
    struct Spec {
        const char* name;
        QString glyph;
        QString tip;
        std::function<void()> run;
    };
    // Captured by the "last" lambda, which asks totalCount() so the end is known even while rows
    // are still loading on demand.
    SqlPagedModel* m = grid->model();
    const QList<Spec> specs {
        { "first", QStringLiteral("|◀"), QStringLiteral("İlk"), [=] { grid->setCurrentRow(0); } },
        { "prior", QStringLiteral("◀"), QStringLiteral("Önceki"),
            [=] { grid->setCurrentRow(grid->currentRow() - 1); } },
        { "next", QStringLiteral("▶"), QStringLiteral("Sonraki"),
            [=] { grid->setCurrentRow(grid->currentRow() + 1); } },
        { "last", QStringLiteral("▶|"), QStringLiteral("Son"), [=] { grid->setCurrentRow(m->totalCount() - 1); } },
        { "insert", QStringLiteral("+"), QStringLiteral("Ekle"), [=] { grid->insertRow(); } },
        { "delete", QStringLiteral("−"), QStringLiteral("Sil"), [=] { grid->removeCurrent(); } },
        { "edit", QStringLiteral("▲"), QStringLiteral("Düzenle"), [=] { grid->beginEditCurrent(); } },
        { "post", QStringLiteral("✔"), QStringLiteral("Kaydet"), [=] { grid->post(); } },
        { "cancel", QStringLiteral("✖"), QStringLiteral("Vazgeç"), [=] { grid->cancel(); } },
        { "refresh", QStringLiteral("⟳"), QStringLiteral("Yenile"), [=] { grid->refresh(); } },
    };
    for (const Spec& s : specs) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(s.name));
        b->setText(s.glyph);
        b->setToolTip(s.tip);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus); // the grid keeps the focus and its editor
        // The command is copied into the slot because specs is a local list that is gone once the
        // constructor returns.
        const auto run = s.run;
        connect(b, &QToolButton::clicked, this, [this, run] {
            if (m_grid->view()->isEditing())
                m_grid->view()->setFocus(); // commit the open cell first
            run();
        });
        layout->addWidget(b);
        // Keyed by the same name as the object name, which button() and updateButtons() look up.
        m_buttons.insert(QLatin1String(s.name), b);
    }
    layout->addStretch();
    connect(m, &SqlPagedModel::stateChanged, this, &DataNavigator::updateButtons);
    connect(grid, &DataGrid::positionChanged, this, &DataNavigator::updateButtons);
    // Sets the buttons once for the grid as it is now, before any signal has arrived.
    updateButtons();
}

void DataNavigator::updateButtons()
{
    SqlPagedModel* m = m_grid->model();
    const bool browse = m->state() == SqlPagedModel::State::Browse;
    // -1 when there is no current row; then first, prior and next are off and last is on only if
    // count > 0.
    const int row = m_grid->currentRow();
    const int count = m->rowCount();
    // Example: row 0 of 1 turns all four moving buttons off; row 2 of 5 turns them all on.
    m_buttons["first"]->setEnabled(row > 0);
    m_buttons["prior"]->setEnabled(row > 0);
    m_buttons["next"]->setEnabled(row >= 0 && row < count - 1);
    m_buttons["last"]->setEnabled(row < count - 1);
    m_buttons["insert"]->setEnabled(m->isEditable());
    m_buttons["delete"]->setEnabled(m->isEditable() && count > 0);
    m_buttons["edit"]->setEnabled(m->isEditable() && browse && count > 0);
    // Post and cancel mean something only while a row is being edited or inserted, which is any
    // state but Browse.
    m_buttons["post"]->setEnabled(!browse);
    m_buttons["cancel"]->setEnabled(!browse);
    m_buttons["refresh"]->setEnabled(true);
}

} // namespace savu
