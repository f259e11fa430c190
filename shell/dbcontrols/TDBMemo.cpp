/*
 * Carries text both ways between a multi-line editor and its field; isRefreshing keeps a fill from
 * being written back.
 */
#include "TDBMemo.h"

TDBMemo::TDBMemo(QWidget *parent) : QPlainTextEdit(parent), DBControl(this)
{
    QPlainTextEdit::setReadOnly(true);
    connect(m_link, &DataLink::refreshNeeded, this, &TDBMemo::showField);
    connect(this, &QPlainTextEdit::textChanged, this, &TDBMemo::onTextChanged);
}

void TDBMemo::showField()
{
    const QString shown = m_link->text();
    // setPlainText resets the cursor and the undo history, so equal text is left alone while the
    // user types.
    if (toPlainText() != shown)
        setPlainText(shown);
    QPlainTextEdit::setReadOnly(!m_link->canModify());
}

void TDBMemo::onTextChanged()
{
    if (m_link->isRefreshing())
        return; // the control is being filled from the field
    const TField *f = m_link->field();
    bool ok = false;
    const QVariant value = f ? DataLink::valueFromText(toPlainText(), *f, &ok) : QVariant();
    if (ok)
        m_link->write(value);
    else
        m_link->refresh();
}
