#include "LedgerLockSchema.h"

#include "db/Schema.h"

void registerLedgerLockSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    if (r.table(QStringLiteral("HSPKILIT")))
        return;
    // Codes are compared as text: a range covers every code between its ends.
    r.addTable(Table(QStringLiteral("HSPKILIT"))
                   .integer(QStringLiteral("HSPKILITID"))
                   .notNull()
                   .text(QStringLiteral("HSPKODUBAS"), 40)
                   .text(QStringLiteral("HSPKODUSON"), 40)
                   .dateTime(QStringLiteral("KILITTARIHI"))
                   .text(QStringLiteral("KAYDEDEN"), 15)
                   .dateTime(QStringLiteral("KAYITTARIHI"))
                   .key({QStringLiteral("HSPKILITID")}));
}
