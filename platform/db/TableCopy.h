#pragma once
#include <functional>
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

#include "SqlDialect.h"

class DbError;
class SqlConnection;

// The rows of one table copied from one database into the same table of another, either
// kind to either kind, in one transaction of the target. Each value is read in the source's
// stored form and written in the target's, by its column's type where that is known.
namespace TableCopy {

struct Column
{
    QString name;
    std::optional<ColumnType> type; // none: unknown, copied as read
};

// Copies the rows of `table` from `source` into `target`; the caller's columns are those
// both tables have. Between two files the source attaches the target and the engine copies
// in one INSERT ... SELECT (the stored forms are the same, so that no value changes);
// otherwise the rows are read and written some hundred to a statement.
void copyRows(SqlConnection &source, SqlConnection &target, const QString &table,
              const QList<Column> &columns);
// Copies the rows of `table` one by one in one transaction of the target, each in its own
// savepoint: a row the target refuses is left out, told to `refused`, and the others go
// on. The number of rows left out.
int copyRowsSkippingRefused(SqlConnection &source, SqlConnection &target, const QString &table,
                            const QList<Column> &columns,
                            const std::function<void(const DbError &)> &refused);

} // namespace TableCopy
