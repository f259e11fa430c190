#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtGlobal>

class SqlConnection;

// Balances of the commercial side's accounts: the rows of the movement view CARIISLEM (typed
// movements and the documents alike) that one condition picks, "CARIID=0" followed by the
// id's digits, so that an empty id matches nothing and never makes the SQL invalid. The
// schema that makes the view may register a cheaper statement giving the same sums (the
// commercial one reads only the view's sources that can hold the account).
namespace CariBalance {

using namespace Qt::StringLiterals;

struct Filter
{
    QString branch;              // SKODU; empty: every branch
    QDate from, to;              // TARIH within, each end optional (both inclusive)
    bool withoutCarried = false; // leave out the brought-forward rows
};

// The WHERE condition (without WHERE) for one account.
QString Condition(const QString &cariId, const Filter &filter = {});
QString Condition(qint64 cariId, const Filter &filter = {});
// The filter's part of the condition over the given columns: " AND ..." for each part set,
// empty when none is.
struct Columns
{
    QString branch = u"SKODU"_s, date = u"TARIH"_s, description = u"ACIKLAMA"_s;
};
QString FilterCondition(const Filter &filter, const Columns &columns = {});
// One row of the four sums BORC, ALACAK, DBORC, DALACAK of the account: the registered
// statement, else SELECT SUM(...) FROM CARIISLEM WHERE the condition.
QString SumSql(const QString &cariId, const Filter &filter = {});
// The same sums with the account as bound values, appended to binds in their order: a
// statement to keep prepared, its text the same for every account but the general ones
// (which have sources of their own).
QString SumSql(qint64 cariId, QVariantList *binds, const Filter &filter = {});
// The statement of an account's sums that the schema of CARIISLEM gives (with binds, the
// account as bound values appended there); nullptr for the view itself.
using SourceSql = QString (*)(qint64 account, const Filter &filter, QVariantList *binds);
void SetSourceSql(SourceSql sql);

struct Sums
{
    double borc = 0, alacak = 0, dBorc = 0, dAlacak = 0;
    double balance() const { return borc - alacak; }
    double currencyBalance() const { return dBorc - dAlacak; }
};
Sums Read(SqlConnection &db, const QString &cariId, const Filter &filter = {});

// The sums of several accounts in one statement: rows of CARIID and the four sums, one for
// each account that has rows (the registered statement, else a GROUP BY over CARIISLEM).
QString SumsByAccountSql(const QList<qint64> &ids, const Filter &filter = {});
using SourceByAccountSql = QString (*)(const QList<qint64> &accounts, const Filter &filter);
void SetSourceByAccountSql(SourceByAccountSql sql);
// The sums of the accounts by id, the same as Read gives for each; an account without rows
// has zero sums. Empty ids read nothing.
QHash<qint64, Sums> ReadMany(SqlConnection &db, const QList<qint64> &ids,
                             const Filter &filter = {});

// The description of a brought-forward row.
extern const QString kCarriedRow;

} // namespace CariBalance
