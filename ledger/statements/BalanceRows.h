#pragma once
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

class SqlDialect;
class TDDSet;
class TSarvonaDB;

// The balance-row statements (MTBL, MTBLSTR): each row of a statement takes chosen amounts
// of accounts, adds up the account rows of a group, or the top-level rows into subtotals and
// a grand total, on the left side (plain columns) and on the right side (columns ending in B).
namespace BalanceRows {

// The rolled-up sums of one chart account in the period.
struct Balance
{
    double debit = 0, credit = 0, debitBalance = 0, creditBalance = 0;
};

// One statement for every chart account of the period's lines of all branches (invalid
// dates: all dates): KODU, ACIKLAMA, MB, DT, TBORC ... TMALACAKB, through the ledger's
// balance builder.
QString BalanceQuery(const SqlDialect &dialect, const QDate &from, const QDate &to,
                     const QString &blankCurrency = u"TL"_s);
// The open balance query by code.
QHash<QString, Balance> ReadBalances(TDDSet &query);

// The amount of "HESAPTUTARI" (0 for an unknown text).
double AmountOf(const Balance &b, const QString &amountKind);

// The left and right grand totals a computation reached.
struct Totals
{
    double left = 0, right = 0;
};

// Computes statement `no` from the balances over the chart codes (in code order) and writes
// CARIDONEM and CARIDONEMB of its rows in one transaction.
Totals Compute(TSarvonaDB &db, int no, const QHash<QString, Balance> &balances,
               const QStringList &chartCodes);
// The chart codes in code order.
QStringList ChartCodes(TSarvonaDB &db);

// ONCEKIDONEM := CARIDONEM and ONCEKIDONEMB := CARIDONEMB on every row (empty gives 0).
void CopyCurrentToPrevious(TSarvonaDB &db, int no);

} // namespace BalanceRows
