#pragma once
#include <QDate>
#include <QString>

class SqlConnection;

// Balances of the commercial side's accounts, always read from the movement view CARIISLEM
// (typed movements and the documents alike) through one condition: "CARIID=0" followed by
// the id's digits, so that an empty id matches nothing and never makes the SQL invalid.
namespace CariBalance {

struct Filter
{
    QString branch;              // SKODU; empty: every branch
    QDate from, to;              // TARIH within, each end optional (both inclusive)
    bool withoutCarried = false; // leave out the brought-forward rows
};

// The WHERE condition (without WHERE) for one account.
QString Condition(const QString &cariId, const Filter &filter = {});
QString Condition(qint64 cariId, const Filter &filter = {});
// SELECT SUM(BORC) AS BORC, SUM(ALACAK) AS ALACAK, SUM(DBORC) AS DBORC, SUM(DALACAK) AS
// DALACAK FROM CARIISLEM WHERE the condition.
QString SumSql(const QString &cariId, const Filter &filter = {});

struct Sums
{
    double borc = 0, alacak = 0, dBorc = 0, dAlacak = 0;
    double balance() const { return borc - alacak; }
    double currencyBalance() const { return dBorc - dAlacak; }
};
Sums Read(SqlConnection &db, const QString &cariId, const Filter &filter = {});

// The description of a brought-forward row.
extern const QString kCarriedRow;

} // namespace CariBalance
