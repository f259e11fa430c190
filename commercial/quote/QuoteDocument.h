#pragma once
#include <QDate>
#include <QStringList>

#include "documents/DocumentTotals.h"
#include "data/HeadLinesDocument.h"

// A sales quote or contract as a document of TEKLIF and its lines TEKLIFISL, without a
// window: a new quote's defaults from the section "Teklif", the customer's contact data, the
// lines priced from the stock cards with their difference to the first sale price, the line
// sum into TOPLAM and the head's discount and one VAT rate over it.
class QuoteDocument : public HeadLinesDocument
{
    Q_OBJECT
public:
    QuoteDocument(QObject *owner, const CompanyContext &company, TDDSet *head = nullptr);

    static inline const QString kSection = QStringLiteral("Teklif");

    // The pick lists of the record page; a new quote takes the first entry of each.
    static const QStringList &PaymentTerms();
    static const QStringList &InstallationTerms();
    static const QStringList &WarrantyTerms();
    static const QStringList &Titles();

    TDDSet *tCari = nullptr, *TSTOK = nullptr, *tDoviz = nullptr;

    // The save: the lines' sum brought up to date, then both batches in one transaction;
    // *refusal holds the batch's refusal text.
    bool Save(QString *refusal = nullptr);

protected:
    void newHead(TDDSet &head) override;
    void computeTotals() override;

private:
    void copyCustomer();
    void discountRateEntered();
};

namespace QuoteRules {

// The quote's rounding: amounts and line discounts to the cent, nothing refused.
TotalsRounding Rounding();

// The sum of the line amounts ADET x BFIYAT x (100 - INDORAN) / 100.
double LinesTotal(const QVector<DocumentLineValues> &lines);

// What a head shows from its stored values: NTOPLAM = TOPLAM - INDTUTAR, KDV = KDVORAN x
// NTOPLAM / 100, GTOPLAM = NTOPLAM + KDV.
struct HeadTotals
{
    double ntoplam = 0, kdv = 0, gtoplam = 0;
};
HeadTotals ComputeHead(double toplam, double indTutar, double kdvOran);

// A line's price over its card's first sale price, in percent (0 without a sale price).
double PriceDifferencePercent(double bFiyat, double sFiyat1);

// The address a quote takes from the customer card: ADRES1, ADRES2 and SEHIR, one blank
// between them, cut to the column's length.
QString CustomerAddress(const QString &adres1, const QString &adres2, const QString &sehir);

// The opening text a new quote takes when the section has none.
QString DefaultOpening();
// The day a quote made on `day` is valid until, with `days` of option.
QDate OptionDate(const QDate &day, int days);

// The branch whose users leave the program when they close the quote list.
bool EndsProgramOnClose(const QString &branchCode);

} // namespace QuoteRules
