#pragma once
#include <optional>
#include <QDate>
#include <QString>
#include <QtGlobal>

using namespace Qt::StringLiterals;

class SqlConnection;
class TDDSet;

// The payments of an invoice: the CARIISL rows and cheque slips that carry its FATID in
// FATCOUNTER, read through CARIISLEM. They keep the invoice's paid sum, rest, paid flag and
// closing date; the invoice form, the matching form and the sale screen call these.
namespace InvoicePayments {

// The condition of the payments dataset over CARIISLEM, with :FATID and :CARIID.
extern const QString kPaymentsCondition;

// The signed sum of the payments: on a sale (sign -1) the credits, on a purchase the debits.
double PaymentSum(SqlConnection &db, qint64 fatId, qint64 cariId, double tur);
// The one row of the payments' sums PBORC, PALACAK, for a statement that reads more with it:
// FATID and CARIID are bound, in that order, so that the statement is kept prepared.
QString PaymentSumsSql();
// The signed sum of those sums.
double PaidOf(double borc, double alacak, double tur);

// UpdateInvoicePayments on a head row of FATURA (the invoice form's current head): only when
// ONAKIT differs from the payment sum, a posted invoice gets the two amounts written at once,
// and the head takes ONAKIT, VPARA and the paid flag and closing date (paid below 0.005).
// True when the head was changed.
// `paid`, when given, is the payment sum already read for the head.
bool Update(SqlConnection &db, TDDSet &head, std::optional<double> paid = std::nullopt);

// Detaches one payment (a movement by CARIISLID, else a cheque slip by its BORDROID).
void Detach(SqlConnection &db, qint64 cariIslId, qint64 bordroId);
// Links one payment to the invoice.
void Link(SqlConnection &db, qint64 fatId, qint64 cariIslId, qint64 bordroId);

// Why a payment may not be deleted (empty when it may): dated on or before the lock date,
// or posted.
QString DeleteRefusal(const QDate &paymentDate, const QDate &lockDate, int durum);
// Deletes a movement payment; a cheque slip (no CARIISLID) is left alone.
void DeletePayment(SqlConnection &db, qint64 cariIslId);

// The matching list's condition: the counterparty's payments on the side that pays an invoice
// of the sign, without those linked to an invoice unless `withLinked`.
QString MatchingCondition(qint64 cariId, double tur, bool withLinked);

extern const QString kLockedPayment; // "Kilit Tarihinden Önceki İşlemler ..."
extern const QString kPostedPayment; // "Muhasebeleştirilmiş İşlemler ..."
extern const QString kNoDeleteRight; // "Toplu Cari Islemde Silme Yetkiniz Yok"
extern const QString kAskDelete;     // "Seçili Ödemeyi Silmek İstediğinize Emin misiniz ?"
extern const QString kAskDetach;     // "Seçili Ödemeyi Silinmeyecek Sadece ..."
extern const QString kAskLinked;     // "Bu Ödeme Bir Faturaya Eşlenmiş Emin misiniz ? "
extern const QString kAskExceeds;    // "Bu Ödeme ile Fatura Genel Toplamını Geçiyorsunuz..."

} // namespace InvoicePayments
