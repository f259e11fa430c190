#pragma once
#include <QList>
#include <QString>

#include "frame/PostingContext.h"

class SqlConnection;

// The agency and guest invoices of the company (FATURA, FATISL with the front office's
// department DEPT and revenue group GELIRGRUP on each line) posted into one "MAHSUP" voucher
// by three set statements: the head, one INSERT ... SELECT of every line, the invoices'
// marks. Each invoice's receivable is debited to its counterparty's account, its VAT per
// rate credited to the rate's VAT account, its net per revenue group credited to the
// account that DEPGGMUH maps the branch's department and group to. Tagged branch +
// "AcFatEntG"; the invoices get MUHASEBE 'M', MUHFC the voucher's COUNTER and DURUM 1.
class AgencyRevenueGroupPosting
{
public:
    static inline const QString SectionName = u"Acenta Fatura Entegrasyonu GG"_s;
    static inline const QString Tag = u"AcFatEntG"_s;

    // `hotel` (may be null or closed) gives the revenue groups' names for the descriptions.
    AgencyRevenueGroupPosting(const PostingContext &context, SqlConnection *hotel);

    // Reads the VAT accounts of the section; an empty one refuses with its message.
    void LoadSettings();
    // Both VAT accounts are in the chart.
    void CheckVatAccounts() const;
    // Posts the invoices; the voucher's COUNTER. Refusals and failures throw DbError with the
    // user's text and leave nothing written.
    qint64 Post(const QList<qint64> &invoices);

    // The SELECT of the voucher's lines (columns as LineColumns) for the invoices.
    QString LineSelect(const QList<qint64> &invoices, qint64 counter) const;
    static QString LineColumns();

private:
    void checkLines(const QString &ids) const;
    QString groupNames() const;

    const PostingContext &m_context;
    SqlConnection *m_hotel;
    QString m_vat8, m_vat18;
};
