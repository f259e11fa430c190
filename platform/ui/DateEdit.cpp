#include "DateEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>

DateEdit::DateEdit(QWidget *parent) : QDateEdit(parent) {}

DateEdit::DateEdit(const QDate &date, QWidget *parent) : QDateEdit(date, parent) {}

void DateEdit::focusInEvent(QFocusEvent *event)
{
    QDateEdit::focusInEvent(event);
    m_movedOn = false;
    // Tab and Shift+Tab enter at the first and the last section, a click where it clicked;
    // the focus a window gives as it opens starts at the first section too, so that the date
    // is typed from its beginning.
    if (event->reason() == Qt::OtherFocusReason && sectionCount() > 0) {
        setCurrentSectionIndex(0);
        setSelectedSection(currentSection());
    }
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const bool plain = (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == 0;
    const bool separator = plain && text.size() == 1 && !text.at(0).isLetterOrNumber() &&
                           !text.at(0).isSpace() && text.at(0).isPrint();
    if (separator && m_movedOn) {
        m_movedOn = false;
        return;
    }
    const int before = currentSectionIndex();
    QDateEdit::keyPressEvent(event);
    m_movedOn =
        plain && text.size() == 1 && text.at(0).isDigit() && currentSectionIndex() == before + 1;
}
