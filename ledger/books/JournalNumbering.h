#pragma once
#include <QDate>
#include <QString>

class SqlConnection;

// Journal entry numbers: every voucher of the four journal kinds dated in a range gets its
// number in the statutory order (date; ACILIS, TAHSIL, TEDIYE, MAHSUP; the voucher number as
// text; then the counter), written into the head and all its lines, with a change-log row
// for each head. Set-based, in one transaction: a failure leaves every number as it was.
// The journal-numbering program uses the same routine.
namespace JournalNumbering {

// The first number as the setting holds it; false when it is not a whole number.
bool ParseFirstNumber(const QString &text, qint64 *value);
// A later number: the decimal digits, left-padded with "0" to six characters.
QString NumberText(qint64 number);

// Numbers the range; returns how many vouchers were numbered. Throws DbError (after the
// rollback) when a statement fails; the first number must parse.
int Number(SqlConnection &db, const QDate &from, const QDate &to, const QString &firstNumber,
           const QString &userCode);

// Replaces the voucher numbers by the journal numbers in the range, for the vouchers that
// have one; returns how many changed.
int ReplaceVoucherNumbers(SqlConnection &db, const QDate &from, const QDate &to);

} // namespace JournalNumbering
