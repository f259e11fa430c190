#pragma once
#include <functional>
#include <QString>

#include "frame/PostingContext.h"

class TFDMPersEnt;

// One month of payroll (the payroll database's summaries of TFDMPersEnt) as one "MAHSUP"
// voucher dated the month's last day: per department a debit of the gross pay to its worker
// account and one of the employer's cost to its employer account, then six credits to the
// accounts of the section's settings (premiums, premiums of retired staff, unemployment
// insurance, stamp duty, income tax, net pay). Tagged branch + " EntPers"; a month is posted
// once. The payroll month is that of the first department row. No balance check: the voucher
// balances as far as the payroll does.
class PayrollPosting
{
public:
    static inline const QString SectionName = u"PersonelEnt"_s;
    static inline const QString Tag = u" EntPers"_s;
    using Progress = std::function<void(const QString &)>;

    PayrollPosting(const PostingContext &context, TFDMPersEnt &source);

    // "Ocak" .. "Aralık".
    static QString MonthName(int month);

    // The checks before anything is written; each throws DbError with the user's message.
    // Every department has both account codes.
    void CheckDepartmentAccountCodes(const Progress &progress = {});
    // Both codes of every department are end accounts of the chart.
    void CheckDepartmentAccountsExist(const Progress &progress = {});
    // The six credit accounts are set and are end accounts of the chart.
    void CheckPayrollAccountSettings(const Progress &progress = {});

    // The month and year of the payroll (the first department row); false when there is none.
    bool PayrollMonth(int &month, int &year);
    // The COUNTER of the month's posted voucher; 0 when the month is not posted.
    qint64 PostedVoucher(int month, int year) const;

    // Writes the month's voucher in one transaction and returns its COUNTER. Refuses a month
    // outside the work period; a failure leaves nothing and throws DbError ("Fiş Başlığında
    // Hata" or "Fiş Satırlarında Hata" followed by the cause).
    qint64 Post(const Progress &progress = {});

private:
    struct Credit
    {
        const char16_t *key, *fallback, *label, *shortName, *amount;
    };
    static const Credit kCredits[6];
    QString creditCode(const Credit &c) const;

    const PostingContext &m_context;
    TFDMPersEnt &m_source;
};
