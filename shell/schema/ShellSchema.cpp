#include "ShellSchema.h"

#include "db/Schema.h"

void registerShellSchema()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Company information; one row is used.
    SchemaRegistry::instance().addTable(Table(QStringLiteral("OTEL"))
                                            .autoId(QStringLiteral("OTELID"))
                                            .text(QStringLiteral("OTELADI"), 60)
                                            .integer(QStringLiteral("ODASAYI"))
                                            .integer(QStringLiteral("KISISAYI")));
}
