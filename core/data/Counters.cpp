#include "Counters.h"

#include <QSqlQuery>

#include "db/Schema.h"
#include "db/SqlConnection.h"

using namespace Qt::StringLiterals;

namespace Counters {

NumberedKey numberedKey(const QString &series)
{
    QString name = series;
    name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    static const struct
    {
        const char *series, *table, *column;
        qint64 raise;
    } aliases[] = {{"MUHFIS", "FIS", "COUNTER", kIntegrationRaise}};
    for (const auto &a : aliases)
        if (name.compare(QLatin1String(a.series), Qt::CaseInsensitive) == 0)
            return {QString::fromLatin1(a.table), QString::fromLatin1(a.column), a.raise};
    const TableDef *table = SchemaRegistry::instance().table(name);
    if (!table)
        return {};
    const QStringList key = table->keyColumns();
    if (key.size() != 1)
        return {};
    const ColumnDef *column = table->column(key.first());
    if (!column || (column->type != ColumnType::AutoId && column->type != ColumnType::Integer &&
                    column->type != ColumnType::BigInt))
        return {};
    return {table->name, column->name};
}

QString drawSql(const SqlDialect &d, const QString &series, const NumberedKey &key,
                const QString &count)
{
    const QString n = u"("_s + count + u")"_s;
    const QString next = u"(1 + "_s + n + u")"_s;
    // The floor is the first number after the table's highest key; the row always holds the
    // next free number, so a draw stores the floor (or the row's number) plus the count.
    // Keys of 0 and below are no drawn numbers (the fixed accounts -1 to -7, 0 meaning
    // "none"): they never lower the floor below 1, which every drawn number is at least.
    QString floor;
    if (key.isEmpty()) {
        floor = u"SELECT %1, %2 WHERE 1=1"_s.arg(SqlDialect::quote(series), next);
    } else if (key.raise == 0) {
        floor = u"SELECT %1, COALESCE(MAX(%2),0)+%4 FROM %3 WHERE %2>0"_s.arg(
            SqlDialect::quote(series), d.quoteIdentifier(key.column), d.quoteIdentifier(key.table),
            next);
    } else {
        // The highest key of each range, each read from the key's index; keys of the raised
        // range count without their raise.
        floor =
            u"SELECT %1, COALESCE(MAX(K),0)+%4 FROM (SELECT MAX(%2) AS K FROM %3 WHERE %2>0 "
            "AND %2<%5 UNION ALL SELECT MAX(%2)-%5 FROM %3 WHERE %2>=%5 AND %2<%6) RANGES WHERE 1=1"_s
                .arg(SqlDialect::quote(series), d.quoteIdentifier(key.column),
                     d.quoteIdentifier(key.table), next, QString::number(key.raise),
                     QString::number(2 * key.raise));
    }
    const QString name = d.quoteIdentifier(u"TABLENAME"_s);
    const QString inRange =
        key.raise == 0 ? QString() : u" AND SAYACLAR.SIRANO < "_s + QString::number(key.raise);
    return u"INSERT INTO SAYACLAR (%1,SIRANO) %2 "
           "ON CONFLICT (%1) DO UPDATE SET SIRANO = CASE "
           "WHEN SAYACLAR.SIRANO IS NULL OR (SAYACLAR.SIRANO > excluded.SIRANO - %3%5) "
           "THEN SAYACLAR.SIRANO + %4 ELSE excluded.SIRANO END "
           "RETURNING SIRANO - %4"_s.arg(name, floor, next, n, inRange);
}

qint64 draw(SqlConnection &db, const QString &series, const NumberedKey &key, int count)
{
    QSqlQuery q = db.exec(drawSql(db.dialect(), series, key, QString::number(qMax(1, count))));
    if (!q.next())
        throw DbError(u"SAYACLAR: "_s + series + u" serisi okunamadı"_s);
    const QVariant value = q.value(0);
    if (value.isNull())
        throw DbError(u"SAYACLAR: "_s + series + u" serisinin SIRANO değeri boş"_s);
    return value.toLongLong();
}

} // namespace Counters
