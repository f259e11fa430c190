#pragma once
#include <QDate>
#include <QString>
#include <QtGlobal>

#include "plan/PlanRows.h"

class SqlConnection;

// The rules of cheques and notes (CEK) and of the slips that move them (CEKBORDRO with its
// lines CEKISL): the kinds, the states a slip gives its cheques and takes back, the slip's
// totals, the one plan row of a cheque, the copies of a received cheque. The windows TFCek
// and TFCekBordro call these; every write runs in one transaction of its own, or joins the
// caller's.
//
// States of CEK.DURUM: empty (typed on a receipt slip not yet saved), "PORTFOY" (in the
// portfolio), "CIRO" (given out), "ODENDI" (paid or collected).
namespace ChequeRules {

// The four kinds of CEK.TUR; the customer's begin with "MUSTERI".
extern const QString kCustomerCheque, kOwnCheque, kCustomerNote, kOwnNote;
bool IsCustomerKind(const QString &tur);

// Slip kinds: "GIRIS" receipt, "CIKIS" issue, "ODEME" payment of own cheques, "TAHSILAT"
// collection of customers' cheques (stored in TIP as its first five letters, "TAHSI").
QString KindOfStoredTip(const QString &tip);
QString StoredTip(const QString &kind);
// The state a saved slip gives its cheques.
QString StateOnSave(const QString &kind);
// The condition of the cheques a slip of the kind may pick; empty for a receipt slip.
QString PickFilter(const QString &kind);
// The account list of the account kind choice: 0 "Cari", 1 "Banka", 2 "Kasa", 3 "Diğer".
QString AccountFilter(int choice);

// --- cheques
// Refuses a number that another cheque of the same bank account already has (DbError).
// Without a bank account any number goes.
void CheckNumberFree(SqlConnection &db, qint64 cekId, qint64 bankaId, const QString &cekNo);
// The plan row of a cheque: a customer's is a collection (BORC), an own one a payment.
struct Cheque
{
    QString tur, cekNo;
    QDate vade, tarih;
    double tutar = 0, dovizTutar = 0;
};
PlanRows::Row PlanRowOf(const Cheque &cheque, qint64 cariId);
// Refuses the delete of a cheque that a slip line names.
void RefuseDeleteWithLines(SqlConnection &db, qint64 cekId);
// The cheque and its plan row, in one transaction (the refusal above first).
void DeleteCheque(SqlConnection &db, qint64 cekId);

// --- slips
struct Totals
{
    double toplam = 0;
    QString dovizKodu;
    double dovizTutar = 0;
    QDate vade;
};
// Over the slip's lines through their cheques: the local total, the first line's currency
// with the total of the lines in that currency, and the due date weighted by the amounts
// (day numbers from 1899-12-30, rounded half to even); `today` without an amount.
Totals SlipTotals(SqlConnection &db, qint64 slipId, const QDate &today);
// Gives the slip's cheques the state of its kind and the account's title, in one
// statement; a cheque that a later slip also holds keeps the state that slip gave it.
void SetStates(SqlConnection &db, qint64 slipId, const QString &kind, const QString &title);
// The first later slip that holds one of this slip's cheques (0 when none), with its ENO.
qint64 LaterSlipOf(SqlConnection &db, qint64 slipId, QString *eno = nullptr);
QString LaterSlipRefusal(qint64 laterId, const QString &eno);
// Deletes a slip, undoing what it gave its cheques (a receipt slip takes its cheques and
// their plan rows with it), its lines and the slip row, in one transaction. A slip whose
// cheques stand on a later slip is refused.
void DeleteSlip(SqlConnection &db, qint64 slipId, const QString &kind);
// Takes one line off a slip, in one transaction: a receipt slip's line takes its cheque's
// plan row (the cheque stays); another kind's line gives its cheque back the state the
// slip's delete would. A line whose cheque stands on a later slip is refused.
void DeleteLine(SqlConnection &db, qint64 lineId);
// Copies a cheque of the slip `count` times: each copy due one month after the one before
// (the day kept within the month), numbered the source's number plus n, with its line and
// plan row (the slip's account). All copies or none; a number that is not a whole number
// is refused before anything is written. Returns the new cheque ids.
QList<qint64> CopyCheque(SqlConnection &db, qint64 slipId, qint64 cekId, qint64 slipCariId,
                         int count);
// Adds a cheque to a slip as a line (the line saved at once).
void AddLine(SqlConnection &db, qint64 slipId, qint64 cekId);

} // namespace ChequeRules
