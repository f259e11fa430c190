#pragma once
#include <QDate>
#include <QString>

using namespace Qt::StringLiterals;

class SqlDialect;

// Small pieces shared by the trial balance and the statutory books: the expression builders
// that statements meant for both database kinds use, and the texts of a report's condition.
namespace BookSql {

// CASE WHEN condition THEN a ELSE b END, and the trim of an expression, in the dialect given;
// the arguments are SQL text and go in as they are.
QString BuildIfExpr(const SqlDialect &dialect, const QString &condition, const QString &thenValue,
                    const QString &elseValue);
QString BuildTrimExpr(const SqlDialect &dialect, const QString &expression);

// "Ocak" ... "Aralık".
QString MonthName(int month);

// The range part of a report's condition line: prefix + first + " .. " + last when a first
// is given, prefix + ".. " + last when only a last is, empty when neither.
QString RangeText(const QString &prefix, const QString &first, const QString &last);
// The range part, then a blank when it is not empty, then the period part.
QString ConditionText(const QString &range, const QString &period);

// The condition that the code in `column` lies between the two codes (as text).
QString CodeBetween(const QString &column, const QString &first, const QString &last);

// Writes the query report Rpr\<name> with its first line replaced by the statement to
// Temp\<NAME> and returns that path; empty (the error shown) when a file cannot be read or
// written. The shipped template is never changed.
QString WriteQueryReportStatement(const QString &name, const QString &statement);
// Runs the query report Rpr\<name>, or the written copy at a path, through the main window's
// runner; false (and says so) when no runner is installed.
bool RunQueryReport(const QString &name);
} // namespace BookSql
