#include "ShellSchema.h"

#include "db/Schema.h"

void registerShellSchema()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    SchemaRegistry &r = SchemaRegistry::instance();
    // Per-form settings of the entry forms.
    r.addTable(Table(QStringLiteral("FORMLAR"))
                   .text(QStringLiteral("FORMADI"), 50)
                   .notNull()
                   .text(QStringLiteral("CAPTION"), 50)
                   .smallInt(QStringLiteral("WSTATE"))
                   .integer(QStringLiteral("MAXKAYIT"))
                   .text(QStringLiteral("LBASLIK"), 50)
                   .text(QStringLiteral("KBASLIK"), 50)
                   .text(QStringLiteral("DBASLIK"), 50)
                   .integer(QStringLiteral("WIDTH"))
                   .integer(QStringLiteral("HEIGHT"))
                   .smallInt(QStringLiteral("LGIRIS"))
                   .smallInt(QStringLiteral("DGIRIS"))
                   .text(QStringLiteral("TARIHALANI"), 15)
                   .text(QStringLiteral("TABALAN"), 15)
                   .integer(QStringLiteral("TABGENISLIK"))
                   .text(QStringLiteral("TABSQL"), 100)
                   .text(QStringLiteral("ETIKETLER"), 255)
                   .text(QStringLiteral("TABS"), 150)
                   .text(QStringLiteral("ETABLENAME"), 50)
                   .text(QStringLiteral("EFILTER"), 50)
                   .text(QStringLiteral("ECOLUMNS"), 100)
                   .text(QStringLiteral("EORDER"), 15)
                   .text(QStringLiteral("ZORUNLUALAN"), 100)
                   .key({QStringLiteral("FORMADI")}));
    // Controls added to a form with the run-time designer.
    r.addTable(Table(QStringLiteral("FORMDETAY"))
                   .integer(QStringLiteral("FORMDETAYID"))
                   .notNull()
                   .text(QStringLiteral("FORMADI"), 50)
                   .notNull()
                   .text(QStringLiteral("SAHIBI"), 50)
                   .text(QStringLiteral("TABLOADI"), 50)
                   .text(QStringLiteral("ALANADI"), 50)
                   .text(QStringLiteral("ALANTIPI"), 25)
                   .integer(QStringLiteral("ALANUZUNLUK"))
                   .text(QStringLiteral("ALANETIKETI"), 100)
                   .integer(QStringLiteral("ETIKETUZAKLIGI"))
                   .integer(QStringLiteral("UST"))
                   .integer(QStringLiteral("SOL"))
                   .integer(QStringLiteral("YUKSEKLIK"))
                   .integer(QStringLiteral("GENISLIK"))
                   .boolean(QStringLiteral("GORUNUR"))
                   .integer(QStringLiteral("SIRALAMA"))
                   .text(QStringLiteral("LTABLOSQL"), 255)
                   .text(QStringLiteral("LLISTEALANI"), 50)
                   .text(QStringLiteral("LKEYALANI"), 50)
                   .text(QStringLiteral("SECIMLISTESI"), 255)
                   .text(QStringLiteral("OBJEADI"), 100)
                   .text(QStringLiteral("CLASSNAME"), 100)
                   .text(QStringLiteral("PARENT"), 100)
                   .memo(QStringLiteral("LVERIKAYNAGI"))
                   .key({QStringLiteral("FORMDETAYID")})
                   .index(QStringLiteral("IX_FORMDETAY_FORM"), {QStringLiteral("FORMADI")}));
    // Company information; one row is used.
    r.addTable(Table(QStringLiteral("OTEL"))
                   .autoId(QStringLiteral("OTELID"))
                   .text(QStringLiteral("OTELADI"), 60)
                   .integer(QStringLiteral("ODASAYI"))
                   .integer(QStringLiteral("KISISAYI")));
}
