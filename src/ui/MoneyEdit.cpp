#include "ui/MoneyEdit.h"

#include "ui/DisplayFormat.h"

#include <QRegularExpression>
#include <QValidator>

namespace savu {

namespace {

    // Lets through what Money::parse reads, up to the box's decimals; a digit
    // beyond them, a letter or a second comma is refused as it is typed.
    class AmountValidator : public QValidator {
    public:
        explicit AmountValidator(MoneyEdit* edit)
            : QValidator(edit)
            , m_edit(edit)
        {
        }

        State validate(QString& input, int&) const override
        {
            const QString& t = input;
            if (t.isEmpty())
                return Acceptable; // no amount
            static const QRegularExpression shape(QStringLiteral(R"(^[-+]?[0-9.]*(,[0-9]*)?$)"));
            if (!shape.match(t).hasMatch())
                return Invalid;
            if (typedDecimals(t) > m_edit->decimals() || (m_edit->decimals() == 0 && t.contains(QLatin1Char(','))))
                return Invalid;
            return Money::parse(t) ? Acceptable : Intermediate;
        }

    private:
        // As Money::parse reads the text: after a comma; after a lone point
        // unless it groups thousands ("1.234").
        static int typedDecimals(QString t)
        {
            if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
                t.remove(0, 1);
            const int comma = t.indexOf(QLatin1Char(','));
            if (comma >= 0)
                return int(t.size()) - comma - 1;
            if (t.count(QLatin1Char('.')) != 1)
                return 0;
            const int dot = t.indexOf(QLatin1Char('.'));
            const int after = int(t.size()) - dot - 1;
            return after == 3 && dot > 0 && dot <= 3 ? 0 : after;
        }

        const MoneyEdit* m_edit;
    };

} // namespace

MoneyEdit::MoneyEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new AmountValidator(this));
}

void MoneyEdit::setDecimals(int decimals)
{
    m_decimals = qBound(0, decimals, 4);
    if (m_value && text() == m_shownText)
        setValue(m_value);
}

std::optional<Money> MoneyEdit::value() const
{
    if (m_value && text() == m_shownText)
        return m_value;
    if (text().trimmed().isEmpty())
        return std::nullopt;
    return Money::parse(text().trimmed());
}

void MoneyEdit::setValue(std::optional<Money> value)
{
    m_value = value;
    m_shownText = value ? DisplayFormat::amount(*value, m_decimals) : QString();
    setText(m_shownText);
}

bool MoneyEdit::isAcceptable() const
{
    return text().trimmed().isEmpty() || value().has_value();
}

QString MoneyEdit::problem(const QString& caption) const
{
    if (isAcceptable())
        return {};
    const QString example = m_decimals == 0 ? QStringLiteral("1.250")
        : m_decimals == 2                   ? QStringLiteral("1.250,50")
                                            : QStringLiteral("12,5");
    return QStringLiteral("\"%1\" alanına geçerli bir tutar girin (girilen: \"%2\", örnek: %3).")
        .arg(caption, text().trimmed(), example);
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
