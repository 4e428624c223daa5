/*
 * Runs a card window as a three-state machine (Browse, Insert, Edit) over a DataGrid list and a
 * RecordBinder form on the same table. In Browse a move of the list's current row loads that row
 * into the binder, and typing in the binder leaves Browse. saveCard writes through the overridable
 * checked() and write(), returns to Browse and rereads the list. The grid is disabled outside
 * Browse.
 */
#include "ui/CardWindow.h"

#include "ui/DataGrid.h"
#include "ui/Messages.h"
#include "ui/RecordBinder.h"
#include "ui/WindowKeys.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace savu {

CardWindow::CardWindow(const QString& table, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_table(table)
    , m_grid(new DataGrid(this))
    , m_binder(new RecordBinder(table, this))
{
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setTable(table);
    m_grid->setEmptyText(DataGrid::VeriYok);
    connect(m_grid, &DataGrid::currentRowChanged, this, [this] {
        if (m_state == State::Browse && !m_reselecting)
            loadCurrent();
    });
    // Typing starts editing the card shown; in an empty list it starts a
    // new card, with what was typed kept.
    connect(m_binder, &RecordBinder::edited, this, [this] {
        if (m_state == State::Browse)
            setState(m_grid->currentRow() >= 0 ? State::Edit : State::Insert);
    });
    // The window counts as holding unsaved changes in every state but Browse.
    WindowKeys::of(this)->setUnsaved([this] { return m_state != State::Browse; });
}

QToolButton* CardWindow::addToolButton(QToolBar* bar, const QString& name, const QString& text)
{
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->addWidget(b);
    return b;
}

void CardWindow::addField(
    QGridLayout* form, int row, const QString& label, QWidget* editor, const QString& name, const QString& column)
{
    editor->setObjectName(name);
    form->addWidget(new QLabel(label, form->parentWidget()), row, 0);
    form->addWidget(editor, row, 1);
    m_binder->bind(editor, column);
}

void CardWindow::arrange(QToolBar* bar, QWidget* form)
{
    auto* top = new QHBoxLayout;
    top->addWidget(form, 3);
    top->addWidget(m_grid, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(top, 1);
}

void CardWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_state == State::Browse)
        reread([this] { m_grid->refresh(); });
}

void CardWindow::reread(const std::function<void()>& readList)
{
    {
        // The rollback resets the flag even when readList throws, so row moves are not ignored for
        // good after a failed re-read.
        const QScopedValueRollback quiet(m_reselecting, true);
        readList();
    }
    loadCurrent();
}

void CardWindow::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    m_grid->setEnabled(state == State::Browse);
    emit stateChanged(state);
}

void CardWindow::loadCurrent()
{
    const QVariant key = m_grid->currentKey();
    // With no current row an empty map is loaded.
    m_binder->load(key.isValid() ? m_grid->model()->database().fetch(m_table, key.toLongLong()) : QVariantMap());
}

void CardWindow::newCard()
{
    // An unsaved card is saved first; if that save is refused, nothing changes and the typed card
    // stays.
    if (m_state != State::Browse && !saveCard())
        return;
    setState(State::Insert);
    m_binder->load(newCardDefaults());
    if (!m_binder->columns().isEmpty())
        m_binder->editor(m_binder->columns().first())->setFocus();
}

bool CardWindow::saveCard()
{
    if (m_state == State::Browse) {
        Messages::notice(this, QStringLiteral("Kaydedilecek bir değişiklik yok."));
        return false;
    }
    try {
        const bool inserting = m_state == State::Insert;
        // Id 0 makes write() insert; in Edit the grid's current key names the row, which cannot
        // have moved since the grid is disabled outside Browse.
        const QVariant key = write(m_binder->read(), inserting ? 0 : m_grid->currentKey().toLongLong());
        // Browse is set before the re-read so the grid is enabled again when it is re-selected.
        setState(State::Browse);
        // The list follows a changed card by itself; a new one is looked up.
        reread([&] {
            m_grid->select();
            if (inserting)
                m_grid->moveToKey(key);
        });
        emit tableChanged();
        WindowKeys::saved(this);
        return true;
    } catch (const AppError& e) {
        Messages::error(this, e);
        return false;
    }
}

qint64 CardWindow::write(const QVariantMap& values, qint64 id)
{
    Database& db = m_grid->model()->database();
    // Example: a new card goes through checked(values, 0) and is inserted, returning the new key;
    // a card with id 42 is checked with 42, updated, and 42 is returned.
    if (id == 0)
        return db.insert(m_table, checked(values, 0));
    db.update(m_table, id, checked(values, id));
    return id;
}

void CardWindow::cancelCard()
{
    setState(State::Browse);
    loadCurrent();
}

bool CardWindow::deleteCard(const QString& question)
{
    // A card being added is not in the table: Yes just drops it, and false reports that nothing
    // was deleted.
    if (m_state == State::Insert) {
        // Nothing of it is written yet, but what was typed is lost all the same.
        if (Messages::ask(this, question, Messages::Dikkat))
            cancelCard();
        return false;
    }
    const QVariant key = m_grid->currentKey();
    // Nothing is asked when the list has no current row.
    if (!key.isValid() || !Messages::ask(this, question, Messages::Dikkat))
        return false;
    try {
        // Browse is set before the delete, so a delete that throws leaves the window in Browse
        // with the error shown.
        setState(State::Browse);
        m_grid->model()->database().remove(m_table, key.toLongLong());
        reread([this] { m_grid->select(); });
        emit tableChanged();
        return true;
    } catch (const AppError& e) {
        Messages::error(this, e);
        return false;
    }
}

} // namespace savu
