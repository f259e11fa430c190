#pragma once
#include <QString>

class TDDSet;

// The list of end accounts offered to a stock group's three account fields: HESAPID and
// "code description" as HADI; with `restricted` only the purchase, stock, cost and revenue
// ranges (6, 7, 126 and 150 to 269).
QString StockGroupAccountsSql(bool restricted);

// The stock card of the current line of a document's lines, shown for edit (nothing without a
// line or a card).
void ShowLineStockCard(TDDSet *lines);
// A new stock card shown; its id when it was saved with OK, else 0.
qint64 NewStockCard();
