#include "WarehouseSchema.h"

#include "db/Schema.h"

using namespace Qt::StringLiterals;

void registerWarehouseSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    if (r.table(u"DEPOFISISL2"_s))
        return;
    // The lines of DEPOFISISL while their slip is open for editing by barcode; KULLANICI
    // is the user of the workstation that holds them, named to the others.
    Table t(u"DEPOFISISL2"_s);
    t.integer(u"DEPOFISISLID"_s).notNull().integer(u"DEPOFISID"_s).integer(u"STOKID"_s);
    t.text(u"FBIRIM"_s, 50);
    for (const QString &n : {u"FMIKTAR"_s, u"MIKTAR"_s, u"BFIYAT"_s, u"SFIYAT"_s})
        t.floating(n).defaultSql(u"0"_s);
    t.text(u"ACIKLAMA"_s, 200).text(u"YETKILI"_s, 15).text(u"KULLANICI"_s, 15);
    t.key({u"DEPOFISISLID"_s});
    t.index(u"IX_DEPOFISISL2_DEPOFISID"_s, {u"DEPOFISID"_s});
    t.index(u"IX_DEPOFISISL2_STOKID"_s, {u"STOKID"_s});
    r.addTable(t);
}
