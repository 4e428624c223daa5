/*
 * Ties editors to the columns of one table row. m_editors finds an editor by column, and m_order
 * keeps the bind order that read() follows. load() sets every editor with m_loading raised, so
 * edited() fires only for the user's own changes. Each helper picks its branch with qobject_cast
 * in a fixed order, subclasses first: MoneyEdit and DateBox before QLineEdit, LookupBox before
 * QComboBox. Otherwise the base-class branch would take them.
 */
#include "ui/RecordBinder.h"

#include "db/Money.h"
#include "db/Schema.h"
#include "db/TurkishText.h"
#include "ui/DateBox.h"
#include "ui/ImageBox.h"
#include "ui/LookupBox.h"
#include "ui/MoneyEdit.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextCursor>

namespace savu {

RecordBinder::RecordBinder(const QString& table, QObject* parent)
    : QObject(parent)
    , m_table(table)
{
}

// Only text columns with a positive size in the schema are limited. An unknown table or column
// leaves the editor unlimited.
void RecordBinder::limitLength(QWidget* editor, const QString& column)
{
    const Table* table = Schema::find(m_table);
    const Column* c = table ? table->find(column) : nullptr;
    if (!c || c->type != ColumnType::Text || c->size <= 0)
        return;
    const int size = c->size;
    // Amount and date boxes are line edits, but their text is not stored as typed, so no length
    // limit is applied to them.
    if (qobject_cast<MoneyEdit*>(editor) || qobject_cast<DateBox*>(editor))
        return;
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        e->setMaxLength(size);
    } else if (auto* e = qobject_cast<QComboBox*>(editor)) {
        // A look-up's text comes from its list, not from typing.
        if (e->lineEdit() && !qobject_cast<LookupBox*>(editor))
            e->lineEdit()->setMaxLength(size);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(editor)) {
        // A memo has no length limit of its own: what goes beyond the column
        // is taken back at once, from the characters just typed or pasted.
        connect(e, &QPlainTextEdit::textChanged, e, [e, size] {
            // Example: size 10, text of 8 characters, 5 characters pasted at the end. That gives
            // 13, so over is 3, and the 3 characters before the cursor are removed. When the
            // cursor has fewer characters before it than over, the rest is cut from the end. The
            // removal fires textChanged again, and over is then 0.
            const int over = int(e->toPlainText().size()) - size;
            if (over <= 0)
                return;
            QTextCursor cursor = e->textCursor();
            const int back = qMin(over, cursor.position());
            cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, back);
            cursor.removeSelectedText();
            if (back < over) {
                cursor.movePosition(QTextCursor::End);
                cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, over - back);
                cursor.removeSelectedText();
            }
            e->setTextCursor(cursor);
        });
    }
}

void RecordBinder::bind(QWidget* editor, const QString& column)
{
    m_editors.insert(column, editor);
    m_order << column;
    limitLength(editor, column);
    // m_loading keeps load() from counting as a user edit.
    auto changed = [this] {
        if (!m_loading)
            emit edited();
    };
    // A LookupBox reports only picked(), so a refresh of its list does not count as an edit.
    if (auto* e = qobject_cast<DateBox*>(editor)) {
        // Typing starts the edit; a pick from the calendar or emptying the box too.
        connect(e, &QLineEdit::textEdited, this, changed);
        connect(e, &DateBox::dateChanged, this, changed);
    } else if (auto* e = qobject_cast<QLineEdit*>(editor))
        connect(e, &QLineEdit::textEdited, this, changed);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(editor))
        connect(e, &QPlainTextEdit::textChanged, this, changed);
    else if (auto* e = qobject_cast<QCheckBox*>(editor))
        connect(e, &QCheckBox::toggled, this, changed);
    else if (auto* e = qobject_cast<LookupBox*>(editor))
        connect(e, &LookupBox::picked, this, changed);
    else if (auto* e = qobject_cast<QComboBox*>(editor))
        connect(e, &QComboBox::currentTextChanged, this, changed);
    else if (auto* e = qobject_cast<ImageBox*>(editor))
        connect(e, &ImageBox::changed, this, changed);
}

QWidget* RecordBinder::editor(const QString& column) const
{
    return m_editors.value(column);
}

void RecordBinder::setValue(QWidget* editor, const QVariant& v)
{
    // A column missing from the row (an invalid QVariant) clears the editor the same way as NULL.
    const bool null = !v.isValid() || v.isNull();
    if (auto* e = qobject_cast<MoneyEdit*>(editor))
        e->setValue(null ? std::nullopt : std::optional(Money::fromVariant(v)));
    else if (auto* e = qobject_cast<DateBox*>(editor))
        e->setValue(null ? QDate() : v.toDateTime().date());
    else if (auto* e = qobject_cast<QLineEdit*>(editor))
        e->setText(null ? QString() : v.toString());
    else if (auto* e = qobject_cast<QPlainTextEdit*>(editor))
        e->setPlainText(null ? QString() : v.toString());
    else if (auto* e = qobject_cast<QCheckBox*>(editor))
        e->setChecked(!null && v.toBool());
    else if (auto* e = qobject_cast<LookupBox*>(editor))
        e->setKey(v);
    else if (auto* e = qobject_cast<QComboBox*>(editor)) {
        const QString text = null ? QString() : v.toString();
        // Matching is tried exactly, then ignoring surrounding blanks, then with
        // TurkishText::compare. For example, item "TIR  " with stored "TIR" fails findText but
        // matches on the second pass.
        int i = null ? -1 : e->findText(text);
        // Fixed-width columns come back without the trailing blanks an item may have.
        for (int k = 0; i < 0 && !null && k < e->count(); ++k)
            if (e->itemText(k).trimmed() == text.trimmed())
                i = k;
        // A stored text that is not one of the items ("KAMYON", "ÇEKİCİ" for
        // "Çekici") is shown and kept as it is in an editable box; a closed
        // list takes the item that differs only in case, or nothing.
        for (int k = 0; i < 0 && !null && !e->isEditable() && k < e->count(); ++k)
            if (TurkishText::compare(e->itemText(k).trimmed(), text.trimmed()) == 0)
                i = k;
        // A closed list with no match gets index -1, which means no selection.
        if (i >= 0 || !e->isEditable())
            e->setCurrentIndex(i);
        else
            e->setEditText(text);
    } else if (auto* e = qobject_cast<ImageBox*>(editor))
        e->setBytes(null ? QByteArray() : v.toByteArray());
}

QVariant RecordBinder::valueOf(QWidget* editor) const
{
    // Empty text becomes NULL, a readable amount becomes Money, and any other text passes through
    // unchanged.
    if (auto* e = qobject_cast<MoneyEdit*>(editor)) {
        if (e->text().trimmed().isEmpty())
            return QVariant();
        if (const auto m = e->value())
            return QVariant::fromValue(*m);
        return e->text();
    }
    if (auto* e = qobject_cast<DateBox*>(editor)) {
        // A typed null QDate keeps the column's date type while marking it empty.
        if (e->isEmpty())
            return QVariant(QMetaType::fromType<QDate>());
        // A text not taken as a date reaches the schema check, which names the field.
        return e->value().isValid() ? QVariant(e->value()) : QVariant(e->text());
    }
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        return e->text();
    if (auto* e = qobject_cast<QPlainTextEdit*>(editor))
        return e->toPlainText();
    if (auto* e = qobject_cast<QCheckBox*>(editor))
        return e->isChecked();
    if (auto* e = qobject_cast<LookupBox*>(editor))
        return e->key();
    if (auto* e = qobject_cast<QComboBox*>(editor))
        return e->currentText();
    // An empty picture is a typed null QByteArray, not an empty string.
    if (auto* e = qobject_cast<ImageBox*>(editor))
        return e->hasPicture() ? QVariant(e->bytes()) : QVariant(QMetaType::fromType<QByteArray>());
    // An editor of an unsupported type reads as an invalid QVariant.
    return {};
}

void RecordBinder::load(const QVariantMap& row)
{
    m_loading = true;
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        QVariant v;
        // Row keys are matched to column names ignoring case, and the first match is used.
        for (auto r = row.cbegin(); r != row.cend(); ++r)
            if (r.key().compare(it.key(), Qt::CaseInsensitive) == 0) {
                v = r.value();
                break;
            }
        setValue(it.value(), v);
    }
    m_loading = false;
}

QVariantMap RecordBinder::read() const
{
    QVariantMap out;
    // Always-read-only columns are left out, so their shown values are never written back.
    for (const QString& c : m_order)
        if (!m_alwaysReadOnly.contains(c))
            out.insert(c, valueOf(m_editors.value(c)));
    return out;
}

void RecordBinder::clear()
{
    // An empty row clears every editor without emitting edited().
    load({});
}

void RecordBinder::applyReadOnly(QWidget* editor, bool ro)
{
    // The first three branches keep the editor selectable and copyable. Any other editor, such as
    // a check box or a combo box, is disabled instead.
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        e->setReadOnly(ro);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(editor))
        e->setReadOnly(ro);
    else if (auto* e = qobject_cast<QAbstractSpinBox*>(editor))
        e->setReadOnly(ro);
    else if (auto* e = qobject_cast<ImageBox*>(editor))
        e->setReadOnly(ro);
    else
        editor->setEnabled(!ro);
}

void RecordBinder::setReadOnly(bool readOnly)
{
    // An always-read-only column stays read-only even when setReadOnly(false) is called.
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it)
        applyReadOnly(it.value(), readOnly || m_alwaysReadOnly.contains(it.key()));
}

void RecordBinder::setAlwaysReadOnly(const QString& column, bool on)
{
    if (on)
        m_alwaysReadOnly.insert(column);
    else
        m_alwaysReadOnly.remove(column);
    // Applies at once to an editor that is already bound. Turning it off makes the editor editable
    // until the next setReadOnly() call.
    if (QWidget* e = m_editors.value(column))
        applyReadOnly(e, on);
}

} // namespace savu
