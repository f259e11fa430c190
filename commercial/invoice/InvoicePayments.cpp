/*
 * Keeps an invoice head in step with the payments that point to it through FATCOUNTER. Sums are
 * read from CARIISLEM, while links and deletions are written to CARIISL or CEKBORDRO. Link, Detach
 * and DeletePayment leave the head alone, so its paid sum is stale until Update runs.
 * DeletePayment does not consult DeleteRefusal; the caller asks it first.
 */
#include "InvoicePayments.h"

#include <cmath>
#include <QDateTime>
#include <QSqlQuery>

#include "TFSDM.h"
#include "data/TDDSet.h"
#include "db/SqlConnection.h"
#include "db/WriteBatch.h"

namespace InvoicePayments {

// Same filter as PaymentSumsSql, so the rows listed and the sum agree; change both together.
const QString kPaymentsCondition = u"FATCOUNTER=:FATID AND ISLTUR<>'FATURA' AND CARIID=:CARIID"_s;
const QString kLockedPayment = u"Kilit Tarihinden Önceki İşlemler Değişitirilip, Silinemez !"_s;
const QString kPostedPayment = u"Muhasebeleştirilmiş İşlemler Değişitirilip, Silinemez !"_s;
const QString kNoDeleteRight = u"Toplu Cari Islemde Silme Yetkiniz Yok"_s;
const QString kAskDelete = u"Seçili Ödemeyi Silmek İstediğinize Emin misiniz ?"_s;
const QString kAskDetach =
    u"Seçili Ödemeyi Silinmeyecek Sadece Bu Faturadan Ayrılacaktır ; Emin misiniz ?"_s;
const QString kAskLinked = u"Bu Ödeme Bir Faturaya Eşlenmiş Emin misiniz ? "_s;
const QString kAskExceeds =
    u"Bu Ödeme ile Fatura Genel Toplamını Geçiyorsunuz; Vazgeçmek İster misiniz ? "_s;

namespace {

// The leading 0 does not alter the number in SQL: 15 is sent as 015.
QString id(qint64 v)
{
    return u"0"_s + QString::number(v);
}

// Amounts as the database keeps them (four decimals), so that a sum read again compares equal.
double stored(double v)
{
    return std::round(v * 10000) / 10000;
}

} // namespace

double PaymentSum(SqlConnection &db, qint64 fatId, qint64 cariId, double tur)
{
    QSqlQuery q = WriteBatch(db).again(PaymentSumsSql(), {fatId, cariId});
    // Without payments SUM yields one row of NULLs, which read as 0, so the paid sum is 0.
    const double paid = q.next() ? PaidOf(q.value(0).toDouble(), q.value(1).toDouble(), tur) : 0;
    q.finish();
    return paid;
}

QString PaymentSumsSql()
{
    return u"SELECT SUM(BORC) AS PBORC, SUM(ALACAK) AS PALACAK FROM CARIISLEM WHERE FATCOUNTER=? "
           "AND ISLTUR<>'FATURA' AND CARIID=?"_s;
}

double PaidOf(double borc, double alacak, double tur)
{
    // With tur -1, credits 150 and debits 50 give 100; with tur 1, debits 80 alone give 80.
    // Movements on the opposite side reduce the sum.
    return stored(-tur * (alacak - borc));
}

bool Update(SqlConnection &db, TDDSet &head, std::optional<double> paidRead)
{
    if (!head.Active() || (head.RecNo() < 0 && !head.IsEditing()))
        return false;
    const qint64 fatId = head.FieldByName(u"FATID"_s).AsInteger();
    const double tur = head.FieldByName(u"TUR"_s).AsFloat();
    // A sum handed in is compared exactly below, so it must already be rounded as PaidOf does.
    const double paid = paidRead
                            ? *paidRead
                            : PaymentSum(db, fatId, head.FieldByName(u"CARIID"_s).AsInteger(), tur);
    const double rest = stored(head.FieldByName(u"GTOPLAM"_s).AsFloat() - paid);
    // Leaving before Edit keeps a head whose sum is unchanged out of edit state.
    if (stored(head.FieldByName(u"ONAKIT"_s).AsFloat()) == paid)
        return false;
    if (head.FieldByName(u"DURUM"_s).AsInteger() > 0)
        // The form never saves a posted invoice: its paid sum goes to the database here.
        db.exec(u"UPDATE FATURA SET ONAKIT="_s + TFSDM::FloatToSqlText(paid) + u", VPARA="_s +
                TFSDM::FloatToSqlText(rest) + u" WHERE FATID="_s + id(fatId));
    if (!head.IsEditing())
        head.Edit();
    head.FieldByName(u"ONAKIT"_s).SetValue(paid);
    head.FieldByName(u"VPARA"_s).SetValue(rest);
    TField &closed = head.FieldByName(u"KAPAMATARIH"_s);
    TField &odendi = head.FieldByName(u"ODENDI"_s);
    // A total of 100 with 99.996 paid leaves 0.004 and counts as paid; 99.99 leaves 0.01 and stays
    // open. An overpaid invoice has a negative rest and is paid too. A closing date already
    // present is kept.
    if (rest < 0.005) {
        if (closed.IsNull())
            closed.SetValue(QDateTime::currentDateTime());
        if (!odendi.AsBoolean())
            odendi.SetValue(true);
    } else {
        if (!closed.IsNull())
            closed.Clear();
        if (odendi.AsBoolean())
            odendi.SetValue(false);
    }
    return true;
}

void Detach(SqlConnection &db, qint64 cariIslId, qint64 bordroId)
{
    // A nonzero movement id wins and bordroId is then ignored. The 0 written is what
    // MatchingCondition accepts as unlinked, like NULL.
    if (cariIslId != 0)
        db.exec(u"UPDATE CARIISL SET FATCOUNTER=0 WHERE CARIISLID="_s + id(cariIslId));
    else
        db.exec(u"UPDATE CEKBORDRO SET FATCOUNTER=0 WHERE CEKBORDROID="_s + id(bordroId));
}

void Link(SqlConnection &db, qint64 fatId, qint64 cariIslId, qint64 bordroId)
{
    // Replaces whatever link the payment had, without checking for one.
    if (cariIslId != 0)
        db.exec(u"UPDATE CARIISL SET FATCOUNTER="_s + id(fatId) + u" WHERE CARIISLID="_s +
                id(cariIslId));
    else
        db.exec(u"UPDATE CEKBORDRO SET FATCOUNTER="_s + id(fatId) + u" WHERE CEKBORDROID="_s +
                id(bordroId));
}

QString DeleteRefusal(const QDate &paymentDate, const QDate &lockDate, int durum)
{
    // The lock day itself is locked. If either date is invalid, only the posting mark decides.
    if (paymentDate.isValid() && lockDate.isValid() && paymentDate <= lockDate)
        return kLockedPayment;
    // A posted movement (any mark) stays as the ledger has it.
    if (durum != 0)
        return kPostedPayment;
    return {};
}

void DeletePayment(SqlConnection &db, qint64 cariIslId)
{
    db.exec(u"DELETE FROM CARIISL WHERE CARIISLID="_s + id(cariIslId));
}

QString MatchingCondition(qint64 cariId, double tur, bool withLinked)
{
    const QString side = tur == -1 ? u" ALACAK>0 "_s : u" BORC>0 "_s;
    QString c =
        u"CARIID="_s + QString::number(cariId) + u" AND ISLTUR<>"_s + TFSDM::SqlQuote(u"FATURA"_s);
    // The parentheses keep OR from escaping the AND chain, which would admit unlinked rows of
    // other counterparties.
    if (!withLinked)
        c += u" AND (FATCOUNTER=0 OR FATCOUNTER IS NULL)"_s;
    return c + u" AND "_s + side;
}

} // namespace InvoicePayments
