#include "LedgerSchema.h"

#include "costcentres/CostCentreSchema.h"
#include "maintenance/LedgerRepairs.h"
#include "db/Schema.h"

using namespace Qt::StringLiterals;

namespace {

// A statement: its number (1 is the balance sheet) and its name.
TableDef statements(const QString &name)
{
    return Table(name).smallInt(u"NO"_s).notNull().text(u"ADI"_s, 100).key({u"NO"_s});
}

// The lines of a statement, both sides on one row: the left side in the plain columns, the
// right side in the same columns ending in "B". The sample table has the same columns in the
// same order; lines are copied by naming the 22 template columns, so each table numbers its
// rows itself (the row id comes last).
TableDef statementLines(const QString &name, const QString &idColumn)
{
    Table t(name);
    t.smallInt(u"NO"_s).integer(u"SATIRNO"_s);
    for (const QString &side : {QString(), u"B"_s}) {
        t.text(u"KOD"_s + side, 20)
            .text(u"ACIKLAMA"_s + side, 200)
            .text(u"SATIRTIPI"_s + side, 20)
            .text(u"HESAP1"_s + side, 30)
            .text(u"HESAP2"_s + side, 30)
            .text(u"HESAPTUTARI"_s + side, 20)
            .smallInt(u"CARPAN"_s + side)
            .text(u"FORMUL"_s + side, 100)
            .floating(u"ONCEKIDONEM"_s + side)
            .floating(u"CARIDONEM"_s + side);
    }
    t.autoId(idColumn).index(u"IX_"_s + name + u"_NO"_s, {u"NO"_s, u"SATIRNO"_s});
    return t;
}

// The template rows of the statements of the second kind; the working copies per branch have
// the same columns.
TableDef templateLines(const QString &name)
{
    Table t(name);
    t.autoId(u"TABLOID"_s)
        .text(u"TUR"_s, 100)
        .integer(u"EORDER"_s)
        .text(u"KODU"_s, 40)
        .integer(u"HESAPID"_s)
        .text(u"ACIKLAMA"_s, 255)
        .text(u"ACIKLAING"_s, 255)
        .text(u"ACIKLABOS"_s, 255)
        .smallInt(u"GRUPKODU"_s)
        .text(u"MIZAN"_s, 1)
        .text(u"BA"_s, 1)
        .text(u"FORMUL"_s, 30);
    for (const char *amount : {"BTUTAR", "ATUTAR", "CDBTUTAR", "CDATUTAR", "GRTOP1", "GRTOP2"})
        t.floating(QLatin1String(amount));
    t.text(u"SKODU"_s, 20);
    for (const char *number : {"SIRANO", "SATIRNO", "USTGRUP", "BOLUMNO"})
        t.text(QLatin1String(number), 5);
    t.text(u"FMIS"_s, 1).index(u"IX_"_s + name + u"_TUR"_s, {u"TUR"_s, u"EORDER"_s});
    return t;
}

} // namespace

void registerLedgerSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    registerLedgerMaintenanceSchema();

    // Branches; SUBEID is drawn from the counter "SUBELER".
    r.addTable(Table(u"SUBELER"_s)
                   .integer(u"SUBEID"_s)
                   .notNull()
                   .text(u"SUBEKODU"_s, 10)
                   .text(u"SUBEADI"_s, 50)
                   .text(u"TEL"_s, 20)
                   .text(u"FAX"_s, 20)
                   .text(u"ADRES1"_s, 50)
                   .text(u"ADRES2"_s, 50)
                   .text(u"YETKILI"_s, 50)
                   .key({u"SUBEID"_s})
                   .index(u"IX_SUBELER_SUBEKODU"_s, {u"SUBEKODU"_s}));

    r.addTable(statements(u"MTBL"_s));
    r.addTable(statements(u"MTBLDOLU"_s));
    r.addTable(statementLines(u"MTBLSTR"_s, u"MTBLSTRID"_s));
    r.addTable(statementLines(u"MTBLSTRDOLU"_s, u"MTBLSTRDOLUID"_s));

    r.addTable(Table(u"MTABLOAD"_s).autoId(u"MTID"_s).text(u"TABLOADI"_s, 255));
    r.addTable(templateLines(u"MALITABLOSABLON"_s));
    r.addTable(templateLines(u"MALITABLOLAR"_s));
    registerCostCentreSchema();
}
