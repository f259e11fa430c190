/*
 * Describes the quote tables, their columns, defaults and indexes, and enters them in the shared
 * schema registry. QuoteDocument cuts its texts to the lengths given here.
 */
#include "QuoteSchema.h"

#include "db/Schema.h"

using namespace Qt::StringLiterals;

namespace {

Table quoteHeads()
{
    Table t(u"TEKLIF"_s);
    // Not an automatic number, unlike the lines' TEKLIFISLID: QuoteDocument fills it from a
    // counter.
    t.integer(u"TEKLIFID"_s).notNull().integer(u"CARIID"_s);
    t.text(u"UNVANI"_s, 100).text(u"ADRES"_s, 100).text(u"TEL"_s, 20).text(u"FAX"_s, 20);
    t.text(u"EMAIL"_s, 30).text(u"YETKILI"_s, 50).memo(u"ONSOZ"_s);
    t.text(u"BAYI"_s, 20).text(u"BOLGE"_s, 20).date(u"TARIH"_s).date(u"OPSIYON"_s);
    // The net, VAT and grand total have no column, since the document calculates them from these
    // four fields' values.
    for (const QString &n : {u"TOPLAM"_s, u"INDORAN"_s, u"INDTUTAR"_s, u"KDVORAN"_s})
        t.floating(n).defaultSql(u"0"_s);
    t.text(u"DOVIZ"_s, 5);
    t.text(u"ODEMES"_s, 255).text(u"GARANTIS"_s, 255).text(u"KURULUMS"_s, 255);
    t.memo(u"EKSARTLAR"_s).text(u"HAZIRLAYAN"_s, 50).text(u"ONAYLAYAN"_s, 50);
    t.text(u"BASLIK"_s, 100).boolean(u"DURUMU"_s).text(u"TAKIPNOTU"_s, 255);
    t.date(u"TEKRARARA"_s).text(u"SUBEKODU"_s, 15);
    t.key({u"TEKLIFID"_s});
    t.index(u"IX_TEKLIF_CARIID"_s, {u"CARIID"_s});
    return t;
}

Table quoteLines()
{
    Table t(u"TEKLIFISL"_s);
    // TEKLIFID ties the line to its head, and STOKID is all it keeps of the stock card; code, name
    // and card prices are looked up.
    t.autoId(u"TEKLIFISLID"_s).integer(u"TEKLIFID"_s).integer(u"STOKID"_s);
    t.text(u"ACIKLAMA"_s, 250);
    for (const QString &n : {u"ADET"_s, u"BFIYAT"_s, u"INDORAN"_s})
        t.floating(n).defaultSql(u"0"_s);
    t.index(u"IX_TEKLIFISL_TEKLIFID"_s, {u"TEKLIFID"_s});
    t.index(u"IX_TEKLIFISL_STOKID"_s, {u"STOKID"_s});
    return t;
}

} // namespace

void registerQuoteSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    // A table already registered under the same name stays as it is, so a second call adds
    // nothing.
    for (const Table &t : {quoteHeads(), quoteLines()})
        if (!r.table(t.def().name))
            r.addTable(t);
}
