// Date arithmetic of the shared module: month and year bounds, whole months forward.
#include "TFSDM.h"

QDate TFSDM::FirstDayOfMonth(const QDate &date)
{
    return date.isValid() ? QDate(date.year(), date.month(), 1) : QDate();
}

QDate TFSDM::LastDayOfMonth(const QDate &date)
{
    return date.isValid() ? QDate(date.year(), date.month(), date.daysInMonth()) : QDate();
}

QDate TFSDM::FirstDayOfYear(const QDate &date)
{
    return date.isValid() ? QDate(date.year(), 1, 1) : QDate();
}

QDate TFSDM::LastDayOfYear(const QDate &date)
{
    return date.isValid() ? QDate(date.year(), 12, 31) : QDate();
}

QDate TFSDM::AddMonthsClamped(int months, const QDate &date)
{
    // QDate::addMonths keeps the day where the target month has it and clamps it otherwise.
    return date.addMonths(months);
}
