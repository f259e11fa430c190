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
