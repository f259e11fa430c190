#pragma once
#include "TDBEdit.h"

// The light-yellow edit of the record pages. Up and Down step a date one day back or
// forward (an empty one becomes today); bound, it does nothing while its dataset is only
// browsed; unbound, Delete clears the whole text.
class TDBDEdit : public TDBEdit
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDBDEdit(QWidget *parent = nullptr);

    // The date `text` (dd.MM.yyyy) moved by `days`; an empty text is today. Throws DbError
    // for a text that is no date.
    static QDate SteppedDate(const QString &text, int days);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
