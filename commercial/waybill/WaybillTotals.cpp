/*
 * Adapts the shared document cascade to waybills by choosing its rounding switches.
 */
#include "WaybillTotals.h"

DocumentTotals RecalcWaybillTotals(const DocumentHeadValues &head,
                                   const QVector<DocumentLineValues> &lines,
                                   const std::function<double(double)> &roundAmount)
{
    // Fields not set here keep their TotalsRounding defaults.
    TotalsRounding r;
    r.amounts = false;
    r.lineDiscounts = false;
    r.vat = roundAmount;
    return CascadeTotals(head, lines, r);
}
