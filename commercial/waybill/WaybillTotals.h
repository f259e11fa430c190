#pragma once
#include <functional>

#include "documents/DocumentTotals.h"

// The waybill's totals: the document cascade with nothing rounded but the VAT total, which
// takes the money decimals (`roundAmount`, the company's RoundAmount). A waybill's lines
// have no amount discount and no due date, and its total is never refused.
DocumentTotals RecalcWaybillTotals(const DocumentHeadValues &head,
                                   const QVector<DocumentLineValues> &lines,
                                   const std::function<double(double)> &roundAmount);
