#pragma once
#include <functional>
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

// The rows a statement gives (a SELECT, SELECTs joined by UNION, or VALUES rows) with the
// `item`th value of each (counted from 0) put through `wrap`; an alias after AS stays after
// it. Values inside brackets (sub-selects) are left as they are, and so is a list of "*".
QString wrapRowValue(const QString &select, int item,
                     const std::function<QString(const QString &value)> &wrap);
} // namespace SqlTextBuilders

namespace SqlTextBuilders {
// Whole days from the date `earlier` to the date `later` (negative when later is before).
QString dayDifference(const SqlDialect &d, const QString &later, const QString &earlier);
// Ends a derived table's SELECT whose computed columns the query around it uses many times.
// The file kind reads it as written: folded into the query around it, each such expression is
// worked out again at every use. The server folds it: kept apart, the planner neither knows
// the grouped columns' values nor shares a grouped pass above it among its workers, which
// costs far more than a repeated expression.
QString derivedTableEnd(const SqlDialect &d);
} // namespace SqlTextBuilders

namespace SqlTextBuilders {
// The statements that set `columns` of the rows of `table` to those of the rows of
// `rowsSelect` (which names them alike) with the same `key`, in turn, within the caller's
// transaction: one pass that joins the target once, by its key. Both engines take UPDATE …
// FROM; naming the target again in FROM, as some engines' own dialect does, would join it to
// itself on the server and update every row. Rows whose columns hold the values already are
// left as they are. The rows are made first on the server, as insertFromRows makes them.
QStringList updateFromRows(const SqlDialect &d, const QString &table, const QString &key,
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
