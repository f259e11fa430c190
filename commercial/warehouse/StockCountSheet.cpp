#include "StockCountSheet.h"

#include "data/Counters.h"
#include "db/DbError.h"
#include "db/SqlConnection.h"
#include "db/SqlTextBuilders.h"

using namespace Qt::StringLiterals;

namespace StockCountSheet {

namespace {

// A movement of the count day counts whatever its time of day: the range ends before the
// next day rather than at the day itself, which a date-time would pass.
QString countUpTo(SqlConnection &db, const QDate &to)
{
    return u"TARIH < "_s + db.dialect().dateLiteral(to.addDays(1));
}

// The sums of the movements that meet `condition` (empty: all): in (positive) as GADET, out
// (negative, as a positive quantity) as CADET.
QString countInOutSums(const QString &condition = {})
{
    const QString when = condition.isEmpty() ? QString() : condition + u" AND "_s;
    return u"COALESCE(SUM(CASE WHEN %1GCADET > 0 THEN GCADET END), 0) AS GADET, "
           "COALESCE(-SUM(CASE WHEN %1GCADET < 0 THEN GCADET END), 0) AS CADET"_s.arg(when);
}

qint64 countDrawKeys(SqlConnection &db, const QString &series, qint64 count)
{
    return Counters::draw(db, series, Counters::numberedKey(series), int(count));
}

// One count slip of the warehouse for the rows whose difference `difference` is positive.
qint64 countBookSlip(SqlConnection &db, const QString &branch, qint64 depoId, const QDate &date,
                     const QString &user, bool shortage)
{
    const QString difference =
        shortage ? u"(GADET - CADET - SAYIM)"_s : u"(SAYIM - (GADET - CADET))"_s;
    const QString rows =
        u" FROM SSAYIM WHERE SKODU = ? AND DEPOID = ? AND "_s + difference + u" > 0"_s;
    const qint64 n = db.scalar(u"SELECT COUNT(*)"_s + rows, {branch, depoId}).toLongLong();
    if (n == 0)
        return 0;
    const qint64 id = countDrawKeys(db, u"DEPOFIS"_s, 1);
    db.exec(u"INSERT INTO DEPOFIS (DEPOFISID,TARIH,YETKILI,ISLEM,ACIKLAMA,GSKODU,CSKODU,GDEPOID,"
            "CDEPOID,TADET,TTUTAR) VALUES (?,?,?,?,?,?,?,?,?,0,0)"_s,
            {id, date, user.left(15), kKind, shortage ? kShortage : kSurplus,
             shortage ? QVariant() : QVariant(branch), shortage ? QVariant(branch) : QVariant(),
             shortage ? 0 : depoId, shortage ? depoId : 0});
    // The lines' keys drawn at once for all of them; the quantity in the card's base unit,
    // typed as such, so that the slip reads the same in the slip window.
    const qint64 first = countDrawKeys(db, u"DEPOFISISL"_s, n);
    db.exec(u"INSERT INTO DEPOFISISL (DEPOFISISLID,DEPOFISID,STOKID,BFIYAT,MIKTAR,FMIKTAR,"
            "FBIRIM,YETKILI) SELECT ? - 1 + ROW_NUMBER() OVER (ORDER BY C.STOKID), ?, C.STOKID, "
            "C.ORTFIYAT, C.Q, C.Q, K.BIRIM, ? FROM (SELECT STOKID, ORTFIYAT, "_s +
                difference + u" AS Q"_s + rows + u") C LEFT JOIN STOK K ON K.STOKID = C.STOKID"_s,
            {first, id, user.left(15), branch, depoId});
    db.exec(u"UPDATE DEPOFIS SET TTUTAR = (SELECT COALESCE(SUM(BFIYAT * MIKTAR), 0) FROM "
            "DEPOFISISL WHERE DEPOFISID = ?), TADET = (SELECT COUNT(*) FROM DEPOFISISL WHERE "
            "DEPOFISID = ?) WHERE DEPOFISID = ?"_s,
            {id, id, id});
    return id;
}

} // namespace

bool HasRows(SqlConnection &db, const QString &branch)
{
    return db.scalar(u"SELECT COUNT(*) FROM (SELECT SAYIMID FROM SSAYIM WHERE SKODU = ?"_s +
                         db.dialect().limitClause(1) + u") F"_s,
                     {branch})
               .toInt() > 0;
}

void Build(SqlConnection &db, const QString &branch, const QDate &from, const QDate &to,
           bool idlePairs)
{
    const SqlDialect &d = db.dialect();
    const QString b = SqlDialect::quote(branch);
    const QString inRange =
        u"(SKODU = %1 AND TARIH >= %2 AND %3)"_s.arg(b, d.dateLiteral(from), countUpTo(db, to));
    DbTransaction t(db);
    db.exec(u"DELETE FROM SSAYIM WHERE SKODU = ?"_s, {branch});
    // One pass over the movements: the pairs of every branch, the sums of this one.
    const QStringList insert = SqlTextBuilders::insertFromRows(
        d, u"SSAYIM"_s,
        {u"SKODU"_s, u"TARIH"_s, u"DEPOID"_s, u"STOKID"_s, u"GADET"_s, u"CADET"_s, u"ORTFIYAT"_s,
         u"SAYIM"_s},
        u"%1, %2, R.DEPOID, R.STOKID, R.GADET, R.CADET, R.ORTFIYAT, CASE WHEN R.GADET > R.CADET "
        "THEN R.GADET - R.CADET ELSE 0 END"_s.arg(b, d.dateLiteral(to)),
        u"SELECT DEPOID, STOKID, %1, COALESCE(MAX(SALISFIYAT), 0) AS ORTFIYAT FROM STOKISL WHERE "
        "STOKID >= 0 GROUP BY STOKID, DEPOID"_s.arg(countInOutSums(inRange)));
    for (const QString &statement : insert)
        db.exec(statement);
    if (idlePairs)
        db.exec(u"INSERT INTO SSAYIM (SKODU,TARIH,DEPOID,STOKID,GADET,CADET,ORTFIYAT,SAYIM) "
                "SELECT %1, %2, P.DEPOID, P.STOKID, 0, 0, 0, 0 FROM (SELECT DEPO.DEPOID AS "
                "DEPOID, STOK.STOKID AS STOKID FROM STOK CROSS JOIN DEPO) P WHERE NOT EXISTS "
                "(SELECT 1 FROM SSAYIM S WHERE S.SKODU = %1 AND S.DEPOID = P.DEPOID AND "
                "S.STOKID = P.STOKID)"_s.arg(b, d.dateLiteral(to)));
    t.commit();
}

void Renew(SqlConnection &db, const QString &branch, const QDate &to)
{
    const QString b = SqlDialect::quote(branch);
    // The movements grouped once by card and warehouse, each row of the sheet joined to its
    // sums (none: 0).
    const QString sums = u"SELECT S.SAYIMID AS SAYIMID, COALESCE(M.GADET, 0) AS GADET, "
                         "COALESCE(M.CADET, 0) AS CADET FROM SSAYIM S LEFT JOIN (SELECT STOKID, "
                         "DEPOID, %1 FROM STOKISL WHERE SKODU = %2 AND %3 GROUP BY STOKID, "
                         "DEPOID) M ON M.STOKID = S.STOKID AND M.DEPOID = S.DEPOID WHERE "
                         "S.SKODU = %2"_s.arg(countInOutSums(), b, countUpTo(db, to));
    DbTransaction t(db);
    for (const QString &statement : SqlTextBuilders::updateFromRows(
             db.dialect(), u"SSAYIM"_s, u"SAYIMID"_s, {u"GADET"_s, u"CADET"_s}, sums))
        db.exec(statement);
    t.commit();
}

QString CountSlipsCondition(SqlConnection &db, const QString &branch, qint64 depoId,
                            const QDate &date)
{
    const SqlDialect &d = db.dialect();
    const QString b = SqlDialect::quote(branch);
    const QString id = QString::number(depoId);
    const QString sides =
        branch.isEmpty() ? QString() : u"(GSKODU = %1 OR CSKODU = %1) AND "_s.arg(b);
    return sides + u"(GDEPOID = %1 OR CDEPOID = %1) AND TARIH >= %2 AND %3 AND ISLEM = %4"_s.arg(
                       id, d.dateLiteral(date), countUpTo(db, date), SqlDialect::quote(kKind));
}

bool HasCountSlips(SqlConnection &db, const QString &branch, qint64 depoId, const QDate &date)
{
    return db.scalar(u"SELECT COUNT(*) FROM DEPOFIS WHERE "_s +
                     CountSlipsCondition(db, branch, depoId, date))
               .toLongLong() > 0;
}

QString AlreadyBookedText(const QString &warehouseName)
{
    return warehouseName +
           u" Deposuna Ait Sayım Fark Fişleri Önceden Hazırlanmış Önce Onları Siliniz..."_s;
}

Booked Book(SqlConnection &db, const QString &branch, qint64 depoId, const QDate &date,
            const QString &user, const QString &warehouseName)
{
    DbTransaction t(db);
    // Two workstations booking the same warehouse wait for each other, so that the second
    // one finds the first one's slips.
    if (const QString lock = db.dialect().transactionLockSql(u"SAYIM "_s + branch + u" "_s +
                                                             QString::number(depoId));
        !lock.isEmpty())
        db.exec(lock);
    if (HasCountSlips(db, branch, depoId, date))
        throw DbError(AlreadyBookedText(warehouseName));
    Booked booked;
    booked.shortage = countBookSlip(db, branch, depoId, date, user, true);
    booked.surplus = countBookSlip(db, branch, depoId, date, user, false);
    t.commit();
    return booked;
}

} // namespace StockCountSheet
