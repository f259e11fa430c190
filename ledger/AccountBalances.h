#pragma once
#include <QHash>
#include <QString>

class SqlDialect;
class TSarvonaDB;

// The sums of one account of the chart: its own lines and those of every account below it
// (see CodeAndBelow), in lira, in currency and in quantity.
struct AccountBalance
{
    qint64 hesapId = 0;
    QString code;
    double debit = 0;          // TBORC
    double credit = 0;         // TALACAK
    double currencyDebit = 0;  // TDBORC
    double currencyCredit = 0; // TDALACAK
    double quantityDebit = 0;  // TMBORC
    double quantityCredit = 0; // TMALACAK
};

// The account balance query of the chart of accounts, which the chart's balance lists and
// the voucher lines' balance display share.
//
// Lines count when their voucher belongs to the branch (FIS.SKODU = the branch code; for a
// user without a branch, the vouchers without one). The lines are summed per account once;
// those sums are then handed to every ancestor of the account ("1", "10", "100", "100.01"...),
// found through the index on the code: one pass over the lines and equality joins only,
// however deep the chart.
namespace AccountBalances {

// Which codes lie below which. Below the dotless top levels a code continues its parent after
// a dot, and the next-code help writes a part without its leading zeros, so "600.1" and
// "600.10" are siblings: a code Y is X or below X when Y = X, or Y begins with X and either X
// holds no dot or the character after X in Y is a dot. The top levels nest by plain prefix:
// "1", "10" and "100" all lie above "100.01".
//
// The condition that the code in `column` is `code` or below it.
QString CodeAndBelow(const QString &column, const QString &code);
// The condition that the code in `column` is `code` or above it (one of its ancestors).
QString CodeAndAbove(const QString &column, const QString &code);

// The condition on the voucher heads (FIS) of the branch.
QString BranchCondition(const QString &branchCode);

// The chart list's grid filter made fit for the balance query: bracketed columns and the
// bare names KODU, SKODU and ACIKLAMA are those of HESAP, and a trailing AND goes.
QString QualifyListFilter(const QString &filter);

// One row per account of HESAP that passes the filter, in code order: HESAPID, KODU,
// ACIKLAMA, MKODU (the code behind LEN/3 blanks, at most seven), MB (the unit), DT (the
// currency, "YTL" when blank), and for lira, currency and quantity the debit and credit sums
// (TBORC, TALACAK; TDBORC, TDALACAK; TMBORC, TMALACAK) and the debit and credit balances
// (TBORCB, TALACAKB; TDBORCB, TDALACAKB; TMBORCB, TMALACAKB). The filter, already
// qualified, applies to the summed accounts and to the listed ones alike; an account
// without lines below it has empty sums.
QString BalanceQuery(const SqlDialect &dialect, const QString &branchCode,
                     const QString &listFilter);

// Runs the query on the connection with the long command timeout of the ledger reports.
QHash<qint64, AccountBalance> ReadBalances(TSarvonaDB &db, const QString &branchCode,
                                           const QString &listFilter);

// The first row of the query over `code` and the accounts below it: the balance of that
// account with everything under it (or of the first account below it when it is missing).
AccountBalance BalanceOfCode(TSarvonaDB &db, const QString &code, const QString &branchCode);

} // namespace AccountBalances
