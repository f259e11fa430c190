#include "WarehouseSchema.h"

#include "db/Schema.h"

using namespace Qt::StringLiterals;

namespace {

// The lines of DEPOFISISL while their slip is open for editing by barcode; KULLANICI
// is the user of the workstation that holds them, named to the others.
Table slipWorkLines()
{
    Table t(u"DEPOFISISL2"_s);
    t.integer(u"DEPOFISISLID"_s).notNull().integer(u"DEPOFISID"_s).integer(u"STOKID"_s);
    t.text(u"FBIRIM"_s, 50);
    for (const QString &n : {u"FMIKTAR"_s, u"MIKTAR"_s, u"BFIYAT"_s, u"SFIYAT"_s})
        t.floating(n).defaultSql(u"0"_s);
    t.text(u"ACIKLAMA"_s, 200).text(u"YETKILI"_s, 15).text(u"KULLANICI"_s, 15);
    t.key({u"DEPOFISISLID"_s});
    t.index(u"IX_DEPOFISISL2_DEPOFISID"_s, {u"DEPOFISID"_s});
    t.index(u"IX_DEPOFISISL2_STOKID"_s, {u"STOKID"_s});
    return t;
}

// A warehouse's request for stock from another one.
Table requestHeads()
{
    Table t(u"TALEPFIS"_s);
    t.integer(u"TALEPFISID"_s).notNull().dateTime(u"TARIH"_s).text(u"YETKILI"_s, 15);
    t.text(u"ISLEM"_s, 10).text(u"ENO"_s, 10).text(u"ACIKLAMA"_s, 50);
    t.integer(u"GDEPOID"_s).integer(u"CDEPOID"_s).text(u"DURUM"_s, 15).text(u"SKODU"_s, 10);
    t.key({u"TALEPFISID"_s});
    return t;
}

// Its lines: requested, approved (given) and, when the line was typed, on hand on both sides.
Table requestLines()
{
    Table t(u"TALEPFISISL"_s);
    t.integer(u"TALEPFISISLID"_s).notNull().integer(u"TALEPFISID"_s).integer(u"STOKID"_s);
    for (const QString &n : {u"TMIKTAR"_s, u"VMIKTAR"_s, u"SMIKTAR"_s, u"ADMIKTAR"_s})
        t.floating(n).defaultSql(u"0"_s);
    t.text(u"YETKILI"_s, 15);
    t.key({u"TALEPFISISLID"_s});
    t.index(u"IX_TALEPFISISL_TALEPFISID"_s, {u"TALEPFISID"_s});
    t.index(u"IX_TALEPFISISL_STOKID"_s, {u"STOKID"_s});
    return t;
}

} // namespace

void registerWarehouseSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    for (const Table &t : {slipWorkLines(), requestHeads(), requestLines()})
        if (!r.table(t.def().name))
            r.addTable(t);
}
