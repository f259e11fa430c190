#pragma once
#include "PlainLists.h"

// "ISTEK VE DUZELTMELER": the users' requests and corrections, every column of ISDUZ.
class TFISDUZ : public PlainListForm
{
    Q_OBJECT
public:
    TFISDUZ();
};
