#pragma once
#include <optional>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class SqlConnection;
class SqlDialect;
class TSarvonaDB;

// The closing vouchers of the ledger: the temporary tax-period closing from the list in
// GECICIDONEM, the year-end closing voucher and the new year's opening voucher taken from it,
// and the currency revaluation vouchers. Each voucher is written whole or not at all, through
// the voucher writer on the company connection; refusals are thrown as DbError in Turkish.
namespace Closings {

// The condition that an account (HESAP as `alias`) belongs to the branch or to none.
QString AccountOfBranch(const QString &alias, const QString &branch);

// ---------------------------------------------------------------- temporary period closing
namespace Temporary {

// The trial balance the list is filled from: every account of the chart that is listed in
// the branch's closing rows, with the sums of the branch's vouchers of the dates under it.
QString BalanceQuery(const SqlDialect &dialect, const QString &branch, const QDate &from,
                     const QDate &to);
// Fills the amounts of the branch's closing rows, in one transaction: an "M" row takes its
// account's balance (rounded to cents) on the row's own side, every other row 0; then each
// group's balancing rows (MIZAN not "M") take the group's net on their own side. The rows'
// HESAPID is set from their codes. Every row passes the row check first: the first refused
// row (in list order) stops the pass with the check's message, its DONEMID in `refusedRow`,
// and nothing is written.
void Prepare(TSarvonaDB &db, const QString &branch, const QDate &from, const QDate &to,
             qint64 *refusedRow = nullptr);
// Why a closing row may not be posted: its side `BA` is not "B" or "A", or its `MIZAN` is
// neither "M" nor blank. Empty when it may.
QString RowRefusal(const QString &side, const QString &balanceKind);
// The voucher of the rows with an amount, dated `date`; returns its COUNTER. Unequal sums:
// "Borç Alacak Eşit Olmalı...", and nothing is written.
qint64 WriteVoucher(const QString &branch, const QDate &date);

} // namespace Temporary

// ------------------------------------------------------------ year-end closing and opening
namespace YearEnd {

QString ClosingDescription(const QString &branch); // "01 NOLU SUBE KAPANIS FISI"
QString OpeningDescription(const QString &branch); // "01 NOLU SUBE ACILIS FISI"

struct Voucher
{
    qint64 counter = 0;
    QString number;
    QString description;
    QDate date;
};
// The branch's voucher of that description (dated `date` when one is given).
std::optional<Voucher> Find(SqlConnection &db, const QString &branch, const QString &description,
                            const QDate &date = QDate());
// The refusal of a second closing or opening voucher, naming the one found.
QString AlreadyMadeText(const Voucher &found, bool closing);

// Whether the debit and credit totals of all the branch's vouchers agree within 0.009.
bool LedgerBalanced(SqlConnection &db, const QString &branch);

// The closing voucher: one line per account whose rounded debit and credit sums of the
// branch's vouchers from `from` to `to` differ, taking the difference to the other side
// (currency amounts only on currency accounts). Returns its COUNTER.
qint64 WriteClosing(const QString &branch, const QDate &from, const QDate &to, const QDate &date,
                    const QString &kind, const QString &lineText);

// The opening voucher of this company from the closing voucher of `previous`: each closing
// line taken back to its own side, on the account of the same code here. A code missing
// here refuses the voucher, naming the codes. Returns its COUNTER.
qint64 WriteOpening(SqlConnection &previous, const Voucher &closing, const QString &branch,
                    const QDate &date, const QString &lineText);

// The accounts (code, name) of the closing vouchers of `previous` whose codes this company's
// chart does not hold, by code. An empty branch takes every branch's closing voucher.
QList<QPair<QString, QString>> MissingAccounts(SqlConnection &previous, SqlConnection &here,
                                               const QString &branch);
// Whether `previous` holds a closing voucher of the branch (of any branch when empty).
bool HasClosing(SqlConnection &previous, const QString &branch);

} // namespace YearEnd

// --------------------------------------------------------------------- currency revaluation
namespace Revaluation {

// The end accounts kept in a currency with their sums of the branch's vouchers from `from`
// to `to`, those whose lira sums differ by more than 0.001, by code.
QString ListQuery(const SqlDialect &dialect, const QString &branch, const QDate &from,
                  const QDate &to, const QString &blankCurrency);

struct Row
{
    qint64 hesapId = 0;
    QString code, currency;
    double debit = 0, credit = 0;     // lira sums
    double currencyDebitBalance = 0;  // TDBORCB
    double currencyCreditBalance = 0; // TDALACAKB
};

// One voucher per group of the rows (the first three characters of the code), dated `date`:
// a line per account whose lira balance differs from its currency balance at the day's KUR3
// (none or 0 counts as 1), and the group's exchange loss and gain lines to the accounts of
// the "Fis" settings. A group without a difference writes no voucher. Each group is its own
// transaction: a failure keeps the groups before it and is thrown. The counters of the
// vouchers are appended to `written` as each is committed.
void WriteVouchers(const QList<Row> &rows, const QDate &date, const QString &branch,
                   QList<qint64> &written);

} // namespace Revaluation

} // namespace Closings
