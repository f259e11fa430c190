/*
 * Adds the FINANSTABLOSU table to the schema registry, with an index on side, year and week, the
 * same order in which the cash-flow list sorts its rows.
 */
#include "CashFlowSchema.h"

#include "db/Schema.h"

using namespace Qt::StringLiterals;

void registerCashFlowSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    // The table is built only when the registry does not have it yet, so a repeated call changes
    // nothing.
    if (r.table(u"FINANSTABLOSU"_s))
        return;
    // AY is the week of the year of TARIH, YIL its own year, both as text.
    r.addTable(Table(u"FINANSTABLOSU"_s)
                   .autoId(u"FINANSID"_s)
                   .dateTime(u"TARIH"_s)
                   .text(u"AY"_s, 2)
                   .text(u"YIL"_s, 4)
                   .text(u"ACIKLAMA"_s, 100)
                   .text(u"DURUM"_s, 1)
                   .floating(u"TUTAR"_s)
                   .floating(u"EKSAYI1"_s)
                   .floating(u"EKSAYI2"_s)
                   .floating(u"EKSAYI3"_s)
                   .floating(u"EKSAYI4"_s)
                   .text(u"EK1"_s, 50)
                   .text(u"EK2"_s, 50)
                   .text(u"EK3"_s, 50)
                   .text(u"EK4"_s, 50)
                   .index(u"IX_FINANSTABLOSU_DURUM"_s, {u"DURUM"_s, u"YIL"_s, u"AY"_s}));
}
