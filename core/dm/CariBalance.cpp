#include "CariBalance.h"

#include <QSqlQuery>

#include "db/SqlConnection.h"
#include "db/WriteBatch.h"

using namespace Qt::StringLiterals;

namespace CariBalance {

const QString kCarriedRow = u"XDEVIRDEN GELENX"_s;

namespace {

SourceSql g_sourceSql = nullptr;
SourceByAccountSql g_byAccountSql = nullptr;

// The digits of an id (and its sign) that reach the SQL after "0".
QString idDigits(const QString &cariId)
{
    // Only the id's own digits (and its sign) reach the SQL.
    QString digits;
    const QString id = cariId.trimmed();
    for (qsizetype i = 0; i < id.size(); ++i) {
        const QChar c = id.at(i);
        if (c.isDigit() || (i == 0 && c == QLatin1Char('-')))
            digits += c;
        else
            break;
    }
    if (digits == "-"_L1)
        digits.clear();
    return digits;
}

// The four sums over the view's rows that the condition picks.
QString viewSumSql(const QString &condition)
{
    return u"SELECT SUM(BORC) AS BORC, SUM(ALACAK) AS ALACAK, SUM(DBORC) AS DBORC, "
           "SUM(DALACAK) AS DALACAK FROM CARIISLEM WHERE "_s +
           condition;
}

} // namespace

QString FilterCondition(const Filter &filter, const Columns &c)
{
    QString where;
    const SqlDialect &d = SqlDialect::forKind(DbKind::File); // ISO literals on both kinds
    if (!filter.branch.isEmpty())
        where += u" AND "_s + c.branch + u"="_s + SqlDialect::quote(filter.branch);
    if (filter.from.isValid())
        where += u" AND "_s + c.date + u" >= "_s + d.dateLiteral(filter.from);
    if (filter.to.isValid())
        where += u" AND "_s + c.date + u" <= "_s + d.dateLiteral(filter.to);
    if (filter.withoutCarried)
        where += u" AND ("_s + c.description + u" IS NULL OR "_s + c.description + u" <> "_s +
                 SqlDialect::quote(kCarriedRow) + u")"_s;
    return where;
}

QString Condition(const QString &cariId, const Filter &filter)
{
    return u"CARIID=0"_s + idDigits(cariId) + FilterCondition(filter);
}

QString Condition(qint64 cariId, const Filter &filter)
{
    return Condition(QString::number(cariId), filter);
}

void SetSourceSql(SourceSql sql)
{
    g_sourceSql = sql;
}

QString SumSql(const QString &cariId, const Filter &filter)
{
    if (g_sourceSql) {
        // "0" and the digits, as the condition reads them; too long a number keeps the view.
        bool ok = false;
        const QString digits = idDigits(cariId);
        const qint64 account = digits.isEmpty() ? 0 : digits.toLongLong(&ok);
        if (digits.isEmpty() || ok)
            return g_sourceSql(account, filter, nullptr);
    }
    return viewSumSql(Condition(cariId, filter));
}

QString SumSql(qint64 cariId, QVariantList *binds, const Filter &filter)
{
    if (g_sourceSql)
        return g_sourceSql(cariId, filter, binds);
    *binds << cariId;
    return viewSumSql(u"CARIID=?"_s + FilterCondition(filter));
}

Sums Read(SqlConnection &db, const QString &cariId, const Filter &filter)
{
    // The same statement for every account but its values, prepared once per connection:
    // the server takes the quoted id as a parameter of the statement's shape; the file kind
    // gets it bound, since it would otherwise parse the sums of every source again for each
    // account, which took longer than summing the account's rows.
    QVariantList binds;
    QString sql;
    bool ok = false;
    const QString digits = idDigits(cariId);
    const qint64 account = digits.isEmpty() ? 0 : digits.toLongLong(&ok);
    if (g_sourceSql && (digits.isEmpty() || ok) && !db.dialect().isServer())
        sql = g_sourceSql(account, filter, &binds);
    else
        sql = SumSql(cariId, filter);
    QSqlQuery q = WriteBatch(db).again(sql, binds);
    Sums s;
    if (q.next()) {
        s.borc = q.value(0).toDouble();
        s.alacak = q.value(1).toDouble();
        s.dBorc = q.value(2).toDouble();
        s.dAlacak = q.value(3).toDouble();
    }
    q.finish(); // a kept query left on its row would hold the file's read snapshot open
    return s;
}

void SetSourceByAccountSql(SourceByAccountSql sql)
{
    g_byAccountSql = sql;
}

QString SumsByAccountSql(const QList<qint64> &ids, const Filter &filter)
{
    if (g_byAccountSql)
        return g_byAccountSql(ids, filter);
    QStringList list;
    for (qint64 id : ids)
        list << QString::number(id);
    return u"SELECT CARIID, SUM(BORC) AS BORC, SUM(ALACAK) AS ALACAK, SUM(DBORC) AS DBORC, "
           "SUM(DALACAK) AS DALACAK FROM CARIISLEM WHERE CARIID IN ("_s +
           list.join(QLatin1Char(',')) + u")"_s + FilterCondition(filter) + u" GROUP BY CARIID"_s;
}

QHash<qint64, Sums> ReadMany(SqlConnection &db, const QList<qint64> &ids, const Filter &filter)
{
    QHash<qint64, Sums> sums;
    if (ids.isEmpty())
        return sums;
    for (qint64 id : ids)
        sums.insert(id, Sums{});
    QSqlQuery q = db.exec(SumsByAccountSql(ids, filter));
    while (q.next()) {
        auto it = sums.find(q.value(0).toLongLong());
        if (it == sums.end())
            continue;
        it->borc += q.value(1).toDouble();
        it->alacak += q.value(2).toDouble();
        it->dBorc += q.value(3).toDouble();
        it->dAlacak += q.value(4).toDouble();
    }
    return sums;
}

} // namespace CariBalance
