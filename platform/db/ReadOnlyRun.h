#pragma once
#include <memory>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "DbError.h"

class SchemaRegistry;
class SqlConnection;

// Holds a connection to reading while one statement that a user or a file supplied opens:
// the engine itself, not the statement's text, keeps it from changing anything and from
// reading the protected tables.
//
// The file kind puts the connection into query-only mode and sets an authorizer that refuses
// every action but reading, and reading the protected tables, also through a view.
//
// The file kind also allows only the functions a report needs (an allow-list), and only one
// statement in the text.
//
// The server kind runs the statement inside a read-only transaction through a function that
// runs with the rights of the report role (see serverSetup): the role may read the tables and
// views granted to it by name, not the protected tables nor the views over them, and may
// change nothing. The function is a security-definer one, so the statement cannot take back
// the rights of the login for itself (a role changed with set_config inside it is refused by
// the engine), and its text is passed as a value, so a ";" cannot add a second statement.
// What the statement could leave in the session goes when the run ends: the transaction's
// rollback takes settings, temporary tables, notifications and large objects with it, and the
// advisory locks of the session that the statement took are let go (those the workstation
// held before keep their one hold).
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
        Rights,    // a function or object the report may not use
        Form,      // not one query: several statements, or none that gives rows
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
    // after every change of the schema: reading the tables and views of `registry` by name
    // (the company's own), but not the protected tables nor a view that reads one. Nothing
    // else is readable for it, whatever is made later; the views it reads check its own
    // rights on what they read (security_invoker), not their owner's. Without a registry,
    // the program's.
    static QStringList serverSetup(const QStringList &protectedTables);
    static QStringList serverSetup(const QStringList &protectedTables,
                                   const SchemaRegistry &registry);

private:
    // File kind: throws the form's refusal when the text holds a second statement.
    void refuseSecondStatement(const QString &sql);

    struct State;
    SqlConnection &m_connection;
    std::unique_ptr<State> m_state;
};
