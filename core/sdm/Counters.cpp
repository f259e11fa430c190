// Record counters from SAYACLAR and free-form LOG entries.
#include "TFSDM.h"

qint64 TFSDM::NextCounterValue(const QString &series)
{
    Q_UNUSED(series)
    throw DbError(QStringLiteral("NextCounterValue"));
}

void TFSDM::WriteLogEntry(const QString &, const QString &, const QString &, const QString &)
{
}
