#pragma once
#include "TFStdAdo.h"

// The oldest list form: the TFStdAdo layout with the older family's switches. It has no
// dataset of its own (a descendant, or the generic list routine through BindListGrid, gives
// the list grid its dataset), its date filter sits in the title line, the layout file is read
// after the list is open, and the record count is a COUNT over the row-limited list query.
// Its buttons carry the family's own captions; "Lo&g" in the title line shows the current
// record's history, and on the record page Page Up and Page Down go to the previous and next
// record of the list. Registered as "TFStdDao" for the generic list routine and the pickers.
class TFStdDao : public TFStdAdo
{
    Q_OBJECT
public:
    explicit TFStdDao(QWidget *parent = nullptr, const QString &componentName = u"FStdDao"_s);

    FormFamily Family() const override { return FormFamily::StdDao; }

    static StdAdoSwitches DaoSwitches();

    QToolButton *sblOG = nullptr;
    // The record history of the list's current record (not in the change log's own window).
    void sblOGClick();
    // Page Up / Page Down on the record page: a pending change is saved, then the list moves.
    bool MoveRecord(bool next);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
