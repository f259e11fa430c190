#pragma once
#include <utility>
#include <QString>
#include <QVariantList>

#include "db/SqlConnection.h"

// A repair that changes data runs as one transaction of named steps: a failure rolls every
// step back and tells the user which step failed, so that a repair never leaves half a change.
class ServiceSteps
{
public:
    explicit ServiceSteps(SqlConnection &c) : m_c(c), m_tx(c) {}

    SqlConnection &connection() { return m_c; }

    // Runs one step; a failure is thrown again naming the step.
    template <class F>
    auto step(const QString &name, F &&work)
    {
        try {
            return std::forward<F>(work)();
        } catch (const DbError &e) {
            throw failed(name, e);
        }
    }
    void exec(const QString &name, const QString &sql, const QVariantList &binds = {})
    {
        step(name, [&] { m_c.exec(sql, binds); });
    }
    void commit();

    // The question a repair asks before it changes data.
    static bool confirm(const QString &caption);

    // The refusal of a failed step: the step's name, that nothing was changed, then the
    // engine's message.
    static DbError failed(const QString &name, const DbError &e);

private:
    SqlConnection &m_c;
    DbTransaction m_tx;
};
