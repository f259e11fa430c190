/*
 * Tells a blank mask, written as an empty value, from a half-filled one, which is refused.
 */
#include "TDBMaskEdit.h"

TDBMaskEdit::TDBMaskEdit(QWidget *parent) : DBLineEdit(parent) {}

void TDBMaskEdit::setEditMask(const QString &mask)
{
    // A scratch edit yields the text of the unfilled mask: for "99/99" it is "/", not an empty
    // string.
    QLineEdit blank;
    blank.setInputMask(mask);
    m_blankText = blank.text();
    setInputMask(mask);
    m_link->refresh();
}

QVariant TDBMaskEdit::valueOfText(const QString &text, const TField &field, bool *ok) const
{
    const bool masked = !inputMask().isEmpty();
    const bool empty = masked && text == m_blankText;
    if (masked && !empty && !hasAcceptableInput()) {
        *ok = false; // not every required place is filled yet
        return {};
    }
    return DataLink::valueFromText(empty ? QString() : text, field, ok);
}
