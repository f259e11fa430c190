#include "CommercialSchema.h"

#include "db/Schema.h"

using namespace Qt::StringLiterals;

void registerCommercialSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();

    // Unit names offered to the stock card's four unit fields.
    r.addTable(Table(u"SBIRIM"_s).autoId(u"SBIRIMID"_s).text(u"BIRIM"_s, 15));

    // Invoice document groups (the invoice's FATGRUP, the special codes of movements).
    r.addTable(Table(u"FATGRUP"_s).autoId(u"FATGRUPID"_s).text(u"GRUPADI"_s, 15));

    // Invoice kinds; KATSAYI is the sign: +1 purchases, -1 sales.
    r.addTable(Table(u"FATTUR"_s)
                   .autoId(u"FATTURID"_s)
                   .text(u"TURADI"_s, 50)
                   .floating(u"KATSAYI"_s)
                   .text(u"MUHKODU"_s, 50));

    // Warehouses; DEPOID is drawn from the counter "DEPO". ANADEPO marks a main warehouse.
    r.addTable(Table(u"DEPO"_s)
                   .integer(u"DEPOID"_s)
                   .notNull()
                   .text(u"DEPOADI"_s, 15)
                   .boolean(u"ANADEPO"_s)
                   .defaultSql(u"0"_s)
                   .integer(u"DEPOMUH"_s)
                   .text(u"SKODU"_s, 10)
                   .text(u"VARSAYILANBIRIM"_s, 15)
                   .key({u"DEPOID"_s}));

    // Expected payments (ALACAK) and collections (BORC) by due date.
    r.addTable(Table(u"PLAN"_s)
                   .autoId(u"PLANID"_s)
                   .date(u"VADE"_s)
                   .text(u"KKODU"_s, 25)
                   .integer(u"CARIID"_s)
                   .floating(u"BORC"_s)
                   .floating(u"ALACAK"_s)
                   .floating(u"DBORC"_s)
                   .floating(u"DALACAK"_s)
                   .text(u"ACIKLAMA"_s, 100)
                   .text(u"ACIKLAMA2"_s, 100)
                   .text(u"ACIKLAMA3"_s, 100)
                   .date(u"TARIH"_s)
                   .text(u"EK1"_s, 50)
                   .text(u"EK2"_s, 50)
                   .text(u"EK3"_s, 50)
                   .text(u"GRUP"_s, 20)
                   .text(u"ENO"_s, 15)
                   .integer(u"CEKID"_s)
                   .integer(u"CEKSENETID"_s)
                   .integer(u"FATID"_s)
                   .integer(u"TAMAMLANDI"_s)
                   .text(u"SKODU"_s, 10)
                   .boolean(u"ODENDI"_s)
                   .defaultSql(u"0"_s)
                   .index(u"IX_PLAN_VADE"_s, {u"VADE"_s}));
}
