#pragma once
#include "PlainLists.h"

// The price agreements "Fiyat Anlaşma": a discount per counterparty and stock group for a
// date range, the group's and the counterparty's names shown beside their keys.
class TFSFiyatInd : public PlainListForm
{
    Q_OBJECT
public:
    TFSFiyatInd();

    TDDSet *tStokGrup = nullptr, *tCari = nullptr;
};
