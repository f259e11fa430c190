#include "CoreSchema.h"

#include "LedgerCoreSchema.h"
#include "db/Schema.h"

void registerCoreSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();

    r.addServerPrelude(QStringLiteral("CREATE SCHEMA IF NOT EXISTS dbo"));
    // Case folding for filters typed by users; the Turkish i letters are folded explicitly
    // so that the result does not depend on the server's character type setting.
    r.addServerPrelude(QStringLiteral(
        "CREATE OR REPLACE FUNCTION dbo.omk_fold(t text) RETURNS text LANGUAGE sql IMMUTABLE "
        "AS $$ SELECT lower(translate(t, 'İIıÇĞÖŞÜÂÎÛ', 'iiiçğöşüâîû')) $$"));

    // The change log written by every dataset post and delete.
    r.addTable(Table(QStringLiteral("LOG"))
                   .autoId(QStringLiteral("LOGID"))
                   .dateTime(QStringLiteral("TARIH"))
                   .text(QStringLiteral("SAAT"), 11)
                   .text(QStringLiteral("USER"), 15)
                   .text(QStringLiteral("ISLEM"), 25)
                   .text(QStringLiteral("TABLE"), 15)
                   .text(QStringLiteral("KAYITNO"), 25)
                   .text(QStringLiteral("DEGISIKLIK"), 100)
                   .memo(QStringLiteral("ICERIK1"))
                   .index(QStringLiteral("IX_LOG_TABLE"), {QStringLiteral("TABLE"), QStringLiteral("KAYITNO")}));

    // Settings. VALUESTR is wider than the 80 characters of old databases so that it can
    // hold a password hash.
    r.addTable(Table(QStringLiteral("CONFIG"))
                   .autoId(QStringLiteral("CONFIGID"))
                   .text(QStringLiteral("PROGNAME"), 30)
                   .text(QStringLiteral("SECTIONSTR"), 30)
                   .text(QStringLiteral("KEYNAME"), 80)
                   .text(QStringLiteral("VALUESTR"), 255)
                   .index(QStringLiteral("IX_CONFIG_KEY"),
                          {QStringLiteral("PROGNAME"), QStringLiteral("SECTIONSTR"), QStringLiteral("KEYNAME")}));

    // Record counters: one row per series holding its next free number.
    r.addTable(Table(QStringLiteral("SAYACLAR"))
                   .text(QStringLiteral("TABLENAME"), 60)
                   .notNull()
                   .bigInt(QStringLiteral("SIRANO"))
                   .key({QStringLiteral("TABLENAME")}));

    // Translations of the interface's sentences, filled by the users themselves.
    r.addTable(Table(QStringLiteral("LANG"))
                   .text(QStringLiteral("LANG"), 30)
                   .text(QStringLiteral("SENTENCE"), 255)
                   .text(QStringLiteral("TRANSLATION"), 255)
                   .index(QStringLiteral("IX_LANG"), {QStringLiteral("LANG"), QStringLiteral("SENTENCE")}));

    // Currencies and their daily rates.
    r.addTable(Table(QStringLiteral("DOVIZ"))
                   .text(QStringLiteral("KODU"), 5)
                   .notNull()
                   .text(QStringLiteral("ADI"), 25)
                   .key({QStringLiteral("KODU")}));
    r.addTable(Table(QStringLiteral("DOVIZISL"))
                   .autoId(QStringLiteral("DOVIZISLID"))
                   .dateTime(QStringLiteral("TARIH"))
                   .text(QStringLiteral("KODU"), 5)
                   .floating(QStringLiteral("KUR1"))
                   .floating(QStringLiteral("KUR2"))
                   .floating(QStringLiteral("KUR3"))
                   .floating(QStringLiteral("KUR4"))
                   .index(QStringLiteral("IX_DOVIZISL_KODU"), {QStringLiteral("KODU"), QStringLiteral("TARIH")}));

    registerSecuritySchema();
    registerLedgerCoreSchema();

    r.addStep({1, QStringLiteral("Çekirdek tablolar"), nullptr});
}
