#pragma once
#include <QDate>
#include <QSet>
#include <QStringList>
#include <QString>

class SqlConnection;
struct CompanyContext;

// The transaction locks that the voucher and document windows enforce: the account locks of
// HSPKILIT (ranges of account codes closed for voucher entry up to a date) and the lock date
// "Sistem"/"Kilitleme Tarihi" (documents dated on or before it may no longer change). The
// account locks are read on the connection given; the rest work on the shared data module's
// connection and settings unless given a company.
namespace Locks {

// The refusal of a voucher line on a locked account.
QString AccountLockedText();

// What the account lock compares: the voucher line's "Kodu" text, the account's code, a
// blank and its name, at most 30 characters.
QString AccountLockText(const QString &code, const QString &name);

// True when a row of HSPKILIT whose lock date is on or after the voucher date has
// HSPKODUBAS <= accountText <= HSPKODUSON. The codes compare as text, so a range ending in
// "199" takes "150.01.001 BANKA", and a range "100.01.001" to "100.01.001" does not take
// "100.01.001 KASA".
bool IsAccountLocked(SqlConnection &db, const QString &accountText, const QDate &voucherDate);
// IsAccountLocked() of several accounts at once: those of `accountTexts` that are locked,
// asked in one query (a hundred accounts a query).
QSet<QString> LockedAccounts(SqlConnection &db, const QStringList &accountTexts,
                             const QDate &voucherDate);
// The same test as columns of one row, 1 for a locked account and 0 for another, in the order
// of `accountTexts`: for a query that reads them along with its own. Keep to a hundred.
QStringList AccountLockColumns(SqlConnection &db, const QStringList &accountTexts,
                               const QDate &voucherDate);
// Throws DbError with AccountLockedText() when the account is locked.
void CheckAccountLock(SqlConnection &db, const QString &accountText, const QDate &voucherDate);

// The range test of the lock list: another row (not `exceptId`) has an account code in
// common with [first, last].
bool LockRangeOverlaps(qint64 exceptId, const QString &first, const QString &last);

// The lock date; read with the default yesterday, which the first read stores. Invalid when
// the setting holds no date.
QDate LockDate();
QDate LockDate(const CompanyContext &company);
void SetLockDate(const QDate &date);
// A document dated on or before the lock date may not change.
bool IsDateLocked(const QDate &documentDate);

// A branch code that current-account movements, invoices or cheque slips carry.
bool BranchCodeInUse(const QString &branchCode);

} // namespace Locks
