#pragma once
#include <QString>
#include <QStringList>

class SqlDialect;

// Expression builders beside those of SqlDialect, for the statements that cut texts, read
// numbers out of texts and write dates as text.
namespace SqlTextBuilders {

// `length` characters of a text expression from position `start` (counted from 1).
QString substring(const SqlDialect &d, const QString &expr, int start, int length);
// True for a text made of digits only (an empty text is not).
QString digitsOnly(const SqlDialect &d, const QString &expr);
// Day and month of a date expression as "dd.mm".
QString dayMonth(const SqlDialect &d, const QString &dateExpr);

} // namespace SqlTextBuilders

namespace SqlTextBuilders {
// Whole days from the date `earlier` to the date `later` (negative when later is before).
QString dayDifference(const SqlDialect &d, const QString &later, const QString &earlier);
// Ends a derived table's SELECT so that the engine reads it as written instead of folding it
// into the query around it: folded, a derived column's expression is worked out again at
// every use.
QString keptAsWritten(const SqlDialect &d);
} // namespace SqlTextBuilders

namespace SqlTextBuilders {
// Sets `columns` of every row of `table` that meets `where` to the one row of
// `correlatedSelect`, which reads the row being updated by the table's own name. Both engines
// take the row of columns on the left; an UPDATE … FROM would join the table to itself on
// the server and update every row.
QString correlatedUpdate(const SqlDialect &d, const QString &table, const QStringList &columns,
                         const QString &correlatedSelect, const QString &where);
} // namespace SqlTextBuilders
