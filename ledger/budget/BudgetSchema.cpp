#include "BudgetSchema.h"

#include "db/Schema.h"

using namespace Qt::StringLiterals;

void registerBudgetSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();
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
    for (const char *count : {"SATILABILIRODAGUNLUK",
                              "SATILABILIRODAAYLIK",
                              "SATILABILIRODAYILLIK",
                              "SATILABILIRYATAKGUN",
                              "SATILABILIRYATAKAYLIK",
                              "SATILABILIRYATAKYILLIK",
                              "SATILANODA",
                              "SATILANODAYILLIK",
                              "SATILANYATAK",
                              "SATILANYATAKYILLIK",
                              "ONCYILSATILANYATAK",
                              "ONCYILSATILANYATAKYILLIK",
                              "UCRETLICCKGECE",
                              "UCRETLICCKGECEYILLIK",
                              "UCRETSISCCKGECE",
                              "UCRETSISCCKGECEYILLIK",
                              "COMPGECE",
                              "COMPGECEYILLIK",
                              "HUSEGECE",
                              "HUSEGECEYILLIK"})
        t.integer(QLatin1String(count));
    for (const char *average :
         {"ORTODAFIYAT", "ORTODAFIYATYILLIK", "ORTYATAKFIYAT", "ORTYATAKFIYATYILLIK", "ODADOLULUK",
          "ODADOLULUKYILLIK", "YATAKDOLULUK", "YATAKDOLULUKYILLIK", "ORTKNKKISIODA",
          "ORTKNKKISIODAYILLIK", "AVRGNOOFARRIVAL", "AVRGNOOFARRIVALYILLIK", "ORTCALPERSGUN",
          "ORTCALPERSGUNYILLIK"})
        t.floating(QLatin1String(average));
    t.index(u"IX_BUTCEDEGER_SUBE"_s, {u"SUBEKODU"_s, u"YIL"_s, u"AY"_s});
    r.addTable(t);
}
