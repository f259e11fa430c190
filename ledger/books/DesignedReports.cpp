#include "DesignedReports.h"

namespace DesignedReports {

namespace {
Runner &runner()
{
    static Runner r;
    return r;
}
} // namespace

void SetRunner(Runner r)
{
    runner() = std::move(r);
}

bool Available()
{
    return bool(runner());
}

bool Run(const QString &design, const QList<TDDSet *> &data)
{
    if (!runner())
        return false;
    runner()(design, data);
    return true;
}

} // namespace DesignedReports
