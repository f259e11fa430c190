#include "ListFormatHost.h"

namespace {
ListFormatHosts::Factory &factory()
{
    static ListFormatHosts::Factory f;
    return f;
}
ListFormatHosts::Factory &olderFactory()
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
ListFormatHosts::DesignedFactory &designedFactory()
{
    static ListFormatHosts::DesignedFactory f;
    return f;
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

void setOlderFactory(Factory f)
{
    olderFactory() = std::move(f);
}

std::unique_ptr<ListFormatHost> createOlder()
{
    return olderFactory() ? olderFactory()() : nullptr;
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

void setDesignedFactory(DesignedFactory f)
{
    designedFactory() = std::move(f);
}

bool hasDesignedFactory()
{
    return bool(designedFactory());
}

std::unique_ptr<DesignedReportHost> createDesigned(DesignedReportHost::Generation generation)
{
    return designedFactory() ? designedFactory()(generation) : nullptr;
}

} // namespace ListFormatHosts
