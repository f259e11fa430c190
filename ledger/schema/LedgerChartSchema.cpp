#include "LedgerChartSchema.h"

#include "db/Schema.h"
#include "db/SqlDialect.h"

void registerLedgerChartSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    // One row is the budget of one account for one month of one branch; nothing keeps two
    // rows of the same month apart. The budget windows may have registered it already.
    if (!r.table(QStringLiteral("BUTCE")))
        r.addTable(Table(QStringLiteral("BUTCE"))
                       .autoId(QStringLiteral("BUTCEID"))
                       .integer(QStringLiteral("HESAPID"))
                       .text(QStringLiteral("SUBEKODU"), 10)
                       .integer(QStringLiteral("AY"))
                       .integer(QStringLiteral("YIL"))
                       .floating(QStringLiteral("TLTUTAR"))
                       .floating(QStringLiteral("EURTUTAR"))
                       .index(QStringLiteral("IX_BUTCE_HESAPID"),
                              {QStringLiteral("HESAPID"), QStringLiteral("SUBEKODU")}));

    // The lines with the head's date, number and branch and the account's code. AY is the
    // month of the voucher date, for the monthly totals.
    const QString columns = QStringLiteral(
        "SELECT HESAPISL.[COUNTER] AS [COUNTER], HESAPISL.FISCOUNTER AS FISCOUNTER, "
        "HESAPISL.HESAPID AS HESAPID, HESAP.KODU AS KODU, FIS.TARIH AS TARIH, FIS.FISNO AS FISNO, "
        "FIS.FISTURU AS FISTURU, FIS.SKODU AS SKODU, HESAPISL.ACIKLAMA AS ACIKLAMA, "
        "HESAPISL.BORC AS BORC, HESAPISL.ALACAK AS ALACAK, HESAPISL.DBORC AS DBORC, "
        "HESAPISL.DALACAK AS DALACAK, HESAPISL.MBORC AS MBORC, HESAPISL.MALACAK AS MALACAK, "
        "HESAPISL.MASMER AS MASMER, HESAPISL.MASMERID AS MASMERID, HESAPISL.OZELKOD AS OZELKOD, "
        "HESAPISL.VADE AS VADE, HESAPISL.KUR AS KUR, HESAPISL.YEVNO AS YEVNO, %1 AS AY "
        "FROM HESAPISL INNER JOIN FIS ON FIS.[COUNTER] = HESAPISL.FISCOUNTER "
        "INNER JOIN HESAP ON HESAP.HESAPID = HESAPISL.HESAPID");
    ViewDef v;
    v.name = QStringLiteral("qHESAPISL");
    const QString date = QStringLiteral("FIS.TARIH");
    const SqlDialect &file = SqlDialect::forKind(DbKind::File);
    const SqlDialect &server = SqlDialect::forKind(DbKind::Server);
    v.fileSql = columns.arg(file.monthOf(date));
    v.serverSql = server.adaptSql(columns.arg(server.monthOf(date)));
    r.addView(v);
}
