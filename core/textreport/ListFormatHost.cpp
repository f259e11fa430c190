#include "ListFormatHost.h"

namespace {
ListFormatHosts::Factory &factory()
{
    static ListFormatHosts::Factory f;
    return f;
}
ListFormatHosts::DesignRunner &runner()
{
    static ListFormatHosts::DesignRunner r;
    return r;
}
ListFormatHosts::RecordReports &records()
{
    static ListFormatHosts::RecordReports r;
    return r;
}
} // namespace

namespace ListFormatHosts {

void setFactory(Factory f)
{
    factory() = std::move(f);
}

std::unique_ptr<ListFormatHost> create()
{
    return factory() ? factory()() : nullptr;
}

void setDesignRunner(DesignRunner r)
{
    runner() = std::move(r);
}

const DesignRunner &designRunner()
{
    return runner();
}

void setRecordReports(RecordReports r)
{
    records() = std::move(r);
}

const RecordReports &recordReports()
{
    return records();
}

} // namespace ListFormatHosts
