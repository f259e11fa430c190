#include "JournalNumbering.h"

#include <QSqlQuery>
#include <QTime>

#include "db/SqlConnection.h"
#include "db/SqlDialect.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace JournalNumbering {

bool ParseFirstNumber(const QString &text, qint64 *value)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

QString NumberText(qint64 number)
{
    QString s = QString::number(number);
    if (s.size() < 6)
        s = QString(6 - s.size(), QLatin1Char('0')) + s;
    return s;
}

namespace {

QString inRange(const SqlDialect &d, const QDate &from, const QDate &to)
{
    return u"TARIH BETWEEN %1 AND %2"_s.arg(d.dateLiteral(from), d.dateLiteral(to));
}

// The padded text of a whole-number expression, as NumberText writes it.
QString padded(const SqlDialect &d, const QString &number)
{
    const QString t = u"CAST(("_s + number + u") AS TEXT)"_s;
    return u"CASE WHEN LENGTH(%1) >= 6 THEN %1 ELSE SUBSTR(%2, LENGTH(%1) + 1) END"_s.arg(
        t, d.concat({u"'000000'"_s, t}));
}

} // namespace

int Number(SqlConnection &db, const QDate &from, const QDate &to, const QString &firstNumber,
           const QString &userCode)
{
    qint64 first = 0;
    ParseFirstNumber(firstNumber, &first);
    const SqlDialect &d = db.dialect();
    const QString range = inRange(d, from, to);
    DbTransaction tx(db);
    db.exec(u"UPDATE FIS SET YEVNO = NULL WHERE "_s + range);
    // NULL voucher numbers sort as the empty text on both kinds.
    const QString order =
        u"ROW_NUMBER() OVER (ORDER BY TARIH, CASE FISTURU WHEN 'ACILIS' THEN 0 WHEN 'TAHSIL' "
        "THEN 1 WHEN 'TEDIYE' THEN 2 ELSE 3 END, COALESCE(FISNO, ''), [COUNTER])"_s;
    QSqlQuery q =
        db.exec(u"WITH O AS (SELECT [COUNTER] AS C, %1 AS RN FROM FIS WHERE %2 AND FISTURU IN "
                "('ACILIS','TAHSIL','TEDIYE','MAHSUP')), "
                "N AS (SELECT C, CASE WHEN RN = 1 THEN %3 ELSE %4 END AS NO FROM O) "
                "UPDATE FIS SET YEVNO = N.NO FROM N WHERE FIS.[COUNTER] = N.C"_s.arg(
                    order, range, SqlDialect::quote(firstNumber.trimmed()),
                    padded(d, QString::number(first) + u" + RN - 1"_s)));
    const int numbered = q.numRowsAffected();
    // Every line of a voucher in the range follows its head, numbered or not.
    db.exec(u"UPDATE HESAPISL SET YEVNO = FIS.YEVNO FROM FIS WHERE FIS.[COUNTER] = "
            "HESAPISL.FISCOUNTER AND FIS."_s +
            range);
    db.exec(u"INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) "
            "SELECT %1, %2, %3, 'YENILE', 'FIS', YEVNO, %4, %5 FROM FIS WHERE %6 AND YEVNO IS "
            "NOT NULL"_s.arg(d.dateLiteral(QDate::currentDate()),
                             SqlDialect::quote(WorkstationLocale::timeText(QTime::currentTime())),
                             SqlDialect::quote(userCode.left(15)),
                             d.concat({u"'YEVNO:->'"_s, u"YEVNO"_s, u"' / '"_s}),
                             d.concat({u"'COUNTER: '"_s, u"CAST([COUNTER] AS TEXT)"_s}), range));
    tx.commit();
    return numbered;
}

int ReplaceVoucherNumbers(SqlConnection &db, const QDate &from, const QDate &to)
{
    QSqlQuery q =
        db.exec(u"UPDATE FIS SET FISNO = YEVNO WHERE "_s + inRange(db.dialect(), from, to) +
                u" AND YEVNO IS NOT NULL AND YEVNO <> ''"_s);
    return q.numRowsAffected();
}

} // namespace JournalNumbering
