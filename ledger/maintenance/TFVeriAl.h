#pragma once
#include "TFSimple.h"
#include "data/TSarvonaDB.h"

class QLabel;
class QProgressBar;
class QPushButton;

// "Sarvona Muhasebeden Veri Al": the chart, the voucher lines and the vouchers of another
// company's database in place of this company's.
class TFVeriAl : public TFSimple
{
    Q_OBJECT
public:
    TFVeriAl();

    TSarvonaDB EDB; // the source company
    QPushButton *BtnSirket = nullptr;
    QLabel *LblToplam = nullptr, *LBLTIsl = nullptr, *PIslem = nullptr;
    QProgressBar *pb = nullptr;

    // "Şirket Belirle".
    void ChooseSource();
    // "Başlat"; true when the ledger was imported.
    bool Start();

protected:
    void BtnPostClick() override;
};
