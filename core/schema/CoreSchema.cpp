#include "CoreSchema.h"

#include "LedgerCoreSchema.h"
#include "db/Schema.h"

using namespace Qt::StringLiterals;

void registerCoreSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();

    r.addServerPrelude(u"CREATE SCHEMA IF NOT EXISTS dbo"_s);
    // Case folding for filters typed by users; the Turkish i letters are folded explicitly
    // so that the result does not depend on the server's character type setting.
    r.addServerPrelude(
        u"CREATE OR REPLACE FUNCTION dbo.omk_fold(t text) RETURNS text LANGUAGE sql IMMUTABLE "
        "AS $$ SELECT lower(translate(t, 'İIıÇĞÖŞÜÂÎÛ', 'iiiçğöşüâîû')) $$"_s);
    // The money rounding of the postings (on SQLite a function of each connection):
    // to 6 decimals, then to 2, halves away from zero.
    r.addServerPrelude(
        u"CREATE OR REPLACE FUNCTION dbo.parayuvarla(t double precision) RETURNS numeric(18,2) "
        "LANGUAGE sql IMMUTABLE AS $$ SELECT round(CAST(t AS numeric(18,6)), 2) $$"_s);

    // The change log written by every dataset post and delete.
    r.addTable(Table(u"LOG"_s)
                   .autoId(u"LOGID"_s)
                   .dateTime(u"TARIH"_s)
                   .text(u"SAAT"_s, 11)
                   .text(u"USER"_s, 15)
                   .text(u"ISLEM"_s, 25)
                   .text(u"TABLE"_s, 15)
                   .text(u"KAYITNO"_s, 25)
                   .text(u"DEGISIKLIK"_s, 100)
                   .memo(u"ICERIK1"_s)
                   .index(u"IX_LOG_TABLE"_s, {u"TABLE"_s, u"KAYITNO"_s}));

    // Settings. VALUESTR is wider than the 80 characters of old databases so that it can
    // hold a password hash; SECTIONSTR wider than their 30 so that a branch code with a
    // window's section name fits.
    r.addTable(Table(u"CONFIG"_s)
                   .autoId(u"CONFIGID"_s)
                   .text(u"PROGNAME"_s, 30)
                   .text(u"SECTIONSTR"_s, 50)
                   .text(u"KEYNAME"_s, 80)
                   .text(u"VALUESTR"_s, 255)
                   .index(u"IX_CONFIG_KEY"_s, {u"PROGNAME"_s, u"SECTIONSTR"_s, u"KEYNAME"_s}));

    // Record counters: one row per series holding its next free number.
    r.addTable(Table(u"SAYACLAR"_s)
                   .text(u"TABLENAME"_s, 60)
                   .notNull()
                   .bigInt(u"SIRANO"_s)
                   .key({u"TABLENAME"_s}));

    // Translations of the interface's sentences, filled by the users themselves.
    r.addTable(Table(u"LANG"_s)
                   .text(u"LANG"_s, 30)
                   .text(u"SENTENCE"_s, 255)
                   .text(u"TRANSLATION"_s, 255)
                   .index(u"IX_LANG"_s, {u"LANG"_s, u"SENTENCE"_s}));

    // Currencies and their daily rates.
    r.addTable(Table(u"DOVIZ"_s).text(u"KODU"_s, 5).notNull().text(u"ADI"_s, 25).key({u"KODU"_s}));
    r.addTable(Table(u"DOVIZISL"_s)
                   .autoId(u"DOVIZISLID"_s)
                   .dateTime(u"TARIH"_s)
                   .text(u"KODU"_s, 5)
                   .floating(u"KUR1"_s)
                   .floating(u"KUR2"_s)
                   .floating(u"KUR3"_s)
                   .floating(u"KUR4"_s)
                   .index(u"IX_DOVIZISL_KODU"_s, {u"KODU"_s, u"TARIH"_s}));

    registerSecuritySchema();
    registerLedgerCoreSchema();

    r.addStep({1, u"Çekirdek tablolar"_s, nullptr});
}
