#pragma once
#include <functional>
#include <QList>
#include <QString>
#include <QStringList>

class SqlConnection;

// The repairs of vouchers after the fact, without their windows; each runs in one
// transaction (joining the caller's) and refuses before it changes anything.
namespace VoucherMaintenance {

// Puts the deleted vouchers (FISSIL counters) back with their lines, their counters and
// numbers. Refused, naming the voucher, when a line names an account the chart lacks or the
// counter was drawn again for another voucher.
void RestoreDeletedVouchers(SqlConnection &c, const QList<qint64> &counters);

// The places besides the voucher lines and their backups that name an account, as
// "TABLE.COLUMN" texts; empty when nothing does.
QStringList AccountUsers(SqlConnection &c, qint64 hesapId);
// Moves every voucher line of `source` to `target` and, when asked and nothing else names
// it, deletes the source account. Refused when both are the same account.
void MoveAccountLines(SqlConnection &c, qint64 source, qint64 target, bool deleteSource);

// The first number of a renumbering: "1000000" over all vouchers, else the branch code as a
// whole number, the kind's digit and "00000". Refused for a branch code that is no number.
QString FirstVoucherNumber(const QString &kind, const QString &branch);
// Renumbers the vouchers of the kind and branch (both empty: all) in date order, those of a
// day in counter order, from `first`; each keeps its previous number in KULLANAN. Returns
// how many were renumbered.
int RenumberVouchers(SqlConnection &c, const QString &kind, const QString &branch,
                     const QString &first);

} // namespace VoucherMaintenance
