/*
 * Holds the rules behind the account windows: checks on a card before saving, stored card values,
 * average due dates and the link between payments and invoices. Linking and unlinking both change
 * FATCOUNTER on the payment row first and then have setInvoiceState rewrite the invoice's paid
 * fields. The remaining functions answer small questions for the windows, such as the colour of a
 * row or whether a card has movements.
 */
#include "CariRules.h"

#include <QDateTime>
#include <QSqlQuery>
#include <cmath>

#include "TFSDM.h"
#include "data/TDDSet.h"
#include "secrets/Secrets.h"

using namespace Qt::StringLiterals;

namespace CariRules {

namespace {

const QDate kDayZero(1899, 12, 30);

// Text that is no whole number becomes 0, which lies outside the month and year ranges and is
// therefore refused by CardSaveRefusal.
int wholeOrZero(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Sets the invoice's paid state from the payments left on it.
void setInvoiceState(qint64 invoiceId, double total, double paid)
{
    TFSDM &sdm = *FSDM;
    const QString id = QString::number(invoiceId);
    // Half a hundredth is tolerated: total 100 with 99.996 paid counts as closed, while 60 paid
    // leaves VPARA 40, ODENDI 0 and no closing date. An overpaid invoice is closed as well.
    const bool closed = total - paid < 0.005;
    // ONAKIT is summed by the database from the linked CARIISL rows, so FATCOUNTER must be updated
    // before this runs. With no such row the sum is NULL.
    sdm.DB.exec(u"UPDATE FATURA SET ONAKIT=(SELECT SUM(BORC+ALACAK) FROM CARIISL WHERE "
                "ISLTUR<>'FATURA' AND FATCOUNTER="_s +
                id + u"), VPARA="_s + TFSDM::FloatToSqlText(sdm.RoundAmount(total - paid)) +
                u", KAPAMATARIH="_s +
                (closed ? sdm.DateTimeToSqlLiteral(QDateTime::currentDateTime()) : u"NULL"_s) +
                u", ODENDI="_s + (closed ? u"1"_s : u"0"_s) + u" WHERE FATID="_s + id);
}

double invoiceTotal(qint64 invoiceId)
{
    return FSDM->DB
        .scalar(u"SELECT GTOPLAM FROM FATURA WHERE FATID="_s + QString::number(invoiceId))
        .toDouble();
}

} // namespace

// Returns the message for the first rule broken, or an empty string when the card may be saved.
// Blank month and year are accepted.
QString CardSaveRefusal(const QString &title, const QString &expiryMonth, const QString &expiryYear)
{
    if (title.trimmed().isEmpty())
        return u"Lütfen Adını/Ünvanını Giriniz"_s;
    if (!expiryMonth.trimmed().isEmpty()) {
        const int m = wholeOrZero(expiryMonth);
        if (m < 1 || m > 12)
            return u"Kredi kartı son geçerlilik tarihi ayı hatalı! Lütfen geçerli bir ay giriniz."_s;
    }
    if (!expiryYear.trimmed().isEmpty()) {
        const int y = wholeOrZero(expiryYear);
        // The year is expected in two digits: 27 passes, 2027 is refused.
        if (y < 1 || y > 50)
            return u"Kredi kartı son geçerlilik tarihi yılı hatalı! Lütfen geçerli bir yıl "
                   "giriniz."_s;
    }
    return {};
}

const QStringList &ProtectedCardFields()
{
    static const QStringList fields{u"KREDIKARTNO"_s, u"KKSAHIBI"_s, u"KKSGECTRHAY"_s,
                                    u"KKSGECTRHYIL"_s};
    return fields;
}

QString CardValueText(const QString &stored)
{
    if (!Secrets::isProtected(stored))
        return stored;
    // A value that cannot be unprotected is shown as empty rather than as its stored form.
    return Secrets::unprotect(stored).value_or(QString());
}

QString CardValueToStore(const QString &typed)
{
    if (typed.isEmpty())
        return {};
    // Text already in protected form is stored unchanged, so saving a card again does not wrap it
    // twice.
    return Secrets::isProtected(typed) ? typed : Secrets::protect(typed);
}

// Days are counted from 30 December 1899, so 1 January 1900 is day 2.
double DayNumber(const QDate &date)
{
    return double(kDayZero.daysTo(date));
}

QDate DateOfDayNumber(double day)
{
    // A fraction of a day is cut off downwards, so 17.5 gives day 17.
    return kDayZero.addDays(qint64(std::floor(day)));
}

// Weights each due day by its amount. Debits of 100 on day 10 and 300 on day 20 give 7000 / 400 =
// 17.5, so day 17; a credit of 200 on day 10 leaves a balance of 200 due on (7000 - 2000) / 200 =
// day 25, with the ratio %50. The balance date can thus fall outside the dates of the rows.
DueDates AverageDueDates(const QVector<DueRow> &rows, const QDate &today)
{
    DueDates r;
    double wb = 0, wa = 0;
    for (const DueRow &row : rows) {
        // A row without a due date counts on its transaction date.
        const double day = DayNumber(row.vade.isValid() ? row.vade : row.tarih);
        r.borc += row.borc;
        r.alacak += row.alacak;
        wb += row.borc * day;
        wa += row.alacak * day;
    }
    r.balance = r.borc - r.alacak;
    r.debitDue = r.borc == 0 ? today : DateOfDayNumber(wb / r.borc);
    r.creditDue = r.alacak == 0 ? today : DateOfDayNumber(wa / r.alacak);
    // A balance this close to zero would throw the quotient far off, so today is used instead.
    r.balanceDue = std::abs(r.balance) <= 0.00001 ? today : DateOfDayNumber((wb - wa) / r.balance);
    if (r.borc == 0 || r.alacak == 0)
        r.ratio = u"%0"_s;
    else
        r.ratio = u"%"_s + QString::number(qint64(std::nearbyint(std::abs(r.balance) * 100 /
                                                                 std::max(r.alacak, r.borc))));
    return r;
}

// Every refusal and question comes before the first UPDATE, so an error or a "no" leaves the data
// as it was. False means the user declined; an unusable selection throws.
bool LinkToInvoice(const QVector<LinkRow> &selection)
{
    TFSDM &sdm = *FSDM;
    double paid = 0;
    qint64 invoice = 0;
    QVector<LinkRow> payments;
    for (const LinkRow &row : selection) {
        if (row.islTur == "FATURA"_L1) {
            // Several rows of the same invoice are accepted; a second, different one is refused.
            if (invoice != 0 && invoice != row.fatCounter)
                throw DbError(u"Birden Fazla Fatura Seçmemelisiniz"_s);
            invoice = row.fatCounter;
        } else if (row.cariIslId != 0 || row.bordroId != 0) {
            // A receipt row has no column for the invoice: it is left out of the link.
            paid += row.borc + row.alacak;
            payments << row;
        }
    }
    if (invoice == 0)
        throw DbError(u"Seçili Fatura Bulunmadı"_s);
    if (paid == 0)
        throw DbError(u"Seçili Ödeme İşlemi Bulunamadı"_s);
    const double total = invoiceTotal(invoice);
    // Both sides are rounded before comparing, so that floating-point residue from adding payments
    // does not count as a difference.
    if (sdm.RoundAmount(paid) > sdm.RoundAmount(total))
        throw DbError(u"Seçilen Ödeme Toplamı Fatura Toplamından Fazla Olmamalıdır "_s);
    if (sdm.RoundAmount(paid) < sdm.RoundAmount(total) &&
        !sdm.AskYesNo(u"Seçilen Ödeme Toplamı Faturadan Az ; Devam Etmek İster misiniz ? "_s))
        return false;
    if (!sdm.AskYesNo(u"Seçili Ödemeleri Seçili Faturaya Bağlamak İstiyor musunuz ?"_s))
        return false;
    const QString id = QString::number(invoice);
    for (const LinkRow &row : payments) {
        // A row carrying both ids is linked through its CARIISL record.
        if (row.cariIslId != 0)
            sdm.DB.exec(u"UPDATE CARIISL SET FATCOUNTER="_s + id + u" WHERE CARIISLID="_s +
                        QString::number(row.cariIslId));
        else
            sdm.DB.exec(u"UPDATE CEKBORDRO SET FATCOUNTER="_s + id + u" WHERE CEKBORDROID="_s +
                        QString::number(row.bordroId));
    }
    setInvoiceState(invoice, total, paid);
    return true;
}

// Rows without a link and invoice rows are ignored. The payments are summed after the link is
// cleared, so a CARIISL row just released no longer counts towards the invoice.
void UnlinkFromInvoice(const LinkRow &row)
{
    TFSDM &sdm = *FSDM;
    if (row.fatCounter == 0 || row.islTur == "FATURA"_L1)
        return;
    // The 0 before the number does not change its value: 42 gives 042, read as 42, and -3 gives
    // 0-3.
    if (row.cariIslId != 0)
        sdm.DB.exec(u"UPDATE CARIISL SET FATCOUNTER=0 WHERE CARIISLID=0"_s +
                    QString::number(row.cariIslId));
    else if (row.bordroId != 0)
        sdm.DB.exec(u"UPDATE CEKBORDRO SET FATCOUNTER=0 WHERE CEKBORDROID=0"_s +
                    QString::number(row.bordroId));
    else
        return;
    const QString id = QString::number(row.fatCounter);
    const double paid = sdm.DB
                            .scalar(u"SELECT SUM(BORC+ALACAK) FROM CARIISL WHERE ISLTUR<>'FATURA' "
                                    "AND FATCOUNTER="_s +
                                    id)
                            .toDouble();
    setInvoiceState(row.fatCounter, invoiceTotal(row.fatCounter), paid);
}

QColor LinkColour(const QString &islTur, double borc, double alacak, double odenen,
                  qint64 fatCounter)
{
    if (islTur != "FATURA"_L1)
        return fatCounter != 0 ? QColor(Qt::red) : QColor();
    const double total = borc + alacak;
    // Fractions are cut off before comparing, so 100.75 against 100.20 counts as fully paid. A
    // part payment gets the lighter red, and an invalid colour means no marking.
    if (qint64(total) == qint64(odenen))
        return QColor(Qt::red);
    if (odenen > 0 && odenen < total)
        return QColor(255, 176, 176);
    return {};
}

const QStringList &MovementAmounts()
{
    static const QStringList amounts{u"BORC"_s, u"ALACAK"_s, u"DBORC"_s, u"DALACAK"_s};
    return amounts;
}

// The filter must match one of these texts exactly, spaces included; otherwise the caller's own
// message is returned.
QString MissingAccountText(const QString &filter, const QString &other)
{
    if (filter == "TIP='KASA'"_L1)
        return u"Kasa seçilmedi!"_s;
    if (filter == "TIP='BANKA'"_L1)
        return u"Banka seçilmedi!"_s;
    if (filter == "TIP='CARI'"_L1)
        return u"Cari hesap seçilmedi!"_s;
    return other;
}

// Asks whether a first row exists, without counting. Negative ids work too, since 0-3 is read as
// -3.
bool HasMovements(qint64 cariId)
{
    return FSDM->DB.exec(u"SELECT CARIID FROM CARIISLEM WHERE CARIID=0"_s + QString::number(cariId))
        .next();
}

} // namespace CariRules
