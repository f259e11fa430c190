#include "SqlTextBuilders.h"

#include "SqlDialect.h"

using namespace Qt::StringLiterals;

QString SqlTextBuilders::substring(const SqlDialect &, const QString &expr, int start, int length)
{
    return u"SUBSTR(%1,%2,%3)"_s.arg(expr).arg(start).arg(length);
}

QString SqlTextBuilders::digitsOnly(const SqlDialect &d, const QString &expr)
{
    if (d.isServer())
        return u"(%1 ~ '^[0-9]+$')"_s.arg(expr);
    return u"(%1 <> '' AND %1 NOT GLOB '*[^0-9]*')"_s.arg(expr);
}

QString SqlTextBuilders::dayMonth(const SqlDialect &d, const QString &dateExpr)
{
    if (d.isServer())
        return u"to_char(%1, 'DD.MM')"_s.arg(dateExpr);
    return u"strftime('%d.%m', %1)"_s.arg(dateExpr);
}

QString SqlTextBuilders::dayDifference(const SqlDialect &d, const QString &later,
                                       const QString &earlier)
{
    if (d.isServer())
        return u"( CAST(%1 AS DATE) - CAST(%2 AS DATE) )"_s.arg(later, earlier);
    return u"( julianday(%1) - julianday(%2) )"_s.arg(later, earlier);
}

QString SqlTextBuilders::keptAsWritten(const SqlDialect &d)
{
    return d.isServer() ? u" OFFSET 0"_s : u" LIMIT -1"_s;
}

QString SqlTextBuilders::updateFromRows(const SqlDialect &d, const QString &table,
                                        const QString &key, const QStringList &columns,
                                        const QString &rowsSelect)
{
    const QString target = d.quoteIdentifier(table);
    QStringList sets;
    for (const QString &c : columns)
        sets << u"%1 = R.%1"_s.arg(d.quoteIdentifier(c));
    return u"UPDATE %1 SET %2 FROM (%3) R WHERE R.%4 = %1.%4"_s.arg(
        target, sets.join(u", "_s), rowsSelect, d.quoteIdentifier(key));
}

QStringList SqlTextBuilders::insertFromRows(const SqlDialect &d, const QString &table,
                                            const QStringList &columns, const QString &values,
                                            const QString &rowsSelect)
{
    QStringList quoted;
    for (const QString &c : columns)
        quoted << d.quoteIdentifier(c);
    const QString insert = u"INSERT INTO %1 (%2) SELECT "_s.arg(d.quoteIdentifier(table),
                                                                quoted.join(QLatin1Char(','))) +
                           values + u" FROM "_s;
    if (!d.isServer())
        return {insert + QLatin1Char('(') + rowsSelect + u") R"_s};
    const QString rows = u"omk_inserted_rows"_s;
    return {u"CREATE TEMPORARY TABLE "_s + rows + u" ON COMMIT DROP AS "_s + rowsSelect,
            insert + rows + u" R"_s, u"DROP TABLE "_s + rows};
}
