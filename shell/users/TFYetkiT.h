#pragma once
#include "RightsListParts.h"
#include "forms/TFStdDev.h"

// "Yetki Tanımlama" on the entry form family; what it shows and does are RightsListParts'.
class TFYetkiT : public TFStdDev, public RightsListParts
{
    Q_OBJECT
public:
    TFYetkiT();

protected:
    void showEvent(QShowEvent *event) override;
};
