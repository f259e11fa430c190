#pragma once
#include "ManualParts.h"
#include "forms/TFStdAdo.h"

// "Manual" on the list form family, as the journal-numbering program opens it under the name
// TFManual; what it shows and does are ManualParts', as in the main program.
class TFManualAdo : public TFStdAdo, public ManualParts
{
    Q_OBJECT
public:
    TFManualAdo();

    void SatirSil() override { ManualParts::SatirSil(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
