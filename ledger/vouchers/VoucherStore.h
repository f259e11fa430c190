#pragma once
#include <QDate>
#include <QList>
#include <QString>

class SqlConnection;

using namespace Qt::StringLiterals;

// Writes of whole vouchers that the voucher window makes in one statement per table: the
// copy of a voucher with its lines and the backup of a voucher before it is deleted. The
// column lists come from the schema registry, so that a column added to FIS or HESAPISL is
// copied along without a change here. The caller holds the transaction.
namespace VoucherStore {

// Copies head `from` as head `to` with the number `number`, then its lines with FISCOUNTER
// = `to`. The head keeps date, kind, description, branch, creator (`user` only where the old
// head has none) and totals, which the voucher writer then sums from the lines; the lines
// keep theirs. The number of lines copied.
int CopyVoucher(SqlConnection &db, qint64 from, qint64 to, const QString &number,
                const QString &user);

// Copies head `counter` into FISSIL, with `deleted` as its deletion date, and its lines into
// HESAPISLSIL. The head's OZELKOD is copied unchanged.
void BackupVoucher(SqlConnection &db, qint64 counter, const QDate &deleted);
// The same for many heads at once, a few statements for every 500 of them.
void BackupVouchers(SqlConnection &db, const QList<qint64> &counters, const QDate &deleted);

// Removes the lines of head `counter`, or of many heads.
void DeleteVoucherLines(SqlConnection &db, qint64 counter);
void DeleteVoucherLines(SqlConnection &db, const QList<qint64> &counters);

// Removes the heads, one statement for every 500 of them.
void DeleteVoucherHeads(SqlConnection &db, const QList<qint64> &counters);

// "Muhasebe Fisi"/"Fişleri Silmeden Önce Yedekle" is "1" (the default).
bool BackupBeforeDelete();

} // namespace VoucherStore
