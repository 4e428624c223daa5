// Binds the editors of a card window to the columns of one row of a table.
// The window reads a row with Database::fetch (decoded values), hands it to
// load(), and on save takes read() and gives it to Database::insert/update,
// which checks every value against the schema (an unreadable amount or date
// is refused with a message naming the field). Text editors take no more
// characters than their column holds, so an over-long text cannot even be
// typed. Editors are bound by column name; supported: QLineEdit, MoneyEdit,
// QPlainTextEdit, DateBox, QCheckBox, QComboBox, LookupBox (its key),
// ImageBox (its bytes). A name that is not a column of the table (a computed
// balance shown read-only) is bound without a limit.
//
//   RecordBinder binder("TBLArac");
//   binder.bind(ui.plaka, "ArcPlaka");
//   binder.bind(ui.surucu, "ArcSurucu"); // a LookupBox over SharedLists::personnel()
//   binder.load(db.fetch("TBLArac", id));
//   db.update("TBLArac", id, binder.read());
#pragma once

#include <QHash>
#include <QObject>
#include <QVariantMap>

class QWidget;

namespace savu {

class RecordBinder : public QObject {
    Q_OBJECT
public:
    explicit RecordBinder(const QString& table, QObject* parent = nullptr);

    QString table() const { return m_table; }
    void bind(QWidget* editor, const QString& column);
    QWidget* editor(const QString& column) const;
    QStringList columns() const { return m_order; }

    void load(const QVariantMap& row);
    // Values as the program holds them: QString (as typed), Money (or the
    // typed text when it is not an amount, for the schema to refuse), QDate,
    // bool, a look-up's key, QByteArray; NULL for empty dates and amounts.
    QVariantMap read() const;
    void clear();
    void setReadOnly(bool readOnly);
    // Some editors stay read-only whatever the state (a computed balance).
    void setAlwaysReadOnly(const QString& column, bool on = true);

signals:
    // The user changed an editor (not a load()).
    void edited();

private:
    void setValue(QWidget* editor, const QVariant& v);
    QVariant valueOf(QWidget* editor) const;
    void applyReadOnly(QWidget* editor, bool readOnly);
    void limitLength(QWidget* editor, const QString& column);

    QString m_table;
    QHash<QString, QWidget*> m_editors;
    QStringList m_order;
    QSet<QString> m_alwaysReadOnly;
    bool m_loading = false;
};

} // namespace savu
