#pragma once
#include "ManualParts.h"
#include "forms/TFStdDev.h"

// "Manual" on the entry form family; what it shows and does are ManualParts'.
class TFManual : public TFStdDev, public ManualParts
{
    Q_OBJECT
public:
    TFManual();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
