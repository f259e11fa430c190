/*
 * Carries a memo field between its data link and the editor: a refresh fills the document, and an
 * edit sends the whole document back as HTML.
 */
#include "TDBRichEdit.h"

#include "text/RtfText.h"

TDBRichEdit::TDBRichEdit(QWidget *parent) : QTextEdit(parent), DBControl(this)
{
    QTextEdit::setReadOnly(true);
    setTabChangesFocus(true);
    setAcceptRichText(true);
    connect(m_link, &DataLink::refreshNeeded, this, &TDBRichEdit::showField);
    connect(this, &QTextEdit::textChanged, this, &TDBRichEdit::onTextChanged);
}

void TDBRichEdit::showField()
{
    const QString stored = m_link->text();
    // A value already shown is not loaded again, as refilling the document would reset the cursor.
    if (stored != m_shown || document()->isEmpty() != stored.isEmpty()) {
        m_filling = true;
        if (IsRtfText(stored))
            setPlainText(RtfToPlainText(stored));
        else if (Qt::mightBeRichText(stored))
            setHtml(stored);
        else
            setPlainText(stored);
        m_filling = false;
        m_shown = stored;
    }
    QTextEdit::setReadOnly(!m_link->canModify());
}

void TDBRichEdit::onTextChanged()
{
    if (m_filling || m_link->isRefreshing())
        return; // the control is being filled from the field
    const QString html = document()->isEmpty() ? QString() : toHtml();
    // Set before the write, so that a refresh bringing back the same HTML leaves the document
    // alone.
    m_shown = html;
    if (!m_link->write(html))
        m_link->refresh();
}
