#pragma once
// The bare baselines of the open-item matching: the least the matching must do, and the
// grouped sums of the lines by account.
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QString>

#include "TFSDM.h"
#include "data/TSarvonaDB.h"

namespace BareOpenItems {

// Reads the prefix's lines in the matching's order, every value fetched, and writes a closed
// amount into every line in one statement.
inline qint64 matching(TFSDM &sdm, const QString &prefix)
{
    using namespace Qt::StringLiterals;
    QElapsedTimer t;
    t.start();
    QSqlQuery q = sdm.DB.exec(
        u"SELECT HI.[COUNTER], HI.HESAPID, HI.BORC, HI.DBORC, HI.ALACAK, HI.DALACAK, HI.KAPANAN, "
        "F.TARIH FROM HESAPISL HI INNER JOIN FIS F ON F.[COUNTER] = HI.FISCOUNTER "
        "INNER JOIN HESAP H ON H.HESAPID = HI.HESAPID WHERE H.KODU LIKE '"_s +
        prefix + u"%' ORDER BY F.TARIH, HI.[COUNTER]"_s);
    double sum = 0;
    while (q.next())
        for (int i = 0; i < 8; ++i)
            sum += q.value(i).toDouble();
    q.clear();
    DbTransaction tx(sdm.DB);
    sdm.DB.exec(u"UPDATE HESAPISL SET KAPANAN = BORC"_s);
    tx.commit();
    static volatile double sink;
    sink = sum;
    (void)sink;
    return t.elapsed();
}

// The voucher's date written as the due date of the prefix's payment lines (credit for
// receivables, debit for payables) that have none, as the matching does before its read;
// the least statement for it.
inline qint64 dueDates(TFSDM &sdm, const QString &prefix)
{
    using namespace Qt::StringLiterals;
    const QString side = prefix == "320"_L1 ? u"BORC"_s : u"ALACAK"_s;
    QElapsedTimer t;
    t.start();
    DbTransaction tx(sdm.DB);
    sdm.DB.exec(
        u"UPDATE HESAPISL SET VADE = F.TARIH FROM FIS F, HESAP H WHERE "
        "F.[COUNTER] = HESAPISL.FISCOUNTER AND H.HESAPID = HESAPISL.HESAPID AND "
        "H.KODU LIKE '%1%' AND HESAPISL.VADE IS NULL AND HESAPISL.%2 > 0"_s.arg(prefix, side));
    tx.commit();
    return t.elapsed();
}

// SELECT HESAPID, SUM(BORC), SUM(ALACAK) FROM HESAPISL GROUP BY HESAPID, read to its end.
inline qint64 sums(TFSDM &sdm, int *rows = nullptr)
{
    using namespace Qt::StringLiterals;
    QElapsedTimer t;
    t.start();
    QSqlQuery q =
        sdm.DB.exec(u"SELECT HESAPID, SUM(BORC), SUM(ALACAK) FROM HESAPISL GROUP BY HESAPID"_s);
    int n = 0;
    while (q.next())
        ++n;
    if (rows)
        *rows = n;
    return t.elapsed();
}

} // namespace BareOpenItems
