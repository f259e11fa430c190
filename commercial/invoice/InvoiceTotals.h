#pragma once
#include <functional>
#include <QDate>
#include <QString>
#include <QVector>

using namespace Qt::StringLiterals;

class SqlDialect;
class TDDSet;

// The totals of an invoice from its head and lines: line gross and discounts, the cascade
// of the three header discounts and extras, VAT, grand total, average due date and the open
// amount. A pure routine: the values come in and go out, so that the invoice form, the sale
// screen and the waybill (with its own rounding) share it, and a test can compute it by hand.

struct InvoiceLineValues
{
    double adet = 1, bFiyat = 0, satirInd = 0, satirInd2 = 0, satirIndT = 0, kdv = 0;
    QDate vade;

    // Calculated line fields: the net unit price and the amount after the two percentage
    // discounts (the amount discount SATIRINDT is not in it).
    double nFiyat() const { return bFiyat * (100 - satirInd) / 100 * (100 - satirInd2) / 100; }
    double toplam() const { return nFiyat() * adet; }
};

struct InvoiceHeadValues
{
    QString turAdi; // "PERAKENDE" prices include VAT
    QDate tarih, vade;
    // Entered: discounts 1 and 3 and extras 1 and 3 as amounts, discount 2 and extra 2 as
    // rates.
    double ind1 = 0, ind3 = 0, ek1 = 0, ek3 = 0, indOran2 = 0, ekOran2 = 0;
    double onakit = 0, okk = 0, oticket = 0;
};

struct InvoiceTotals
{
    double toplam = 0, sind = 0;
    double ind1 = 0, ind2 = 0, ind3 = 0, indOran1 = 0, indOran2 = 0, indOran3 = 0;
    double ek1 = 0, ek2 = 0, ek3 = 0, ekOran1 = 0, ekOran2 = 0, ekOran3 = 0;
    double tindek = 0, ntoplam = 0, kdv = 0, gtoplam = 0, oacik = 0;
    QDate vade;
    // A negative grand total: the values above are those computed up to the refusal, and
    // OACIK is left as it came.
    QString refusal;
    bool refused() const { return !refusal.isEmpty(); }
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

// The head values the routine reads, from a head row of FATURA; the lines from FATISL rows
// (every row of `lines`, a line being typed with the values it holds now).
InvoiceHeadValues ReadInvoiceHead(TDDSet &head);
QVector<InvoiceLineValues> ReadInvoiceLines(TDDSet &lines);
// Writes the result into the head once (put into edit when it is not), the fields the
// head has; a refused result is written up to the refusal and then thrown as DbError.
void WriteInvoiceTotals(TDDSet &head, const InvoiceTotals &totals);

// Values computed on reading a head: TINDEK, NTOPLAM and, when the rate is not 0, the grand
// total in the invoice's currency.
double HeadTindek(double ek1, double ek2, double ek3, double ind1, double ind2, double ind3);

// The VAT summary of one invoice, one row per line rate: KDVORAN, MATRAH (the lines after
// their percentage discounts) and KDVTUTAR (contained in MATRAH for "PERAKENDE").
QString VatSummarySql(const SqlDialect &dialect, const QString &fatId);
