#include "LedgerLockSchema.h"

#include "db/Schema.h"

using namespace Qt::StringLiterals;

void registerLedgerLockSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    if (r.table(u"HSPKILIT"_s))
        return;
    // Codes are compared as text: a range covers every code between its ends.
    r.addTable(Table(u"HSPKILIT"_s)
                   .integer(u"HSPKILITID"_s)
                   .notNull()
                   .text(u"HSPKODUBAS"_s, 40)
                   .text(u"HSPKODUSON"_s, 40)
                   .dateTime(u"KILITTARIHI"_s)
                   .text(u"KAYDEDEN"_s, 15)
                   .dateTime(u"KAYITTARIHI"_s)
                   .key({u"HSPKILITID"_s}));
}
