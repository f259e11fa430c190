#include "SqlDialect.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <libpq-fe.h>

#include <algorithm>
#include <vector>

QString SqlDialect::quote(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString SqlDialect::dateLiteral(const QDate &date) const
{
    return QLatin1Char('\'') + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

QString SqlDialect::dateTimeLiteral(const QDateTime &dateTime) const
{
    return QLatin1Char('\'') + dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
           + QLatin1Char('\'');
}

QString SqlDialect::numberLiteral(double value)
{
    // Shortest text that reads back as the same number, always with a decimal point and
    // never in exponent form for ordinary amounts.
    QString s = QString::number(value, 'f', QLocale::FloatingPointShortest);
    return s;
}

QString SqlDialect::ifNull(const QString &expr, const QString &fallback) const
{
    return QStringLiteral("COALESCE(%1,%2)").arg(expr, fallback);
}

QString SqlDialect::ifThenElse(const QString &condition, const QString &then,
                               const QString &otherwise) const
{
    return QStringLiteral("(CASE WHEN %1 THEN %2 ELSE %3 END)").arg(condition, then, otherwise);
}

QString SqlDialect::concat(const QStringList &parts) const
{
    return QLatin1Char('(') + parts.join(QLatin1String(" || ")) + QLatin1Char(')');
}

QString SqlDialect::trim(const QString &expr) const
{
    return QStringLiteral("TRIM(%1)").arg(expr);
}

namespace {

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool matchWord(const QString &s, int pos, QLatin1String word)
{
    if (pos + word.size() > s.size())
        return false;
    if (QStringView(s).mid(pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
        return false;
    if (pos > 0 && isIdentChar(s.at(pos - 1)))
        return false;
    const int end = pos + word.size();
    return end >= s.size() || !isIdentChar(s.at(end));
}

int skipSpaces(const QString &s, int pos)
{
    while (pos < s.size() && s.at(pos).isSpace())
        ++pos;
    return pos;
}

} // namespace

QString SqlDialect::rewrite(const QString &sql, bool rewriteBrackets) const
{
    struct Edit {
        int pos;
        int length;
        QString text;
    };
    std::vector<Edit> edits;
    struct Top {
        int depth;
        QString rows;
    };
    std::vector<Top> openTops; // TOPs waiting for the end of their SELECT's scope

    int depth = 0;
    const int n = sql.size();
    int lastCode = n; // end of the statement without trailing blanks and ';'
    {
        int e = n;
        while (e > 0 && (sql.at(e - 1).isSpace() || sql.at(e - 1) == QLatin1Char(';')))
            --e;
        lastCode = e;
    }
    for (int i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'')) { // string literal, '' inside
            ++i;
            while (i < n) {
                if (sql.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && sql.at(i + 1) == QLatin1Char('\'')) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            continue;
        }
        if (c == QLatin1Char('"')) { // quoted identifier
            const int close = sql.indexOf(QLatin1Char('"'), i + 1);
            i = close < 0 ? n : close + 1;
            continue;
        }
        if (c == QLatin1Char('[')) {
            const int close = sql.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0) {
                ++i;
                continue;
            }
            if (rewriteBrackets)
                edits.push_back({i, close - i + 1, quoteIdentifier(sql.mid(i + 1, close - i - 1))});
            i = close + 1;
            continue;
        }
        if (c == QLatin1Char('(')) {
            ++depth;
            ++i;
            continue;
        }
        if (c == QLatin1Char(')')) {
            while (!openTops.empty() && openTops.back().depth == depth) {
                edits.push_back({i, 0, limitClause(openTops.back().rows.toInt())});
                openTops.pop_back();
            }
            --depth;
            ++i;
            continue;
        }
        if (matchWord(sql, i, QLatin1String("SELECT"))) {
            int p = skipSpaces(sql, i + 6);
            if (matchWord(sql, p, QLatin1String("DISTINCT")))
                p = skipSpaces(sql, p + 8);
            if (matchWord(sql, p, QLatin1String("TOP"))) {
                int q = skipSpaces(sql, p + 3);
                int digitsEnd = q;
                while (digitsEnd < n && sql.at(digitsEnd).isDigit())
                    ++digitsEnd;
                if (digitsEnd > q) {
                    const int after = skipSpaces(sql, digitsEnd);
                    edits.push_back({p, after - p, QString()});
                    openTops.push_back({depth, sql.mid(q, digitsEnd - q)});
                    i = after;
                    continue;
                }
            }
            i += 6;
            continue;
        }
        ++i;
    }
    while (!openTops.empty()) {
        edits.push_back({lastCode, 0, limitClause(openTops.back().rows.toInt())});
        openTops.pop_back();
    }
    if (edits.empty())
        return sql;
    std::stable_sort(edits.begin(), edits.end(),
                     [](const Edit &a, const Edit &b) { return a.pos < b.pos; });
    QString out;
    out.reserve(sql.size() + 32);
    int at = 0;
    for (const Edit &e : edits) {
        out += QStringView(sql).mid(at, e.pos - at);
        out += e.text;
        at = e.pos + e.length;
    }
    out += QStringView(sql).mid(at);
    return out;
}

// ---------------------------------------------------------------------------------------
namespace {

class SqliteDialect final : public SqlDialect
{
public:
    DbKind kind() const override { return DbKind::File; }
    QString quoteIdentifier(const QString &name) const override
    {
        return QLatin1Char('[') + name + QLatin1Char(']');
    }
    QString adaptSql(const QString &sql) const override { return rewrite(sql, false); }
    QString likeInsensitive(const QString &expr, const QString &patternSql) const override
    {
        return QStringLiteral("OMK_FOLD(%1) LIKE OMK_FOLD(%2)").arg(expr, patternSql);
    }
    QString foldFunction() const override { return QStringLiteral("OMK_FOLD"); }
    QString monthOf(const QString &dateExpr) const override
    {
        return QStringLiteral("CAST(strftime('%m', %1) AS INTEGER)").arg(dateExpr);
    }
    QString columnTypeName(ColumnType type, int size) const override
    {
        switch (type) {
        case ColumnType::AutoId:
        case ColumnType::Integer:
        case ColumnType::SmallInt:
        case ColumnType::BigInt:
        case ColumnType::Boolean: return QStringLiteral("INTEGER");
        case ColumnType::Float:
        case ColumnType::Money: return QStringLiteral("REAL");
        case ColumnType::Text: return QStringLiteral("VARCHAR(%1)").arg(size > 0 ? size : 255);
        case ColumnType::Memo: return QStringLiteral("TEXT");
        case ColumnType::Date: return QStringLiteral("DATE");
        case ColumnType::DateTime: return QStringLiteral("DATETIME");
        case ColumnType::Blob: return QStringLiteral("BLOB");
        }
        return QStringLiteral("TEXT");
    }
    QString autoIdColumn(const QString &quotedName) const override
    {
        return quotedName + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    QString beginTransactionSql() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    bool isConnectionLost(const QSqlDatabase &db, const QSqlError &error) const override
    {
        return error.type() == QSqlError::ConnectionError || !db.isOpen();
    }
    bool isConstraintViolation(const QSqlError &error) const override
    {
        // SQLITE_CONSTRAINT is 19; extended codes keep 19 in their low byte.
        bool ok = false;
        const int code = error.nativeErrorCode().toInt(&ok);
        if (ok && (code & 0xff) == 19)
            return true;
        return error.databaseText().contains(QLatin1String("constraint failed"),
                                             Qt::CaseInsensitive);
    }
    bool isForeignKeyViolation(const QSqlError &error) const override
    {
        bool ok = false;
        const int code = error.nativeErrorCode().toInt(&ok);
        if (ok && code == 787)
            return true;
        return error.databaseText().contains(QLatin1String("FOREIGN KEY constraint failed"),
                                             Qt::CaseInsensitive);
    }
    DbError::Fault faultOf(const QSqlDatabase &db, const QSqlError &error) const override
    {
        using F = DbError::Fault;
        bool ok = false;
        const int code = error.nativeErrorCode().toInt(&ok);
        const QString text = error.databaseText();
        if (ok) {
            switch (code & 0xff) {
            case 5:  // SQLITE_BUSY
            case 6:  // SQLITE_LOCKED
                return F::Busy;
            case 13: // SQLITE_FULL
                return F::DiskFull;
            case 18: // SQLITE_TOOBIG
                return F::ValueTooLong;
            case 19: // SQLITE_CONSTRAINT and its extended codes
                switch (code) {
                case 531: return F::Other; // COMMITHOOK: the commit was turned back
                case 787: return F::ForeignKey;
                case 1555:                 // PRIMARYKEY
                case 2067: return F::Unique;
                case 275:                  // CHECK: the length checks stand in for the
                    return text.contains(QLatin1String("length("), Qt::CaseInsensitive)
                               ? F::ValueTooLong // server's character limits
                               : F::Check;
                default: return F::Check;
                }
            default: break;
            }
        }
        if (isConnectionLost(db, error))
            return F::ConnectionLost;
        if (text.contains(QLatin1String("locked"), Qt::CaseInsensitive))
            return F::Busy;
        if (text.contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive))
            return F::Unique;
        if (isForeignKeyViolation(error))
            return F::ForeignKey;
        if (text.contains(QLatin1String("CHECK constraint failed"), Qt::CaseInsensitive))
            return text.contains(QLatin1String("length("), Qt::CaseInsensitive) ? F::ValueTooLong
                                                                                : F::Check;
        if (text.contains(QLatin1String("disk is full"), Qt::CaseInsensitive))
            return F::DiskFull;
        return F::Other;
    }
    // SQLite has no statement timeout; the busy timeout set on opening is all it waits.
    void setStatementTimeout(QSqlDatabase &, int) const override {}
};

const QSet<QString> &serverReservedWords()
{
    static const QSet<QString> words = [] {
        const char *list[] = {
            "ALL", "ANALYSE", "ANALYZE", "AND", "ANY", "ARRAY", "AS", "ASC", "ASYMMETRIC",
            "AUTHORIZATION", "BINARY", "BOTH", "CASE", "CAST", "CHECK", "COLLATE", "COLLATION",
            "COLUMN", "CONCURRENTLY", "CONSTRAINT", "CREATE", "CROSS", "CURRENT_CATALOG",
            "CURRENT_DATE", "CURRENT_ROLE", "CURRENT_SCHEMA", "CURRENT_TIME",
            "CURRENT_TIMESTAMP", "CURRENT_USER", "DEFAULT", "DEFERRABLE", "DESC", "DISTINCT",
            "DO", "ELSE", "END", "EXCEPT", "FALSE", "FETCH", "FOR", "FOREIGN", "FREEZE", "FROM",
            "FULL", "GRANT", "GROUP", "HAVING", "ILIKE", "IN", "INITIALLY", "INNER", "INTERSECT",
            "INTO", "IS", "ISNULL", "JOIN", "LATERAL", "LEADING", "LEFT", "LIKE", "LIMIT",
            "LOCALTIME", "LOCALTIMESTAMP", "NATURAL", "NOT", "NOTNULL", "NULL", "OFFSET", "ON",
            "ONLY", "OR", "ORDER", "OUTER", "OVERLAPS", "PLACING", "PRIMARY", "REFERENCES",
            "RETURNING", "RIGHT", "SELECT", "SESSION_USER", "SIMILAR", "SOME", "SYMMETRIC",
            "SYSTEM_USER", "TABLE", "TABLESAMPLE", "THEN", "TO", "TRAILING", "TRUE", "UNION",
            "UNIQUE", "USER", "USING", "VARIADIC", "VERBOSE", "WHEN", "WHERE", "WINDOW", "WITH",
            "YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND", "VALUE", "POSITION", "TIME",
            "TIMESTAMP", "INTERVAL", "CHAR", "CHARACTER", "VARCHAR", "NUMERIC", "DECIMAL",
            "INT", "INTEGER", "SMALLINT", "BIGINT", "REAL", "FLOAT", "BOOLEAN", "BIT", "DEC",
            "NCHAR", "NATIONAL", "NONE", "OUT", "OVERLAY", "ROW", "SETOF", "SUBSTRING", "TREAT",
            "TRIM", "VALUES", "XMLATTRIBUTES", "BETWEEN", "COALESCE", "EXISTS", "EXTRACT",
            "GREATEST", "GROUPING", "INOUT", "LEAST", "NULLIF", "PRECISION"};
        QSet<QString> s;
        for (const char *w : list)
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words;
}

QString asciiLower(const QString &name)
{
    QString s = name;
    for (QChar &c : s)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return s;
}

bool isPlainIdentifier(const QString &name)
{
    if (name.isEmpty() || name.at(0).isDigit())
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')) || c.unicode() > 127)
            return false;
    return true;
}

class PostgresDialect final : public SqlDialect
{
public:
    DbKind kind() const override { return DbKind::Server; }
    QString quoteIdentifier(const QString &name) const override
    {
        // Names are created unquoted, so the server keeps them in lower case; reserved
        // words and unusual names are created quoted in that same lower case.
        if (isPlainIdentifier(name) && !serverReservedWords().contains(name.toUpper()))
            return name;
        QString s = asciiLower(name);
        s.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + s + QLatin1Char('"');
    }
    QString adaptSql(const QString &sql) const override { return rewrite(sql, true); }
    QString likeInsensitive(const QString &expr, const QString &patternSql) const override
    {
        return QStringLiteral("dbo.omk_fold(%1) LIKE dbo.omk_fold(%2)").arg(expr, patternSql);
    }
    QString foldFunction() const override { return QStringLiteral("dbo.omk_fold"); }
    QString monthOf(const QString &dateExpr) const override
    {
        return QStringLiteral("CAST(EXTRACT(MONTH FROM %1) AS INTEGER)").arg(dateExpr);
    }
    QString columnTypeName(ColumnType type, int size) const override
    {
        switch (type) {
        case ColumnType::AutoId:
        case ColumnType::Integer: return QStringLiteral("INTEGER");
        case ColumnType::SmallInt:
        case ColumnType::Boolean: return QStringLiteral("SMALLINT");
        case ColumnType::BigInt: return QStringLiteral("BIGINT");
        case ColumnType::Float: return QStringLiteral("DOUBLE PRECISION");
        case ColumnType::Money: return QStringLiteral("NUMERIC(19,4)");
        case ColumnType::Text: return QStringLiteral("VARCHAR(%1)").arg(size > 0 ? size : 255);
        case ColumnType::Memo: return QStringLiteral("TEXT");
        case ColumnType::Date: return QStringLiteral("DATE");
        case ColumnType::DateTime: return QStringLiteral("TIMESTAMP");
        case ColumnType::Blob: return QStringLiteral("BYTEA");
        }
        return QStringLiteral("TEXT");
    }
    QString autoIdColumn(const QString &quotedName) const override
    {
        return quotedName + QStringLiteral(" INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    }
    QString beginTransactionSql() const override { return QStringLiteral("BEGIN"); }
    bool isConnectionLost(const QSqlDatabase &db, const QSqlError &error) const override
    {
        if (error.type() == QSqlError::ConnectionError || !db.isOpen())
            return true;
        const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
        if (h.isValid() && qstrcmp(h.typeName(), "PGconn*") == 0) {
            PGconn *conn = *static_cast<PGconn *const *>(h.data());
            return conn == nullptr || PQstatus(conn) == CONNECTION_BAD;
        }
        return false;
    }
    bool isConstraintViolation(const QSqlError &error) const override
    {
        return error.nativeErrorCode().startsWith(QLatin1String("23"));
    }
    bool isForeignKeyViolation(const QSqlError &error) const override
    {
        return error.nativeErrorCode() == QLatin1String("23503");
    }
    DbError::Fault faultOf(const QSqlDatabase &db, const QSqlError &error) const override
    {
        using F = DbError::Fault;
        const QString state = error.nativeErrorCode();
        if (isConnectionLost(db, error) || state.startsWith(QLatin1String("08"))
            || state == QLatin1String("57P01") || state == QLatin1String("57P02")
            || state == QLatin1String("57P03"))
            return F::ConnectionLost;
        // A lock not granted, a deadlock, a serialization failure, a statement timeout.
        if (state == QLatin1String("55P03") || state == QLatin1String("40P01")
            || state == QLatin1String("40001") || state == QLatin1String("57014"))
            return F::Busy;
        if (state == QLatin1String("53100"))
            return F::DiskFull;
        if (state == QLatin1String("22001"))
            return F::ValueTooLong;
        if (state == QLatin1String("22003"))
            return F::NumericOverflow;
        if (state == QLatin1String("23505"))
            return F::Unique;
        if (state == QLatin1String("23503"))
            return F::ForeignKey;
        if (state.startsWith(QLatin1String("23")))
            return F::Check;
        return F::Other;
    }
    void setStatementTimeout(QSqlDatabase &db, int seconds) const override
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SET statement_timeout = %1").arg(qint64(seconds) * 1000));
    }
};

} // namespace

const SqlDialect &SqlDialect::forKind(DbKind kind)
{
    static const SqliteDialect sqlite;
    static const PostgresDialect server;
    return kind == DbKind::Server ? static_cast<const SqlDialect &>(server) : sqlite;
}
