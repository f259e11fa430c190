#include "CostCentres.h"

#include <cmath>

#include "db/SqlConnection.h"
#include "text/WorkstationLocale.h"

namespace CostCentres {

QString CostCentreCondition(qint64 costCentre, const QString &alias)
{
    // The id is a number: never compared with a quoted text, which the server kind refuses
    // when it is empty.
    if (costCentre <= 0)
        return u"1=0"_s;
    return (alias.isEmpty() ? QString() : alias + QLatin1Char('.')) + u"MASMERID = "_s +
           QString::number(costCentre);
}

QString LedgerSql(SqlConnection &db, qint64 costCentre, const QDate &from, const QDate &to)
{
    const SqlDialect &d = db.dialect();
    const QString condition = CostCentreCondition(costCentre, u"L"_s);
    const QString start = d.dateLiteral(from), end = d.dateLiteral(to);
    // The carried-forward row reads every line of the cost centre to find those before the
    // start; with no voucher at all before it (a company's first period) a one-time check on
    // the voucher dates' index spares that second pass over the lines.
    return u"SELECT '' AS KODU,0 AS [COUNTER],"_s + d.dateLiteral(from.addDays(-1)) +
           u" AS TARIH,'' AS FISNO,'DEVİR TOPLAMLARI' AS ACIKLAMA,SUM(L.BORC) AS BORC,"
           "SUM(L.ALACAK) AS ALACAK,SUM(L.DBORC) AS DBORC,SUM(L.DALACAK) AS DALACAK,"
           "0 AS FISCOUNTER,L.MASMERID AS MASMERID FROM FIS,HESAPISL AS L "
           "WHERE EXISTS (SELECT 1 FROM FIS AS F0 WHERE F0.TARIH < "_s +
           start + u") AND FIS.[COUNTER]=L.FISCOUNTER AND "_s + condition + u" AND FIS.TARIH < "_s +
           start +
           u" GROUP BY L.MASMERID"
           " UNION ALL "
           "SELECT H.KODU,L.[COUNTER],FIS.TARIH,FIS.FISNO,L.ACIKLAMA,L.BORC,L.ALACAK,L.DBORC,"
           "L.DALACAK,L.FISCOUNTER,L.MASMERID FROM HESAPISL AS L "
           "JOIN FIS ON FIS.[COUNTER]=L.FISCOUNTER LEFT JOIN HESAP AS H ON H.HESAPID=L.HESAPID "
           "WHERE "_s +
           condition + u" AND FIS.TARIH BETWEEN "_s + start + u" AND "_s + end + u" ORDER BY 3,2"_s;
}

double Balance(SqlConnection &db, qint64 costCentre, const QDate &upTo)
{
    QString sql = u"SELECT SUM(L.BORC-L.ALACAK) AS TUTAR FROM HESAPISL AS L"_s;
    if (upTo.isValid())
        sql += u" JOIN FIS ON FIS.[COUNTER]=L.FISCOUNTER WHERE "_s +
               CostCentreCondition(costCentre, u"L"_s) + u" AND FIS.TARIH <= "_s +
               db.dialect().dateLiteral(upTo);
    else
        sql += u" WHERE "_s + CostCentreCondition(costCentre, u"L"_s);
    return db.scalar(sql).toDouble();
}

QString BalanceText(double balance)
{
    const double shown = std::round(balance * 100) / 100;
    const QString side = shown > 0 ? u" (B)"_s : shown < 0 ? u" (A)"_s : u" "_s;
    return WorkstationLocale::locale().toString(std::fabs(shown), 'f', 2) + side;
}

QString MonthlySql(SqlConnection &db, qint64 costCentre)
{
    // One grouped pass over the cost centre's lines; the balances before and up to each month
    // are running sums over the grouped months.
    const QString month = db.dialect().monthOf(u"FIS.TARIH"_s);
    const QString running = u"SUM(TBL.BORC-TBL.ALACAK) OVER (ORDER BY TBL.AY ROWS "_s;
    return u"SELECT TBL.AY AS AY,"_s + running +
           u"BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING) AS ILKDEVIR,TBL.BORC AS BORC,"
           "TBL.ALACAK AS ALACAK,"_s +
           running + u"UNBOUNDED PRECEDING) AS SONDEVIR FROM (SELECT "_s + month +
           u" AS AY,SUM(L.BORC) AS BORC,SUM(L.ALACAK) AS ALACAK FROM FIS,HESAPISL AS L "
           "WHERE FIS.[COUNTER]=L.FISCOUNTER AND "_s +
           CostCentreCondition(costCentre, u"L"_s) + u" GROUP BY "_s + month +
           u") AS TBL ORDER BY 1"_s;
}

} // namespace CostCentres
