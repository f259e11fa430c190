/*
 * Joins a line edit for dates with a popup calendar, both writing to the same field. Typed text
 * passes the validator while it is entered and valueOfText when it becomes a value. A picked day
 * is turned into text and sent through valueOfText as well, so both ways follow the same rules for
 * null and for the time of day. The calendar is built once and then reused, and each opening
 * starts from the date in the edit.
 */
#include "TDBDateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QValidator>

#include "text/WorkstationLocale.h"
#include "ui/StandardIcons.h"

using namespace Qt::StringLiterals;

namespace {

// Digits and dots up to the length of dd.MM.yyyy; acceptable when empty or a whole date.
class DateTextValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        Q_UNUSED(pos)
        if (input.size() > 10)
            return Invalid;
        for (const QChar c : input)
            if (!c.isDigit() && c != QLatin1Char('.'))
                return Invalid;
        if (input.isEmpty() || DataLink::parseDate(input).isValid())
            return Acceptable;
        // Unfinished input such as "31.0" has to stay typeable, so it is not Invalid. "31.02.2026"
        // also ends here, and refusalOfText words the message for it.
        return Intermediate;
    }
};

} // namespace

TDBDateEdit::TDBDateEdit(QWidget *parent) : DBLineEdit(parent)
{
    setValidator(new DateTextValidator(this));
    QAction *drop =
        addAction(standardIconOf(style(), QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setToolTip(u"Takvim"_s);
    connect(drop, &QAction::triggered, this, &TDBDateEdit::showCalendar);
}

QDate TDBDateEdit::date() const
{
    return DataLink::parseDate(text());
}

QString TDBDateEdit::refusalOfText() const
{
    const QString typed = text().trimmed();
    if (typed.isEmpty() || date().isValid())
        return {};
    return u"'%1' geçerli bir tarih değil; tarihi gg.aa.yyyy olarak giriniz."_s.arg(typed);
}

QString TDBDateEdit::textOfField(const TField &field) const
{
    return WorkstationLocale::dateText(field.AsDate());
}

QVariant TDBDateEdit::valueOfText(const QString &text, const TField &field, bool *ok) const
{
    *ok = true;
    // Empty text is a success with a null value; ok turns false only for text that is no date.
    if (text.trimmed().isEmpty())
        return {};
    const QDate d = DataLink::parseDate(text);
    *ok = d.isValid();
    if (!*ok)
        return {};
    // Changing 05.03.2026 14:30 to the 6th gives 06.03.2026 14:30; a null field starts at
    // midnight.
    if (field.DataType == ColumnType::DateTime) {
        // The time of day the record had stays.
        const QDateTime old = field.AsDateTime();
        return QDateTime(d, old.isValid() ? old.time() : QTime(0, 0));
    }
    return d;
}

QCalendarWidget *TDBDateEdit::calendar()
{
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setGridVisible(true);
        m_calendar->setLocale(WorkstationLocale::locale());
        connect(m_calendar, &QCalendarWidget::clicked, this, &TDBDateEdit::pickDate);
        connect(m_calendar, &QCalendarWidget::activated, this, &TDBDateEdit::pickDate);
    }
    return m_calendar;
}

void TDBDateEdit::showCalendar()
{
    // The qualified call asks the line edit itself whether it accepts typing.
    if (QLineEdit::isReadOnly())
        return;
    QCalendarWidget *c = calendar();
    const QDate shown = date();
    c->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    // The size must be settled before height() and width() are used to place the popup.
    c->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        // With no room below the edit, the calendar goes above it, its bottom at the edit's top.
        if (at.y() + c->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - c->height());
        // On a screen spanning 0 to 1919, a 300 wide calendar wanted at 1800 moves to 1619. The
        // qMax keeps the upper bound from falling below the left edge when the calendar is wider
        // than the screen.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - c->width())));
    }
    c->move(at);
    c->show();
    c->setFocus(Qt::PopupFocusReason);
}

void TDBDateEdit::pickDate(const QDate &date)
{
    if (m_calendar)
        m_calendar->hide();
    const TField *f = m_link->field();
    if (!f || !date.isValid())
        return;
    bool ok = false;
    const QVariant value = valueOfText(WorkstationLocale::dateText(date), *f, &ok);
    if (ok && m_link->write(value))
        m_link->refresh();
    setFocus(Qt::PopupFocusReason);
}

void TDBDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4 ||
        (event->key() == Qt::Key_Down && event->modifiers().testFlag(Qt::AltModifier))) {
        showCalendar();
        event->accept();
        return;
    }
    DBLineEdit::keyPressEvent(event);
}
