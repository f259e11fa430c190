#include "CommercialSchema.h"

#include "db/Schema.h"

void registerCommercialSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();

    // Unit names offered to the stock card's four unit fields.
    r.addTable(Table(QStringLiteral("SBIRIM"))
                   .autoId(QStringLiteral("SBIRIMID"))
                   .text(QStringLiteral("BIRIM"), 15));

    // Invoice document groups (the invoice's FATGRUP, the special codes of movements).
    r.addTable(Table(QStringLiteral("FATGRUP"))
                   .autoId(QStringLiteral("FATGRUPID"))
                   .text(QStringLiteral("GRUPADI"), 15));

    // Invoice kinds; KATSAYI is the sign: +1 purchases, -1 sales.
    r.addTable(Table(QStringLiteral("FATTUR"))
                   .autoId(QStringLiteral("FATTURID"))
                   .text(QStringLiteral("TURADI"), 50)
                   .floating(QStringLiteral("KATSAYI"))
                   .text(QStringLiteral("MUHKODU"), 50));

    // Warehouses; DEPOID is drawn from the counter "DEPO". ANADEPO marks a main warehouse.
    r.addTable(Table(QStringLiteral("DEPO"))
                   .integer(QStringLiteral("DEPOID"))
                   .notNull()
                   .text(QStringLiteral("DEPOADI"), 15)
                   .boolean(QStringLiteral("ANADEPO"))
                   .defaultSql(QStringLiteral("0"))
                   .integer(QStringLiteral("DEPOMUH"))
                   .text(QStringLiteral("SKODU"), 10)
                   .text(QStringLiteral("VARSAYILANBIRIM"), 15)
                   .key({QStringLiteral("DEPOID")}));

    // Expected payments (ALACAK) and collections (BORC) by due date.
    r.addTable(Table(QStringLiteral("PLAN"))
                   .autoId(QStringLiteral("PLANID"))
                   .date(QStringLiteral("VADE"))
                   .text(QStringLiteral("KKODU"), 25)
                   .integer(QStringLiteral("CARIID"))
                   .floating(QStringLiteral("BORC"))
                   .floating(QStringLiteral("ALACAK"))
                   .floating(QStringLiteral("DBORC"))
                   .floating(QStringLiteral("DALACAK"))
                   .text(QStringLiteral("ACIKLAMA"), 100)
                   .text(QStringLiteral("ACIKLAMA2"), 100)
                   .text(QStringLiteral("ACIKLAMA3"), 100)
                   .date(QStringLiteral("TARIH"))
                   .text(QStringLiteral("EK1"), 50)
                   .text(QStringLiteral("EK2"), 50)
                   .text(QStringLiteral("EK3"), 50)
                   .text(QStringLiteral("GRUP"), 20)
                   .text(QStringLiteral("ENO"), 15)
                   .integer(QStringLiteral("CEKID"))
                   .integer(QStringLiteral("CEKSENETID"))
                   .integer(QStringLiteral("FATID"))
                   .integer(QStringLiteral("TAMAMLANDI"))
                   .text(QStringLiteral("SKODU"), 10)
                   .boolean(QStringLiteral("ODENDI"))
                   .defaultSql(QStringLiteral("0"))
                   .index(QStringLiteral("IX_PLAN_VADE"), {QStringLiteral("VADE")}));
}
