// A date box that can be empty: card dates (insurance, inspection, birth)
// are often unknown. Shows "dd.MM.yyyy" with a calendar; Ctrl+Delete empties it.
#pragma once

#include <QDateEdit>

namespace savu {

class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

    QDate value() const; // invalid when empty
    void setValue(const QDate& date);
    bool isEmpty() const { return !value().isValid(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    static QDate emptyMark();
};

} // namespace savu
