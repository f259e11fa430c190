#pragma once
#include "forms/TFStdDev.h"

class TDBEdit;

// The branches "Şube Tanımları" over SUBELER. A branch code that documents carry is not
// deleted.
class TFSubeTanim : public TFStdDev
{
    Q_OBJECT
public:
    TFSubeTanim();

    TDBEdit *ESubeKodu = nullptr, *ESubeAdi = nullptr, *ETel = nullptr, *EFax = nullptr,
            *EAdres1 = nullptr, *EAdres2 = nullptr, *EYetkili = nullptr;

    void tDBGBeforeDelete(TDDSet &dataSet);
};
