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
// Sets `columns` of the rows of `table` to those of the rows of `rowsSelect` (which names
// them alike) with the same `key`: one pass that joins the target once, by its key. Both
// engines take UPDATE … FROM a derived table; naming the target again in FROM, as some
// engines' own dialect does, would join it to itself on the server and update every row.
QString updateFromRows(const SqlDialect &d, const QString &table, const QString &key,
                       const QStringList &columns, const QString &rowsSelect);
} // namespace SqlTextBuilders

namespace SqlTextBuilders {
// The statements that insert into `columns` of `table` the `values` (expressions over the
// columns of R) of each row R of `rowsSelect`, in turn, within the caller's transaction. The
// server reads the SELECT of an INSERT in one process, while a table made from a SELECT may be
// read by parallel workers: a grouping over many rows is made into a temporary table first
// (dropped after the insert, and at the commit). The file kind inserts from the SELECT itself.
QStringList insertFromRows(const SqlDialect &d, const QString &table, const QStringList &columns,
                           const QString &values, const QString &rowsSelect);
} // namespace SqlTextBuilders
