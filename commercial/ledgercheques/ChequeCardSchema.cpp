/*
 * Registers the CEKSENET table with the shared schema registry: its columns, the automatic COUNTER
 * id and an index on the due date. Nothing is read or written here beyond the registry.
 */
#include "ChequeCardSchema.h"

#include "db/Schema.h"

using namespace Qt::StringLiterals;

void registerChequeCardSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    // A repeated call ends here, so the table is added to the registry once however many callers
    // ask for it.
    if (r.table(u"CEKSENET"_s))
        return;
    // The text lengths are the column limits for what the card window binds to these fields, for
    // example 20 characters for NO and 100 for BORCLU.
    r.addTable(Table(u"CEKSENET"_s)
                   .autoId(u"COUNTER"_s)
                   .text(u"CEKSENET"_s, 10)
                   .text(u"TURU"_s, 25)
                   .text(u"NO"_s, 20)
                   .text(u"PORTFOYNO"_s, 20)
                   .text(u"BANKA"_s, 50)
                   .text(u"SUBE"_s, 50)
                   .date(u"VADETAR"_s)
                   .text(u"DURUM"_s, 25)
                   .floating(u"TUTAR"_s)
                   .text(u"DOVTURU"_s, 10)
                   .text(u"ALACAKLI"_s, 100)
                   .text(u"ALACAKLIEK"_s, 100)
                   .text(u"BORCLU"_s, 100)
                   .text(u"BORCLUEK"_s, 100)
                   .date(u"DUZENLEMETAR"_s)
                   .date(u"CIROLAMATAR"_s)
                   .text(u"CIROLAYAN"_s, 100)
                   .text(u"DEVRALAN"_s, 100)
                   .text(u"CEKNOEK"_s, 100)
                   .integer(u"GIRISCOUNTER"_s)
                   .integer(u"CIKISCOUNTER"_s)
                   .text(u"SKODU"_s, 10)
                   .index(u"IX_CEKSENET_VADETAR"_s, {u"VADETAR"_s}));
}
