#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

class SqlDialect;
class TSarvonaDB;

// The working days, the appointment slots and the bookings of the spa: what the definitions
// window does with them, kept apart from its controls, on the company connection they are
// given (the statements in its dialect).
namespace SpaCalendar {

// A time of day as the tables keep it: a date-time on 1899-12-30.
QDateTime storedTime(const QTime &time);
// The time of day of a stored time (a date-time, or its text as the file kind gives it).
QTime timeOf(const QVariant &stored);

// Fills an empty THSAAT with the 20 slots from 09:00 to 18:30, every 30 minutes; a table that
// has slots is left as it is. True when it filled it.
bool SeedSlots(TSarvonaDB &db);
// "Gün Ekle": the day after the last working day, or today when there is none; the day added.
QDate AddWorkingDay(TSarvonaDB &db);

// The filter of the booking chart: what is not set (0) does not narrow the bookings. The
// treatment does not narrow them either; it is what a booking made on the chart records.
struct Filter
{
    qint64 persId = 0;
    qint64 odaId = 0;
    qint64 rezId = 0;
    qint64 bakimId = 0;
};

// Every slot of the working days from..to, by day and time (TARIH, SAAT, and SAATMETNI: the
// time as its text).
QString RangeSlotsSql(const SqlDialect &dialect, const QDate &from, const QDate &to);
// The bookings of from..to, narrowed by the filter, by day and THREZISLID (THREZISLID,
// TARIH, SAAT1, SAAT2, the times as their text): a row a booking, not a row a slot, as the
// chart reads thousands of them. The slots a booking covers are those of its day whose text
// (SAATMETNI of RangeSlotsSql) lies from SAAT1 up to, not including, SAAT2; a day that is no
// working day (not among RangeSlotsSql's days) has none.
QString BookedRangesSql(const SqlDialect &dialect, const QDate &from, const QDate &to,
                        const Filter &filter);
// Every staff member's slots, by the staff chart's order (PERSID, PERSADI, SIRANO, SAAT).
QString StaffSlotsSql();
// The slots booked on `day` with their staff member and room (PERSID, SAAT, ODAID, ODAADI,
// PERSADI).
QString StaffBookedSql(const SqlDialect &dialect, const QDate &day);

// Books the slots from `start` up to (not including) `end`, dragged from startDay to endDay,
// with the filter's staff member, room, reservation and treatment; the new THREZISLID. A drag
// whose end is not after its start, or that runs into another day, is refused (DbError) and
// nothing is written. Bookings may overlap: a room takes several guests at once.
qint64 Book(TSarvonaDB &db, const QDate &startDay, const QTime &start, const QDate &endDay,
            const QTime &end, const Filter &filter);

} // namespace SpaCalendar
