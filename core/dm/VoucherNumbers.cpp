#include "VoucherNumbers.h"

#include "dm/CompanyContext.h"
#include "db/DbError.h"
#include "db/SqlConnection.h"
#include "db/SqlDialect.h"
#include "db/WriteBatch.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The counter row whose lock the numbering workstations queue on; its SIRANO is never used.
const QString kLockRow = u"MUHFIS NUMARA KILIDI"_s;

QString journalDateQuery()
{
    return u"SELECT MAX(TARIH) AS SONYEVTARIH FROM FIS WHERE YEVNO IS NOT NULL AND YEVNO<>''"_s;
}

QDate journalDate(const QVariant &stored)
{
    const QDate date = SqlConnection::fromStored(stored, ColumnType::Date).toDate();
    return date.isValid() ? date : ZeroDate();
}

DatedFisNoMaker &datedMaker()
{
    static DatedFisNoMaker maker;
    return maker;
}

} // namespace

QString VoucherNumbers::scope() const
{
    if (m_branch.isEmpty() && m_scope == Scope::BranchOrEvery)
        return QString();
    return u" SKODU LIKE "_s + SqlDialect::quote(m_branch + QLatin1Char('%')) + u" AND "_s;
}

QString VoucherNumbers::padded(qint64 number) const
{
    return QString::number(number).rightJustified(m_digits, QLatin1Char('0'));
}

QString VoucherNumbers::Next(const QString &kind) const
{
    // The highest number is the text maximum, as the numbers are zero-padded; one that is
    // no number counts as none.
    const QVariant highest = m_db.scalar(u"SELECT MAX(FISNO) AS FNO FROM FIS WHERE "_s + scope() +
                                         u"FISTURU="_s + SqlDialect::quote(kind));
    qint64 next = 0;
    if (!highest.isNull()) {
        bool ok = false;
        const qint64 n = highest.toString().trimmed().toLongLong(&ok);
        if (ok)
            next = n + 1;
    }
    return padded(next);
}

QString VoucherNumbers::heldCondition(const QString &number, qint64 counter) const
{
    // The counter is written quoted, as the number is, so that the check's text differs from
    // voucher to voucher only in quoted values (the server then plans it once).
    return u"FROM FIS WHERE "_s + scope() + u" [COUNTER]<>"_s +
           SqlDialect::quote(QString::number(counter)) + u" AND FISNO="_s +
           SqlDialect::quote(number);
}

bool VoucherNumbers::Held(const QString &number, qint64 counter) const
{
    return m_db.exec(u"SELECT [COUNTER] "_s + heldCondition(number, counter)).next();
}

QString VoucherNumbers::Free(const QString &kind, const QString &number, qint64 counter,
                             QDate *lastJournal, const QStringList &alsoRead,
                             QVariantList *alsoValues, WhenHeld whenHeld) const
{
    QString candidate = number;
    bool held = false;
    if (lastJournal) {
        // The save asks all before it writes: one round trip instead of several on a server.
        QString also;
        for (const QString &column : alsoRead)
            also += QLatin1Char(',') + column;
        QSqlQuery q = WriteBatch(m_db).again(u"SELECT ("_s + journalDateQuery() +
                                             u") AS SONYEVTARIH, CASE WHEN EXISTS (SELECT 1 "_s +
                                             heldCondition(candidate, counter) +
                                             u") THEN 1 ELSE 0 END AS TUTULU"_s + also);
        q.next();
        *lastJournal = journalDate(q.value(0));
        held = q.value(1).toInt() != 0;
        if (alsoValues)
            for (int i = 0; i < alsoRead.size(); ++i)
                *alsoValues << q.value(2 + i);
    } else if (whenHeld == WhenHeld::DrawAgain) {
        held = Held(candidate, counter);
    }
    if (whenHeld == WhenHeld::Keep)
        return candidate;
    bool drawn = false;
    for (int tries = 0; held; ++tries) {
        if (tries >= MaxSkippedNumbers)
            throw DbError(u"Fiş numarası verilemedi: %1 numarasından sonraki %2 numara şubenin "
                          "başka fişlerinde kullanılıyor. Fiş No alanına boş bir numara yazınız."_s
                              .arg(number)
                              .arg(MaxSkippedNumbers));
        // The kind's next number first; when a voucher of another kind holds that one, drawing
        // again gives it once more, so from then on the numbers after it are tried.
        const QString next = Next(kind);
        if (!drawn || next.toLongLong() > candidate.toLongLong())
            candidate = next;
        else
            candidate = padded(candidate.toLongLong() + 1);
        drawn = true;
        held = Held(candidate, counter);
    }
    return candidate;
}

void VoucherNumbers::Lock() const
{
    // The counter row is locked by this transaction until it ends. Nothing is read from it:
    // on the server it goes with the number check that follows.
    const QString row = SqlDialect::quote(kLockRow);
    if (m_db.dialect().isServer()) {
        // The row once made is only locked (no new row version a save); the first lock ever
        // makes it, and a second first waits on that insert and then locks it.
        WriteBatch(m_db).write(
            u"WITH L AS (SELECT 1 FROM SAYACLAR WHERE [TABLENAME]=%1 FOR UPDATE) "
            "INSERT INTO SAYACLAR ([TABLENAME],SIRANO) SELECT %1,0 WHERE NOT EXISTS "
            "(SELECT 1 FROM L) ON CONFLICT ([TABLENAME]) DO UPDATE SET SIRANO = SAYACLAR.SIRANO"_s
                .arg(row));
        return;
    }
    // The file kind's writer already holds the database's write lock (BEGIN IMMEDIATE).
    WriteBatch(m_db).write(u"INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES (%1,0) ON CONFLICT "
                           "([TABLENAME]) DO UPDATE SET SIRANO = SAYACLAR.SIRANO"_s.arg(row));
}

int VoucherNumbers::DigitsSetting(const CompanyContext &company)
{
    bool ok = false;
    const int digits = company.Setting(u"MuhFisi"_s, u"Otomatik FisNo  Rakam Sayısı"_s, u"7"_s)
                           .trimmed()
                           .toInt(&ok);
    return ok ? digits : 7;
}

VoucherNumbers VoucherNumbers::ForCompany(const CompanyContext &company)
{
    return VoucherNumbers(company.Db(), company.branch, DigitsSetting(company));
}

VoucherNumbers VoucherNumbers::ForVoucher(const CompanyContext &company,
                                          const QString &voucherBranch)
{
    const QString &user = company.branch;
    const bool inScope = user.isEmpty() || voucherBranch.trimmed().startsWith(user);
    return VoucherNumbers(company.Db(), inScope ? user : QString(), DigitsSetting(company));
}

// ------------------------------------------------------------------------------ journal

QDate LastJournalDate(SqlConnection &db)
{
    return journalDate(db.scalar(journalDateQuery()));
}

// ------------------------------------------------------------------------- dated numbers

void SetDatedFisNoMaker(DatedFisNoMaker maker)
{
    datedMaker() = std::move(maker);
}

void ApplyDatedFisNo(const CompanyContext &company, QString &number, const QDate &date)
{
    if (company.Setting(u"Fis"_s, u"Fisno aagg001 formatında olsun"_s, u"1"_s) != "1"_L1)
        return;
    if (!datedMaker())
        throw DbError(
            u"Tarihli fiş numarası verilemiyor: entegrasyon numaralandırması yüklenmemiş."_s);
    number = datedMaker()(company, date);
}
