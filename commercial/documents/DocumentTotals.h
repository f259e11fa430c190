#pragma once
#include <functional>
#include <QDate>
#include <QString>
#include <QVector>

class TDDSet;

// The totals of a document of a head and lines (an invoice, a waybill, a quote, a receipt):
// line gross and discounts, the cascade of the three header discounts and extras, VAT, grand
// total, average due date and the open amount. One pure routine for all of them; what
// differs between the documents is only what is rounded and how (TotalsRounding), so that a
// test can compute each by hand.

struct DocumentLineValues
{
    double adet = 1, bFiyat = 0, satirInd = 0, satirInd2 = 0, satirIndT = 0, kdv = 0;
    QDate vade;

    // Calculated line fields: the net unit price and the amount after the two percentage
    // discounts (the amount discount SATIRINDT is not in it).
    double nFiyat() const { return bFiyat * (100 - satirInd) / 100 * (100 - satirInd2) / 100; }
    double toplam() const { return nFiyat() * adet; }
};

struct DocumentHeadValues
{
    bool vatIncluded = false; // the line prices hold their VAT
    QDate tarih, vade;
    // Entered: discounts 1 and 3 and extras 1 and 3 as amounts, discount 2 and extra 2 as
    // rates.
    double ind1 = 0, ind3 = 0, ek1 = 0, ek3 = 0, indOran2 = 0, ekOran2 = 0;
    double onakit = 0, okk = 0, oticket = 0;
};

struct DocumentTotals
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

// What the cascade rounds. Amounts: the line gross of both passes, IND2, EK2, EKORAN3 (a
// rate rounded like an amount), NTOPLAM and the line discounts of the VAT pass; line
// discounts: those of the first pass. The VAT total is always rounded, by `vat`.
struct TotalsRounding
{
    bool amounts = true, lineDiscounts = true;
    std::function<double(double)> cents; // RoundHalfUpCents when empty
    std::function<double(double)> vat;   // `cents` when empty
    QString negativeRefusal;             // a negative grand total refused with it (empty: kept)
    bool dueDateFromLines = false;       // the due date is the lines' average
};

DocumentTotals CascadeTotals(const DocumentHeadValues &head,
                             const QVector<DocumentLineValues> &lines,
                             const TotalsRounding &rounding);

double HeadTindek(double ek1, double ek2, double ek3, double ind1, double ind2, double ind3);

// The fields of a document's lines that the totals read; an empty name: the lines have no
// such field, and it counts as 0.
struct DocumentLineColumns
{
    QString adet = QStringLiteral("ADET"), bFiyat = QStringLiteral("BFIYAT"),
            satirInd = QStringLiteral("SATIRIND"), satirInd2 = QStringLiteral("SATIRIND2"),
            kdv = QStringLiteral("KDV");
};

// The entered header amounts and rates and the paid sums, from a head row (the fields it
// has); the lines from the rows of `lines` (a line being typed with the values it holds
// now). The fields `columns` names are needed; SATIRINDT and VADE count when the lines have
// them.
DocumentHeadValues ReadDocumentHead(TDDSet &head);
QVector<DocumentLineValues> ReadDocumentLines(TDDSet &lines,
                                              const DocumentLineColumns &columns = {});
// Writes the result into the head once (put into edit when it is not), the fields the
// head has; a refused result is written up to the refusal and then thrown as DbError.
void WriteDocumentTotals(TDDSet &head, const DocumentTotals &totals);

// The calculated line fields NFIYAT and TOPLAM of a document's lines.
void AddLineAmountFields(TDDSet *lines);
