#include "SpaCalendar.h"

#include "data/TDDSet.h"
#include "data/TSarvonaDB.h"
#include "db/DbError.h"
#include "db/SqlConnection.h"
#include "db/SqlDialect.h"

using namespace Qt::StringLiterals;

namespace {

const QDate kTimeDay(1899, 12, 30);

// A dataset over `table` holding no rows, for rows to be appended and stored.
std::unique_ptr<TDDSet> spaAppender(TSarvonaDB &db, const QString &table)
{
    auto d = std::make_unique<TDDSet>(nullptr, table);
    d->SetConnection(&db);
    d->eTableName = table;
    d->eFilter = u"1=0"_s;
    d->Open();
    return d;
}

QString spaRange(const SqlDialect &dialect, const QString &field, const QDate &from,
                 const QDate &to)
{
    return field + u">="_s + dialect.dateLiteral(from) + u" AND "_s + field + u"<="_s +
           dialect.dateLiteral(to);
}

} // namespace

namespace SpaCalendar {

QDateTime storedTime(const QTime &time)
{
    return QDateTime(kTimeDay, time);
}

QTime timeOf(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::QDateTime)
        return stored.toDateTime().time();
    if (stored.typeId() == QMetaType::QTime)
        return stored.toTime();
    // A time's text: "1899-12-30 09:30:00" (the file kind, a server time read as text in any
    // of the server's date styles), or the day alone for midnight. Read by its digits around
    // the first colon: a chart reads thousands of them.
    const QString text = stored.toString();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return text.isEmpty() ? QTime() : QTime(0, 0);
    const auto number = [&text](qsizetype at) {
        if (at < 0 || at + 1 >= text.size() || !text.at(at).isDigit() || !text.at(at + 1).isDigit())
            return 0;
        return (text.at(at).unicode() - '0') * 10 + (text.at(at + 1).unicode() - '0');
    };
    return QTime(number(colon - 2), number(colon + 1), number(colon + 4));
}

bool SeedSlots(TSarvonaDB &db)
{
    if (db.scalar(u"SELECT COUNT(*) FROM THSAAT"_s).toInt() > 0)
        return false;
    DbTransaction t(db);
    auto slotRows = spaAppender(db, u"THSAAT"_s);
    for (int i = 0; i < 20; ++i) {
        slotRows->Append();
        slotRows->FieldByName(u"SAAT"_s).SetValue(storedTime(QTime(9, 0).addSecs(i * 30 * 60)));
        slotRows->Post();
    }
    t.commit();
    return true;
}

QDate AddWorkingDay(TSarvonaDB &db)
{
    const QVariant last = db.scalar(u"SELECT MAX(TARIH) FROM THTAKVIM"_s);
    const QDate day =
        last.isNull() || !last.toDate().isValid() ? QDate::currentDate() : last.toDate().addDays(1);
    auto days = spaAppender(db, u"THTAKVIM"_s);
    days->Append();
    days->FieldByName(u"TARIH"_s).SetValue(day);
    days->Post();
    return day;
}

QString RangeSlotsSql(const SqlDialect &dialect, const QDate &from, const QDate &to)
{
    // The time as text only: the chart reads it by its digits, where the server's driver
    // would parse a date-time a slot.
    return u"SELECT THTAKVIM.TARIH, CAST(THSAAT.SAAT AS VARCHAR(30)) AS SAATMETNI FROM "
           "THTAKVIM,THSAAT WHERE "_s +
           spaRange(dialect, u"TARIH"_s, from, to) + u" ORDER BY TARIH,SAAT"_s;
}

QString BookedRangesSql(const SqlDialect &dialect, const QDate &from, const QDate &to,
                        const Filter &filter)
{
    // The times as text, as the slots' are read: they are compared as the file kind compares
    // them, and on the server the text keeps the time order (one style, one day for all).
    // A booking without both times covers no slot.
    QString sql = u"SELECT THREZISL.THREZISLID, THREZISL.TARIH, "
                  "CAST(THREZISL.SAAT1 AS VARCHAR(30)) AS SAAT1, "
                  "CAST(THREZISL.SAAT2 AS VARCHAR(30)) AS SAAT2 "
                  "FROM THREZISL WHERE THREZISL.SAAT1 IS NOT NULL AND THREZISL.SAAT2 IS NOT NULL "
                  "AND "_s +
                  spaRange(dialect, u"THREZISL.TARIH"_s, from, to);
    if (filter.persId)
        sql += u" AND PERSID = "_s + QString::number(filter.persId);
    if (filter.odaId)
        sql += u" AND ODAID = "_s + QString::number(filter.odaId);
    if (filter.rezId)
        sql += u" AND THREZID = "_s + QString::number(filter.rezId);
    return sql + u" ORDER BY THREZISL.TARIH, THREZISL.THREZISLID"_s;
}

QString StaffSlotsSql()
{
    // What the chart shows of each staff member, and the time as text (as above).
    return u"SELECT THPERS.PERSID, THPERS.PERSADI, THPERS.SIRANO, "
           "CAST(THSAAT.SAAT AS VARCHAR(30)) AS SAATMETNI FROM THPERS,THSAAT "
           "ORDER BY THPERS.SIRANO, THSAAT.SAAT"_s;
}

QString StaffBookedSql(const SqlDialect &dialect, const QDate &day)
{
    return u"SELECT THREZISL.PERSID, CAST(THSAAT.SAAT AS VARCHAR(30)) AS SAAT, THREZISL.ODAID, "
           "THODA.ODAADI, THPERS.PERSADI FROM THREZISL "
           "INNER JOIN THPERS ON THPERS.PERSID=THREZISL.PERSID "
           "LEFT JOIN THODA ON THODA.ODAID=THREZISL.ODAID CROSS JOIN THSAAT "
           "WHERE THSAAT.SAAT>=THREZISL.SAAT1 AND THSAAT.SAAT<THREZISL.SAAT2 "
           "AND THREZISL.TARIH="_s +
           dialect.dateLiteral(day) + u" ORDER BY THPERS.SIRANO, THSAAT.SAAT"_s;
}

qint64 Book(TSarvonaDB &db, const QDate &startDay, const QTime &start, const QDate &endDay,
            const QTime &end, const Filter &filter)
{
    if (startDay != endDay)
        throw DbError(u"Randevu tek bir gün içinde olmalıdır; başka güne taşan randevu "
                      "kaydedilmedi."_s);
    if (!start.isValid() || !end.isValid() || end <= start)
        throw DbError(u"Randevunun bitiş saati başlangıç saatinden sonra olmalıdır; randevu "
                      "kaydedilmedi."_s);
    auto row = spaAppender(db, u"THREZISL"_s);
    row->Append();
    const auto set = [&row](const char *field, const QVariant &value) {
        row->FieldByName(QLatin1String(field)).SetValue(value);
    };
    const auto id = [](qint64 v) { return v ? QVariant(v) : QVariant(); };
    set("TARIH", endDay);
    set("SAAT1", storedTime(start));
    set("SAAT2", storedTime(end));
    set("PERSID", id(filter.persId));
    set("ODAID", id(filter.odaId));
    set("THREZID", id(filter.rezId));
    set("BAKIMID", id(filter.bakimId));
    row->Post();
    const QVariant key = row->FieldByName(u"THREZISLID"_s).Value();
    return key.isNull() ? db.scalar(u"SELECT MAX(THREZISLID) FROM THREZISL"_s).toLongLong()
                        : key.toLongLong();
}

} // namespace SpaCalendar
