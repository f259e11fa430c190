#pragma once
#include "TFSimple.h"
#include "data/TDDSet.h"

class PeriodChoice;
class QPushButton;

// "Tablo Hazırlama": the period of a statement's computation. "Tablo Hazırla" opens the
// balance query and closes the dialog with OK; the caller reads the query while the dialog
// lives.
class TFMtParam : public TFSimple
{
    Q_OBJECT
public:
    TFMtParam();
    ~TFMtParam() override;

    PeriodChoice *Period = nullptr;
    QPushButton *BtnHazirla = nullptr;
    TDDSet qBalances;

    void FormShow() override;
    void BtnHazirlaClick();
};
