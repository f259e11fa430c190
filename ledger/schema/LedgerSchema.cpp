#include "LedgerSchema.h"

#include "db/Schema.h"

namespace {

// A statement: its number (1 is the balance sheet) and its name.
TableDef statements(const QString &name)
{
    return Table(name)
        .smallInt(QStringLiteral("NO"))
        .notNull()
        .text(QStringLiteral("ADI"), 100)
        .key({QStringLiteral("NO")});
}

// The lines of a statement, both sides on one row: the left side in the plain columns, the
// right side in the same columns ending in "B". The sample table has the same columns in the
// same order; lines are copied by naming the 22 template columns, so each table numbers its
// rows itself (the row id comes last).
TableDef statementLines(const QString &name, const QString &idColumn)
{
    Table t(name);
    t.smallInt(QStringLiteral("NO")).integer(QStringLiteral("SATIRNO"));
    for (const QString &side : {QString(), QStringLiteral("B")}) {
        t.text(QStringLiteral("KOD") + side, 20)
            .text(QStringLiteral("ACIKLAMA") + side, 200)
            .text(QStringLiteral("SATIRTIPI") + side, 20)
            .text(QStringLiteral("HESAP1") + side, 30)
            .text(QStringLiteral("HESAP2") + side, 30)
            .text(QStringLiteral("HESAPTUTARI") + side, 20)
            .smallInt(QStringLiteral("CARPAN") + side)
            .text(QStringLiteral("FORMUL") + side, 100)
            .floating(QStringLiteral("ONCEKIDONEM") + side)
            .floating(QStringLiteral("CARIDONEM") + side);
    }
    t.autoId(idColumn).index(QStringLiteral("IX_") + name + QStringLiteral("_NO"),
                             {QStringLiteral("NO"), QStringLiteral("SATIRNO")});
    return t;
}

} // namespace

void registerLedgerSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();

    // Branches; SUBEID is drawn from the counter "SUBELER".
    r.addTable(Table(QStringLiteral("SUBELER"))
                   .integer(QStringLiteral("SUBEID"))
                   .notNull()
                   .text(QStringLiteral("SUBEKODU"), 10)
                   .text(QStringLiteral("SUBEADI"), 50)
                   .text(QStringLiteral("TEL"), 20)
                   .text(QStringLiteral("FAX"), 20)
                   .text(QStringLiteral("ADRES1"), 50)
                   .text(QStringLiteral("ADRES2"), 50)
                   .text(QStringLiteral("YETKILI"), 50)
                   .key({QStringLiteral("SUBEID")})
                   .index(QStringLiteral("IX_SUBELER_SUBEKODU"), {QStringLiteral("SUBEKODU")}));

    r.addTable(statements(QStringLiteral("MTBL")));
    r.addTable(statements(QStringLiteral("MTBLDOLU")));
    r.addTable(statementLines(QStringLiteral("MTBLSTR"), QStringLiteral("MTBLSTRID")));
    r.addTable(statementLines(QStringLiteral("MTBLSTRDOLU"), QStringLiteral("MTBLSTRDOLUID")));
}
