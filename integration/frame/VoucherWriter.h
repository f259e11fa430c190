#pragma once
#include <functional>
#include <QDate>
#include <QHash>
#include <QString>

#include "PostingContext.h"

class SqlConnection;

// The head of a posted voucher: a "MAHSUP" of the context's branch, tagged in OZELKOD.
struct VoucherHead
{
    QDate date;
    QString description; // ACIKLAMA of the head and of each line
    QString tag;         // OZELKOD
    QString authorised;  // YETKILI; empty leaves it unset
};

// One line in lira and in currency; the description is the head's.
struct VoucherLine
{
    qint64 hesapId = 0;
    double debit = 0, credit = 0;
    double currencyDebit = 0, currencyCredit = 0;
};

// Writes one posted voucher through the main data module's voucher pair, inside
// TFDM::WriteVoucher: the head from tFis with its counter in the integration range
// (AllocateIntegrationVoucherCounter), the lines through tFisSatir, the head's totals from
// its lines, all in one transaction. A failure anywhere leaves nothing of the voucher.
class VoucherWriter
{
public:
    explicit VoucherWriter(const PostingContext &context) : m_context(context) {}

    // Runs `fill` on the new head; it adds the lines. A voucher that got no line is not
    // written and 0 is returned; otherwise the voucher's COUNTER.
    qint64 write(const VoucherHead &head, const std::function<void(VoucherWriter &)> &fill);

    void addLine(const VoucherLine &line);
    qint64 counter() const { return m_counter; }
    int lineCount() const { return m_lines; }
    // SUM(BORC) and SUM(ALACAK) of the voucher's lines as the database holds them.
    void totals(double &debit, double &credit) const;

private:
    const PostingContext &m_context;
    QString m_description;
    qint64 m_counter = 0;
    int m_lines = 0;
};

// Account codes of the chart to their HESAPID, each code looked up once per run. A code
// missing from the chart fails with the code followed by the posting's message.
class AccountResolver
{
public:
    // With `endAccountsOnly` only end accounts (UCHESAP) are found.
    explicit AccountResolver(SqlConnection &company, bool endAccountsOnly = false)
        : m_db(company), m_endOnly(endAccountsOnly)
    {}

    // 0 when the chart has no such account.
    qint64 find(const QString &code);
    bool exists(const QString &code) { return find(code) != 0; }
    // DbError(trimmed code + missingText) when the chart has no such account.
    qint64 id(const QString &code,
              const QString &missingText = u" Kodlu Hesap Kartı Tanımlanmamış."_s);

private:
    SqlConnection &m_db;
    bool m_endOnly;
    QHash<QString, qint64> m_ids;
};

// Debit and credit of the voucher's lines must agree within the posting's tolerance, else
// DbError "Borç Alacak Eşit Olmalı...".
struct BalanceCheck
{
    double tolerance = 0.001;
    void check(const VoucherWriter &writer) const;
};

// The line that takes a voucher's difference to one account: a debit when the credits are
// larger, a credit when the debits are.
namespace ControlLine {
// Credits less debits of the voucher's lines, to the cent; 0 when they agree.
double difference(const VoucherWriter &writer);
void add(VoucherWriter &writer, qint64 hesapId, double difference);
} // namespace ControlLine
