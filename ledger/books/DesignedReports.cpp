/*
 * Passes a design and its datasets to the shared data module's runner for the given kind, provided
 * a report host is registered and the dataset list is not empty.
 */
#include "DesignedReports.h"

#include "TFSDM.h"
#include "textreport/ListFormatHost.h"

namespace DesignedReports {

bool Available()
{
    return ListFormatHosts::hasDesignedFactory();
}

bool Run(Kind kind, const QString &design, const QList<TDDSet *> &data)
{
    if (!Available() || !FSDM || data.isEmpty())
        return false;
    switch (kind) {
    case Kind::Older:
        // value() yields a null pointer past the end, so two datasets leave the last two arguments
        // null.
        FSDM->RunFastReport2(design, data.value(0), data.value(1), data.value(2), data.value(3));
        break;
    case Kind::OlderOnDataSet: FSDM->RunFastReport2OnDataSet(design, data.first()); break;
    case Kind::Current: FSDM->RunFastReport4(design, data); break;
    }
    return true;
}

} // namespace DesignedReports
