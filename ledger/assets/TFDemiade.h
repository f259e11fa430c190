#pragma once
#include "forms/TFStdDev.h"

// "Demirbaş Iade Formu": the returns to suppliers that the card's return operation wrote
// for the user's branch.
class TFDemiade : public TFStdDev
{
    Q_OBJECT
public:
    TFDemiade();

    void AEkleExecute() override;
    void AYenileExecute() override;
    void ACogaltExecute() override;
};
