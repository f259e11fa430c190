// Account codes and levels, and open-item closing in date order.
#include "TFDM.h"

#include "TFSDM.h"

using namespace Qt::StringLiterals;

namespace {
struct WaitCursor
{
    WaitCursor() { TFSDM::BeginWaitCursor(); }
    ~WaitCursor() { TFSDM::EndWaitCursor(); }
};
} // namespace

QString TFDM::NextAccountCode(const QString &prefix)
{
    const QString highest =
        FSDM->LookupValueL(u"SELECT TOP 1 KODU FROM HESAP WHERE KODU LIKE "_s +
                           TFSDM::SqlQuote(prefix + QLatin1Char('%')) + u" ORDER BY KODU DESC"_s);
    if (highest.isEmpty())
        return {};
    const int dot = highest.lastIndexOf(QLatin1Char('.'));
    bool ok = false;
    const qint64 last = highest.mid(dot + 1).toLongLong(&ok);
    if (!ok)
        return highest;
    return highest.left(dot + 1) + QString::number(last + 1);
}

int TFDM::AccountCodeLevel(const QString &code)
{
    if (code.size() == 2)
        return -2;
    if (code.size() == 1)
        return -1;
    return 1 + int(code.count(QLatin1Char('.')));
}

void TFDM::RebuildAccountLevels()
{
    FSDM->ShowStatusText(u"Hesap Seviyeleri ve Kebir Kodlari İşleniyor. Lütfen Bekleyiniz."_s);
    {
        WaitCursor wait;
        // One statement for the whole chart, with the rule of AccountCodeLevel.
        const QString code = u"COALESCE(KODU,'')"_s;
        FSDM->DB.exec(u"UPDATE HESAP SET "
                      "SEVIYE = CASE WHEN LENGTH(%1) = 2 THEN -2 WHEN LENGTH(%1) = 1 THEN -1 "
                      "ELSE 1 + LENGTH(%1) - LENGTH(REPLACE(%1,'.','')) END, "
                      "KEBIR = CASE WHEN LENGTH(%1) = 2 THEN SUBSTR(%1,1,1) "
                      "WHEN LENGTH(%1) = 1 THEN '' ELSE SUBSTR(%1,1,3) END"_s.arg(code));
    }
    FSDM->ShowStatusText(QString());
    FSDM->ShowInfo(u"İşlem Başarıyla Tamamlandı"_s);
}

// Open-item closing, in one statement over all lines of the accounts under the prefix.
// Every item line is first fully closed (KAPANAN = its item amount); for each account whose
// items up to the cut-off exceed its payments up to the cut-off, the payments are then spent
// on the account's items in order:
//   running := payments > 0 and no earlier line brought the spent sum to the payments;
//   KAPANAN := 0 when not running, the item when it is below what is left, else what is left.
// A running sum over the ordered lines gives "spent before this line" without walking them.
// Accounts that are not open pass through the same window with no payments (ODEME empty),
// so that every line is written by one join on the line key. Lines whose closed amount does
// not change are not written again: the ageing reports close the same accounts each time.
void TFDM::CloseOpenItemsFifo(const QString &mode, const QString &prefix, bool currency,
                              const QDate &cutOff)
{
    TSarvonaDB &db = FSDM->DB;
    const SqlDialect &d = db.dialect();
    WaitCursor wait;

    // Lines of payments without a due date are due on their voucher date.
    if (prefix == "320"_L1 || prefix == "120"_L1) {
        const QString side = prefix == "320"_L1 ? u"BORC"_s : u"ALACAK"_s;
        db.exec(u"UPDATE HESAPISL SET VADE = F.TARIH FROM FIS AS F, HESAP AS H WHERE "
                "F.[COUNTER] = HESAPISL.FISCOUNTER AND H.HESAPID = HESAPISL.HESAPID AND "
                "HESAPISL.VADE IS NULL AND HESAPISL.%1 > 0 AND H.KODU LIKE %2"_s.arg(
                    side, TFSDM::SqlQuote(prefix + u"%"_s)));
    }

    const bool creditItems = mode == "BORC KAPATMA"_L1;
    const QString itemSide = creditItems ? u"ALACAK"_s : u"BORC"_s;
    const QString paySide = creditItems ? u"BORC"_s : u"ALACAK"_s;
    const auto amountOf = [&](const QString &side) {
        const QString local = d.ifNull(u"HI."_s + side, u"0"_s);
        if (!currency)
            return local;
        const QString foreign = d.ifNull(u"HI.D"_s + side, u"0"_s);
        return d.ifThenElse(d.ifNull(u"H.DOVTURU"_s, u"''"_s) + u" = ''"_s, local, foreign);
    };
    QString branch;
    if (!FSDM->UserBranchCode.isEmpty())
        branch = u"F.SKODU = "_s + TFSDM::SqlQuote(FSDM->UserBranchCode) + u" AND "_s;
    // Due-date order puts lines without a due date first, as the old engines sorted them.
    const QString order = currency ? u"L.VNULL, L.VADE, L.LID"_s : u"L.TARIH, L.LID"_s;

    const QString sql =
        u"WITH L AS (SELECT HI.[COUNTER] AS LID, H.KODU AS KODU, F.TARIH AS TARIH, "
        "CASE WHEN HI.VADE IS NULL THEN 0 ELSE 1 END AS VNULL, HI.VADE AS VADE, %1 AS ITEM, %2 AS PAY "
        "FROM HESAPISL HI INNER JOIN FIS F ON F.[COUNTER] = HI.FISCOUNTER "
        "INNER JOIN HESAP H ON H.HESAPID = HI.HESAPID WHERE %3H.KODU LIKE %4), "
        "P AS (SELECT KODU, ROUND(SUM(PAY),4) AS ODEME FROM L WHERE TARIH <= %5 GROUP BY KODU "
        "HAVING SUM(ITEM) > SUM(PAY)), "
        "W AS (SELECT L.LID AS LID, L.KODU AS KODU, L.ITEM AS ITEM, P.ODEME AS ODEME, "
        "ROW_NUMBER() OVER (PARTITION BY L.KODU ORDER BY %6) AS RN, "
        "ROUND(SUM(L.ITEM) OVER (PARTITION BY L.KODU ORDER BY %6 ROWS UNBOUNDED PRECEDING),4) AS CUM "
        "FROM L LEFT JOIN P ON P.KODU = L.KODU), "
        "X AS (SELECT LID, ITEM, ODEME, ROUND(CUM - ITEM,4) AS USED, "
        "MAX(CUM) OVER (PARTITION BY KODU ORDER BY RN ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING) "
        "AS PREVMAX FROM W), "
        "K AS (SELECT LID, CASE WHEN ODEME IS NULL THEN ITEM "
        "WHEN ODEME <= 0 OR PREVMAX >= ODEME THEN 0 "
        "WHEN ITEM < ODEME - USED THEN ITEM ELSE ROUND(ODEME - USED,4) END AS KAPANAN FROM X) "
        "UPDATE HESAPISL SET KAPANAN = K.KAPANAN FROM K WHERE HESAPISL.[COUNTER] = K.LID "
        "AND HESAPISL.KAPANAN IS DISTINCT FROM K.KAPANAN"_s.arg(
            amountOf(itemSide), amountOf(paySide), branch, TFSDM::SqlQuote(prefix + u"%"_s),
            FSDM->DateSqlLiteral(cutOff), order);
    FSDM->ShowStatusText(u"İşlem Gören Hesap : "_s + prefix);
    DbTransaction tx(db);
    db.exec(sql);
    tx.commit();
    FSDM->ShowStatusText(QString());
}
