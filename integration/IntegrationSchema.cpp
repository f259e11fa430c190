#include "IntegrationSchema.h"
#include "transfer/VoucherTransfer.h"

#include "revenue/RevenueMappingTables.h"
#include "db/Schema.h"
#include "db/SqlDialect.h"

using namespace Qt::StringLiterals;

namespace {

// One row per invoice line: the line's own account (none when 0), the accounts of its stock
// group, the amount without VAT (retail prices hold their VAT) and the VAT, under the purchase
// and the sales names alike, and the cost centre. The amount is the line's after its two
// percentage discounts and its amount discount, times the head's discounts and extras as the
// invoice totals apply them (each a rate of what the steps before it left), so that the goods
// and VAT lines of an invoice sum to its grand total. KARTID is empty when the stock card is
// gone, GRUPKODU when its group is.
QString fatislSql(const SqlDialect &d, bool costCentres)
{
    const QString head =
        u"(1 - COALESCE(F.INDORAN1,0) / 100) * (1 - COALESCE(F.INDORAN2,0) / 100) "
        "* (1 - COALESCE(F.INDORAN3,0) / 100) * (1 + COALESCE(F.EKORAN1,0) / 100) "
        "* (1 + COALESCE(F.EKORAN2,0) / 100) * (1 + COALESCE(F.EKORAN3,0) / 100)"_s;
    const QString gross = u"(L.BFIYAT * (100 - L.SATIRIND) / 100 * (100 - L.SATIRIND2) / 100 * "
                          "L.ADET - COALESCE(L.SATIRINDT,0)) * "_s +
                          head;
    const QString retail = u"F.TURADI = 'PERAKENDE'"_s;
    const QString net = d.ifThenElse(retail, gross + u" * 100 / (100 + L.KDV)"_s, gross);
    const QString vat =
        d.ifThenElse(retail, gross + u" * L.KDV / (100 + L.KDV)"_s, gross + u" * L.KDV / 100"_s);
    const QString centre = costCentres ? u"M.KODU"_s : u"CAST(L.SRMMRKID AS VARCHAR(40))"_s;
    return u"SELECT L.FATISLID AS FATISLID, L.FATID AS FATID, L.STOKID AS STOKID, "
           "CASE WHEN L.HESAPID = 0 THEN NULL ELSE L.HESAPID END AS HESAPID, "
           "G.MUHNHESAPID AS MUHNHESAPID, G.MUHGHESAPID AS MUHGHESAPID, S.STOKID AS KARTID, "
           "S.ADI AS STOKADI, G.KODU AS GRUPKODU, %1 AS NTUTAR, L.KDV AS ALISKDV, %2 AS "
           "NALISKDV, L.KDV AS SATISKDV, %2 AS NSATISKDV, L.SRMMRKID AS SRMMRKID, %3 AS "
           "SRMMRKKODU FROM FATISL L INNER JOIN FATURA F ON F.FATID = L.FATID LEFT JOIN STOK S "
           "ON S.STOKID = L.STOKID LEFT JOIN STOKGRUP G ON G.KODU = S.GRUP"_s.arg(net, vat,
                                                                                  centre) +
           (costCentres ? u" LEFT JOIN MASMER M ON M.MASMERID = L.SRMMRKID"_s : QString());
}

} // namespace

void registerIntegrationSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    // The cost centres' codes when their table is in the schema; their ids otherwise.
    const bool costCentres = r.table(u"MASMER"_s) != nullptr;
    ViewDef v;
    v.name = u"VWOMK_FATISL"_s;
    v.fileSql = fatislSql(SqlDialect::forKind(DbKind::File), costCentres);
    v.serverSql = fatislSql(SqlDialect::forKind(DbKind::Server), costCentres);
    r.addView(v);
    registerRevenueMappingSchema();
    // The source rows of other databases that the postings made vouchers of, each with its
    // voucher (frame/PostingSteps: PostedSources).
    r.addTable(Table(u"ENTKAYNAK"_s)
                   .text(u"KAYNAK"_s, 60)
                   .notNull()
                   .text(u"ANAHTAR"_s, 40)
                   .notNull()
                   .bigInt(u"FISCOUNTER"_s)
                   .notNull()
                   .key({u"KAYNAK"_s, u"ANAHTAR"_s})
                   .index(u"IX_ENTKAYNAK_FISCOUNTER"_s, {u"FISCOUNTER"_s}));
    // The voucher transfer by date runs inside the server database.
    r.addServerPrelude(u"CREATE SCHEMA IF NOT EXISTS dbo"_s);
    r.addServerPrelude(VoucherTransfer::ServerFunction());
}
