#pragma once
#include <QDate>
#include <QStringList>

class SqlConnection;
class SqlDialect;

// The voucher transfer by date, FISAKTARBYTARIH(first date, last date, flag): the "B"
// vouchers of the range (OZELKOD 'B', the working set) are copied as "A" vouchers (OZELKOD
// 'A'), each copy under a new COUNTER of the plain series with the same date, number, kind,
// texts and lines, without a journal number. With the flag 1 the range's "A" vouchers are
// deleted first, kept among the deleted vouchers (FISSIL, HESAPISLSIL) as a deletion from the
// voucher window keeps them, so that the range's "A" set is made again from its "B" set.
// Vouchers of other special codes are not touched. All of it is one transaction: a failure
// leaves the company as it was.
//
// On the server it is the function dbo.fisaktarbytarih of the company database; on the file
// kind the same statements run from here. Run() is the one call of both.
namespace VoucherTransfer {

// The server function, for the schema script.
QString ServerFunction();
// The statements over the first and last date, the flag and today's date as SQL expressions;
// the counter draw between the deletion and the copy is the caller's (the first counter is
// the expression `base`).
QStringList DeleteStatements(const SqlDialect &d, const QString &first, const QString &last,
                             const QString &flag, const QString &today);
QString CountSql(const QString &first, const QString &last);
QStringList CopyStatements(const SqlDialect &d, const QString &first, const QString &last,
                           const QString &base);

// The transfer; returns how many vouchers were copied. Throws DbError.
int Run(SqlConnection &db, const QDate &first, const QDate &last, bool deleteA);

} // namespace VoucherTransfer
