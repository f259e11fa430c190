#pragma once
#include "forms/TFStdDev.h"

// "Kayıp Demirbaş Giriş Formu": the losses and scrappings of every branch, as the card's
// loss operation writes them.
class TFDemKayip : public TFStdDev
{
    Q_OBJECT
public:
    TFDemKayip();
};
