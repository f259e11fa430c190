#include "TableCopy.h"

#include <QSqlError>
#include <QSqlQuery>

#include "SqlConnection.h"
#include "WriteBatch.h"

using namespace Qt::StringLiterals;

namespace TableCopy {

namespace {

QString columnList(const SqlDialect &d, const QList<Column> &columns)
{
    QStringList names;
    for (const Column &c : columns)
        names << d.quoteIdentifier(c.name);
    return names.join(u", "_s);
}

// The locking mode of the source's own file, "exclusive" when it holds the file alone.
QString lockingMode(SqlConnection &db)
{
    return db.scalar(u"PRAGMA main.locking_mode"_s).toString().toLower();
}

// Between two files: the engine copies the rows itself. The source attaches the target,
// since a source that holds its file alone lets nobody attach it. The target is attached
// under the normal locking mode, so that its own connection goes on using it, while the
// source keeps its file's lock: a pager keeps the lock it holds until its mode says
// otherwise at its next access. Attaching needs no transaction open on either.
void copyAttached(SqlConnection &source, SqlConnection &target, const QString &table,
                  const QList<Column> &columns)
{
    const SqlDialect &d = source.dialect();
    const bool alone = lockingMode(source) == "exclusive"_L1;
    if (alone) {
        source.exec(u"PRAGMA locking_mode = NORMAL"_s); // the mode of what is attached
        source.exec(u"PRAGMA main.locking_mode = EXCLUSIVE"_s);
    }
    const auto detach = [&] {
        source.exec(u"DETACH DATABASE copy_target"_s);
        if (alone)
            source.exec(u"PRAGMA locking_mode = EXCLUSIVE"_s);
    };
    try {
        source.exec(u"ATTACH DATABASE "_s + SqlDialect::quote(target.settings().filePath) +
                    u" AS copy_target"_s);
    } catch (const DbError &) {
        if (alone)
            source.exec(u"PRAGMA locking_mode = EXCLUSIVE"_s);
        throw;
    }
    try {
        DbTransaction transaction(source);
        source.exec(u"INSERT INTO copy_target.%1 (%2) SELECT %2 FROM main.%1"_s.arg(
            d.quoteIdentifier(table), columnList(d, columns)));
        transaction.commit();
    } catch (const DbError &) {
        detach();
        throw;
    }
    detach();
}

// The rows of `table` read from `source`, each handed over in the target's stored form.
void readRows(SqlConnection &source, SqlConnection &target, const QString &table,
              const QList<Column> &columns, const std::function<void(const QVariantList &)> &row)
{
    const SqlDialect &from = source.dialect();
    QSqlQuery rows = source.newQuery();
    rows.setForwardOnly(true);
    const QString select =
        u"SELECT "_s + columnList(from, columns) + u" FROM "_s + from.quoteIdentifier(table);
    if (!rows.exec(select))
        throw source.errorOf(rows.lastError(), select);
    // Within one kind the stored forms are the same: the values go as they are read.
    const bool convert = source.kind() != target.kind();
    QVariantList values;
    while (rows.next()) {
        values.clear();
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = rows.value(i);
            const std::optional<ColumnType> &type = columns.at(i).type;
            values << (convert && type && !v.isNull()
                           ? target.toStored(SqlConnection::fromStored(v, *type), *type)
                           : v);
        }
        row(values);
    }
}

QStringList namesOf(const QList<Column> &columns)
{
    QStringList names;
    for (const Column &c : columns)
        names << c.name;
    return names;
}

} // namespace

void copyRows(SqlConnection &source, SqlConnection &target, const QString &table,
              const QList<Column> &columns)
{
    if (columns.isEmpty())
        return;
    if (source.kind() == DbKind::File && target.kind() == DbKind::File &&
        source.transactionDepth() == 0 && target.transactionDepth() == 0) {
        copyAttached(source, target, table, columns);
        return;
    }
    const QStringList names = namesOf(columns);
    // Some hundred rows to a statement, within the engine's limit of bound values.
    const int rowsPerStatement = qBound(1, 30000 / int(columns.size()), 500);
    WriteBatch batch(target);
    QVariantList pending;
    const auto sendPending = [&] {
        batch.writeRows(table, names, pending);
        batch.send();
        pending.clear();
    };
    DbTransaction transaction(target);
    readRows(source, target, table, columns, [&](const QVariantList &row) {
        pending << row;
        if (pending.size() >= rowsPerStatement * columns.size())
            sendPending();
    });
    if (!pending.isEmpty())
        sendPending();
    transaction.commit();
}

int copyRowsSkippingRefused(SqlConnection &source, SqlConnection &target, const QString &table,
                            const QList<Column> &columns,
                            const std::function<void(const DbError &)> &refused)
{
    if (columns.isEmpty())
        return 0;
    const SqlDialect &d = target.dialect();
    const QString insert =
        u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(d.quoteIdentifier(table), columnList(d, columns),
                                                 QStringList(columns.size(), u"?"_s).join(u", "_s));
    int skipped = 0;
    DbTransaction transaction(target);
    readRows(source, target, table, columns, [&](const QVariantList &row) {
        try {
            DbTransaction one(target, DbTransaction::Savepoint);
            target.exec(insert, row);
            one.commit();
        } catch (const DbError &e) {
            ++skipped;
            if (refused)
                refused(e);
        }
    });
    transaction.commit();
    return skipped;
}

} // namespace TableCopy
