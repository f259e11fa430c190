#pragma once
#include "TFStdAdo.h"

// The oldest list form: the TFStdAdo layout with the older family's switches. It has no
// dataset of its own (a descendant, or the generic list routine through BindListGrid, gives
// the list grid its dataset), its date filter sits in the title line, the layout file is read
// after the list is open, and the record count is a COUNT over the row-limited list query.
// Registered as "TFStdDao" for the generic list routine and the pickers.
class TFStdDao : public TFStdAdo
{
    Q_OBJECT
public:
    explicit TFStdDao(QWidget *parent = nullptr, const QString &componentName = u"FStdDao"_s);

    FormFamily Family() const override { return FormFamily::StdDao; }

    static StdAdoSwitches DaoSwitches();
};
