#pragma once
#include <QDate>
#include <QList>
#include <QString>

class SqlConnection;

// A department revenue row of the hotel (MUHGELIR) as the posting takes it.
struct DepartmentRevenue
{
    QDate date;
    QString department, groupName, account; // DEPKODU, GRUPADI, MUHKODUGELIR
    double total = 0;
};

// One day of the hotel's department revenue as one "MAHSUP" voucher of the company: each
// selected revenue row credited to its account, the day's cash and card takings of every
// department (GUNLUKSATISLAR) debited to the cash and the card account. The day is the last
// row's; the day's FISARSIV rows in the hotel get the posted mark MUH 'M'.
class DepartmentRevenuePosting
{
public:
    explicit DepartmentRevenuePosting(SqlConnection &hotel);

    // The checks before anything is written: the revenue against the day's takings within
    // 0.9, the cash and card accounts and each row's revenue account in the chart. DbError
    // with the message when one fails.
    void Check(const QList<DepartmentRevenue> &rows) const;
    // Checks, writes the voucher in one transaction with the company's record of the day and
    // marks the day; the voucher's COUNTER. A day the company holds a voucher of is only
    // marked (0, Remarked() true when it was not marked).
    qint64 Post(const QList<DepartmentRevenue> &rows);
    bool Remarked() const { return m_remarked; }
    // Sets (or with `posted` false removes, with the company's record) the posted mark of
    // every FISARSIV row of the day.
    void MarkDay(const QDate &day, bool posted);

private:
    SqlConnection &m_hotel;
    QString m_cash, m_card;
    bool m_remarked = false;
};
