#pragma once
#include "PlainLists.h"

// The currencies "Döviz Listesi": the shared currency dataset of the data module, which puts
// the usual codes into an empty table the first time it is opened without a condition.
class TFDoviz : public PlainListForm
{
    Q_OBJECT
public:
    TFDoviz();
};
