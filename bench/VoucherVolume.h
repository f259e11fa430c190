#pragma once
// A company of many vouchers generated in the database (a recursive query on the file kind,
// generate_series on the server): several years of heads, two lines each, the older ones
// journal-numbered, three kinds and two branches.
#include <QDate>
#include <QString>

#include "db/SqlConnection.h"

namespace VoucherVolume {

using namespace Qt::StringLiterals;

// Several years before today, 400 heads a day; all but the last 50,000 journal-numbered: the
// heads and their lines alone, written by set statements.
inline void fillRows(SqlConnection &db, int heads)
{
    const QString journalUpTo = QString::number(heads - 50000);
    const QDate first = QDate::currentDate().addDays(-(heads / 400) - 30);
    if (db.kind() == DbKind::File) {
        db.exec(
            u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < %1) "
            "INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,ACIKLAMA,BORC,ALACAK,SKODU,YEVNO,YETKILI) "
            "SELECT i, date('%2', '+' || (i / 400) || ' days'), substr('000000' || i, -7, 7), "
            "CASE WHEN i % 10 < 6 THEN 'MAHSUP' WHEN i % 10 < 8 THEN 'TAHSIL' ELSE 'TEDIYE' END, "
            "'URETILEN FIS ' || i, 100, 100, CASE WHEN i % 5 = 0 THEN '01' ELSE '02' END, "
            "CASE WHEN i <= %3 THEN CAST(i AS TEXT) END, 'BENCH' FROM n"_s.arg(heads)
                .arg(first.toString(Qt::ISODate), journalUpTo));
    } else {
        db.exec(
            u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,ACIKLAMA,BORC,ALACAK,SKODU,YEVNO,YETKILI) "
            "SELECT i, DATE '%2' + (i / 400), lpad(i::text, 7, '0'), "
            "CASE WHEN i % 10 < 6 THEN 'MAHSUP' WHEN i % 10 < 8 THEN 'TAHSIL' ELSE 'TEDIYE' END, "
            "'URETILEN FIS ' || i, 100, 100, CASE WHEN i % 5 = 0 THEN '01' ELSE '02' END, "
            "CASE WHEN i <= %3 THEN i::text END, 'BENCH' FROM generate_series(1, %1) AS g(i)"_s
                .arg(heads)
                .arg(first.toString(Qt::ISODate), journalUpTo));
    }
    db.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK,YEVNO) "
            "SELECT [COUNTER],1,ACIKLAMA,100,0,YEVNO FROM FIS"_s);
    db.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK,YEVNO) "
            "SELECT [COUNTER],2,ACIKLAMA,0,100,YEVNO FROM FIS"_s);
}

// fillRows, the voucher counter after them and, on the server, the statistics.
inline void fill(SqlConnection &db, int heads)
{
    fillRows(db, heads);
    db.exec(u"DELETE FROM SAYACLAR WHERE [TABLENAME]='MUHFIS'"_s);
    db.exec(u"INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES ('MUHFIS',%1)"_s.arg(heads + 1));
    if (db.kind() == DbKind::Server)
        db.exec(u"VACUUM ANALYZE"_s); // what autovacuum does on a server after a load
}

} // namespace VoucherVolume
