#pragma once
#include <stdexcept>
#include <QString>

// The one error shape of the data layer: the Turkish text for the user, the engine's own
// message and the statement that failed. Thrown where a failure is passed on to the caller.
//
// An error the engine raised carries its kind (fault()), read from the SQLSTATE on the
// server kind and from the extended result code on the file kind, and its user text is the
// kind's Turkish text (faultText). What the user is shown is message(): the user text, then,
// on a line of its own, the engine's text as the detail.
class DbError : public std::runtime_error
{
public:
    enum class Fault {
        None, // raised by the program itself, not by the engine
        ConnectionLost,
        Busy, // a lock held by another writer past the wait
        DiskFull,
        ValueTooLong,
        NumericOverflow,
        Unique,
        ForeignKey,
        Check,
        NotPermitted, // the engine's rights refused it (a report reaching a protected table)
        ReadOnly,     // a change where only reading was allowed
        Raised,       // refused by a message of the system's own, raised in a trigger or function
        Damaged,      // a damaged page or a file that is no database (file kind)
        Other,
    };

    DbError(QString userText, QString engineText = {}, QString statement = {},
            bool connectionLost = false)
        : std::runtime_error(userText.toStdString())
        , m_userText(std::move(userText))
        , m_engineText(std::move(engineText))
        , m_statement(std::move(statement))
        , m_connectionLost(connectionLost)
    {}

    // An error the engine raised, with the user text of its kind.
    static DbError fromEngine(Fault fault, const QString &engineText, const QString &statement)
    {
        DbError e(faultText(fault), engineText, statement, fault == Fault::ConnectionLost);
        e.m_fault = fault;
        return e;
    }
    // A refusal the system raised itself inside the engine: its own text is all the user
    // reads; the engine's whole text stays the detail for the error log.
    static DbError raised(const QString &text, const QString &engineText, const QString &statement)
    {
        DbError e(text, engineText, statement);
        e.m_fault = Fault::Raised;
        return e;
    }
    // A damaged page met in the file: one message naming the file, whatever the statement.
    static DbError damagedFile(const QString &file, const QString &engineText,
                               const QString &statement);
    // The Turkish text shown for an engine error of the kind.
    static QString faultText(Fault fault);

    const QString &userText() const { return m_userText; }
    const QString &engineText() const { return m_engineText; }
    const QString &statement() const { return m_statement; }
    Fault fault() const { return m_fault; }
    void setFault(Fault fault) { m_fault = fault; }
    bool connectionLost() const { return m_connectionLost; }
    // A foreign key refused the statement (a delete of a row that others refer to).
    bool foreignKey() const { return m_fault == Fault::ForeignKey; }
    // What the user is shown: the user text, then the engine's text as its detail (a
    // refusal the system raised itself shows its own text alone).
    QString message() const;

private:
    QString m_userText;
    QString m_engineText;
    QString m_statement;
    bool m_connectionLost;
    Fault m_fault = Fault::None;
};

// A silent abort: the operation ends without a message (a refused kind of change, a
// handler that cancels). Whoever dispatches a user's action catches it and says nothing.
class OperationAborted : public std::exception
{
public:
    const char *what() const noexcept override { return "operation aborted"; }
};
