#include "LedgerChartSchema.h"

#include "db/Schema.h"
#include "db/SqlDialect.h"

using namespace Qt::StringLiterals;

void registerLedgerChartSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    // One row is the budget of one account for one month of one branch; nothing keeps two
    // rows of the same month apart. The budget windows may have registered it already.
    if (!r.table(u"BUTCE"_s))
        r.addTable(Table(u"BUTCE"_s)
                       .autoId(u"BUTCEID"_s)
                       .integer(u"HESAPID"_s)
                       .text(u"SUBEKODU"_s, 10)
                       .integer(u"AY"_s)
                       .integer(u"YIL"_s)
                       .floating(u"TLTUTAR"_s)
                       .floating(u"EURTUTAR"_s)
                       .index(u"IX_BUTCE_HESAPID"_s, {u"HESAPID"_s, u"SUBEKODU"_s}));

    // The lines with the head's date, number and branch and the account's code. AY is the
    // month of the voucher date, for the monthly totals.
    const QString columns =
        u"SELECT HESAPISL.[COUNTER] AS [COUNTER], HESAPISL.FISCOUNTER AS FISCOUNTER, "
        "HESAPISL.HESAPID AS HESAPID, HESAP.KODU AS KODU, FIS.TARIH AS TARIH, FIS.FISNO AS FISNO, "
        "FIS.FISTURU AS FISTURU, FIS.SKODU AS SKODU, HESAPISL.ACIKLAMA AS ACIKLAMA, "
        "HESAPISL.BORC AS BORC, HESAPISL.ALACAK AS ALACAK, HESAPISL.DBORC AS DBORC, "
        "HESAPISL.DALACAK AS DALACAK, HESAPISL.MBORC AS MBORC, HESAPISL.MALACAK AS MALACAK, "
        "HESAPISL.MASMER AS MASMER, HESAPISL.MASMERID AS MASMERID, HESAPISL.OZELKOD AS OZELKOD, "
        "HESAPISL.VADE AS VADE, HESAPISL.KUR AS KUR, HESAPISL.YEVNO AS YEVNO, %1 AS AY "
        "FROM HESAPISL INNER JOIN FIS ON FIS.[COUNTER] = HESAPISL.FISCOUNTER "
        "INNER JOIN HESAP ON HESAP.HESAPID = HESAPISL.HESAPID"_s;
    ViewDef v;
    v.name = u"qHESAPISL"_s;
    const QString date = u"FIS.TARIH"_s;
    const SqlDialect &file = SqlDialect::forKind(DbKind::File);
    const SqlDialect &server = SqlDialect::forKind(DbKind::Server);
    v.fileSql = columns.arg(file.monthOf(date));
    v.serverSql = server.adaptSql(columns.arg(server.monthOf(date)));
    r.addView(v);
}
