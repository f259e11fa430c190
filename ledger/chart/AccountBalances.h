#pragma once
#include <QHash>
#include <QString>

using namespace Qt::StringLiterals;

class SqlDialect;
class TDDSet;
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

// The ledger's one balance query: the chart's balance lists, the voucher lines' balance
// display, the trial balance, the statements and the closings build it here.
//
// The lines that pass the conditions are summed per account once; those sums are then handed
// to every ancestor of the account ("1", "10", "100", "100.01"...): each account of the chart
// reads the codes below it as one range of the index on the code, however deep the chart.
namespace AccountBalances {

// Which sums a run needs; the others come back as NULL columns, so that the rows keep one
// shape and a lira run reads only two amount columns of every line.
enum Sums { LiraSums = 1, CurrencySums = 2, QuantitySums = 4, AllSums = 7 };

struct Options
{
    // Conditions on the lines (alias L, the table HESAPISL) and their heads (FIS); the heads
    // are joined only when a condition, the per-day rates or the opening voucher needs them.
    QString lineCondition;
    bool conditionNeedsHeads = false;
    // Accounts whose own lines count, and accounts listed; both on HESAP. Empty: all.
    QString summedAccounts;
    QString listedAccounts;
    // Drops, before the roll-up, every account whose debit and credit differ by 0.001 or less.
    bool dropBalanced = false;
    // Lists only accounts that something was summed under (else every listed account, with
    // empty sums where nothing fell under it).
    bool onlyWithSums = false;
    int sums = AllSums;
    // The currency sums as the lira sums of each voucher day divided by that day's rate of
    // this currency (DOVIZISL; a rate of 0 divides by 1, a day without a rate adds nothing).
    QString rateCurrency;
    QString rateColumn = u"KUR3"_s;
    // DT of an account without a currency.
    QString blankCurrency = u"YTL"_s;
    // False: each account keeps the sums of its own lines only, nothing handed to the
    // accounts above it.
    bool rollUp = true;
    // The sums per account and branch of the voucher head (FIS.SKODU), that branch given as
    // the column SKODU after the others; an account is listed once per branch it has lines
    // of.
    bool perHeadBranch = false;
    // Two parts of the sums from one pass over the lines, as the column PART after the
    // others (after SKODU): 0 over every line the conditions pass, 1 over those of them that
    // also pass this condition (on L and FIS, e.g. a last month of the period); an account is
    // listed once per part it has sums in. Only with onlyWithSums, and neither with the
    // per-day rates, the month divisors nor dropBalanced.
    QString partCondition;
    // The lira sums of each month of the voucher date divided by that month's divisor:
    // a SELECT giving YIL, AY, SUBEKODU and DIV, matched on the year and month of the
    // voucher date and the account's own branch (HESAP.SKODU). A month without its divisor
    // row adds nothing. Only the lira sums are made.
    QString monthDivisors;
};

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

// The numbers 0 to the longest code ("N (I) AS (...)", for a WITH RECURSIVE list) and the
// joins that give, for the code in codeExpr, every account of HESAP (as `alias`) that is
// that code or above it: equality joins on the code, as the balance query rolls up.
QString NumbersCte();
QString AncestorJoin(const QString &codeExpr, const QString &alias);

// The condition on the voucher heads (FIS) of the branch.
QString BranchCondition(const QString &branchCode);

// The chart list's grid filter made fit for the balance query: bracketed columns and the
// bare names KODU, SKODU and ACIKLAMA are those of HESAP, and a trailing AND goes.
QString QualifyListFilter(const QString &filter);

// One row per listed account of HESAP, in code order: HESAPID, KODU, ACIKLAMA, MKODU (the
// code behind LEN/3 blanks, at most seven), MB (the unit), DT (the currency, or the blank
// currency's text), and for lira, currency and quantity the debit and credit sums (TBORC,
// TALACAK; TDBORC, TDALACAK; TMBORC, TMALACAK) and the debit and credit balances (TBORCB,
// TALACAKB; TDBORCB, TDALACAKB; TMBORCB, TMALACAKB), then DOVTURU and SEVIYE.
QString BalanceQuery(const SqlDialect &dialect, const Options &options);

// The rows of BalanceQuery opened in the dataset, the same fields, order and values, with the
// roll-up done here: the engine sums the lines per account and reads the listed chart in code
// order, and one pass hands each account's sums to the accounts above it (a join of the
// chart on itself costs the engine more than the sums). Not with perHeadBranch or
// partCondition.
void OpenBalances(TDDSet &dataSet, TSarvonaDB &db, const Options &options);

// The chart's query: the lines of the branch's vouchers, the filter (already qualified) on
// the summed and the listed accounts alike; an account without lines below it has empty sums.
QString BalanceQuery(const SqlDialect &dialect, const QString &branchCode,
                     const QString &listFilter);

// The long command timeout of the ledger reports on the statements run while it lives; the
// connection stays open and gets its old timeout back.
class LongStatements
{
public:
    explicit LongStatements(TSarvonaDB &db);
    ~LongStatements();
    LongStatements(const LongStatements &) = delete;
    LongStatements &operator=(const LongStatements &) = delete;

private:
    TSarvonaDB &m_db;
    int m_old;
};

// Runs the query on the connection with the long command timeout of the ledger reports.
QHash<qint64, AccountBalance> ReadBalances(TSarvonaDB &db, const QString &branchCode,
                                           const QString &listFilter);

// The first row of the query over `code` and the accounts below it: the balance of that
// account with everything under it (or of the first account below it when it is missing).
AccountBalance BalanceOfCode(TSarvonaDB &db, const QString &code, const QString &branchCode);

} // namespace AccountBalances
