#pragma once
#include <QList>
#include <QString>

class TDDSet;
class SqlConnection;

// The change-log rows "SIL" of records deleted from a list at once, with what a dataset's
// own delete writes for each: the date and time, the user, the table, the record's first
// field as its number and every data field but a password with its value. One statement for
// every 500 records; the caller holds the transaction, so a refused log row refuses the
// delete.
namespace DeleteLog {

// Writes the rows' log rows on `db` under its user (nothing without a user, as the datasets).
void Write(SqlConnection &db, const QString &user, const TDDSet &set, const QList<int> &rows);

} // namespace DeleteLog
