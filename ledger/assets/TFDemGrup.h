#pragma once
#include "forms/TFStdDev.h"

// "Demirbaş Grup Tanımları": the asset groups, each of a kind whose code its own code
// begins with; its useful life and two account codes are read by the cards and postings.
class TFDemGrup : public TFStdDev
{
    Q_OBJECT
public:
    TFDemGrup();

    void tDBGBeforePost(TDDSet &dataSet);
    void tDBGBeforeDelete(TDDSet &dataSet);
};
