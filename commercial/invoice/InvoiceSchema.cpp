#include "InvoiceSchema.h"

#include "db/Schema.h"

using namespace Qt::StringLiterals;

void registerInvoiceSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    if (r.table(u"BAYI"_s))
        return;
    r.addTable(
        Table(u"BAYI"_s).integer(u"BAYIID"_s).notNull().text(u"BAYI"_s, 50).key({u"BAYIID"_s}));
    // The product labels of an invoice: one row per line, with its card's label type and
    // name, and as many labels as the line's quantity.
    ViewDef labels;
    labels.name = u"SBARKOD"_s;
    labels.fileSql = labels.serverSql =
        u"SELECT L.FATID AS FATID, COALESCE(S.ETIKETTIPI, 0) AS ETIKETTIPI, S.ADI AS ADI, "
        "L.ADET AS ADET, L.FATISLID AS FATISLID FROM FATISL L INNER JOIN STOK S ON S.STOKID = "
        "L.STOKID"_s;
    r.addView(labels);
}
