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

// A branch's count sheet: per warehouse and card the book quantities in and out up to the
// count date, the price of the count and the counted quantity.
Table countSheet()
{
    Table t(u"SSAYIM"_s);
    t.autoId(u"SAYIMID"_s).text(u"SKODU"_s, 10).date(u"TARIH"_s);
    t.integer(u"DEPOID"_s).integer(u"STOKID"_s);
    for (const QString &n : {u"GADET"_s, u"CADET"_s, u"ORTFIYAT"_s, u"SAYIM"_s})
        t.floating(n).defaultSql(u"0"_s);
    t.index(u"IX_SSAYIM_SKODU"_s, {u"SKODU"_s, u"DEPOID"_s, u"STOKID"_s});
    return t;
}

// The sheet with the names of its warehouse, card, group and branch. Only the counted
// quantity is written through; a delete takes the sheet's row.
ViewDef countSheetView()
{
    ViewDef v;
    v.name = u"VWOMK_SAYIM"_s;
    v.fileSql = v.serverSql =
        u"SELECT S.SAYIMID AS SAYIMID, S.SKODU AS SKODU, S.TARIH AS TARIH, S.DEPOID AS DEPOID, "
        "S.STOKID AS STOKID, S.GADET AS GADET, S.CADET AS CADET, S.ORTFIYAT AS ORTFIYAT, "
        "S.SAYIM AS SAYIM, D.DEPOADI AS DEPOADI, K.KODU AS KODU, K.ADI AS ADI, K.BIRIM AS BIRIM, "
        "G.ADI AS SGRUPADI, B.SUBEADI AS SUBEADI FROM SSAYIM S LEFT JOIN DEPO D ON D.DEPOID = "
        "S.DEPOID LEFT JOIN STOK K ON K.STOKID = S.STOKID LEFT JOIN STOKGRUP G ON G.KODU = "
        "K.GRUP LEFT JOIN SUBELER B ON B.SUBEKODU = S.SKODU"_s;
    v.fileAfter << u"CREATE TRIGGER VWOMK_SAYIM_UPD INSTEAD OF UPDATE ON VWOMK_SAYIM BEGIN "
                   "UPDATE SSAYIM SET SAYIM = NEW.SAYIM WHERE SAYIMID = OLD.SAYIMID; END"_s
                << u"CREATE TRIGGER VWOMK_SAYIM_DEL INSTEAD OF DELETE ON VWOMK_SAYIM BEGIN "
                   "DELETE FROM SSAYIM WHERE SAYIMID = OLD.SAYIMID; END"_s;
    v.serverAfter << u"CREATE OR REPLACE FUNCTION dbo.omk_sayim_write() RETURNS trigger "
                     "LANGUAGE plpgsql AS $$\n"
                     "BEGIN\n"
                     "  IF TG_OP = 'UPDATE' THEN\n"
                     "    UPDATE ssayim SET sayim = NEW.sayim WHERE sayimid = OLD.sayimid;\n"
                     "    RETURN NEW;\n"
                     "  END IF;\n"
                     "  DELETE FROM ssayim WHERE sayimid = OLD.sayimid;\n"
                     "  RETURN OLD;\n"
                     "END $$"_s
                  << u"CREATE TRIGGER omk_sayim_write INSTEAD OF UPDATE OR DELETE ON vwomk_sayim "
                     "FOR EACH ROW EXECUTE FUNCTION dbo.omk_sayim_write()"_s;
    return v;
}

} // namespace

void registerWarehouseSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    for (const Table &t : {slipWorkLines(), requestHeads(), requestLines(), countSheet()})
        if (!r.table(t.def().name))
            r.addTable(t);
    r.addView(countSheetView());
}
