#pragma once
#include "DBLineEdit.h"

class QCalendarWidget;

// A date, typed as dd.MM.yyyy (d.M.yyyy and ddMMyyyy are taken too) or picked from the
// calendar that the button at the right, F4 or Alt+Down opens. An empty edit is a null
// date: a null field shows empty, and clearing the text writes null. (A QDateEdit always
// holds some date, so the editor is a line edit with a date validator.)
class TDBDateEdit : public DBLineEdit
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDBDateEdit(QWidget *parent = nullptr);

    // The date shown (invalid when the edit is empty or half typed).
    QDate date() const;
    // A typed day that does not exist (31.02.2026) is refused, not dropped.
    QString refusalOfText() const override;

    // The calendar of the drop-down, made on first use.
    QCalendarWidget *calendar();
    void showCalendar();

protected:
    QString textOfField(const TField &field) const override;
    QVariant valueOfText(const QString &text, const TField &field, bool *ok) const override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pickDate(const QDate &date);

    QCalendarWidget *m_calendar = nullptr;
};
