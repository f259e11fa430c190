/*
 * Keeps a table of callable routines by name, so that code can run one knowing only its name. The
 * run method reports false when the name is not registered.
 */
#include "MainHooks.h"

#include <QHash>

namespace {

QHash<QString, MainHooks::Routine> &routines()
{
    static QHash<QString, MainHooks::Routine> table;
    return table;
}

} // namespace

void MainHooks::add(const QString &name, Routine routine)
{
    // Adding a name again replaces its routine, and an empty routine removes the name, so run
    // never calls an empty one.
    if (routine)
        routines().insert(name, std::move(routine));
    else
        routines().remove(name);
}

void MainHooks::remove(const QString &name)
{
    routines().remove(name);
}

bool MainHooks::has(const QString &name)
{
    return routines().contains(name);
}

QStringList MainHooks::names()
{
    return routines().keys();
}

bool MainHooks::run(const QString &name)
{
    const auto it = routines().constFind(name);
    if (it == routines().constEnd())
        return false;
    // A copy: the routine may register or remove routines itself.
    const Routine routine = *it;
    routine();
    return true;
}
