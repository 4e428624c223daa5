// An amount box: shows an amount the Turkish way ("1.234,56"), reads what
// the user types ("1.234,56", "1234,5", "-12") into an exact Money, and tidies
// the text when the focus leaves. Empty is no amount (NULL).
#pragma once

#include "db/Money.h"

#include <QLineEdit>
#include <optional>

namespace savu {

class MoneyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget* parent = nullptr);

    void setDecimals(int decimals); // shown decimals, 2 by default
    int decimals() const { return m_decimals; }
    // Nothing when the box is empty or its text is not an amount.
    std::optional<Money> value() const;
    void setValue(std::optional<Money> value);
    // True when the box is empty or holds an amount.
    bool isAcceptable() const;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_decimals = 2;
};

} // namespace savu
