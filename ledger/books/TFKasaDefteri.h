#pragma once
#include "TFSimple.h"
#include "data/TDDSet.h"

class AccountPicker;
class QDateEdit;
class QComboBox;

// "Kasa Defteri": one day's cash book of the cash accounts under a code.
class TFKasaDefteri : public TFSimple
{
    Q_OBJECT
public:
    TFKasaDefteri();
    AccountPicker *Kod1 = nullptr;
    QDateEdit *DTPKasaDefteriTarihi = nullptr;
    QComboBox *rgFisTuru = nullptr;
    TDDSet qGiren, qCikan, QBakiye;

    void FormShow() override;
    void BtnPostClick() override;
    // Opens the three datasets; false when no code is chosen (the user was told).
    bool Compute();

protected:
    void done(int result) override;
};
