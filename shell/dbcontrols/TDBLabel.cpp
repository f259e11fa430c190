#include "TDBLabel.h"

TDBLabel::TDBLabel(QWidget *parent) : QLabel(parent), DBControl(this)
{
    setTextFormat(Qt::PlainText);
    m_link->setReadOnly(true);
    connect(m_link, &DataLink::refreshNeeded, this, &TDBLabel::showField);
}

void TDBLabel::showField()
{
    const QString shown = m_link->text();
    if (text() != shown)
        setText(shown);
}
