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
        setText(QString());
    else if (m_decimals == 3)
        setText(DisplayFormat::quantity(*value));
    else
        setText(value->toString(m_decimals));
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
