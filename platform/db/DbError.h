#pragma once
#include <stdexcept>
#include <QString>

// The one error shape of the data layer: the Turkish text for the user, the engine's own
// message and the statement that failed. Thrown where a failure is passed on to the caller.
class DbError : public std::runtime_error
{
public:
    DbError(QString userText, QString engineText = {}, QString statement = {},
            bool connectionLost = false)
        : std::runtime_error(userText.toStdString()), m_userText(std::move(userText)),
          m_engineText(std::move(engineText)), m_statement(std::move(statement)),
          m_connectionLost(connectionLost)
    {
    }

    const QString &userText() const { return m_userText; }
    const QString &engineText() const { return m_engineText; }
    const QString &statement() const { return m_statement; }
    bool connectionLost() const { return m_connectionLost; }
    // A foreign key refused the statement (a delete of a row that others refer to).
    bool foreignKey() const { return m_foreignKey; }
    void setForeignKey(bool on) { m_foreignKey = on; }
    // The engine's message when there is one, else the user text.
    QString message() const { return m_engineText.isEmpty() ? m_userText : m_engineText; }

private:
    QString m_userText;
    QString m_engineText;
    QString m_statement;
    bool m_connectionLost;
    bool m_foreignKey = false;
};

// A silent abort: the operation ends without a message (a refused kind of change, a
// handler that cancels). Whoever dispatches a user's action catches it and says nothing.
class OperationAborted : public std::exception
{
public:
    const char *what() const noexcept override { return "operation aborted"; }
};
