#pragma once
#include <functional>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

class SqlConnection;
struct CompanyContext;

// Numbers of accounting vouchers on one connection, so that any workstation's connection can
// number (the program uses the company connection; tests stand a second workstation beside it).
// Every writer of a voucher with a drawn number locks the numbering and takes Free() inside the
// transaction that writes it.
//
// A number's scope is the branch: vouchers whose SKODU begins with the branch code, or every
// voucher for a user without a branch.
class VoucherNumbers
{
public:
    // How far the save steps past numbers that other vouchers hold before it gives up.
    static constexpr int MaxSkippedNumbers = 100;

    // BranchOrEvery: the branch, or every voucher for a user without one. BranchPattern: the
    // vouchers whose SKODU begins with the branch code, for a user without one every voucher
    // that has a branch code.
    enum class Scope { BranchOrEvery, BranchPattern };
    VoucherNumbers(SqlConnection &db, const QString &branchCode, int digits,
                   Scope scope = Scope::BranchOrEvery)
        : m_db(db), m_branch(branchCode), m_digits(digits), m_scope(scope)
    {}

    // The highest number of the kind in the scope plus one (0 without one), left-padded with
    // "0" to the digit count; a longer number is not cut.
    QString Next(const QString &kind) const;
    // Another voucher of the scope (of any kind) holds the number.
    bool Held(const QString &number, qint64 counter) const;
    // The number a voucher saves with: its own while no other voucher of the scope holds it,
    // else the kind's next number; when that is held too (a voucher of another kind holds
    // it) the numbers after it are tried. Throws DbError after MaxSkippedNumbers tries.
    // Given lastJournal, the first check also reads LastJournalDate() (one query for both),
    // and the SQL expressions of alsoRead into alsoValues, which hold them before any later
    // step can throw. With WhenHeld::Keep the number is returned as it is, held or not: a saved
    // voucher whose kind and number stay keeps the number printed on its paper.
    enum class WhenHeld { DrawAgain, Keep };
    QString Free(const QString &kind, const QString &number, qint64 counter,
                 QDate *lastJournal = nullptr, const QStringList &alsoRead = {},
                 QVariantList *alsoValues = nullptr, WhenHeld whenHeld = WhenHeld::DrawAgain) const;

    // Makes workstations that number vouchers wait for each other: from here to the end of
    // the caller's transaction no other connection gets past this call. Call it inside the
    // transaction that writes the voucher, before Free().
    void Lock() const;

    // The company's "MuhFisi"/"Otomatik FisNo  Rakam Sayısı" (7 when it is no number).
    static int DigitsSetting(const CompanyContext &company);
    // The numbering of the company's branch on its connection.
    static VoucherNumbers ForCompany(const CompanyContext &company);
    // The numbering a voucher of branch `voucherBranch` is given in the company: the branch's,
    // unless the context has a branch and the voucher lies outside it (a voucher without a
    // branch, which every branch lists): then every voucher's, so that its number is free in
    // whichever branch lists it.
    static VoucherNumbers ForVoucher(const CompanyContext &company, const QString &voucherBranch);

private:
    QString scope() const;
    QString heldCondition(const QString &number, qint64 counter) const;
    QString padded(qint64 number) const;

    SqlConnection &m_db;
    QString m_branch;
    int m_digits;
    Scope m_scope;
};

// The latest date of a voucher that carries a journal number (YEVNO neither null nor empty);
// the zero date 30.12.1899 when none does, which locks nothing. Vouchers dated on or before it
// are closed to change.
QDate LastJournalDate(SqlConnection &db);
inline QDate ZeroDate()
{
    return QDate(1899, 12, 30);
}

// The dated voucher number ("mmdd" and a three-digit sequence) in place of `number` when
// the company's "Fis"/"Fisno aagg001 formatında olsun" is "1" (the default); otherwise
// `number` stays.
// The dated number is made by the integration's numbering, which installs its maker here
// (ledger code cannot reach it); asked for one without a maker, DbError is thrown.
void ApplyDatedFisNo(const CompanyContext &company, QString &number, const QDate &date);
using DatedFisNoMaker = std::function<QString(const CompanyContext &company, const QDate &date)>;
void SetDatedFisNoMaker(DatedFisNoMaker maker);
