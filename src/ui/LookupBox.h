// A drop-down over a shared list (SharedLists) that shows one column and
// stands for another: a plate, a driver's name, a customer's code or title.
// The chosen key survives a refresh of the list; a stored key that is no
// longer in the list (a deleted driver) is shown and kept, not lost.
#pragma once

#include <QComboBox>

namespace savu {

class SqlListModel;

class LookupBox : public QComboBox {
    Q_OBJECT
public:
    explicit LookupBox(QWidget* parent = nullptr);

    void setList(SqlListModel* list, const QString& displayColumn, const QString& keyColumn);
    SqlListModel* list() const { return m_list; }
    QVariant key() const;
    void setKey(const QVariant& key);
    // The drop-down shows these columns side by side (code and title),
    // the box itself still the display column.
    void setListColumns(const QStringList& columns);
    // A column of the chosen row (the title beside a code); empty when none.
    QVariant value(const QString& column) const;

signals:
    // The user chose a row.
    void picked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyListColumns();

    SqlListModel* m_list = nullptr;
    QString m_keyColumn;
    QString m_displayColumn;
    QStringList m_listColumns;
    QVariant m_orphan;
    QVariant m_keptKey;
};

} // namespace savu
