#include "TDBCurrencyEdit.h"

#include "TFSDM.h"
#include "money/Money.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

TDBCurrencyEdit::TDBCurrencyEdit(QWidget *parent) : DBLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // No key filter: what is typed stays, and a text that is no amount, or one past the
    // limit, is told in the words every amount is refused with.
}

int TDBCurrencyEdit::decimals() const
{
    if (m_decimals >= 0)
        return m_decimals;
    return FSDM ? FSDM->AmountDecimals : 2;
}

void TDBCurrencyEdit::setDecimals(int decimals)
{
    m_decimals = decimals < 0 ? -1 : decimals;
    m_link->refresh();
}

QString TDBCurrencyEdit::amountText(double amount, int decimals)
{
    return WorkstationLocale::locale().toString(amount, 'f', qMax(0, decimals));
}

bool TDBCurrencyEdit::parseAmount(const QString &text, double *amount)
{
    return DataLink::parseNumber(text, amount);
}

QString TDBCurrencyEdit::textOfField(const TField &field) const
{
    return amountText(field.AsFloat(), decimals());
}

QVariant TDBCurrencyEdit::valueOfText(const QString &text, const TField &field, bool *ok) const
{
    Q_UNUSED(field)
    *ok = true;
    if (text.trimmed().isEmpty())
        return {};
    double amount = 0;
    *ok = parseAmount(text, &amount);
    if (!*ok)
        return {};
    // Rounded as the company rounds amounts, so that the stored value is the one shown.
    const int d = decimals();
    return d == 2 ? Money::RoundAmount(amount, 2) : Money::RoundToDecimals(d, amount);
}
