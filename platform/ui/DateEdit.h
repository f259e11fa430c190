#pragma once
#include <QDateEdit>

// The date editor of every window: a date typed whole ("31.12.2026") is taken whole. The
// editor starts at the day when the window gives it the focus as it opens, and a separator
// typed just after a section filled itself and moved on is the separator already passed, not
// a second move (QDateEdit alone jumps from the day past the month: "31." lands in the year).
class DateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);
    DateEdit(const QDate &date, QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_movedOn = false; // the last key filled a section and moved to the next
};
