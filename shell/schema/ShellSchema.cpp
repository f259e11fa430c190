/*
 * Registers the shell's table definitions with the shared SchemaRegistry, once per run. The
 * framework's tables go in first, then FORMLAR, FORMDETAY and OTEL, each described by one chained
 * Table expression. FORMDETAY carries the FORMADI that is the key of FORMLAR and indexes it
 * without making it unique by key, so one form can have many detail rows.
 */
#include "ShellSchema.h"

#include "db/Schema.h"
#include "framework/FrameworkSchema.h"

using namespace Qt::StringLiterals;

void registerShellSchema()
{
    // Kept for the whole run, so the first caller does the work whichever part of the program it
    // belongs to.
    static bool done = false;
    // A repeated call leaves before it reaches the registry, so no table is added twice.
    if (done)
        return;
    // Set before any registration, so a call made again from within registerFrameworkSchema would
    // return at once instead of recursing.
    done = true;
    // Held by reference: the tables must go into the shared instance, not into a copy.
    SchemaRegistry &r = SchemaRegistry::instance();
    registerFrameworkSchema();
    // Per-form settings of the entry forms.
    r.addTable(Table(u"FORMLAR"_s)
                   .text(u"FORMADI"_s, 50)
                   .notNull()
                   .text(u"CAPTION"_s, 50)
                   .smallInt(u"WSTATE"_s)
                   .integer(u"MAXKAYIT"_s)
                   .text(u"LBASLIK"_s, 50)
                   .text(u"KBASLIK"_s, 50)
                   .text(u"DBASLIK"_s, 50)
                   .integer(u"WIDTH"_s)
                   .integer(u"HEIGHT"_s)
                   .smallInt(u"LGIRIS"_s)
                   .smallInt(u"DGIRIS"_s)
                   .text(u"TARIHALANI"_s, 15)
                   .text(u"TABALAN"_s, 15)
                   .integer(u"TABGENISLIK"_s)
                   .text(u"TABSQL"_s, 100)
                   .text(u"ETIKETLER"_s, 255)
                   .text(u"TABS"_s, 150)
                   .text(u"ETABLENAME"_s, 50)
                   .text(u"EFILTER"_s, 50)
                   .text(u"ECOLUMNS"_s, 100)
                   .text(u"EORDER"_s, 15)
                   .text(u"ZORUNLUALAN"_s, 100)
                   .key({u"FORMADI"_s}));
    // Controls added to a form with the run-time designer.
    r.addTable(Table(u"FORMDETAY"_s)
                   .integer(u"FORMDETAYID"_s)
                   .notNull()
                   .text(u"FORMADI"_s, 50)
                   .notNull()
                   .text(u"SAHIBI"_s, 50)
                   .text(u"TABLOADI"_s, 50)
                   .text(u"ALANADI"_s, 50)
                   .text(u"ALANTIPI"_s, 25)
                   .integer(u"ALANUZUNLUK"_s)
                   .text(u"ALANETIKETI"_s, 100)
                   .integer(u"ETIKETUZAKLIGI"_s)
                   .integer(u"UST"_s)
                   .integer(u"SOL"_s)
                   .integer(u"YUKSEKLIK"_s)
                   .integer(u"GENISLIK"_s)
                   .boolean(u"GORUNUR"_s)
                   .integer(u"SIRALAMA"_s)
                   .text(u"LTABLOSQL"_s, 255)
                   .text(u"LLISTEALANI"_s, 50)
                   .text(u"LKEYALANI"_s, 50)
                   .text(u"SECIMLISTESI"_s, 255)
                   .text(u"OBJEADI"_s, 100)
                   .text(u"CLASSNAME"_s, 100)
                   .text(u"PARENT"_s, 100)
                   .memo(u"LVERIKAYNAGI"_s)
                   .key({u"FORMDETAYID"_s})
                   .index(u"IX_FORMDETAY_FORM"_s, {u"FORMADI"_s}));
    // Company information; one row is used.
    r.addTable(Table(u"OTEL"_s)
                   .autoId(u"OTELID"_s)
                   .text(u"OTELADI"_s, 60)
                   .integer(u"ODASAYI"_s)
                   .integer(u"KISISAYI"_s));
}
