#pragma once
#include <functional>

class TDDSet;

// A handler that a dataset's fetch calls once it has read the rows [first, last] and before
// their calculated fields are computed, so that what those rows' fields need is read once
// for the block (the balances of a card list's rows) instead of once a row. The rows' data
// fields are readable through ValueAt. An empty handler removes it; a dataset's handler goes
// with the dataset.
using BlockCalcHandler = std::function<void(TDDSet &, int first, int last)>;
void SetBeforeCalcRows(TDDSet &dataSet, const BlockCalcHandler &handler);
