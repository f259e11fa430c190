#pragma once
#include <functional>
#include <QDate>
#include <QString>
#include <QVector>

#include "documents/DocumentTotals.h"

using namespace Qt::StringLiterals;

class SqlDialect;
class TDDSet;

// The invoice's totals: the document cascade with the invoice's rounding, read from the
// setting "Fatura"/"Kusurati Yuvarlama", and the refusal of a negative total.

using InvoiceLineValues = DocumentLineValues;
using InvoiceTotals = DocumentTotals;

struct InvoiceHeadValues : DocumentHeadValues
{
    QString turAdi; // "PERAKENDE" prices include VAT
};

struct InvoiceTotalsSettings
{
    // "Fatura"/"Kusurati Yuvarlama": "1" rounds nothing but the VAT total; "0" rounds every
    // amount; any other value leaves the line discounts of the first pass unrounded.
    QString roundingSwitch = u"0"_s;
    // "Fatura"/"Ort vadeyi Satırlardan Hesapla" = "1": the due date is the lines' average.
    bool dueDateFromLines = false;
    std::function<double(double)> round; // to cents; RoundHalfUpCents when empty
};

extern const QString kNegativeInvoiceTotal; // "Fatura toplamı negatif olmamalı!"

InvoiceTotals RecalcInvoiceTotals(const InvoiceHeadValues &head,
                                  const QVector<InvoiceLineValues> &lines,
                                  const InvoiceTotalsSettings &settings = {});

// The head values the routine reads, from a head row of FATURA; the lines from FATISL rows.
InvoiceHeadValues ReadInvoiceHead(TDDSet &head);
QVector<InvoiceLineValues> ReadInvoiceLines(TDDSet &lines);
void WriteInvoiceTotals(TDDSet &head, const InvoiceTotals &totals);

// The VAT summary of one invoice, one row per line rate: KDVORAN, MATRAH (the lines after
// their percentage discounts) and KDVTUTAR (contained in MATRAH for "PERAKENDE").
QString VatSummarySql(const SqlDialect &dialect, const QString &fatId);
