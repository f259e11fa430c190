/*
 * Answers whether a voucher line or document may still be entered or changed. The account tests
 * are SQL conditions over HSPKILIT, run on the caller's connection; the lock date is a setting
 * kept as text and converted on the way in and out. IsAccountLocked binds its values while
 * AccountLockColumns writes them into the statement, so the same condition stands twice and the
 * two must change together. LockedAccounts builds on the columns, CheckAccountLock on the single
 * test.
 */
#include "Locks.h"

#include "TFSDM.h"
#include "dm/CompanyContext.h"
#include "db/Schema.h"
#include "db/SqlConnection.h"

#include <QSqlQuery>
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace Locks {

namespace {

const QString kSection = u"Sistem"_s;
const QString kLockDateKey = u"Kilitleme Tarihi"_s;

// Asks the schema registry, not the database: tables first, then views, whose names compare
// without regard to case.
bool inSchema(const QString &name)
{
    const SchemaRegistry &r = SchemaRegistry::instance();
    if (r.table(name))
        return true;
    for (const ViewDef &v : r.views())
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString AccountLockedText()
{
    return u"Bu hesap, bu tarihte giriş için kilitlenmiş. Bu hesabı kullanamazsınız!"_s;
}

QString AccountLockText(const QString &code, const QString &name)
{
    // The cut comes after joining, so a ten-character code leaves 19 characters for the name.
    return (code + QLatin1Char(' ') + name).left(30);
}

bool IsAccountLocked(SqlConnection &db, const QString &accountText, const QDate &voucherDate)
{
    // Asked at every voucher line's post: one statement kept prepared on the connection.
    return db.scalar(u"SELECT CASE WHEN EXISTS (SELECT 1 FROM HSPKILIT WHERE KILITTARIHI >= ? "
                     "AND HSPKODUBAS <= ? AND HSPKODUSON >= ?) THEN 1 ELSE 0 END"_s,
                     {db.toStored(voucherDate, ColumnType::Date), accountText, accountText})
               .toInt() != 0;
}

QStringList AccountLockColumns(SqlConnection &db, const QStringList &accountTexts,
                               const QDate &voucherDate)
{
    const QString date = db.dialect().dateLiteral(voucherDate);
    QStringList columns;
    for (const QString &text : accountTexts) {
        // The text contains the account's name, so it has to be quoted before it goes into the
        // statement.
        const QString quoted = TFSDM::SqlQuote(text);
        columns << u"CASE WHEN EXISTS (SELECT 1 FROM HSPKILIT WHERE KILITTARIHI >="_s + date +
                       u" AND HSPKODUBAS <="_s + quoted + u" AND HSPKODUSON >= "_s + quoted +
                       u") THEN 1 ELSE 0 END"_s;
    }
    return columns;
}

QSet<QString> LockedAccounts(SqlConnection &db, const QStringList &accountTexts,
                             const QDate &voucherDate)
{
    // 250 accounts take three queries, of 100, 100 and 50 columns; an empty list runs none.
    constexpr int kChunk = 100;
    QSet<QString> locked;
    for (qsizetype first = 0; first < accountTexts.size(); first += kChunk) {
        const QStringList chunk = accountTexts.mid(first, kChunk);
        QSqlQuery q = db.exec(u"SELECT "_s +
                              AccountLockColumns(db, chunk, voucherDate).join(QLatin1Char(',')));
        if (!q.next())
            continue;
        // Column i answers for chunk.at(i), because AccountLockColumns keeps the order of its
        // input.
        for (int i = 0; i < chunk.size(); ++i)
            if (q.value(i).toInt() != 0)
                locked.insert(chunk.at(i));
    }
    return locked;
}

void CheckAccountLock(SqlConnection &db, const QString &accountText, const QDate &voucherDate)
{
    if (IsAccountLocked(db, accountText, voucherDate))
        throw DbError(AccountLockedText());
}

bool LockRangeOverlaps(qint64 exceptId, const QString &first, const QString &last)
{
    // Two ranges meet when each starts no later than the other ends: 100-199 meets 150-250, but
    // not 200-250, since 199 >= 200 fails.
    return FSDM->QueryHasRows(u"SELECT * FROM HSPKILIT WHERE HSPKILITID <> "_s +
                              QString::number(exceptId) + u" AND HSPKODUBAS <= "_s +
                              TFSDM::SqlQuote(last) + u" AND HSPKODUSON >= "_s +
                              TFSDM::SqlQuote(first));
}

QDate LockDate()
{
    return LockDate(FSDM->Company());
}

QDate LockDate(const CompanyContext &company)
{
    const QString yesterday = WorkstationLocale::dateText(QDate::currentDate().addDays(-1));
    return WorkstationLocale::parseDate(
        company.Setting(kSection, kLockDateKey, yesterday).trimmed());
}

void SetLockDate(const QDate &date)
{
    FSDM->SetSetting(kSection, kLockDateKey, WorkstationLocale::dateText(date));
}

bool IsDateLocked(const QDate &documentDate)
{
    const QDate lock = LockDate();
    // Without a valid lock date nothing is locked. Both dates are checked because an invalid QDate
    // sorts before every valid one and would otherwise pass as locked.
    return lock.isValid() && documentDate.isValid() && documentDate <= lock;
}

bool BranchCodeInUse(const QString &branchCode)
{
    // The documents that carry a branch; a kind whose table this database does not have yet
    // uses no branch.
    const QString q = TFSDM::SqlQuote(branchCode);
    QStringList parts;
    for (const QString &table : {u"CARIISLEM"_s, u"FATURA"_s, u"CEKBORDRO"_s})
        if (inSchema(table))
            parts << u"SELECT SKODU FROM "_s + table + u" WHERE SKODU ="_s + q;
    // One matching row from any table is enough, so duplicates need no removal. With no table
    // registered there is no statement to run and the code counts as unused.
    return !parts.isEmpty() && FSDM->QueryHasRows(parts.join(u" UNION ALL "_s));
}

} // namespace Locks
