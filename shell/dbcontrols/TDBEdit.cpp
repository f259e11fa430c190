/*
 * Limits typing to a text field's size, or to 32767 characters where no size applies, and
 * capitalises it on request.
 */
#include "TDBEdit.h"

TDBEdit::TDBEdit(QWidget *parent) : DBLineEdit(parent) {}

QString TDBEdit::typedText(const QString &text)
{
    return m_upperCase ? text.toUpper() : text;
}

void TDBEdit::fieldShown(const TField *field)
{
    const int length =
        field && field->DataType == ColumnType::Text && field->Size > 0 ? field->Size : 32767;
    if (maxLength() != length)
        setMaxLength(length);
}
