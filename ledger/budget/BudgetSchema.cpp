/*
 * Describes the BUTCEDEGER table to the schema registry and supplies the two lists of column names
 * it is built from. registerBudgetSchema adds the key and head columns, then the rates, and then
 * loops over the lists, making the counts integers and the averages floating numbers. A name added
 * to a list therefore becomes a column of the table as well.
 */
#include "BudgetSchema.h"

#include "db/Schema.h"

using namespace Qt::StringLiterals;

// The list is built on the first call and shared afterwards, so callers may keep the returned
// reference.
const QStringList &StatisticsCounts()
{
    static const QStringList columns{u"SATILABILIRODAGUNLUK"_s,
                                     u"SATILABILIRODAAYLIK"_s,
                                     u"SATILABILIRODAYILLIK"_s,
                                     u"SATILABILIRYATAKGUN"_s,
                                     u"SATILABILIRYATAKAYLIK"_s,
                                     u"SATILABILIRYATAKYILLIK"_s,
                                     u"SATILANODA"_s,
                                     u"SATILANODAYILLIK"_s,
                                     u"SATILANYATAK"_s,
                                     u"SATILANYATAKYILLIK"_s,
                                     u"ONCYILSATILANYATAK"_s,
                                     u"ONCYILSATILANYATAKYILLIK"_s,
                                     u"UCRETLICCKGECE"_s,
                                     u"UCRETLICCKGECEYILLIK"_s,
                                     u"UCRETSISCCKGECE"_s,
                                     u"UCRETSISCCKGECEYILLIK"_s,
                                     u"COMPGECE"_s,
                                     u"COMPGECEYILLIK"_s,
                                     u"HUSEGECE"_s,
                                     u"HUSEGECEYILLIK"_s};
    return columns;
}

const QStringList &StatisticsAverages()
{
    static const QStringList columns{
        u"ORTODAFIYAT"_s,         u"ORTODAFIYATYILLIK"_s,  u"ORTYATAKFIYAT"_s,
        u"ORTYATAKFIYATYILLIK"_s, u"ODADOLULUK"_s,         u"ODADOLULUKYILLIK"_s,
        u"YATAKDOLULUK"_s,        u"YATAKDOLULUKYILLIK"_s, u"ORTKNKKISIODA"_s,
        u"ORTKNKKISIODAYILLIK"_s, u"AVRGNOOFARRIVAL"_s,    u"AVRGNOOFARRIVALYILLIK"_s,
        u"ORTCALPERSGUN"_s,       u"ORTCALPERSGUNYILLIK"_s};
    return columns;
}

void registerBudgetSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    // The registry itself records whether this has run: once the table is there, a further call
    // leaves before building it again.
    if (r.table(u"BUTCEDEGER"_s))
        return;
    Table t(u"BUTCEDEGER"_s);
    t.autoId(u"BUTCEID"_s)
        .text(u"SUBEKODU"_s, 10)
        .text(u"TIPI"_s, 1)
        .integer(u"AY"_s)
        .integer(u"YIL"_s);
    for (const char *rate : {"TL", "EUR", "EURYIL", "ONCYILEUR", "ONCYILEURYIL", "USD"})
        t.floating(QLatin1String(rate));
    for (const QString &count : StatisticsCounts())
        t.integer(count);
    for (const QString &average : StatisticsAverages())
        t.floating(average);
    // The column order matters: a search by branch, or by branch and year, can use the index,
    // while one by month alone gains little from it.
    t.index(u"IX_BUTCEDEGER_SUBE"_s, {u"SUBEKODU"_s, u"YIL"_s, u"AY"_s});
    r.addTable(t);
}
