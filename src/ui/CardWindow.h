// The common frame of the simple card windows (staff, vehicles): a list of
// the table's rows, the editors of the current row, and the commands add,
// save, cancel and delete. Typing into an editor starts editing the current
// card (there is no separate edit command); the list is locked while a card
// is being added or changed, so a half-typed card is never left behind by
// moving to another row.
//
// A subclass builds its editors, binds them to columns (binder()), declares
// the grid's columns, and calls the commands from its buttons.
#pragma once

#include <functional>

#include <QWidget>

class QGridLayout;
class QToolBar;
class QToolButton;

namespace savu {

class DataGrid;
class RecordBinder;

class CardWindow : public QWidget {
    Q_OBJECT
public:
    enum class State { Browse, Insert, Edit };

    CardWindow(const QString& table, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    RecordBinder* binder() const { return m_binder; }
    State state() const { return m_state; }

    void newCard();
    // Writes the card; false (and a message shown) when it was refused or
    // there was nothing to save.
    bool saveCard();
    void cancelCard();
    // Asks `question` (caption "Dikkat"); deletes on Yes (a card being added
    // is dropped).
    bool deleteCard(const QString& question);

    // A command button of a card window's toolbar: caption under the icon,
    // appended to `bar`.
    static QToolButton* addToolButton(QToolBar* bar, const QString& name, const QString& text);

signals:
    void stateChanged(savu::CardWindow::State state);
    // A card was written or deleted.
    void tableChanged();

protected:
    void showEvent(QShowEvent* event) override;
    // Values for a new card before the user types.
    virtual QVariantMap newCardDefaults() const { return {}; }
    // The card's values tidied for writing (`id` 0: a new card); throws
    // AppError with the reason to refuse them.
    virtual QVariantMap checked(const QVariantMap& values, qint64 id) const
    {
        Q_UNUSED(id);
        return values;
    }
    // Writes the card (`id` 0: a new one) and returns its key; the default
    // writes the checked() values to the table. A card whose save writes
    // more (a history row) does it here, in one transaction.
    virtual qint64 write(const QVariantMap& values, qint64 id);
    void setState(State state);
    void loadCurrent();
    // Reads the list again (`readList`) and then shows the current card once.
    void reread(const std::function<void()>& readList);

    // A labelled editor on `row` of the card's form, bound to `column`.
    void addField(
        QGridLayout* form, int row, const QString& label, QWidget* editor, const QString& name, const QString& column);
    // The toolbar on top, the card's form beside the list below it.
    void arrange(QToolBar* bar, QWidget* form);

private:
    QString m_table;
    DataGrid* m_grid;
    RecordBinder* m_binder;
    State m_state = State::Browse;
    // While the list is read again: the current card is shown once after it,
    // not at every move of the current row on the way.
    bool m_reselecting = false;
};

} // namespace savu
