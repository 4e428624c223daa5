// An amount box: shows an amount the Turkish way ("1.234,56"), reads what
// the user types ("1.234,56", "1234,5", "-12") into an exact Money, and tidies
// the text when the focus leaves. Empty is no amount (NULL).
//
// What is shown is what is saved: the box takes only as many decimals as it
// shows (two for money, three for a quantity) and refuses a further digit as
// it is typed. A stored amount may carry four decimals; it is shown rounded to
// the box's decimals, as every amount is, and kept exactly as long as the user
// leaves the text alone.
#pragma once

#include "db/Money.h"

#include <QLineEdit>
#include <optional>

namespace savu {

class MoneyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget* parent = nullptr);

    // Decimals shown and accepted when typing (0..4): 2 by default, 3 for a
    // quantity.
    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }
    // Nothing when the box is empty or its text is not an amount.
    std::optional<Money> value() const;
    void setValue(std::optional<Money> value);
    // True when the box is empty or holds an amount.
    bool isAcceptable() const;
    // Empty when acceptable; else the one sentence every window shows for a
    // text that is no amount, naming the field by `caption`.
    QString problem(const QString& caption) const;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_decimals = 2;
    // The value last set and the text it was shown as: while the text is
    // unchanged the value is this one, not the rounded text.
    std::optional<Money> m_value;
    QString m_shownText;
};

} // namespace savu
