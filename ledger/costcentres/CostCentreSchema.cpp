#include "CostCentreSchema.h"

#include "db/Schema.h"

using namespace Qt::StringLiterals;

void registerCostCentreSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    if (r.table(u"MASMER"_s))
        return;
    r.addTable(Table(u"MASMER"_s)
                   .autoId(u"MASMERID"_s)
                   .text(u"KODU"_s, 40)
                   .text(u"ACIKLAMA"_s, 50)
                   .index(u"IX_MASMER_KODU"_s, {u"KODU"_s}));
    // A cost centre's ledger and monthly totals find its lines by MASMERID. The number stands
    // above every step a company may already hold, or the step would never run there.
    r.addStep({160, u"Fiş satırlarının masraf merkezi indeksi"_s, [](SqlConnection &c) {
                   SchemaBuilder::ensureIndexes(c, u"HESAPISL"_s, SchemaRegistry::instance());
               }});
}
