#pragma once
#include "DBLineEdit.h"

// An amount, right-aligned, shown as the workstation writes it with the amount decimals
// (1.234,56). It takes "1.234,56", "1234,56" and "1234.56"; the written value is rounded to
// the decimals shown, and an emptied edit writes null.
class TDBCurrencyEdit : public DBLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
public:
    Q_INVOKABLE explicit TDBCurrencyEdit(QWidget *parent = nullptr);

    // The company's amount decimals unless set (a negative value returns to them).
    int decimals() const;
    void setDecimals(int decimals);

    // The amount as this edit shows it, and the amount of a typed text.
    static QString amountText(double amount, int decimals);
    static bool parseAmount(const QString &text, double *amount);

protected:
    QString textOfField(const TField &field) const override;
    QVariant valueOfText(const QString &text, const TField &field, bool *ok) const override;

private:
    int m_decimals = -1;
};
