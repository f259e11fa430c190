#pragma once
#include <functional>
#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

class TDDSet;

// The rules of the current-account cards that do not need a window: the card's save checks
// and its card on file, the average due dates of a statement, linking payments to an
// invoice, the colours of statement rows and the delete guards of the account cards. They
// work on the shared data module's connection and prompt service.
namespace CariRules {

// --- the counterparty card
// The first refusal of the card's own save checks (title, expiry month 1-12, two-digit year
// 1-50; a non-numeric value counts as 0); empty when the card may be saved.
QString CardSaveRefusal(const QString &title, const QString &expiryMonth,
                        const QString &expiryYear);
// The fields of the card on file that are kept protected.
const QStringList &ProtectedCardFields();
// The plain text of a stored card value: a protected value opened, an old plain one as it is.
QString CardValueText(const QString &stored);
// The protected form of a typed card value (empty stays empty).
QString CardValueToStore(const QString &typed);

// --- average due dates of the rows of a statement
struct DueRow
{
    double borc = 0, alacak = 0;
    QDate tarih, vade; // vade empty: the row's date
};
struct DueDates
{
    double borc = 0, alacak = 0, balance = 0;
    QDate debitDue, creditDue, balanceDue;
    QString ratio; // "%" and the balance as a whole percentage of the larger side
};
DueDates AverageDueDates(const QVector<DueRow> &rows, const QDate &today);
// Day numbers as the dates are stored for sums: days since 1899-12-30.
double DayNumber(const QDate &date);
QDate DateOfDayNumber(double day);

// --- linking payments to an invoice
struct LinkRow
{
    QString islTur;
    double borc = 0, alacak = 0;
    qint64 fatCounter = 0, cariIslId = 0, bordroId = 0;
};
// Links the payment rows of the selection to its one invoice row, with the questions and
// refusals of the statement page; a refusal throws DbError, a No answer returns false.
bool LinkToInvoice(const QVector<LinkRow> &selection);
// Takes a payment row off its invoice and sets the invoice's paid state anew.
void UnlinkFromInvoice(const LinkRow &row);

// The colour of a statement row while linked rows are coloured; invalid: the default.
QColor LinkColour(const QString &islTur, double borc, double alacak, double odenen,
                  qint64 fatCounter);

// --- movements
// The amounts of a movement (CARIISL): none is below zero, the side says which way it goes.
const QStringList &MovementAmounts();
// What a movement lacks while an account list of the filter is empty, as the refusal names
// it: the cash box, the bank, the counterparty, or `other` for any other list.
QString MissingAccountText(const QString &filter, const QString &other);

// --- delete guards
// Whether any movement of CARIISLEM names the account (on either side).
bool HasMovements(qint64 cariId);

} // namespace CariRules
