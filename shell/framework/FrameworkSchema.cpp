/*
 * Describes the table MANUAL to the shared SchemaRegistry, with KONUID as its automatic key.
 * ManualParts binds its editors to these column names, so a rename here must be made there too.
 */
#include "FrameworkSchema.h"

#include "db/Schema.h"

using namespace Qt::StringLiterals;

void registerFrameworkSchema()
{
    // Help topics, listed by their index KONUNO.
    SchemaRegistry::instance().addTable(Table(u"MANUAL"_s)
                                            .autoId(u"KONUID"_s)
                                            .text(u"KONUNO"_s, 15)
                                            .text(u"KONU"_s, 255)
                                            .integer(u"SAYFANO"_s)
                                            .memo(u"METIN"_s)
                                            .blob(u"RESIM"_s));
}
