#include "ui/MoneyEdit.h"

#include "ui/DisplayFormat.h"

namespace savu {

MoneyEdit::MoneyEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void MoneyEdit::setDecimals(int decimals)
{
    m_decimals = qBound(0, decimals, 4);
}

std::optional<Money> MoneyEdit::value() const
{
    if (text().trimmed().isEmpty())
        return std::nullopt;
    return Money::parse(text().trimmed());
}

void MoneyEdit::setValue(std::optional<Money> value)
{
    if (!value)
        return setText(QString());
    // Never show fewer decimals than the amount has: tidying the text must
    // not change the amount.
    int d = m_decimals;
    while (d < 4 && value->rounded(d) != *value)
        ++d;
    setText(m_decimals == 3 ? DisplayFormat::quantity(*value) : value->toString(d));
}

bool MoneyEdit::isAcceptable() const
{
    return text().trimmed().isEmpty() || value().has_value();
}

void MoneyEdit::focusOutEvent(QFocusEvent* event)
{
    // Only a readable amount is tidied; anything else stays as typed so the
    // save can name the field.
    if (!isReadOnly())
        if (const auto v = value())
            setValue(v);
    QLineEdit::focusOutEvent(event);
}

} // namespace savu
