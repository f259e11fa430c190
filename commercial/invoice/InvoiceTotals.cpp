/*
 * Wraps the shared document totals for invoices and builds the SQL of the VAT summary by rate.
 * Head and lines are read from their datasets into plain values, RecalcInvoiceTotals runs the
 * cascade on those without touching a dataset, and WriteInvoiceTotals puts the result back on the
 * head.
 */
#include "InvoiceTotals.h"

#include <cmath>
#include <functional>

#include "data/TDDSet.h"
#include "db/SqlConnection.h"
#include "text/WorkstationLocale.h"
#include "money/Money.h"

using namespace Qt::StringLiterals;

const QString kNegativeInvoiceTotal = u"Fatura toplamı negatif olmamalı!"_s;

InvoiceTotals RecalcInvoiceTotals(const InvoiceHeadValues &head,
                                  const QVector<InvoiceLineValues> &lines,
                                  const InvoiceTotalsSettings &settings)
{
    TotalsRounding r;
    // Switch "0" turns on both roundings, "1" neither, and any other text, even empty, only the
    // amounts.
    r.amounts = settings.roundingSwitch != "1"_L1;
    r.lineDiscounts = settings.roundingSwitch == "0"_L1;
    r.cents = settings.round;
    r.negativeRefusal = kNegativeInvoiceTotal;
    r.dueDateFromLines = settings.dueDateFromLines;
    // The copy keeps only the base part of the head, so the retail kind must be passed on as
    // vatIncluded.
    DocumentHeadValues h = head;
    h.vatIncluded = head.turAdi == "PERAKENDE"_L1;
    return CascadeTotals(h, lines, r);
}

InvoiceHeadValues ReadInvoiceHead(TDDSet &h)
{
    InvoiceHeadValues v;
    static_cast<DocumentHeadValues &>(v) = ReadDocumentHead(h);
    v.turAdi = h.FieldByName(u"TURADI"_s).AsString();
    v.tarih = h.FieldByName(u"TARIH"_s).AsDate();
    v.vade = h.FieldByName(u"VADE"_s).AsDate();
    return v;
}

QVector<InvoiceLineValues> ReadInvoiceLines(TDDSet &lines)
{
    // A closed dataset skips this check; an open one without either column is refused before any
    // line is read.
    if (lines.Active() && (lines.FieldIndex(u"SATIRINDT"_s) < 0 || lines.FieldIndex(u"VADE"_s) < 0))
        throw DbError(u"Fatura satırlarında toplam alanları eksik"_s);
    return ReadDocumentLines(lines);
}

void WriteInvoiceTotals(TDDSet &h, const InvoiceTotals &t)
{
    WriteDocumentTotals(h, t);
}

QString VatSummarySql(const SqlDialect &d, const QString &fatId)
{
    const QString matrah =
        u"FATISL.BFIYAT * (100 - FATISL.SATIRIND) / 100 * (100 - FATISL.SATIRIND2) / 100 * "
        "FATISL.ADET"_s;
    // Retail prices contain their VAT: 120 at 20% gives 120 * 20 / 120 = 20, while a net 100 gives
    // 100 * 20 / 100 = 20.
    const QString vat = d.ifThenElse(u"FATURA.TURADI = 'PERAKENDE'"_s,
                                     matrah + u" * FATISL.KDV / (100 + FATISL.KDV)"_s,
                                     matrah + u" * FATISL.KDV / 100"_s);
    // Only the leading digits reach the SQL: "12a3" gives 012, and an empty id leaves a valid 0.
    QString id;
    for (const QChar c : fatId.trimmed())
        if (c.isDigit())
            id += c;
        else
            break;
    return u"SELECT FATISL.KDV AS KDVORAN, SUM(%1) AS MATRAH, SUM(%2) AS KDVTUTAR FROM FATISL "
           "INNER JOIN FATURA ON FATURA.FATID = FATISL.FATID WHERE FATISL.FATID=0%3 GROUP BY "
           "FATISL.FATID, FATURA.TURADI, FATISL.KDV ORDER BY FATISL.KDV"_s.arg(matrah, vat, id);
}
