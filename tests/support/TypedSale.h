#pragma once
// A new sale typed into an invoice document as a window types it: the head's kind and
// counterparty, then each line's card, quantity, price and discount.
#include "invoice/InvoiceDocument.h"

template <class Lines>
void typeSale(InvoiceDocument &doc, qint64 cariId, const Lines &lines)
{
    using namespace Qt::StringLiterals;
    TDDSet &h = *doc.Head();
    h.eFilter = u"FATID=-1"_s;
    h.Open();
    h.Append();
    h.FieldByName(u"TURADI"_s).SetValue(u"SATIŞ"_s);
    h.FieldByName(u"CARIID"_s).SetValue(cariId);
    TDDSet &l = *doc.Lines();
    l.Open();
    for (const auto &line : lines) {
        l.Append();
        l.FieldByName(u"STOKID"_s).SetValue(line.stokId);
        l.FieldByName(u"ADET"_s).SetValue(line.adet);
        l.FieldByName(u"BFIYAT"_s).SetValue(line.bFiyat);
        l.FieldByName(u"SATIRIND"_s).SetValue(line.satirInd);
        l.Post();
    }
}
