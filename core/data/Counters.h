#pragma once
#include <QString>

class SqlConnection;
class SqlDialect;

// Record counters in SAYACLAR: one row per series holding its next free number.
namespace Counters {

// Vouchers the program writes itself take their counters this far above the plain series they
// are drawn from (MUHFIS): one series, two ranges of the same key.
constexpr qint64 kIntegrationRaise = 1000000000;

// The table and key column a series numbers; empty when the series numbers no known table.
struct NumberedKey
{
    QString table;
    QString column;
    // When not 0 the series' own keys lie below it, and the keys from it to twice it are the
    // same numbers raised by it: both give the floor, nothing above them does.
    qint64 raise = 0;
    bool isEmpty() const { return table.isEmpty() || column.isEmpty(); }
};

// The key a series numbers: a series named after a registered table with a one-column
// whole-number key numbers that key; a few series carry another name (MUHFIS numbers FIS).
NumberedKey numberedKey(const QString &series);

// Draws the next number of the series in one statement, so that workstations drawing at
// the same moment never get the same number. A missing row, or one below the numbered
// table's highest key (a lost or restored counter), is first rebuilt from that key; with no
// key the series starts at 1. A raised series counts its raised keys less the raise, and a row
// at or above the raise (no number of the series) is rebuilt too. Throws DbError; a counter found empty (NULL) is refused rather
// than started again.
//
// With `count` > 1 the next `count` numbers are drawn at once, for rows one statement
// inserts (INSERT ... SELECT): the first of them is returned.
qint64 draw(SqlConnection &db, const QString &series, const NumberedKey &key, int count = 1);

// The statement of draw() in the dialect, drawing `count` (an SQL expression) numbers; it
// returns the first of them. For work inside the database that draws numbers by the same rule.
QString drawSql(const SqlDialect &dialect, const QString &series, const NumberedKey &key,
                const QString &count);

} // namespace Counters
