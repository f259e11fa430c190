#include "JournalNumbering.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include "data/PostLog.h"
#include "data/TDDSet.h"
#include "db/Schema.h"
#include "db/SqlConnection.h"
#include "db/SqlDialect.h"
#include "db/WriteBatch.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace JournalNumbering {

Policy MainProgramPolicy()
{
    return Policy{};
}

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

QString NextNumber(const QString &first, int count)
{
    qint64 value = 0;
    ParseFirstNumber(first, &value);
    return NumberText(value + count);
}

QString NotANumberText(const QString &text)
{
    return u"'"_s + text + u"' geçerli bir tam sayı değil."_s;
}

namespace {

// The heads the policy numbers in the range: `alias` names FIS (empty: unqualified).
QString scope(const SqlDialect &d, const QDate &from, const QDate &to, const Policy &policy,
              const QString &alias = QString())
{
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QString s = u"%1TARIH BETWEEN %2 AND %3"_s.arg(a, d.dateLiteral(from), d.dateLiteral(to));
    if (policy.oneBranch)
        s += u" AND %1SKODU = %2"_s.arg(a, SqlDialect::quote(policy.branch));
    return s;
}

// The order value of a voucher's kind within its date, and which kinds are numbered.
QString kindOrder(const Policy &policy)
{
    if (policy.kinds == KindOrder::Statutory)
        return u"CASE FISTURU WHEN 'ACILIS' THEN 0 WHEN 'TAHSIL' THEN 1 WHEN 'TEDIYE' THEN 2 "
               "ELSE 3 END"_s;
    // Another kind, or none, has no order value and sorts before the others on both kinds.
    return u"CASE FISTURU WHEN 'TAHSIL' THEN 1 WHEN 'TEDIYE' THEN 2 WHEN 'MAHSUP' THEN 3 "
           "WHEN 'ACILIS' THEN 3 ELSE 0 END"_s;
}

// Which heads of the range get a number: every one, or those of the four kinds.
QString numberedKinds(const Policy &policy)
{
    return policy.kinds == KindOrder::Statutory
               ? u"FISTURU IN ('ACILIS','TAHSIL','TEDIYE','MAHSUP')"_s
               : QString();
}

// The padded text of a whole-number expression, as NumberText writes it.
QString padded(const SqlDialect &d, const QString &number)
{
    const QString t = u"CAST(("_s + number + u") AS TEXT)"_s;
    return u"CASE WHEN LENGTH(%1) >= 6 THEN %1 ELSE SUBSTR(%2, LENGTH(%1) + 1) END"_s.arg(
        t, d.concat({u"'000000'"_s, t}));
}

// One change-log row for each numbered head, the row its post in the numbering window
// writes: the heads were cleared first, so their journal number is the one change. Returns
// their count, the run's.
int writeLog(SqlConnection &db, const QString &heads, const QString &logUser, const Policy &policy)
{
    const QStringList names =
        policy.logRecord == LogRecord::VoucherDate
            ? QStringList{u"TARIH"_s,   u"FISNO"_s, u"FISTURU"_s, u"ACIKLAMA"_s,
                          u"BELGENO"_s, u"YEVNO"_s, u"SKODU"_s,   u"COUNTER"_s}
            : QStringList{u"YEVNO"_s,   u"FISNO"_s,    u"TARIH"_s, u"FISTURU"_s,
                          u"BELGENO"_s, u"ACIKLAMA"_s, u"SKODU"_s, u"COUNTER"_s};
    const SqlDialect &d = db.dialect();
    const TableDef *fis = SchemaRegistry::instance().table(u"FIS"_s);
    QStringList columns;
    QList<PostLog::Field> fields;
    for (const QString &name : names) {
        columns << d.quoteIdentifier(name);
        const ColumnDef *c = fis ? fis->column(name) : nullptr;
        fields.append({name, c ? c->type : ColumnType::Text, {}, {}});
    }
    const qsizetype number = names.indexOf(u"YEVNO"_s);
    // The same moment for every row of one run.
    const QVariantList fixed{db.toStored(QDate::currentDate(), ColumnType::Date),
                             WorkstationLocale::timeText(QTime::currentTime()), logUser.left(15),
                             u"YENILE"_s, u"FIS"_s};
    const QStringList logColumns{u"TARIH"_s, u"SAAT"_s,    u"USER"_s,       u"ISLEM"_s,
                                 u"TABLE"_s, u"KAYITNO"_s, u"DEGISIKLIK"_s, u"ICERIK1"_s};
    // Read once, forward, on the file kind, which steps through its rows as they are read
    // and writes between the steps. The server's forward reading would lose the rest of its
    // rows at the first statement sent between them: it gets them all at once.
    QSqlQuery q = db.newQuery();
    q.setForwardOnly(!d.isServer());
    const QString select = u"SELECT %1 FROM FIS WHERE %2 ORDER BY [COUNTER]"_s.arg(
        columns.join(QLatin1Char(',')), heads);
    if (!q.exec(d.adaptSql(select)))
        throw db.errorOf(q.lastError(), select);
    // On the server the rows go some hundred to a statement, along with the next one; on the
    // file kind each goes at once by one statement prepared once.
    WriteBatch batch(db);
    const bool joined = batch.joinsRows();
    constexpr int kChunk = 500;
    // The file kind binds only what differs from row to row: each bound value costs.
    const QString one =
        u"INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) "
        "VALUES (%1,%2,%3,%4,%5,?,?,?)"_s.arg(
            d.dateLiteral(QDate::currentDate()), SqlDialect::quote(fixed.at(1).toString()),
            SqlDialect::quote(fixed.at(2).toString()), SqlDialect::quote(fixed.at(3).toString()),
            SqlDialect::quote(fixed.at(4).toString()));
    QVariantList binds;
    binds.reserve(joined ? kChunk * logColumns.size() : logColumns.size());
    int count = 0;
    while (q.next()) {
        for (int i = 0; i < fields.size(); ++i) {
            fields[i].now = q.value(i);
            fields[i].old = i == number ? QVariant() : fields[i].now;
        }
        PostLog::Texts t = PostLog::Of(fields, true);
        t.change.replace(QLatin1Char('\''), QLatin1Char(' '));
        t.content.replace(QLatin1Char('\''), QLatin1Char(' '));
        if (joined)
            binds << fixed;
        binds << TField::TextOf(fields[0].now, fields[0].type).left(25) << t.change.left(100)
              << t.content;
        ++count;
        if (!joined) {
            batch.writeAgain(one, binds);
            binds.clear();
        } else if (binds.size() >= kChunk * logColumns.size()) {
            batch.writeRows(u"LOG"_s, logColumns, binds);
            batch.send(); // what waits would otherwise grow to the whole run
            binds.clear();
        }
    }
    q.finish();
    if (!binds.isEmpty())
        batch.writeRows(u"LOG"_s, logColumns, binds);
    batch.send();
    return count;
}

} // namespace

int Number(SqlConnection &db, const QDate &from, const QDate &to, const QString &firstNumber,
           const QString &logUser, const Policy &policy)
{
    qint64 first = 0;
    // A first number that is no whole number is given to the first voucher alone: the next
    // one cannot be counted from it.
    const bool counts = ParseFirstNumber(firstNumber, &first);
    const SqlDialect &d = db.dialect();
    const QString range = scope(d, from, to, policy);
    DbTransaction tx(db);
    // Every head of the range is written once: its number, or NULL when it gets none (a
    // kind that is not numbered, or the heads after a first number that does not count).
    // NULL voucher numbers sort as the empty text on both kinds.
    const QString kinds = numberedKinds(policy);
    const QString order =
        u"ROW_NUMBER() OVER (%1ORDER BY TARIH, %2, COALESCE(FISNO, ''), "
        "[COUNTER])"_s.arg(kinds.isEmpty() ? QString() : u"PARTITION BY "_s + kinds + u" "_s,
                           kindOrder(policy));
    const QString numbered = kinds.isEmpty() ? u"1 = 1"_s : kinds;
    const QString later = counts ? padded(d, QString::number(first) + u" + RN - 1"_s) : u"NULL"_s;
    db.exec(u"WITH O AS (SELECT [COUNTER] AS C, CASE WHEN %1 THEN %2 END AS RN FROM FIS WHERE "
            "%3) UPDATE FIS SET YEVNO = CASE WHEN O.RN = 1 THEN %4 WHEN O.RN > 1 THEN %5 END "
            "FROM O WHERE FIS.[COUNTER] = O.C"_s.arg(
                numbered, order, range, SqlDialect::quote(firstNumber.trimmed()), later));
    // Every line of a voucher in the range follows its head, numbered or not.
    db.exec(u"UPDATE HESAPISL SET YEVNO = FIS.YEVNO FROM FIS WHERE FIS.[COUNTER] = "
            "HESAPISL.FISCOUNTER AND "_s +
            scope(d, from, to, policy, u"FIS"_s));
    const QString heads = range + u" AND YEVNO IS NOT NULL"_s;
    const int count = logUser.isEmpty()
                          ? db.scalar(u"SELECT COUNT(*) FROM FIS WHERE "_s + heads).toInt()
                          : writeLog(db, heads, logUser, policy);
    tx.commit();
    if (!counts && count > 0)
        throw DbError(NotANumberText(firstNumber));
    return count;
}

int ReplaceVoucherNumbers(SqlConnection &db, const QDate &from, const QDate &to)
{
    QSqlQuery q = db.exec(u"UPDATE FIS SET FISNO = YEVNO WHERE "_s +
                          scope(db.dialect(), from, to, MainProgramPolicy()) +
                          u" AND YEVNO IS NOT NULL AND YEVNO <> ''"_s);
    return q.numRowsAffected();
}

} // namespace JournalNumbering
