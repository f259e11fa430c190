/*
 * Declares the two mapping tables to the schema registry and adds a start routine that looks for
 * them. The declaration just describes columns; the routine later asks the database itself whether
 * both tables stand, and then turns its own setting off. The two functions share nothing but the
 * table names, which must stay the same in both.
 */
#include "RevenueMappingTables.h"

#include "MainHooks.h"
#include "TFSDM.h"
#include "db/Schema.h"

using namespace Qt::StringLiterals;

void registerRevenueMappingSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    r.addTable(Table(u"DEPGGMUH"_s)
                   .autoId(u"ID"_s)
                   .text(u"DEPT"_s, 5)
                   .text(u"GELIRGRUBU"_s, 5)
                   .integer(u"HESAPID"_s)
                   .integer(u"INDHESAPID"_s)
                   .integer(u"IADEHESAPID"_s)
                   .text(u"SKODU"_s, 15)
                   .integer(u"MASMERID"_s));
    r.addTable(Table(u"PANDEPTGG"_s)
                   .text(u"PANTYPE"_s, 10)
                   .notNull()
                   .text(u"DEPT"_s, 10)
                   .notNull()
                   .text(u"GELIRGRUBU"_s, 10)
                   .notNull()
                   .floating(u"ORAN"_s)
                   .autoId(u"PANDEPTGGID"_s)
                   .integer(u"HESAPID"_s)
                   .text(u"SKODU"_s, 15));
}

void registerRevenueMappingCheck()
{
    // The start makes the tables with the rest of the schema; the guard setting is written
    // only once both are there.
    MainHooks::add(MainRoutine::CreateRevenueMappingTables, [] {
        TFSDM &sdm = *FSDM;
        // A missing setting reads as "1", so a new database is checked. Once "0" is stored, later
        // runs return here without looking at the tables.
        if (sdm.GetSetting(u"Genel"_s, u"Gelir Tablolari Olustur"_s, u"1"_s) != "1"_L1)
            return;
        if (SchemaBuilder::tableExists(sdm.DB, u"DEPGGMUH"_s) &&
            SchemaBuilder::tableExists(sdm.DB, u"PANDEPTGG"_s))
            sdm.SetSetting(u"Genel"_s, u"Gelir Tablolari Olustur"_s, u"0"_s);
    });
}
