#include "SlipWorkLines.h"

#include "data/Counters.h"
#include "db/DbError.h"
#include "db/HolderLock.h"
#include "db/SqlConnection.h"

using namespace Qt::StringLiterals;

namespace SlipWorkLines {

namespace {

// The first of `count` keys of a table drawn from its counter in one step.
qint64 drawKeys(SqlConnection &db, const QString &series, qint64 count)
{
    return Counters::draw(db, series, Counters::numberedKey(series), int(count));
}

} // namespace

std::unique_ptr<HolderLock> LockOf(SqlConnection &db, qint64 depoFisId)
{
    return std::make_unique<HolderLock>(db, u"DEPOFIS "_s + QString::number(depoFisId));
}

QString HeldByText(const QString &user)
{
    return u"Bu fiş şu anda başka bir iş istasyonunda "_s +
           (user.isEmpty() ? QString() : user + u" kullanıcısı tarafından "_s) +
           u"düzenleniyor; o kullanıcı fişten çıkınca tekrar deneyiniz."_s;
}

std::unique_ptr<HolderLock> Open(SqlConnection &db, qint64 depoFisId, const QString &user)
{
    std::unique_ptr<HolderLock> lock = LockOf(db, depoFisId);
    if (!lock->tryLock()) {
        const QString holder =
            db.scalar(u"SELECT MAX(KULLANICI) FROM DEPOFISISL2 WHERE DEPOFISID=?"_s, {depoFisId})
                .toString();
        throw DbError(HeldByText(holder));
    }
    // Lines of a holder that ended without merging them: back into the slip first.
    if (db.scalar(u"SELECT COUNT(*) FROM DEPOFISISL2 WHERE DEPOFISID=?"_s, {depoFisId}).toInt() > 0)
        MergeWorkLines(db, depoFisId);
    MoveToWorkTable(db, depoFisId, user);
    return lock;
}

void MoveToWorkTable(SqlConnection &db, qint64 depoFisId, const QString &user)
{
    DbTransaction t(db);
    const qint64 n =
        db.scalar(u"SELECT COUNT(*) FROM DEPOFISISL WHERE DEPOFISID=?"_s, {depoFisId}).toLongLong();
    if (n > 0) {
        const qint64 first = drawKeys(db, u"DEPOFISISL2"_s, n);
        db.exec(u"INSERT INTO DEPOFISISL2 (DEPOFISISLID,DEPOFISID,STOKID,MIKTAR,FBIRIM,FMIKTAR,"
                "BFIYAT,SFIYAT,YETKILI,ACIKLAMA,KULLANICI) SELECT ? - 1 + ROW_NUMBER() OVER "
                "(ORDER BY DEPOFISISLID),DEPOFISID,STOKID,MIKTAR,FBIRIM,FMIKTAR,BFIYAT,SFIYAT,"
                "YETKILI,ACIKLAMA,? FROM DEPOFISISL WHERE DEPOFISID=?"_s,
                {first, user.left(15), depoFisId});
        // Only once their copy stands are the lines taken out of the slip.
        db.exec(u"DELETE FROM DEPOFISISL WHERE DEPOFISID=?"_s, {depoFisId});
    }
    t.commit();
}

void MergeWorkLines(SqlConnection &db, qint64 depoFisId)
{
    DbTransaction t(db);
    const qint64 n = db.scalar(u"SELECT COUNT(*) FROM (SELECT STOKID FROM DEPOFISISL2 WHERE "
                               "DEPOFISID=? GROUP BY STOKID,FBIRIM,ACIKLAMA) G"_s,
                               {depoFisId})
                         .toLongLong();
    if (n > 0) {
        const qint64 first = drawKeys(db, u"DEPOFISISL"_s, n);
        // The prices weighted by the quantities keep the slip's amount; a group whose
        // quantities sum to 0 keeps one line of 0 at the plain average of its prices.
        const QString weighted =
            u"CASE WHEN SUM(MIKTAR) = 0 THEN AVG(%1) ELSE SUM(%1 * MIKTAR) / SUM(MIKTAR) END"_s;
        db.exec(u"INSERT INTO DEPOFISISL (DEPOFISISLID,DEPOFISID,STOKID,FBIRIM,ACIKLAMA,MIKTAR,"
                "FMIKTAR,BFIYAT,SFIYAT,YETKILI) SELECT ? - 1 + ROW_NUMBER() OVER (ORDER BY "
                "STOKID,FBIRIM,ACIKLAMA),MAX(DEPOFISID),STOKID,FBIRIM,ACIKLAMA,SUM(MIKTAR),"
                "SUM(FMIKTAR),"_s +
                    weighted.arg(u"BFIYAT"_s) + u","_s + weighted.arg(u"SFIYAT"_s) +
                    u",'' FROM DEPOFISISL2 WHERE DEPOFISID=? GROUP BY STOKID,FBIRIM,ACIKLAMA"_s,
                {first, depoFisId});
    }
    // Only once the merged lines stand are the work lines taken out.
    db.exec(u"DELETE FROM DEPOFISISL2 WHERE DEPOFISID=?"_s, {depoFisId});
    t.commit();
}

} // namespace SlipWorkLines
