/*
 * Posts invoices of the hotel's FATURA table into the company's books and compares posted agency
 * invoices with their vouchers. Read turns one row into an AgencyInvoice, and Post computes the
 * amounts from it and fills the voucher inside a callback run by m_run. BeginRun has to come
 * before the first Post and EndRun after the last, because m_run carries the run between them and
 * m_lastAgency picks its closing title. Receivable and creditAmount branch on the same fields, and
 * Check measures vouchers against that same creditAmount.
 */
#include "AgencyInvoicePosting.h"

#include <cmath>
#include <QSqlQuery>

#include "TFSDM.h"
#include "data/TSarvonaDB.h"
#include "db/DbError.h"
#include "db/SqlConnection.h"
#include "frame/PostingVoucher.h"
#include "money/Money.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

double cents(double amount)
{
    return Money::RoundHalfUpCents(amount);
}

// The credit side: the invoice total with its VAT.
double creditAmount(const AgencyInvoice &i)
{
    // A stored net wins: net 100 and VAT 18 give 118. Without it the total comes from net1, where
    // 100 at rate 18 gives 118 when VAT is excluded, and any other mode takes net1 as already
    // holding its VAT.
    if (!i.net.isNull())
        return cents(i.vat + i.net.toDouble());
    return i.vatExcluded ? cents(i.net1 * (i.vatRate + 100) / 100) : cents(i.net1);
}

} // namespace

bool AgencyInvoice::agency() const
{
    return kind == "ACENTA"_L1 || kind == "AGENCY"_L1;
}

AgencyInvoicePosting::AgencyInvoicePosting(const PostingContext &context, SqlConnection &hotel)
    : m_context(context), m_hotel(hotel), m_run(context)
{}

AgencyInvoice AgencyInvoicePosting::Read(qint64 key) const
{
    // The values below are taken by position, so a column added or moved here shifts the indexes
    // of q.value.
    QSqlQuery q = m_hotel.exec(
        u"SELECT FATID, KODU, ADI, FTURU, FTARIHI, FNO, HESAPID, STOPLAM, T1, T2, T3, KDV, "
        "INDTUTAR, DKURU, KDVORAN, KDVSEKLI, MUHASEBE FROM FATURA WHERE FATID = ?"_s,
        {key});
    if (!q.next())
        throw DbError(u"Seçili fatura yok!"_s);
    AgencyInvoice i;
    i.key = q.value(0).toLongLong();
    i.code = q.value(1).toString();
    i.name = q.value(2).toString();
    i.kind = q.value(3).toString().trimmed();
    const QVariant date = SqlConnection::fromStored(q.value(4), ColumnType::DateTime);
    i.date = date.toDateTime().isValid() ? date.toDateTime().date() : date.toDate();
    i.no = q.value(5).toString();
    i.account = q.value(6);
    i.net = q.value(7).isNull() ? QVariant() : QVariant(q.value(7).toDouble());
    const QString mode = q.value(15).toString().trimmed();
    // Without a stored net, T1 60, T2 30 and T3 10 give 100, or 118 in DAHIL mode; a null part
    // counts as 0.
    i.net1 = i.net.isNull()
                 ? (q.value(8).toDouble() + q.value(9).toDouble() + q.value(10).toDouble()) *
                       (mode == "DAHIL"_L1 ? 1.18 : 1)
                 : i.net.toDouble();
    i.vat = q.value(11).toDouble();
    i.discount = q.value(12).toDouble();
    i.rate = q.value(13).toDouble();
    i.vatRate = q.value(14).toInt();
    i.vatExcluded = mode == "HARIC"_L1;
    i.posted = q.value(16).toString().trimmed() == "M"_L1;
    return i;
}

void AgencyInvoicePosting::CheckPeriod(const QList<AgencyInvoice> &invoices) const
{
    const TFSDM &sdm = *FSDM;
    for (const AgencyInvoice &i : invoices)
        if (i.date < sdm.PeriodStart || i.date > sdm.PeriodEnd)
            throw DbError(u"Çalışma Dönemi Haricinde Fiş Girişi Yapılamaz."_s);
}

void AgencyInvoicePosting::BeginRun(bool oneVoucher)
{
    // Starting value for a run in which no invoice gets past the posted test in Post; otherwise
    // the last one that does decides the title in EndRun.
    m_lastAgency = true;
    m_run.begin(oneVoucher);
}

qint64 AgencyInvoicePosting::EndRun()
{
    return m_run.end(m_lastAgency ? u"ACENTA FATURALARI ENTEGRASYONU"_s
                                  : u"MİSAFİR FATURALARI ENTEGRASYONU"_s);
}

double AgencyInvoicePosting::Receivable(const AgencyInvoice &i)
{
    // With a net of 100, VAT 18 and discount 10 the debt is 108. With VAT excluded and no stored
    // net the discount comes off before VAT, so 100 less 10 at rate 18 gives 106.20.
    if (!i.net.isNull())
        return cents(i.vat + i.net.toDouble() - i.discount);
    return i.vatExcluded ? cents((i.vatRate + 100) * (i.net1 - i.discount) / 100)
                         : cents(i.net1 - i.discount);
}

qint64 AgencyInvoicePosting::Post(qint64 key, const std::function<void(const QString &)> &progress)
{
    const auto say = [&](const QString &text) {
        if (progress)
            progress(text);
    };
    const AgencyInvoice i = Read(key);
    // Leaves before m_run or m_lastAgency is touched, so a repeated invoice changes neither the
    // voucher nor the run's title.
    if (i.posted)
        return 0;
    const PostingContext &c = m_context;
    const bool split = c.isOn(u"Tesis SBR Ise 1 Yap"_s, u"0"_s);
    const QString control = split ? c.setting(u"Kredi Kontrol Hesabi CASH"_s, u"120.10.02"_s)
                                  : c.setting(u"Kredi Kontrol Hesabi"_s, u"120.10.02"_s);
    const QString discountAccount = c.setting(u"Indirim Hesabi"_s, u"611.01.001"_s);
    const QString salesVat = c.setting(u"Satis Faturasi KDV Hesabi"_s, u"391.01.001"_s);
    const QString night = c.branch + u" Onburo Gece Entegrasyonu"_s;
    TFSDM &sdm = *FSDM;
    const QString temporaryVat = sdm.GetSetting(night, u"Gecici KDV Hesabi"_s, u"120.10.05"_s);
    const bool transfer = sdm.GetSetting(night, u"Gecici KDV Hesabi Kullan"_s, u"0"_s) == "1"_L1;
    m_lastAgency = i.agency();
    say(u"Satış Faturaları Muhasebeleştiriliyor..."_s);

    QString description = i.no + u" nl "_s;
    if (m_run.oneVoucher())
        description += u" "_s + WorkstationLocale::dateText(i.date).left(5);
    description += u" "_s + i.code + (i.agency() ? u" Ac.Ft.Entg."_s : u" Mis.Ft.Entg."_s);
    description = description.left(50);

    PostingHead head;
    head.date = i.date;
    head.description = description;
    head.tag = c.tag(Tag);
    const SourceMarker marker(m_context, m_hotel, u"FATURA"_s, u"FATID"_s);
    return m_run.post(head, marker, i.key, [&](PostingVoucher &writer) {
        // The agency's or guest's account.
        const QString table = i.agency() ? u"ACENTA"_s : u"MISAFIR"_s;
        if (i.account.isNull() || i.account.toString().isEmpty())
            throw DbError(i.name +
                          (i.agency() ? u" Acentası Cari Hesaba Bağlanmamış!"_s
                                      : u" İsimli Misafir Önbüro Misafir Kartlarında Cari "
                                        "Hesaba Bağlanmamış!"_s) +
                          u"\nHata"_s);
        QSqlQuery party =
            m_hotel.exec(u"SELECT MUHKODU FROM "_s + table + u" WHERE CARIID = ?"_s, {i.account});
        if (!party.next() || party.value(0).toString().trimmed().isEmpty())
            throw DbError(i.name +
                          (i.agency() ? u" Acentasının Bağlı Olduğu Cari Hesap Yok ya da Hatalı!"_s
                                      : u" Misafirine Tanımlanmış Olan Cari Hesap Yok ya da "
                                        "Hatalı!"_s) +
                          u"\nHata"_s);
        const QString partyAccount = party.value(0).toString();
        party.finish();
        AccountResolver accounts(*c.company);

        const double receivable = Receivable(i);
        const double credit = creditAmount(i);
        const double k = i.vatRate;
        // v1 is the VAT inside the receivable and v2 the VAT inside the invoice total. At rate 18,
        // 106.20 holds 16.20 and 118 holds 18; with a stored net both are the stored VAT.
        const double v1 = i.net.isNull() ? cents(receivable * k / (k + 100)) : cents(i.vat);
        const double v2 = i.net.isNull() ? cents(credit * k / (k + 100)) : cents(i.vat);
        const auto add = [&](const QString &code, double debit, double creditValue,
                             double currencyDebit = 0) {
            VoucherLineRow row;
            row.hesapId = accounts.id(code);
            row.debit = debit;
            row.credit = creditValue;
            row.currencyDebit = currencyDebit;
            if (debit != 0 || creditValue != 0)
                writer.addLine(row);
        };
        say(i.code + u" "_s + i.kind + u" Hesabi : "_s + partyAccount);
        // Rounded to four decimals, so 100 at a rate of 3 gives 33.3333; a rate of 0 gives no
        // currency amount instead of a division by zero.
        const double currency = i.rate != 0 ? std::round(receivable / i.rate * 10000) / 10000 : 0.0;
        add(partyAccount, receivable, 0, std::isfinite(currency) ? currency : 0);
        say(u"Kredi Kont Hesabi : "_s + control);
        // The net is the total less v2, so this line and the VAT line below add up to the total:
        // 118 becomes 100 and 18.
        add(control, 0, split ? cents(credit - v2) : credit);
        if (split) {
            say(u"KDV Muhasebeleştiriliyor : "_s + temporaryVat);
            add(temporaryVat, 0, v2);
        }
        if (i.discount > 0) {
            // What the credit side holds beyond the receivable; with the VAT moved on, the
            // discount's own VAT stays off the sales VAT account.
            double discount = i.net.isNull() ? cents(credit - receivable) : cents(i.discount);
            // For 100 less 10 at rate 18 with VAT excluded, the gap is 118 - 106.20 = 11.80, and
            // taking off the VAT difference 18 - 16.20 = 1.80 leaves 10.
            if (transfer)
                discount = cents(discount - (v2 - v1));
            say(u"Indirim Hesabi : "_s + discountAccount);
            add(discountAccount, discount, 0);
        }
        // Debits v2 but credits only v1; the smaller discount line covers the gap. In the example
        // above the debits 106.20, 10 and 18 and the credits 118 and 16.20 both make 134.20. After
        // a split, this debit cancels the v2 credited to the temporary account.
        if (transfer) {
            say(u"KDV Muhasebeleştiriliyor : "_s + temporaryVat);
            add(temporaryVat, v2, 0);
            add(salesVat, 0, v1);
        }
        say(u"Seçilen Satış Faturasına ait Muhasebe Fişi Kaydediliyor..."_s);
        BalanceCheck{0.001}.check(writer);
    });
}

int AgencyInvoicePosting::Check(const std::function<void(int, int)> &step)
{
    QList<AgencyInvoice> invoices;
    {
        QSqlQuery q = m_hotel.exec(u"SELECT FATID FROM FATURA WHERE FTURU IN ('ACENTA','AGENCY') "
                                   "AND MUHASEBE = 'M' ORDER BY FTARIHI"_s);
        // The keys are collected first, so that Read's own queries on m_hotel do not run while
        // this result is still being stepped through.
        QList<qint64> keys;
        while (q.next())
            keys << q.value(0).toLongLong();
        for (qint64 key : std::as_const(keys))
            invoices << Read(key);
    }
    // With nothing to check, the method returns before report.clear, so an earlier report stays as
    // it was.
    if (invoices.isEmpty())
        return 0;
    CheckReport report = Report();
    report.clear();
    int done = 0;
    for (const AgencyInvoice &i : std::as_const(invoices)) {
        const CheckReport::Posted posted =
            CheckReport::Find(*m_context.company, m_context.branch, m_context.tag(Tag), i.no);
        const QString &number = posted.number;
        // The tests run in order and add at most one line per invoice: unequal sides first, then
        // no amounts at all, then a credit that differs from the invoice total. A balanced voucher
        // of 100 for an invoice of 118 falls to the third.
        const double b = posted.debit, a = posted.credit;
        const QString tail = u" [Fatura Numarası] : "_s + i.no + u" [Fatura Tarihi]: "_s +
                             WorkstationLocale::dateText(i.date);
        // The credit side holds the invoice total (the receivable and the discount).
        if (std::abs(b - a) > 0.1)
            report.add(u" [MUHASEBE FİŞİ OLAN] Fakat Muhasebe Fişi BORÇ/ALACAK Tutari Tutmayan "
                       "Muhasebe [FişNumarası]: "_s +
                       number + tail);
        else if (a == 0 && b == 0)
            report.add(u" [MUHASEBE FİŞİ OLMAYAN] Fakat Muhasebe İşareti Almış [Fatura "
                       "Numarası]: "_s +
                       i.no + u" [Fatura Tarihi]: "_s + WorkstationLocale::dateText(i.date));
        else if (std::abs(a - creditAmount(i)) > 0.1)
            report.add(u" [MUHASEBE FİŞİ OLAN] Fakat Acenta Faturası ile Muhasebe Fiş Tutari "
                       "Farkli olan Muhasebe [FişNumarası]: "_s +
                       number + tail);
        ++done;
        if (step)
            step(done, int(invoices.size()));
    }
    return done;
}
