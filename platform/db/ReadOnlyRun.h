#pragma once
#include <memory>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "DbError.h"

class SqlConnection;

// Holds a connection to reading while one statement that a user or a file supplied opens:
// the engine itself, not the statement's text, keeps it from changing anything and from
// reading the protected tables.
//
// The file kind puts the connection into query-only mode and sets an authorizer that refuses
// every action but reading, and reading the protected tables, also through a view.
//
// The server kind runs the statement inside a read-only transaction through a function that
// runs with the rights of the report role (see serverSetup): the role may read every table and
// view but the protected tables and the views over them, and may change nothing. The
// function is a security-definer one, so the statement cannot take back the rights of the
// login for itself (a role changed with set_config inside it is refused by the engine), and
// its text is passed as a value, so a ";" cannot add a second statement.
//
// Only the open of the statement is held: build the text with statement(), open it, and let
// the run end (its destructor restores the connection).
class ReadOnlyRun
{
public:
    // What the engine refused while the statement ran.
    enum class Refusal {
        None,
        Protected, // a protected table (or a view over one) was to be read
        Change,    // the statement was to change something
    };

    ReadOnlyRun(SqlConnection &connection, const QStringList &protectedTables);
    ~ReadOnlyRun();
    ReadOnlyRun(const ReadOnlyRun &) = delete;
    ReadOnlyRun &operator=(const ReadOnlyRun &) = delete;

    // The text to open for `sql`, a statement in the system's SQL. On the server its columns
    // are read from the engine's description of the statement, without running it; a
    // statement that gives no rows, or several statements, are refused here.
    QString statement(const QString &sql);
    // What an error thrown while the statement opened means.
    Refusal refusalOf(const DbError &error) const;
    // The error to show for one thrown while `sql` opened: a refusal in the user's words,
    // any other error as it is.
    DbError explained(const DbError &error, const QString &sql) const;
    // A value written into the text of a statement opened through a run: the server's
    // function takes the text alone, without bound values. Null text for a value that has no
    // literal (binary data, a time of day, a text holding a NUL).
    static QString literal(const SqlConnection &connection, const QVariant &value);

    // The name of the report role on the server: one role for every company database of a
    // cluster, whose rights are granted inside each database.
    static QString serverRole();
    // Statements that make the report role and give it its rights in a company database, run
    // after every change of the schema. Tables and views made later are readable for it (a
    // default right) until the next change of the schema takes them away again where they
    // read a protected table; only a user allowed to change data can make such a view.
    static QStringList serverSetup(const QStringList &protectedTables);

private:
    struct State;
    SqlConnection &m_connection;
    std::unique_ptr<State> m_state;
};
