#pragma once
#include <functional>
#include <QDate>
#include <QString>
#include <QVariant>

#include "frame/PostingContext.h"
#include "frame/PostingRun.h"
#include "frame/PostingSteps.h"

class SqlConnection;

// A front-office invoice (the hotel's FATURA) as the posting reads it.
struct AgencyInvoice
{
    qint64 key = 0;           // FATID
    QString code, name, kind; // KODU, ADI, FTURU
    QDate date;
    QString no;
    QVariant account; // HESAPID
    QVariant net;     // STOPLAM; null when not set
    double net1 = 0;  // STOPLAM1: STOPLAM, else T1 + T2 + T3 (× 1.18 when "DAHIL")
    double vat = 0, discount = 0, rate = 0;
    int vatRate = 0;
    bool vatExcluded = false; // KDVSEKLI "HARIC"
    bool posted = false;

    // "ACENTA" and "AGENCY" are agency invoices; every other kind is posted as a guest's.
    bool agency() const;
};

// The front office's invoices to agencies and guests as "MAHSUP" vouchers: the agency's or
// guest's account debited with what it owes, the credit-control account credited with the
// invoice total, the discount debited; optionally the credit side split into its net and its
// VAT on the temporary VAT account, and that VAT moved on to the sales VAT account. Tagged
// branch + " EntSatFat"; each invoice marked with its voucher's COUNTER.
class AgencyInvoicePosting
{
public:
    static inline const QString SectionName = u"Onburo Fatura Entegrasyonu"_s;
    static inline const QString Tag = u" EntSatFat"_s;

    AgencyInvoicePosting(const PostingContext &context, SqlConnection &hotel);

    AgencyInvoice Read(qint64 key) const;
    void CheckPeriod(const QList<AgencyInvoice> &invoices) const;

    void BeginRun(bool oneVoucher);
    // Posts one invoice; 0 when it was posted before. A failure throws DbError with the
    // user's text and leaves nothing of the invoice.
    qint64 Post(qint64 key, const std::function<void(const QString &)> &progress = {});
    qint64 EndRun();
    // The invoices of the run the company held already: marked again, not posted.
    int Remarked() const { return m_run.remarked(); }

    // The amount the agency or guest owes (the receivable line's debit).
    static double Receivable(const AgencyInvoice &invoice);
    // The check of the posted agency invoices against their vouchers; the number checked.
    int Check(const std::function<void(int done, int total)> &step = {});
    CheckReport Report() const { return CheckReport(u"ACENTA"_s, m_context.branch); }

private:
    const PostingContext &m_context;
    SqlConnection &m_hotel;
    PostingRun m_run;
    bool m_lastAgency = true;
};
