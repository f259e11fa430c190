#pragma once
#include "PlainLists.h"

// The sales representatives "Satış Temsilcisi" over SATIST.
class TFSatisT : public PlainListForm
{
    Q_OBJECT
public:
    TFSatisT();
};
