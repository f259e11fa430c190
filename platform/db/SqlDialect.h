#pragma once
#include "DbError.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

class QSqlDatabase;
class QSqlError;

enum class DbKind { File, Server }; // File: SQLite; Server: PostgreSQL

// Logical column types of the schema; each dialect names them in its DDL.
enum class ColumnType {
    AutoId, // auto-increment integer key
    Integer,
    SmallInt,
    BigInt,
    Boolean, // stored as an integer: 1 or -1 is true, 0 false
    Float,
    Money, // amounts: NUMERIC(19,4) on the server, REAL on SQLite
    Text,  // with a size
    Memo,
    Date, // whole day
    DateTime,
    Blob,
};

// Every difference between the two engines lives behind this interface: quoting, literals,
// row limits, expression builders, DDL names and the few facts about errors and locks.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    static const SqlDialect &forKind(DbKind kind);

    virtual DbKind kind() const = 0;
    bool isServer() const { return kind() == DbKind::Server; }

    // An identifier as a statement must write it ([NAME] on SQLite; NAME, or "name" for
    // reserved words, on PostgreSQL, where tables were created unquoted).
    virtual QString quoteIdentifier(const QString &name) const = 0;
    // The system's SQL text written with [brackets] and "SELECT TOP n", made fit for this
    // engine: brackets become this engine's quoting and TOP becomes a LIMIT. String
    // literals are left alone.
    virtual QString adaptSql(const QString &sql) const = 0;

    // Literals. Text is quoted with doubled apostrophes; dates are ISO on both engines.
    static QString quote(const QString &text);
    QString dateLiteral(const QDate &date) const;
    QString dateTimeLiteral(const QDateTime &dateTime) const;
    static QString numberLiteral(double value);
    QString boolLiteral(bool value) const { return value ? u"1"_s : u"0"_s; }
    // A value as SqlConnection::toStored gives it, written as this engine reads the same
    // value bound: NULL, a number, quoted text, a date. Null text for what is better bound
    // (binary data, a time of day, a number that is no finite one, an odd type).
    QString storedLiteral(const QVariant &stored) const;

    // Expression builders.
    QString limitClause(int rows) const { return u" LIMIT %1"_s.arg(rows); }
    QString ifNull(const QString &expr, const QString &fallback) const;
    QString ifThenElse(const QString &condition, const QString &then,
                       const QString &otherwise) const;
    QString concat(const QStringList &parts) const;
    QString trim(const QString &expr) const;
    // The month (1..12) of a date or date-time expression, as an integer.
    virtual QString monthOf(const QString &dateExpr) const = 0;
    // The year (four digits) of a date or date-time expression, as an integer.
    virtual QString yearOf(const QString &dateExpr) const = 0;
    // Case-insensitive pattern match that also folds the Turkish dotted and dotless i.
    virtual QString likeInsensitive(const QString &expr, const QString &patternSql) const = 0;
    // A condition that every row likeInsensitive() takes with `pattern` (as text, \ its escape
    // character) meets and the engine tests without the fold, written before the match to
    // spare the fold on most rows; empty where there is none (the server reads an index of
    // the folded texts instead).
    virtual QString likeInsensitiveSieve(const QString &expr, const QString &pattern) const
    {
        Q_UNUSED(expr);
        Q_UNUSED(pattern);
        return {};
    }
    virtual QString foldFunction() const = 0;
    // The money rounding of the database, PARAYUVARLA: the value taken to 6 decimals, then
    // rounded to 2 with halves away from zero (a numeric on the server, a real on SQLite).
    virtual QString moneyRound(const QString &expr) const = 0;

    // DDL.
    virtual QString columnTypeName(ColumnType type, int size) const = 0;
    virtual QString autoIdColumn(const QString &quotedName) const = 0;
    virtual QString beginTransactionSql() const = 0;
    // The statement that draws `count` keys of the table's auto-increment column at once, one
    // a row, as the column's default would draw them one insert at a time: so that many new
    // rows go as one insert with their keys written in. Empty on the file kind, which sends
    // each insert at no cost and reads its key back.
    virtual QString drawKeysSql(const QString &table, const QString &column, int count) const = 0;
    // The statement that makes the running transaction hold the lock called `name` until it
    // ends, one transaction at a time over every connection: an advisory lock on the server;
    // empty on the file kind, whose writer holds the database's write lock from its BEGIN.
    virtual QString transactionLockSql(const QString &name) const = 0;
    // The statement that takes the lock called `name` for the connection at once, without
    // waiting, until it lets go or ends (reading true when taken), and the one that lets go:
    // a session advisory lock on the server; empty on the file kind, whose holders keep lock
    // files beside the database.
    virtual QString sessionLockSql(const QString &name) const = 0;
    virtual QString sessionUnlockSql(const QString &name) const = 0;

    // Company databases. The name a company code names its database by: the server folds
    // unquoted names to lower case, so "ACME" and "acme" are one company wherever the code
    // is written (Database.Ini, the command line, a chooser); the file kind keeps the code.
    virtual QString databaseName(const QString &code) const = 0;
    // The server's statements on its maintenance database that make (with the byte order of
    // the C collation) and drop a company's database, its name quoted; empty on the file
    // kind, whose company is a file.
    virtual QString createDatabaseSql(const QString &code) const = 0;
    virtual QString dropDatabaseSql(const QString &code) const = 0;
    // The names of the database's own tables, from the engine's catalogue, by name.
    virtual QString userTablesSql() const = 0;

    // True when the error means the connection itself is gone (reconnect and retry).
    virtual bool isConnectionLost(const QSqlDatabase &db, const QSqlError &error) const = 0;
    // True when a constraint (key, foreign key, not null, check) refused the statement.
    virtual bool isConstraintViolation(const QSqlError &error) const = 0;
    virtual bool isForeignKeyViolation(const QSqlError &error) const = 0;
    // The kind of an engine error: from the SQLSTATE (server) or the extended result code
    // (file), falling back on the engine's text where the driver gives no code.
    virtual DbError::Fault faultOf(const QSqlDatabase &db, const QSqlError &error) const = 0;
    // The text of a refusal the system raised itself in a trigger or function (faultOf gives
    // Fault::Raised): the message alone, without the engine's severity, context or code.
    virtual QString raisedText(const QSqlError &error) const = 0;
    // Statement timeout in seconds (0: none); a no-op where the engine has none.
    virtual void setStatementTimeout(QSqlDatabase &db, int seconds) const = 0;

protected:
    // Shared rewriting: walks the text outside string literals and replaces [name] through
    // bracketToIdentifier and a leading "SELECT [DISTINCT] TOP n" by a trailing LIMIT.
    QString rewrite(const QString &sql, bool rewriteBrackets) const;
};
