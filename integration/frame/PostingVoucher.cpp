/*
 * Writes a posted voucher as one unit and holds the account lookup and balance helpers for its
 * lines. write() opens a new head and append() continues the last one; both run the caller's
 * callback through inPart(), whose transaction is committed only if nothing threw. The callback
 * adds lines with addLine(), while BalanceCheck and ControlLine read the sums back through
 * totals(), so they belong after the lines they are to cover.
 */
#include "PostingVoucher.h"

#include <cmath>
#include <QSqlQuery>

#include "TFDM.h"
#include "TFSDM.h"
#include "db/SqlConnection.h"
#include "money/Money.h"

using namespace Qt::StringLiterals;

namespace {

// Thrown out of the voucher write when no line came, so that the head is rolled back.
struct NoLines
{};

} // namespace

qint64 PostingVoucher::write(const PostingHead &head,
                             const std::function<void(PostingVoucher &)> &fill)
{
    m_description = head.description;
    VoucherHead h;
    h.integrationCounter = true;
    h.date = head.date;
    h.branch = head.branch.isEmpty() ? m_context.branch : head.branch;
    h.description = head.description;
    h.specialCode = head.tag;
    h.user = QString();
    if (!head.authorised.isEmpty())
        h.authorised = head.authorised;
    m_writer.Forget();
    try {
        inPart([&] {
            m_writer.OpenHead(h);
            fill(*this);
            if (m_writer.LineCount() == 0 && !head.keepEmpty)
                throw NoLines{};
        });
    } catch (const NoLines &) {
        // NoLines left inPart() before its commit, so the opened head is not kept; 0 tells the
        // caller that no voucher was written.
        return 0;
    }
    return m_writer.Counter();
}

qint64 PostingVoucher::append(const QString &description,
                              const std::function<void(PostingVoucher &)> &fill)
{
    m_description = description;
    inPart([&] {
        m_writer.Continue();
        fill(*this);
    });
    return m_writer.Counter();
}

void PostingVoucher::inPart(const std::function<void()> &write)
{
    // Inside the caller's transaction a savepoint keeps a failed part from dooming the rest.
    SqlConnection &db = m_writer.Db();
    DbTransaction part(db,
                       db.transactionDepth() > 0 ? DbTransaction::Savepoint : DbTransaction::Join);
    m_writer.Write(write);
    part.commit();
}

void PostingVoucher::updateHead(const QString &assignments, const QVariantList &values)
{
    // The counter is bound last because its placeholder ends the statement; values must follow the
    // order of the placeholders in assignments.
    m_writer.Exec(u"UPDATE FIS SET "_s + assignments + u" WHERE [COUNTER] = ?"_s,
                  QVariantList(values) << m_writer.Counter());
}

void PostingVoucher::addLine(const VoucherLineRow &line)
{
    FDM->CheckLineCurrency(line.hesapId, line.currencyDebit, line.currencyCredit);
    VoucherLineRow l = line;
    // Only a null text takes the voucher's description; an empty but non-null one stays empty.
    if (l.text.isNull())
        l.text = m_description;
    m_writer.AddLine(l);
}

qint64 AccountResolver::find(const QString &code)
{
    const QString key = code.trimmed();
    const auto it = m_ids.constFind(key);
    if (it != m_ids.constEnd())
        return *it;
    QString sql = u"SELECT HESAPID FROM HESAP WHERE KODU = ?"_s;
    if (m_endOnly)
        sql += u" AND UCHESAP = 1"_s;
    // A blank code gives 0 without a query. Misses are cached as 0 too, so an account created
    // later is not seen by this resolver.
    const qint64 id = key.isEmpty() ? 0 : m_db.scalar(sql, {key}).toLongLong();
    m_ids.insert(key, id);
    return id;
}

qint64 AccountResolver::id(const QString &code, const QString &missingText)
{
    const qint64 found = find(code);
    if (found == 0)
        throw DbError(code.trimmed() + missingText);
    return found;
}

void BalanceCheck::check(PostingVoucher &writer) const
{
    double debit = 0, credit = 0;
    writer.totals(debit, credit);
    if (std::abs(debit - credit) > tolerance)
        throw DbError(u"Borç Alacak Eşit Olmalı..."_s);
}

double ControlLine::difference(PostingVoucher &writer)
{
    double debit = 0, credit = 0;
    writer.totals(debit, credit);
    return Money::RoundHalfUpCents(credit - debit);
}

void ControlLine::add(PostingVoucher &writer, qint64 hesapId, double difference)
{
    VoucherLineRow line;
    line.hesapId = hesapId;
    // Credits of 150 against debits of 120 give a difference of 30, added as a debit of 30; -30
    // becomes a credit of 30.
    if (difference > 0)
        line.debit = difference;
    else
        line.credit = -difference;
    writer.addLine(line);
}
