/*
 * Writes SQL text and sorts engine errors for two databases, SQLite and PostgreSQL, behind one
 * interface. A caller gets its dialect from forKind, passes statements through adaptSql, which
 * hands them to the shared rewrite, and fills in values and expressions with the literal and
 * builder methods. After a failure it gives the QSqlError to faultOf, which asks isConnectionLost
 * as part of its sorting and returns one engine-neutral fault. The dialects hold no data of their
 * own, so a result depends on the arguments and, for errors, on the state of the connection passed
 * in.
 */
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

#include "SqliteFunctions.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

// The inner apostrophes are doubled before the outer pair is added; the other order would double
// the delimiters too. O'Neil becomes 'O''Neil'. A null QString comes out as the empty literal '',
// not as NULL, so storedLiteral tests for null before it gets here.
QString SqlDialect::quote(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), "''"_L1);
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString SqlDialect::dateLiteral(const QDate &date) const
{
    // Written by hand: the formatter of QDate is slow and a save writes many dates.
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    // The digit cells below hold exactly four year digits, so a year outside 1 to 9999, or a date
    // that does not exist, takes the formatter of QDate instead.
    if (!date.isValid() || year < 1 || year > 9999)
        return QLatin1Char('\'') + date.toString(u"yyyy-MM-dd"_s) + QLatin1Char('\'');
    const auto digit = [](int n) { return QChar(u'0' + n); };
    // Ten characters of date and two apostrophes. The divisions pick one digit each: 2024 gives
    // 2024/1000 = 2, 2024/100%10 = 0, 2024/10%10 = 2 and 2024%10 = 4.
    const QChar text[12] = {u'\'',
                            digit(year / 1000),
                            digit(year / 100 % 10),
                            digit(year / 10 % 10),
                            digit(year % 10),
                            u'-',
                            digit(month / 10),
                            digit(month % 10),
                            u'-',
                            digit(day / 10),
                            digit(day % 10),
                            u'\''};
    // The array has no terminating zero, so the length must be passed and must follow any change
    // to the layout.
    return QString(text, 12);
}

// Writes whole seconds in the value's own time zone: milliseconds are dropped and no zone is
// noted. storedLiteral uses it for the file kind only.
QString SqlDialect::dateTimeLiteral(const QDateTime &dateTime) const
{
    return QLatin1Char('\'') + dateTime.toString(u"yyyy-MM-dd HH:mm:ss"_s) + QLatin1Char('\'');
}

// Below 1e15 a whole double is under 2^53 and converts to qint64 exactly, so 1250.0 becomes 1250.
// Negative zero is kept off that road because an integer would lose its sign.
QString SqlDialect::numberLiteral(double value)
{
    // Shortest text that reads back as the same number, never in exponent form for ordinary
    // amounts. Whole amounts, most of a voucher's, take the integer road: the same text.
    if (value == std::trunc(value) && std::abs(value) < 1e15 &&
        !(value == 0 && std::signbit(value)))
        return QString::number(qint64(value));
    // Fractions, magnitudes from 1e15 up and negative zero end here, so 12.5 stays 12.5.
    // Infinities and NaN are not stopped in this method; storedLiteral filters them before
    // calling.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// Two results must not be confused: the text NULL is a finished literal, while a null QString
// tells the caller to bind the value instead. A caller that joins literals into one statement has
// to test for the second before using it.
QString SqlDialect::storedLiteral(const QVariant &stored) const
{
    if (!stored.isValid() || stored.isNull())
        return u"NULL"_s;
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    // Each of the listed types fits in a signed 64-bit number. An unsigned 64-bit value is not
    // listed, so it falls to the default branch and is left for binding.
    case QMetaType::LongLong: return QString::number(stored.toLongLong());
    case QMetaType::Double: {
        const double v = stored.toDouble();
        return std::isfinite(v) ? numberLiteral(v) : QString();
    }
    case QMetaType::QString: {
        // Doubling the quote is the whole escape only while backslashes are plain text,
        // which a server setting can change; such a text and a NUL go bound instead.
        const QString text = stored.toString();
        if (text.contains(QLatin1Char('\\')) || text.contains(QChar(0)))
            return QString();
        return quote(text);
    }
    case QMetaType::QDate: return dateLiteral(stored.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = stored.toDateTime();
        // In Qt 6 QVariant::isNull does not look inside a date-time, so a null QDateTime passes
        // the first test of this method and has to be caught here.
        if (!dt.isValid())
            return u"NULL"_s;
        // SQLite gets the clock time as it stands. For the server the same value is shifted: 10:30
        // on 2024-03-05 at UTC+3 is written as 2024-03-05T07:30:00.000Z, and a session in that
        // zone stores 10:30 again in a TIMESTAMP column.
        if (!isServer())
            return dateTimeLiteral(dt);
        // As the server's driver writes a bound one: the instant in UTC, which the server
        // turns into its session's local time for a TIMESTAMP column.
        return u"TIMESTAMP WITH TIME ZONE '"_s +
               QLocale::c().toString(dt.toUTC(), u"yyyy-MM-ddThh:mm:ss.zzz"_s) + u"Z'"_s;
    }
    default: return QString();
    }
}

QString SqlDialect::ifNull(const QString &expr, const QString &fallback) const
{
    // The form of arg with several strings fills all markers in one pass. An expression that
    // itself contains %1 or %2, as a LIKE pattern may, is therefore not filled a second time;
    // chained single calls would do that.
    return u"COALESCE(%1,%2)"_s.arg(expr, fallback);
}

QString SqlDialect::ifThenElse(const QString &condition, const QString &then,
                               const QString &otherwise) const
{
    // The parentheses let the result stand as one operand inside a larger expression. A condition
    // that comes out NULL takes the ELSE value.
    return u"(CASE WHEN %1 THEN %2 ELSE %3 END)"_s.arg(condition, then, otherwise);
}

// With || a single NULL part makes the whole result NULL on both engines, so wrap nullable parts
// in ifNull first. The list needs at least one part, as an empty one gives () and no expression.
QString SqlDialect::concat(const QStringList &parts) const
{
    return QLatin1Char('(') + parts.join(" || "_L1) + QLatin1Char(')');
}

QString SqlDialect::trim(const QString &expr) const
{
    return u"TRIM(%1)"_s.arg(expr);
}

namespace {

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Matches a whole word only: SELECT is found in "(select x" but not in "RESELECT" or "SELECTED",
// because the characters on both sides are checked. The word must be given in upper case, since
// its first letter is compared with the upper-cased text. A position at the end of the text is
// allowed and gives false.
bool matchWord(const QString &s, int pos, QLatin1String word)
{
    // Tried at every position of a statement: the first letter decides most cheaply.
    if (pos >= s.size() || s.at(pos).toUpper() != QLatin1Char(word.front()))
        return false;
    if (pos + word.size() > s.size())
        return false;
    if (QStringView(s).mid(pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
        return false;
    if (pos > 0 && isIdentChar(s.at(pos - 1)))
        return false;
    const int end = pos + word.size();
    return end >= s.size() || !isIdentChar(s.at(end));
}

// May return the length of the text; matchWord and the digit loop in rewrite both accept that
// position.
int skipSpaces(const QString &s, int pos)
{
    while (pos < s.size() && s.at(pos).isSpace())
        ++pos;
    return pos;
}

} // namespace

// One pass from left to right collects edits without touching the text, then a second step applies
// them. "SELECT TOP 5 A FROM T;" gets two edits, the removal of "TOP 5 " and an insertion before
// the semicolon, and becomes "SELECT A FROM T LIMIT 5;". Literals and quoted names are stepped
// over whole, so words and parentheses inside them neither match nor change the depth.
QString SqlDialect::rewrite(const QString &sql, bool rewriteBrackets) const
{
    // Positions count in the original text, so no edit has to allow for the shift of another. A
    // length of 0 inserts without removing anything.
    struct Edit
    {
        int pos;
        int length;
        QString text;
    };
    std::vector<Edit> edits;
    struct Top
    {
        // The parenthesis depth at which the SELECT stood; its LIMIT belongs before the
        // parenthesis that closes this depth, or at the end of the statement when none does.
        int depth;
        QString rows;
    };
    std::vector<Top> openTops; // TOPs waiting for the end of their SELECT's scope

    int depth = 0;
    const int n = sql.size();
    // A LIMIT added after the closing semicolon would lie outside the statement, so the insertion
    // point is moved back over blanks and semicolons.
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
                    // A doubled apostrophe is text and does not end the literal; taking it as the
                    // end would make the scan read the rest of the literal as code. A literal that
                    // is never closed runs to the end of the statement.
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
            // A doubled quote inside the name needs no special case: it reads as the end of one
            // quoted name and the start of the next, and the scan leaves at the same place.
            const int close = sql.indexOf(QLatin1Char('"'), i + 1);
            i = close < 0 ? n : close + 1;
            continue;
        }
        if (c == QLatin1Char('[')) {
            const int close = sql.indexOf(QLatin1Char(']'), i + 1);
            // A bracket without its partner is passed over as an ordinary character and the scan
            // goes on right behind it.
            if (close < 0) {
                ++i;
                continue;
            }
            // On the server [ORDER] becomes "order" while [KOD] becomes plain KOD. SQLite reads
            // brackets itself, so there the name is left as written, but it is still skipped so
            // that its content is not scanned.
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
            // Compared before the depth goes down, because the TOP was recorded at the depth
            // inside these parentheses. In "X IN (SELECT TOP 1 A FROM T)" the TOP has depth 1, and
            // the first closing parenthesis met at depth 1 receives LIMIT 1 in front of it.
            while (!openTops.empty() && openTops.back().depth == depth) {
                edits.push_back({i, 0, limitClause(openTops.back().rows.toInt())});
                openTops.pop_back();
            }
            --depth;
            ++i;
            continue;
        }
        if (matchWord(sql, i, "SELECT"_L1)) {
            int p = skipSpaces(sql, i + 6);
            if (matchWord(sql, p, "DISTINCT"_L1))
                p = skipSpaces(sql, p + 8);
            if (matchWord(sql, p, "TOP"_L1)) {
                int q = skipSpaces(sql, p + 3);
                int digitsEnd = q;
                while (digitsEnd < n && sql.at(digitsEnd).isDigit())
                    ++digitsEnd;
                // TOP counts as a row limit only when digits follow. Otherwise, as with a column
                // called TOP, nothing is edited and the scan resumes behind SELECT.
                if (digitsEnd > q) {
                    const int after = skipSpaces(sql, digitsEnd);
                    // The blanks after the number go with it, and the blank before TOP stays to
                    // separate SELECT from the first column.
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
    // What is left belongs to a SELECT whose scope was not closed by a parenthesis, normally the
    // outermost one, so its LIMIT goes to the end of the code.
    while (!openTops.empty()) {
        edits.push_back({lastCode, 0, limitClause(openTops.back().rows.toInt())});
        openTops.pop_back();
    }
    if (edits.empty())
        return sql;
    // The copy below only moves forward, so the edits must be in order of position. The stable
    // sort keeps edits at one position in the order they were collected.
    std::stable_sort(edits.begin(), edits.end(),
                     [](const Edit &a, const Edit &b) { return a.pos < b.pos; });
    QString out;
    out.reserve(sql.size() + 32);
    int at = 0;
    for (const Edit &e : edits) {
        out += QStringView(sql).mid(at, e.pos - at);
        out += e.text;
        // Continuing behind the replaced stretch is what drops the old text; for an insertion the
        // length is 0 and nothing is lost.
        at = e.pos + e.length;
    }
    out += QStringView(sql).mid(at);
    return out;
}

// ---------------------------------------------------------------------------------------
namespace {

// The SQL made here calls OMK_FOLD and PARAYUVARLA, which SQLite does not have built in, so both
// must be registered on a connection before such a statement runs on it.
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
        return u"OMK_FOLD(%1) LIKE OMK_FOLD(%2)"_s.arg(expr, patternSql);
    }
    QString likeInsensitiveSieve(const QString &expr, const QString &pattern) const override
    {
        const QString sieve = plainLikeSieve(pattern);
        // An empty sieve is passed on as null text, meaning no condition can be put before the
        // match. The escape clause must stay, since SQLite's LIKE has no escape character unless
        // one is named.
        return sieve.isEmpty() ? QString() : u"%1 LIKE %2 ESCAPE '\\'"_s.arg(expr, quote(sieve));
    }
    QString foldFunction() const override { return u"OMK_FOLD"_s; }
    QString moneyRound(const QString &expr) const override
    {
        return u"PARAYUVARLA(%1)"_s.arg(expr);
    }
    QString monthOf(const QString &dateExpr) const override
    {
        // strftime gives text with a leading zero, '03' for March, and the cast turns it into the
        // number 3. The %m is left alone by arg, which only replaces markers made of digits.
        return u"CAST(strftime('%m', %1) AS INTEGER)"_s.arg(dateExpr);
    }
    QString yearOf(const QString &dateExpr) const override
    {
        return u"CAST(strftime('%Y', %1) AS INTEGER)"_s.arg(dateExpr);
    }
    // The size counts for Text alone, and a size of 0 or less becomes 255. SQLite does not enforce
    // the number in VARCHAR(n); faultOf accordingly recognises length checks as the limit.
    QString columnTypeName(ColumnType type, int size) const override
    {
        switch (type) {
        case ColumnType::AutoId:
        case ColumnType::Integer:
        case ColumnType::SmallInt:
        case ColumnType::BigInt:
        case ColumnType::Boolean: return u"INTEGER"_s;
        case ColumnType::Float:
        case ColumnType::Money: return u"REAL"_s;
        case ColumnType::Text: return u"VARCHAR(%1)"_s.arg(size > 0 ? size : 255);
        case ColumnType::Memo: return u"TEXT"_s;
        case ColumnType::Date: return u"DATE"_s;
        case ColumnType::DateTime: return u"DATETIME"_s;
        case ColumnType::Blob: return u"BLOB"_s;
        }
        return u"TEXT"_s;
    }
    QString autoIdColumn(const QString &quotedName) const override
    {
        // SQLite makes a column an alias of the row id only when its type is exactly INTEGER, so
        // this word cannot be swapped for another integer type. AUTOINCREMENT keeps the keys of
        // deleted rows from being given out again.
        return quotedName + u" INTEGER PRIMARY KEY AUTOINCREMENT"_s;
    }
    // Takes the write lock at BEGIN rather than at the first write, so a busy database shows
    // before any work is done. transactionLockSql can be empty because of this; a plain BEGIN
    // would let two transactions run side by side until one writes.
    QString beginTransactionSql() const override { return u"BEGIN IMMEDIATE"_s; }
    QString drawKeysSql(const QString &, const QString &, int) const override { return {}; }
    QString transactionLockSql(const QString &) const override { return {}; }
    QString sessionLockSql(const QString &) const override { return {}; }
    QString sessionUnlockSql(const QString &) const override { return {}; }
    QString databaseName(const QString &code) const override { return code; }
    QString createDatabaseSql(const QString &) const override { return {}; }
    QString dropDatabaseSql(const QString &) const override { return {}; }
    // An underscore in LIKE matches any character, so it is escaped to hide only names that really
    // start with sqlite_, such as the sqlite_sequence table that AUTOINCREMENT brings.
    QString userTablesSql() const override
    {
        return u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
               "'sqlite\\_%' ESCAPE '\\' ORDER BY name"_s;
    }
    bool isConnectionLost(const QSqlDatabase &db, const QSqlError &error) const override
    {
        if (!db.isOpen())
            return true;
        if (error.type() != QSqlError::ConnectionError)
            return false;
        // The driver files every failure met while reading rows as a connection error (a
        // malformed JSON value among them): only the engine's own code of a file that cannot
        // be read or opened any more says the connection is gone.
        bool ok = false;
        const int code = error.nativeErrorCode().toInt(&ok);
        // The low byte is the primary code: the extended read error 266 is 256 + 10 and counts as
        // 10. A connection error without a numeric code is also taken as a lost connection.
        return !ok || (code & 0xff) == 10 /* SQLITE_IOERR */ || (code & 0xff) == 14 /* CANTOPEN */;
    }
    bool isConstraintViolation(const QSqlError &error) const override
    {
        // SQLITE_CONSTRAINT is 19; extended codes keep 19 in their low byte.
        bool ok = false;
        const int code = error.nativeErrorCode().toInt(&ok);
        if (ok && (code & 0xff) == 19)
            return true;
        return error.databaseText().contains("constraint failed"_L1, Qt::CaseInsensitive);
    }
    bool isForeignKeyViolation(const QSqlError &error) const override
    {
        bool ok = false;
        const int code = error.nativeErrorCode().toInt(&ok);
        // The whole extended code is compared, 787 = 3 * 256 + 19, because the low byte 19 is
        // shared by all constraint failures. Without that code the engine's text decides.
        if (ok && code == 787)
            return true;
        return error.databaseText().contains("FOREIGN KEY constraint failed"_L1,
                                             Qt::CaseInsensitive);
    }
    // The numeric code is tried first and the text only when the code is absent or not in the
    // switch. Codes 10 and 14 are deliberately not cases here: they pass through to
    // isConnectionLost, which also looks at the error type.
    DbError::Fault faultOf(const QSqlDatabase &db, const QSqlError &error) const override
    {
        using F = DbError::Fault;
        bool ok = false;
        const int code = error.nativeErrorCode().toInt(&ok);
        const QString text = error.databaseText();
        if (ok) {
            switch (code & 0xff) {
            case 5: // SQLITE_BUSY
            case 6: // SQLITE_LOCKED
                return F::Busy;
            case 13: // SQLITE_FULL
                return F::DiskFull;
            case 18: // SQLITE_TOOBIG
                return F::ValueTooLong;
            case 8: // SQLITE_READONLY, also in query-only mode
                return F::ReadOnly;
            case 23: // SQLITE_AUTH: the authorizer refused the statement
                return F::NotPermitted;
            case 11: // SQLITE_CORRUPT
            case 26: // SQLITE_NOTADB
                return F::Damaged;
            case 19: // SQLITE_CONSTRAINT and its extended codes
                // Only the full code tells the constraints apart: 2067 is 8 * 256 + 19 and 1555 is
                // 6 * 256 + 19, both a duplicate key. A NOT NULL failure, 1299, takes the default
                // and is reported as Check.
                switch (code) {
                case 1811: return F::Raised; // TRIGGER: RAISE(ABORT, 'text') of a trigger
                case 531: return F::Other;   // COMMITHOOK: the commit was turned back
                case 787: return F::ForeignKey;
                case 1555: // PRIMARYKEY
                case 2067: return F::Unique;
                // SQLite's message carries the name or the expression of the failed check, so one
                // like length(AD) <= 50 is told from other checks by the text "length(".
                case 275: // CHECK: the length checks stand in for the
                    return text.contains("length("_L1, Qt::CaseInsensitive)
                               ? F::ValueTooLong // server's character limits
                               : F::Check;
                default: return F::Check;
                }
            default: break;
            }
        }
        if (isConnectionLost(db, error))
            return F::ConnectionLost;
        // From here on the engine's wording stands in for a code, for instance "database is
        // locked".
        if (text.contains("locked"_L1, Qt::CaseInsensitive))
            return F::Busy;
        if (text.contains("UNIQUE constraint failed"_L1, Qt::CaseInsensitive))
            return F::Unique;
        if (isForeignKeyViolation(error))
            return F::ForeignKey;
        if (text.contains("CHECK constraint failed"_L1, Qt::CaseInsensitive))
            return text.contains("length("_L1, Qt::CaseInsensitive) ? F::ValueTooLong : F::Check;
        if (text.contains("disk is full"_L1, Qt::CaseInsensitive))
            return F::DiskFull;
        return F::Other;
    }
    QString raisedText(const QSqlError &error) const override
    {
        return error.databaseText().trimmed();
    }
    // SQLite has no statement timeout; the busy timeout set on opening is all it waits.
    void setStatementTimeout(QSqlDatabase &, int) const override {}
};

// Built once, on the first call, and kept in upper case, so callers must upper-case a name before
// looking it up. The list is wider than PostgreSQL's strictly reserved words. A word quoted
// without need still names the same object, since quoteIdentifier writes the quoted form in the
// lower case to which the server folds the bare one.
const QSet<QString> &serverReservedWords()
{
    static const QSet<QString> words = [] {
        const char *list[] = {"ALL",
                              "ANALYSE",
                              "ANALYZE",
                              "AND",
                              "ANY",
                              "ARRAY",
                              "AS",
                              "ASC",
                              "ASYMMETRIC",
                              "AUTHORIZATION",
                              "BINARY",
                              "BOTH",
                              "CASE",
                              "CAST",
                              "CHECK",
                              "COLLATE",
                              "COLLATION",
                              "COLUMN",
                              "CONCURRENTLY",
                              "CONSTRAINT",
                              "CREATE",
                              "CROSS",
                              "CURRENT_CATALOG",
                              "CURRENT_DATE",
                              "CURRENT_ROLE",
                              "CURRENT_SCHEMA",
                              "CURRENT_TIME",
                              "CURRENT_TIMESTAMP",
                              "CURRENT_USER",
                              "DEFAULT",
                              "DEFERRABLE",
                              "DESC",
                              "DISTINCT",
                              "DO",
                              "ELSE",
                              "END",
                              "EXCEPT",
                              "FALSE",
                              "FETCH",
                              "FOR",
                              "FOREIGN",
                              "FREEZE",
                              "FROM",
                              "FULL",
                              "GRANT",
                              "GROUP",
                              "HAVING",
                              "ILIKE",
                              "IN",
                              "INITIALLY",
                              "INNER",
                              "INTERSECT",
                              "INTO",
                              "IS",
                              "ISNULL",
                              "JOIN",
                              "LATERAL",
                              "LEADING",
                              "LEFT",
                              "LIKE",
                              "LIMIT",
                              "LOCALTIME",
                              "LOCALTIMESTAMP",
                              "NATURAL",
                              "NOT",
                              "NOTNULL",
                              "NULL",
                              "OFFSET",
                              "ON",
                              "ONLY",
                              "OR",
                              "ORDER",
                              "OUTER",
                              "OVERLAPS",
                              "PLACING",
                              "PRIMARY",
                              "REFERENCES",
                              "RETURNING",
                              "RIGHT",
                              "SELECT",
                              "SESSION_USER",
                              "SIMILAR",
                              "SOME",
                              "SYMMETRIC",
                              "SYSTEM_USER",
                              "TABLE",
                              "TABLESAMPLE",
                              "THEN",
                              "TO",
                              "TRAILING",
                              "TRUE",
                              "UNION",
                              "UNIQUE",
                              "USER",
                              "USING",
                              "VARIADIC",
                              "VERBOSE",
                              "WHEN",
                              "WHERE",
                              "WINDOW",
                              "WITH",
                              "YEAR",
                              "MONTH",
                              "DAY",
                              "HOUR",
                              "MINUTE",
                              "SECOND",
                              "VALUE",
                              "POSITION",
                              "TIME",
                              "TIMESTAMP",
                              "INTERVAL",
                              "CHAR",
                              "CHARACTER",
                              "VARCHAR",
                              "NUMERIC",
                              "DECIMAL",
                              "INT",
                              "INTEGER",
                              "SMALLINT",
                              "BIGINT",
                              "REAL",
                              "FLOAT",
                              "BOOLEAN",
                              "BIT",
                              "DEC",
                              "NCHAR",
                              "NATIONAL",
                              "NONE",
                              "OUT",
                              "OVERLAY",
                              "ROW",
                              "SETOF",
                              "SUBSTRING",
                              "TREAT",
                              "TRIM",
                              "VALUES",
                              "XMLATTRIBUTES",
                              "BETWEEN",
                              "COALESCE",
                              "EXISTS",
                              "EXTRACT",
                              "GREATEST",
                              "GROUPING",
                              "INOUT",
                              "LEAST",
                              "NULLIF",
                              "PRECISION"};
        QSet<QString> s;
        for (const char *w : list)
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words;
}

// Changes A to Z only. QString::toLower would also change letters such as the dotted capital I,
// and the quoted name would then differ from the one the server keeps.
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
    // isLetterOrNumber accepts letters of every script, hence the extra limit of 127. CARI_KOD is
    // plain; 2KOD, "AD SOYAD" and names with accented letters are not and get quoted.
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')) || c.unicode() > 127)
            return false;
    return true;
}

// The fold and rounding functions are called with their schema, dbo, so they are found whatever
// the search path is, but they must exist in the database. likeInsensitiveSieve is not overridden,
// so it gives empty text here.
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
        // Lower case matters once quotes are added, because the server no longer folds the name:
        // ORDER has to be written "order", and "ORDER" would be another object.
        QString s = asciiLower(name);
        s.replace(QLatin1Char('"'), "\"\""_L1);
        return QLatin1Char('"') + s + QLatin1Char('"');
    }
    QString adaptSql(const QString &sql) const override { return rewrite(sql, true); }
    QString likeInsensitive(const QString &expr, const QString &patternSql) const override
    {
        return u"dbo.omk_fold(%1) LIKE dbo.omk_fold(%2)"_s.arg(expr, patternSql);
    }
    QString foldFunction() const override { return u"dbo.omk_fold"_s; }
    QString moneyRound(const QString &expr) const override
    {
        return u"dbo.parayuvarla(%1)"_s.arg(expr);
    }
    QString monthOf(const QString &dateExpr) const override
    {
        // EXTRACT does not return an integer type, so the cast gives callers the same kind of
        // value as on SQLite.
        return u"CAST(EXTRACT(MONTH FROM %1) AS INTEGER)"_s.arg(dateExpr);
    }
    QString yearOf(const QString &dateExpr) const override
    {
        return u"CAST(EXTRACT(YEAR FROM %1) AS INTEGER)"_s.arg(dateExpr);
    }
    QString columnTypeName(ColumnType type, int size) const override
    {
        switch (type) {
        case ColumnType::AutoId:
        case ColumnType::Integer: return u"INTEGER"_s;
        case ColumnType::SmallInt:
        // A true BOOLEAN column would refuse the plain numbers 1, 0 and -1 that the program stores
        // and that boolLiteral writes.
        case ColumnType::Boolean: return u"SMALLINT"_s;
        case ColumnType::BigInt: return u"BIGINT"_s;
        case ColumnType::Float: return u"DOUBLE PRECISION"_s;
        case ColumnType::Money: return u"NUMERIC(19,4)"_s;
        case ColumnType::Text: return u"VARCHAR(%1)"_s.arg(size > 0 ? size : 255);
        case ColumnType::Memo: return u"TEXT"_s;
        case ColumnType::Date: return u"DATE"_s;
        // This type keeps no time zone. The literal of storedLiteral does carry one, and the
        // server converts it to the session's zone on storing, so sessions with different zones
        // would store different clock times for one instant.
        case ColumnType::DateTime: return u"TIMESTAMP"_s;
        case ColumnType::Blob: return u"BYTEA"_s;
        }
        return u"TEXT"_s;
    }
    QString autoIdColumn(const QString &quotedName) const override
    {
        // BY DEFAULT lets an insert bring its own key, which the keys drawn through drawKeysSql
        // depend on; ALWAYS would refuse them.
        return quotedName + u" INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"_s;
    }
    QString beginTransactionSql() const override { return u"BEGIN"_s; }
    // For table ORDER and column ID the arguments become '"order"' and 'id': the server parses the
    // first as an identifier but takes the second literally. A count of 3 returns three rows with
    // one key each. Sequence values are not given back on rollback, so gaps in the keys are
    // normal.
    QString drawKeysSql(const QString &table, const QString &column, int count) const override
    {
        // The table's name as it was created (quoted where it had to be), the column's in the
        // lower case the server keeps it in.
        return u"SELECT nextval(pg_get_serial_sequence(%1, %2)) FROM generate_series(1, %3)"_s
            .arg(quote(quoteIdentifier(table)), quote(asciiLower(column)))
            .arg(count);
    }
    // Waits until the lock is free and lets go at commit or rollback, so it needs an open
    // transaction to be of use. hashtext gives a 32-bit number, so two names may share one lock;
    // they then wait for each other without need.
    QString transactionLockSql(const QString &name) const override
    {
        return u"SELECT pg_advisory_xact_lock(hashtext(%1))"_s.arg(quote(name));
    }
    // Shares its lock numbers with transactionLockSql, so one name used for both kinds excludes
    // across them. The lock belongs to the session: it outlives a rollback, and the unlock must
    // run on the same connection, once for each time it was taken.
    QString sessionLockSql(const QString &name) const override
    {
        return u"SELECT pg_try_advisory_lock(hashtext(%1))"_s.arg(quote(name));
    }
    QString sessionUnlockSql(const QString &name) const override
    {
        return u"SELECT pg_advisory_unlock(hashtext(%1))"_s.arg(quote(name));
    }
    QString databaseName(const QString &code) const override { return code.toLower(); }
    // template0 is required because the server refuses an encoding or locale that differs from
    // that of its usual template. The C collation sorts by bytes, while C.UTF-8 still classifies
    // letters beyond ASCII. The server does not run this statement inside a transaction block.
    QString createDatabaseSql(const QString &code) const override
    {
        return u"CREATE DATABASE "_s + quotedDatabaseName(code) +
               u" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C.UTF-8'"_s;
    }
    QString dropDatabaseSql(const QString &code) const override
    {
        // FORCE ends the other sessions on the database, which would otherwise block the drop. The
        // connection running it must itself be on a different database.
        return u"DROP DATABASE IF EXISTS "_s + quotedDatabaseName(code) + u" WITH (FORCE)"_s;
    }
    QString userTablesSql() const override
    {
        return u"SELECT table_name FROM information_schema.tables WHERE table_schema = "
               "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name"_s;
    }
    QString quotedDatabaseName(const QString &code) const
    {
        QString name = databaseName(code);
        // A double quote within the name is doubled so that it cannot end the identifier early;
        // the replacement changes the local copy only.
        return u'"' + name.replace(u'"', u"\"\""_s) + u'"';
    }
    bool isConnectionLost(const QSqlDatabase &db, const QSqlError &error) const override
    {
        if (error.type() == QSqlError::ConnectionError || !db.isOpen())
            return true;
        const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
        // The handle is an untyped QVariant, so its type name is checked before the cast, which
        // itself checks nothing. data() points at the stored pointer, hence the extra dereference.
        // PQstatus reports what libpq already knows and sends nothing to the server.
        if (h.isValid() && qstrcmp(h.typeName(), "PGconn*") == 0) {
            PGconn *conn = *static_cast<PGconn *const *>(h.data());
            return conn == nullptr || PQstatus(conn) == CONNECTION_BAD;
        }
        return false;
    }
    bool isConstraintViolation(const QSqlError &error) const override
    {
        // SQLSTATE class 23 covers integrity violations: 23505 for a duplicate key and 23503 for a
        // foreign key both begin with it.
        return error.nativeErrorCode().startsWith("23"_L1);
    }
    bool isForeignKeyViolation(const QSqlError &error) const override
    {
        return error.nativeErrorCode() == "23503"_L1;
    }
    DbError::Fault faultOf(const QSqlDatabase &db, const QSqlError &error) const override
    {
        using F = DbError::Fault;
        const QString state = error.nativeErrorCode();
        // The connection comes first, since a dropped link may leave an error without a usable
        // SQLSTATE. Class 08 and the three 57P codes are the server's own reports that it is
        // closing or not accepting sessions.
        if (isConnectionLost(db, error) || state.startsWith("08"_L1) || state == "57P01"_L1 ||
            state == "57P02"_L1 || state == "57P03"_L1)
            return F::ConnectionLost;
        // A lock not granted, a deadlock, a serialization failure, a statement timeout.
        if (state == "55P03"_L1 || state == "40P01"_L1 || state == "40001"_L1 ||
            state == "57014"_L1)
            return F::Busy;
        if (state == "53100"_L1)
            return F::DiskFull;
        if (state == "22001"_L1)
            return F::ValueTooLong;
        if (state == "22003"_L1)
            return F::NumericOverflow;
        if (state == "23505"_L1)
            return F::Unique;
        if (state == "23503"_L1)
            return F::ForeignKey;
        // Must stay below the tests for 23505 and 23503, which share this prefix and would
        // otherwise be reported as Check. What remains is NOT NULL, check and similar violations.
        if (state.startsWith("23"_L1))
            return F::Check;
        if (state == "P0001"_L1) // RAISE EXCEPTION of a trigger or function
            return F::Raised;
        if (state == "42501"_L1)
            return F::NotPermitted;
        if (state == "25006"_L1)
            return F::ReadOnly;
        return F::Other;
    }
    QString raisedText(const QSqlError &error) const override
    {
        // "ERROR:  text", then the lines of the context and the driver's "(P0001)".
        QString text = error.databaseText();
        // The cut comes before the patterns, so that the end anchor of the second one means the
        // end of the message line. Only the first line of a raised text survives, so messages
        // meant for the user should fit on one.
        const qsizetype end = text.indexOf(QLatin1Char('\n'));
        if (end >= 0)
            text.truncate(end);
        // Takes any first word followed by a colon, not ERROR alone, because the server translates
        // the severity. Being tied to the start it removes one prefix only: "ERROR:  Kod: yok"
        // leaves "Kod: yok".
        static const QRegularExpression severity(u"^\\s*[^\\s:]+:\\s+"_s);
        static const QRegularExpression code(u"\\s*\\([0-9A-Z]{5}\\)\\s*$"_s);
        text.remove(severity);
        text.remove(code);
        return text.trimmed();
    }
    void setStatementTimeout(QSqlDatabase &db, int seconds) const override
    {
        QSqlQuery q(db);
        // The setting counts in milliseconds when no unit is given, so 30 becomes 30000 and 0
        // turns the limit off. The value is widened before multiplying so that a large number of
        // seconds does not overflow an int. It applies to the session, not just to the next
        // statement.
        q.exec(u"SET statement_timeout = %1"_s.arg(qint64(seconds) * 1000));
    }
};

} // namespace

// Both objects are built on first use and live until the program ends, so callers may keep the
// reference and must not delete it. The cast gives the two branches a common base type; without it
// the conditional would not compile. A kind other than Server yields the SQLite dialect.
const SqlDialect &SqlDialect::forKind(DbKind kind)
{
    static const SqliteDialect sqlite;
    static const PostgresDialect server;
    return kind == DbKind::Server ? static_cast<const SqlDialect &>(server) : sqlite;
}
