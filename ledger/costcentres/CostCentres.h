#pragma once
#include <QDate>
#include <QString>

class SqlConnection;

using namespace Qt::StringLiterals;

// The queries of the cost-centre window: a cost centre's ledger of voucher lines with the
// carried-forward row, its balance and its monthly totals. A cost centre is its MASMERID;
// 0 is none, and a query over none gives no rows.
namespace CostCentres {

// The condition on a line's MASMERID (alias. before it when given): "1=0" for none.
QString CostCentreCondition(qint64 costCentre, const QString &alias = QString());

// The lines of the cost centre dated from `from` to `to`, after the row "DEVİR TOPLAMLARI"
// of the lines before `from` (absent when there are none), dated the day before `from`.
QString LedgerSql(SqlConnection &db, qint64 costCentre, const QDate &from, const QDate &to);

// Debit less credit of the cost centre's lines, of those dated up to `upTo` when valid.
double Balance(SqlConnection &db, qint64 costCentre, const QDate &upTo = QDate());
// The balance label: the absolute amount with two decimals and " (B)" for debit, " (A)" for
// credit, " " at zero.
QString BalanceText(double balance);

// One row per month number of the voucher dates (years fall together): AY, ILKDEVIR (the
// balance of the earlier month numbers), BORC, ALACAK, SONDEVIR (up to and with the month).
QString MonthlySql(SqlConnection &db, qint64 costCentre);

} // namespace CostCentres
