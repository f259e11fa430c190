#pragma once
#include "forms/TFStdDev.h"

// "Demirbaş Sözleşmeleri": warranty and service contracts and the assets each covers.
class TFDemSozlesme : public TFStdDev
{
    Q_OBJECT
public:
    TFDemSozlesme();

    TDDSet *tKalem = nullptr; // the covered assets of the current contract
};
