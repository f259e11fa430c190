#include "TDBLabel.h"

#include "data/TDDSet.h"
#include "data/TDDSetModel.h"

TDBLabel::TDBLabel(QWidget *parent) : QLabel(parent), DBControl(this)
{
    setTextFormat(Qt::PlainText);
    m_link->setReadOnly(true);
    connect(m_link, &DataLink::refreshNeeded, this, &TDBLabel::showField);
}

void TDBLabel::showField()
{
    // A field with a display pattern (amounts: "#,##0.00") shows as a grid cell shows it.
    const TField *f = m_link->field();
    const QString shown = f && m_link->hasRecord() && !f->DisplayFormat.isEmpty()
                              ? TDDSetModel::displayText(*f, f->Value())
                              : m_link->text();
    if (text() != shown)
        setText(shown);
}
