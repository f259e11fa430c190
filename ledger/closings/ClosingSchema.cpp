/*
 * Registers the table GECICIDONEM, with an index on branch and group, in the shared schema
 * registry.
 */
#include "ClosingSchema.h"

#include "db/Schema.h"

using namespace Qt::StringLiterals;

void registerClosingSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    // A repeated call finds the table and leaves, so it is not added a second time.
    if (r.table(u"GECICIDONEM"_s))
        return;
    // MIZAN "M": the row takes its account's balance; blank: it balances its group.
    r.addTable(Table(u"GECICIDONEM"_s)
                   .autoId(u"DONEMID"_s)
                   .text(u"KODU"_s, 40)
                   .smallInt(u"GRUPKODU"_s)
                   .text(u"MIZAN"_s, 1)
                   .text(u"BA"_s, 1)
                   .floating(u"BTUTAR"_s)
                   .floating(u"ATUTAR"_s)
                   .text(u"SKODU"_s, 10)
                   .integer(u"HESAPID"_s)
                   .index(u"IX_GECICIDONEM_SKODU"_s, {u"SKODU"_s, u"GRUPKODU"_s}));
}
