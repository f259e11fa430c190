#pragma once
#include "forms/TFStdDev.h"

class QAction;

// "Demirbaş Satış Formu": the sales of the user's branch; approving one marks its card sold.
class TFDemSts : public TFStdDev
{
    Q_OBJECT
public:
    TFDemSts();

    QAction *MOnayla = nullptr;
    void AEkleExecute() override;
    void ACogaltExecute() override;
    void SatisIsleminiOnayla();

protected:
    void showEvent(QShowEvent *event) override;
};
