#pragma once
#include "RightsListParts.h"
#include "forms/TFStdAdo.h"

// "Yetki Tanımlama" on the list form family, as the journal-numbering program opens it under
// the name TFYetkiT; what it shows and does are RightsListParts', as in the main program.
class TFYetkiTAdo : public TFStdAdo, public RightsListParts
{
    Q_OBJECT
public:
    TFYetkiTAdo();

protected:
    void showEvent(QShowEvent *event) override;
};
