#include "InvoiceSchema.h"

#include "db/Schema.h"

using namespace Qt::StringLiterals;

void registerInvoiceSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    if (r.table(u"BAYI"_s))
        return;
    r.addTable(
        Table(u"BAYI"_s).integer(u"BAYIID"_s).notNull().text(u"BAYI"_s, 50).key({u"BAYIID"_s}));
}
