#pragma once
#include <QDate>
#include <QString>

class SqlConnection;

// Journal entry numbers: the vouchers dated in a range get their numbers in an order of
// date, kind, the voucher number as text and the counter, written into the head and all its
// lines, with a change-log row for each head. Set-based, in one transaction: a failure leaves
// every number as it was. The two programs number differently; the policy says how.
namespace JournalNumbering {

// The order of the kinds within a date.
enum class KindOrder {
    // ACILIS, TAHSIL, TEDIYE, MAHSUP; vouchers of other kinds are not numbered.
    Statutory,
    // TAHSIL, TEDIYE, then MAHSUP and ACILIS alike; vouchers of any other kind (or none) come
    // first of their date and are numbered too.
    CollectionsFirst,
};

// What a numbered head's change-log row gives as its record number: the row is the one the
// numbering window's dataset writes at its post, and that dataset's first field is its
// record number (the journal number, or the voucher date), its fields in the order of
// the dataset's statement.
enum class LogRecord { JournalNumber, VoucherDate };

struct Policy
{
    // Only the vouchers of this branch are cleared and numbered; every branch when unset.
    bool oneBranch = false;
    QString branch;
    KindOrder kinds = KindOrder::Statutory;
    LogRecord logRecord = LogRecord::JournalNumber;
    // After numbering, the window offers to replace the voucher numbers by the journal numbers.
    bool offersNumberReplacement = true;
};

// The main program's numbering: every branch, the statutory order, the replacement offered.
Policy MainProgramPolicy();

// The first number as the setting holds it; false when it is not a whole number.
bool ParseFirstNumber(const QString &text, qint64 *value);
// A later number: the decimal digits, left-padded with "0" to six characters.
QString NumberText(qint64 number);
// The number after `count` numbers from `first` (a whole number).
QString NextNumber(const QString &first, int count);
// The refusal of a first number that is not a whole number.
QString NotANumberText(const QString &text);

// Numbers the range; returns how many vouchers were numbered. The change-log rows carry
// `logUser`; none are written when it is empty. A first number that is not a whole number
// numbers the first voucher with that text and then throws DbError (NotANumberText) after
// that voucher was committed. Throws DbError (after the rollback) when a statement fails.
int Number(SqlConnection &db, const QDate &from, const QDate &to, const QString &firstNumber,
           const QString &logUser, const Policy &policy = MainProgramPolicy());

// Replaces the voucher numbers by the journal numbers in the range, for the vouchers that
// have one; returns how many changed.
int ReplaceVoucherNumbers(SqlConnection &db, const QDate &from, const QDate &to);

} // namespace JournalNumbering
