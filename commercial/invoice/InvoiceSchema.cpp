#include "InvoiceSchema.h"

#include "db/Schema.h"

using namespace Qt::StringLiterals;

void registerInvoiceSchema(SchemaRegistry &r)
{
    r.addTable(Table(u"SFIYATIND"_s)
                   .autoId(u"SFIYATINDID"_s)
                   .integer(u"CARIID"_s)
                   .text(u"SGRUP"_s, 10)
                   .date(u"TARIHB"_s)
                   .date(u"TARIHS"_s)
                   .floating(u"INDY"_s)
                   .defaultSql(u"0"_s)
                   .index(u"IX_SFIYATIND_CARIID"_s, {u"CARIID"_s, u"SGRUP"_s}));
}
