#pragma once
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

class SqlConnection;

// The way the system's code sends statements that care how they go: the caller says what a
// statement is to it (a write whose result nobody reads, a statement whose rows or failure
// it needs now, either one run again and again with other values) and the batch decides how
// it goes on this engine: its values written into its text by the one literal writer, sent
// along with the next statement, prepared once and then only run, or bound and run at once.
//
// On the server every statement is a round trip: a write waits and goes with the next
// statement, at the latest with the COMMIT, its values written in as literals (the server's
// driver writes bound values so anyway). Its failure then shows with that statement: write
// inside a transaction. On the file kind a statement costs no trip: each runs at once,
// bound, and a bound write stays prepared. Values are given in their stored form
// (SqlConnection::toStored).
class WriteBatch
{
public:
    // How the texts are written: in the system's SQL ([brackets], TOP), which is adapted to
    // the engine, or already for this engine (quoted by the dialect, no TOP), as they stand.
    enum class Text { System, Native };
    explicit WriteBatch(SqlConnection &connection, Text text = Text::System)
        : m_db(connection), m_text(text)
    {}

    // A write whose result nobody reads. A value that has no literal sends it bound at once.
    void write(const QString &sql, const QVariantList &binds = {});
    // write() for a write that runs again and again with other values: on the server it goes
    // as the run of a statement prepared once per connection, so that the server does not
    // parse and plan it anew each time.
    void writeAgain(const QString &sql, const QVariantList &binds = {});
    // Rows into `table`, `columns.size()` values to a row, as one statement that goes as
    // write() does.
    void writeRows(const QString &table, const QStringList &columns, const QVariantList &binds);
    // Whether rows for one table are better sent together (writeRows) than one by one: on
    // the server, where each statement is a round trip.
    bool joinsRows() const;

    // A statement whose rows, count or failure the caller needs now; what waits goes with it.
    // A bound write stays prepared, as the connection's exec keeps it.
    QSqlQuery now(const QString &sql, const QVariantList &binds = {});
    // now() for a statement run again and again with other values. Bound, it is prepared once
    // per connection and kept: read its rows and finish() it before the same text runs
    // again. Unbound, a text that differs from run to run only in its quoted values ('...')
    // is prepared once per connection on the server with those values as its parameters, so
    // that the server stops planning it anew; a value written after a word (DATE '...')
    // stays in the text.
    QSqlQuery again(const QString &sql, const QVariantList &binds = {});
    // again() for a bound statement that takes what waits along: on the server its values
    // are quoted into the text (numbers too, so that they are parameters of its shape); a
    // value without a literal runs it bound, after what waits. On the file kind as again().
    QSqlQuery againAlong(const QString &sql, const QVariantList &binds);

    // Sends what waits at once: before a statement sent past the connection (a query of the
    // caller's own) that must see it.
    void send();

private:
    SqlConnection &m_db;
    Text m_text;
};
