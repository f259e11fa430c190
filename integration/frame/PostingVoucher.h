#pragma once
#include <functional>
#include <QDate>
#include <QHash>
#include <QString>

#include "PostingContext.h"
#include "dm/VoucherWriter.h"

class SqlConnection;

// The head of a posted voucher: a "MAHSUP" of the context's branch, tagged in OZELKOD.
struct PostingHead
{
    QDate date;
    QString description; // ACIKLAMA of the head and of each line
    QString tag;         // OZELKOD
    QString authorised;  // YETKILI; empty leaves it unset
    QString branch;      // SKODU; empty takes the context's branch
    // A voucher that got no line is written all the same (a posting that marks its source
    // whatever it held).
    bool keepEmpty = false;
};

// Writes one posted voucher through the voucher writer: the head with its counter in the
// integration range, the lines in lira and in currency with the head's description, the
// head's totals from its lines, all in one transaction. A failure anywhere leaves nothing of
// the voucher.
class PostingVoucher
{
public:
    explicit PostingVoucher(const PostingContext &context)
        : m_context(context), m_writer(context.Company())
    {}

    // Runs `fill` on the new head; it adds the lines. A voucher that got no line is not
    // written and 0 is returned; otherwise the voucher's COUNTER.
    qint64 write(const PostingHead &head, const std::function<void(PostingVoucher &)> &fill);

    // Runs `fill` on the voucher written last (several documents of a run in one voucher),
    // each line with `description` unless it brings its own text. When the caller holds a
    // transaction the part goes in a savepoint of it: a failure undoes this part only and the
    // voucher stays as it was before. Returns the voucher's COUNTER.
    qint64 append(const QString &description, const std::function<void(PostingVoucher &)> &fill);
    // The head of the current voucher: "UPDATE FIS SET assignments WHERE COUNTER = counter".
    void updateHead(const QString &assignments, const QVariantList &values);
    // Forgets the voucher written last: the next part needs write().
    void forget() { m_writer.Forget(); }
    // Parts written inside the caller's transaction leave the voucher's totals to the last
    // part written with this off (VoucherWriter::TotalLater).
    void totalLater(bool later) { m_writer.TotalLater(later); }

    // A line without text of its own takes the voucher's description.
    // A line on an account kept in currency needs a currency amount where the setting asks
    // for one, as a line typed into the voucher does.
    void addLine(const VoucherLineRow &line);
    qint64 counter() const { return m_writer.Counter(); }
    int lineCount() const { return m_writer.LineCount(); }
    // SUM(BORC) and SUM(ALACAK) of the voucher's lines as the database holds them.
    void totals(double &debit, double &credit) { m_writer.Totals(debit, credit); }

private:
    void inPart(const std::function<void()> &write);
    const PostingContext &m_context;
    VoucherWriter m_writer;
    QString m_description;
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
    void check(PostingVoucher &writer) const;
};

// The line that takes a voucher's difference to one account: a debit when the credits are
// larger, a credit when the debits are.
namespace ControlLine {
// Credits less debits of the voucher's lines, to the cent; 0 when they agree.
double difference(PostingVoucher &writer);
void add(PostingVoucher &writer, qint64 hesapId, double difference);
} // namespace ControlLine
