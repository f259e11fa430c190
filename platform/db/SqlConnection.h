#pragma once
#include <algorithm>
#include <functional>
#include <vector>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "DbError.h"
#include "SqlDialect.h"

// What a connection needs to open one company database of either kind. The values are
// handed to the driver field by field; nothing is joined into a text a ";" could change.
struct ConnectionSettings
{
    DbKind kind = DbKind::File;
    QString filePath; // File kind: the SQLite file
    QString host;     // Server kind
    int port = 5432;
    QString database;
    QString user;
    QString password;
    int connectTimeoutSeconds = 80;

    // "host", "host:port" or "host,port" as a server name is written in Database.Ini.
    static void splitServerName(const QString &serverName, QString *host, int *port);
    // A readable description in the old connection-string form, never with the password.
    QString describe() const;
};

// One open database, its dialect, and the statement helpers every caller uses. Every
// statement passes through the dialect's adaptSql, so the system's [bracketed] SQL runs on
// both engines. Failures are thrown as DbError. exec() and scalar() run a statement at once;
// a caller that cares how its statements go (along with the next one, prepared and kept)
// says what they are to a WriteBatch, which chooses the tactic below for this engine.
class SqlConnection
{
public:
    SqlConnection();
    virtual ~SqlConnection();
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    void setSettings(const ConnectionSettings &settings);
    const ConnectionSettings &settings() const { return m_settings; }

    // Opens with the current settings; throws DbError when the database cannot be opened.
    void open();
    // Runs once, at the next opening of a file database, before the connection writes
    // anything to the file (its journal mode, its statistics); a DbError it throws closes the
    // connection again and is thrown on by open().
    void checkBeforeWrites(std::function<void(QSqlDatabase &)> check)
    {
        m_checkBeforeWrites = std::move(check);
    }
    void close();
    bool isOpen() const;
    // A file database this connection closes cleanly, as the last one on it, gets the stamp
    // that lets the next start trust its pages without reading them all (CleanClose). Off for
    // every connection but the company's.
    void setStampsCleanClose(bool on) { m_stampsCleanClose = on; }
    // The file showed a damaged page: every later statement is refused with the same message
    // and nothing more is written to it.
    bool damaged() const { return m_damaged; }

    QSqlDatabase &database() { return m_db; }
    const SqlDialect &dialect() const { return SqlDialect::forKind(m_settings.kind); }
    DbKind kind() const { return m_settings.kind; }
    const QString &connectionName() const { return m_name; }

    // A query on this connection with the system's reading rules (amounts as numbers).
    QSqlQuery newQuery() const;
    // Runs a statement (adapted to the dialect) with optional bound values; throws DbError.
    // A bound statement that changes rows is prepared once per connection and kept, so that
    // running it again with other values costs one round trip: read what it returns
    // (RETURNING) before the same text runs again.
    QSqlQuery exec(const QString &sql, const QVariantList &binds = {});
    // Tactics of WriteBatch that older code still calls by name; new code says what its
    // statements are to a WriteBatch instead.
    //
    // A read whose text differs from run to run only in its quoted values ('...'): on the
    // server it is prepared once per connection with those values as its parameters and
    // then only run, so that the server stops planning it anew (for a statement of many
    // subqueries the planning costs more than the run). It goes along with what waits. A
    // value written after a word (DATE '2026-01-01') stays in the text. The file kind runs
    // it as exec() does.
    QSqlQuery execShaped(const QString &sql);
    // A statement whose result nobody reads (a transaction's start, a row lock): on the
    // server it waits and goes in one round trip with the next statement, whose failure then
    // may be its failure; on the file kind it runs at once. Call it inside a transaction: a
    // rollback before anything else was sent drops it unsent.
    void execAlong(const QString &sql);
    // execAlong for a write that differs from run to run only in its quoted values: on the
    // server it goes as the run of a statement prepared once per connection (execShaped's),
    // so that the server does not parse and plan it anew each time.
    void execShapedAlong(const QString &sql);
    // Sends at once what waits to go along: before a statement sent past exec()
    // (WriteBatch::send).
    void sendWaiting();
    // A check every statement of every connection passes before it runs (with its text as
    // the caller wrote it); it refuses one by throwing DbError. For the rules the file kind
    // cannot keep in a trigger of its own.
    using StatementGuard =
        std::function<void(SqlConnection &, const QString &sql, const QVariantList &binds)>;
    static void addStatementGuard(StatementGuard guard);
    // Runs a statement and returns the first column of its first row (invalid when none).
    // A bound one is kept prepared as above.
    QVariant scalar(const QString &sql, const QVariantList &binds = {});
    // Statements sent to the engine on this connection: one for each run, and for a bound
    // statement that is not kept one more for its prepare and one for its release. The
    // figure the benchmarks count round trips with.
    quint64 statementsSent() const { return m_sent; }
    // Counts a statement run on a query of newQuery().
    void countSent() { ++m_sent; }
    // A value as this engine stores it (dates as ISO text on SQLite, booleans as integers).
    QVariant toStored(const QVariant &value, ColumnType type) const;
    // Amounts as both kinds keep them: NUMERIC(19,4) on the server, so fewer than 10^15 in
    // magnitude, and the file kind refuses the same ones. The same limit holds for every
    // number a user types (quantities, prices and rates kept as doubles included).
    static bool amountFits(double value);
    // The refusal of an amount that does not fit, naming the field.
    static QString amountTooLargeText(const QString &caption);
    // The refusal of an amount below zero where the document has none, naming the field.
    static QString negativeAmountText(const QString &caption);
    // The amount a typed text stands for, `parsed` being the double read from it and
    // `decimalSeparator` the separator the text was written with. A double carries about
    // sixteen digits, so that an amount of fifteen whole digits with decimals near the limit
    // (999.999.999.999.999,99) reads as 10^15 itself: such a text is within the limit and
    // is kept as the largest double below it. Any other value comes back as it is.
    static double typedAmount(double parsed, QStringView typed, QChar decimalSeparator);
    // A value read from this engine as the program uses it.
    static QVariant fromStored(const QVariant &value, ColumnType type);

    // Transactions; prefer the DbTransaction guard. A nested begin joins the transaction
    // around it unless it asks for a savepoint: its commit then sends nothing, and its
    // rollback dooms the outer transaction, whose commit rolls back and throws DbError.
    // Ask for a savepoint only where the caller goes on after rolling back.
    void begin(bool savepoint = false);
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }
    // Inside a transaction: holds the lock called `name` until the transaction ends, so that
    // workstations doing the same check-and-write take turns (SqlDialect::transactionLockSql).
    void lockForTransaction(const QString &name);
    // Whether a refusal that commit() threw is the engine's refusal of a write that waited
    // and went with the COMMIT (execNativeAlong): a statement that waited is refused naming
    // itself. False for the COMMIT's own refusal (a deferred constraint, a full disk).
    static bool wentWithTheCommit(const DbError &error);
    // Runs when the outermost transaction commits; dropped when it rolls back. Outside a
    // transaction it runs at once.
    void afterCommit(std::function<void()> action);
    // Runs when the outermost transaction rolls back.
    void afterRollback(std::function<void()> action);

    // Statement timeout in seconds (the server kind only).
    void setCommandTimeout(int seconds);
    int commandTimeout() const { return m_commandTimeout; }

    // Builds the DbError of a failed query, marking a lost connection.
    DbError errorOf(const QSqlError &error, const QString &statement) const;

    // Keeps this connection for what is read on it (a dataset read row by row) until the
    // matching releaseHold(): a connection that is made anew for each statement waits.
    void holdOpen() { ++m_holds; }
    void releaseHold() { m_holds = std::max(0, m_holds - 1); }
    // Whether a new connection would lose something of this one: a transaction, statements
    // waiting to go along, a hold.
    bool inUse() const { return m_depth > 0 || m_waitingCount > 0 || m_holds > 0; }

    // Opens the connection when it is closed (a lost connection reconnects here).
    virtual void ensureOpen()
    {
        if (!isOpen())
            open();
    }

protected:
    virtual void afterOpen() {}

private:
    void connectionGone();
    QSqlQuery runKept(const QString &sql, const QVariantList &binds);
    // Throws the failure of q's statement, closing a lost connection first.
    [[noreturn]] void fail(QSqlQuery &q, const QString &statement);
    void forgetKept();
    friend class WriteBatch;
    // The tactics WriteBatch chooses among (with execAlong, execShaped, execShapedAlong and
    // sendWaiting above).
    // A bound read kept prepared as a bound write is, for a read that runs again and again
    // with other values: read its rows and finish() it before the same text runs again.
    QSqlQuery execKept(const QString &sql, const QVariantList &binds);
    // Runs a statement already written for this engine (quoted by the dialect, no TOP),
    // as it stands and unbound; throws DbError.
    QSqlQuery execNative(const QString &text);
    // execAlong for a statement already written for this engine, as execNative takes it: a
    // write whose failure may show at the next statement (at the latest at COMMIT), thrown
    // with the statements that waited as its statement.
    void execNativeAlong(const QString &text);
    // Runs text with what waits to go along before it, leaving q on text's own result.
    bool runWithWaiting(QSqlQuery &q, const QString &text);
    // Runs text, which holds the waiting statements and gives `results` results, as one
    // query; nothing waits afterwards.
    bool runAll(QSqlQuery &q, const QString &text, int results);
    // The run of sql's shape on the server ("EXECUTE name(values)"), the shape's PREPARE put
    // to wait before it when the shape is new (then newShape is set); empty without values.
    QString shapedRun(const QString &sql, QString *newShape);
    // Empties what waits; `sent` says whether it all ran on the server.
    void dropWaiting(bool sent);

    QString m_name;
    QSqlDatabase m_db;
    ConnectionSettings m_settings;
    int m_depth = 0;
    // Per open nesting level: whether it took a savepoint, and whether the transaction was
    // doomed when it began. A joined level that rolls back dooms the transaction until it
    // ends or a savepoint around that level is rolled back to.
    struct Level
    {
        bool savepoint;
        bool doomedBefore;
        // A savepoint whose SAVEPOINT waits to go along: what waited before it (statements
        // and characters), and the sends so far, which tell whether it still waits.
        int waitingCountBefore = -1, waitingCharsBefore = 0;
        quint64 sendsBefore = 0;
    };
    std::vector<Level> m_levels;
    bool m_doomed = false;
    quint64 m_sent = 0;
    QString m_waiting; // adapted statements waiting to go along with the next one
    int m_waitingCount = 0;
    quint64 m_sends = 0;              // how often what waited went (or was dropped)
    bool m_beginWaiting = false;      // the transaction's BEGIN is among them: nothing was sent
    QHash<QString, QSqlQuery> m_kept; // prepared statements by the caller's text
    QHash<QString, QString> m_shapes; // server statements of execShaped by their shape
    QStringList m_waitingShapes;      // shapes whose PREPARE waits to go along
    int m_shapeCount = 0;             // names them; a name is never used twice
    int m_commandTimeout = 0;
    int m_holds = 0;
    std::function<void(QSqlDatabase &)> m_checkBeforeWrites;
    bool m_stampsCleanClose = false;
    mutable bool m_damaged = false;
    std::vector<std::function<void()>> m_afterCommit;
    std::vector<std::function<void()>> m_afterRollback;
};

// Commits only when told; the destructor rolls back otherwise. Nested in another, it joins
// that one; Savepoint makes it undo only its own statements on rollback, for a caller that
// carries on after the failure.
class DbTransaction
{
public:
    enum Nesting { Join, Savepoint };
    explicit DbTransaction(SqlConnection &connection, Nesting nesting = Join)
        : m_connection(connection)
    {
        m_connection.begin(nesting == Savepoint);
    }
    ~DbTransaction()
    {
        if (!m_done) {
            try {
                m_connection.rollback();
            } catch (...) {}
        }
    }
    void commit()
    {
        m_connection.commit();
        m_done = true;
    }
    // Ends the transaction early, before the guard goes out of scope.
    void rollback()
    {
        if (m_done)
            return;
        m_done = true;
        m_connection.rollback();
    }
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

private:
    SqlConnection &m_connection;
    bool m_done = false;
};
