/*
 * Turns the payroll list of one month into a single voucher: two debit lines for each department
 * and six credit lines from the totals row. The three Check methods write nothing and throw
 * DbError at the first code that is empty or not in the account plan. Post does not call them, nor
 * PostedVoucher, which looks for a voucher of the same month, so a caller that wants these answers
 * has to ask before posting. The methods share the cursor of the department list and move it as
 * they go.
 */
#include "PayrollPosting.h"

#include "frame/TFDMEnt.h"
#include "TFSDM.h"
#include "frame/PostingSteps.h"
#include "frame/PostingVoucher.h"
#include "money/Money.h"

using namespace Qt::StringLiterals;

namespace {

// Trimmed, so that a column holding only spaces counts as empty in the checks.
QString payrollText(TDDSet &rows, const char *field)
{
    return rows.FieldByName(QLatin1String(field)).AsString().trimmed();
}

void payrollSay(const PayrollPosting::Progress &progress, const QString &text)
{
    // Calling an empty std::function throws, so a caller without a progress display is let through
    // here.
    if (progress)
        progress(text);
}

// Runs `step` on every department row, from the first; the list is left on the first row.
void eachDepartment(TDDSet &rows, const std::function<void()> &step)
{
    // When a step throws, the closing First() is not reached and the list stays on the failing
    // department.
    for (rows.First(); !rows.Eof(); rows.Next())
        step();
    rows.First();
}

} // namespace

// In the order the checks take them; the amount is the totals row's column.
const PayrollPosting::Credit PayrollPosting::kCredits[6] = {
    {u"SSK Hesap Kodu", u"361.01.001", u"SSK", u"SSK Hesap Kodu", u"NORMALSSK"},
    {u"SGDP Hesap Kodu", u"361.02.001", u"SGDP", u"SGDP Hesap Kodu", u"TSGDP"},
    {u"Issizlik Hesap Kodu", u"361.03.001", u"İşsizlik payı", u"Issızlik Hesap Kodu",
     u"TISSIZLIKTOP"},
    {u"Damga Vergisi Hesap Kodu", u"360.02.001", u"Damga Vergisi", u"Damga Vergisi Hesap Kodu",
     u"TDVTOPLAM"},
    {u"Gelir Vergisi Hesap Kodu", u"360.01.001", u"Gelir Vergisi", u"Gelir Vergisi Hesap Kodu",
     u"TGVTOPLAM"},
    {u"Net Ucretler Hesap Kodu", u"335.01.001", u"Net Ücretler", u"Net Ucretler Hesap Kodu",
     u"TNETODENEN"},
};

PayrollPosting::PayrollPosting(const PostingContext &context, TFDMPersEnt &source)
    : m_context(context), m_source(source)
{}

QString PayrollPosting::MonthName(int month)
{
    static const char16_t *const names[] = {u"Ocak",  u"Şubat",   u"Mart",   u"Nisan",
                                            u"Mayıs", u"Haziran", u"Temmuz", u"Ağustos",
                                            u"Eylül", u"Ekim",    u"Kasım",  u"Aralık"};
    // Month 1 is names[0]; anything outside 1 to 12 gives an empty text instead of reading past
    // the array.
    return month >= 1 && month <= 12 ? QString::fromUtf16(names[month - 1]) : QString();
}

QString PayrollPosting::creditCode(const Credit &c) const
{
    // The checks and Post both take their codes from here, so what was checked is what gets
    // posted. A setting of blanks trims to empty and is then reported as undefined.
    return m_context.setting(QString::fromUtf16(c.key), QString::fromUtf16(c.fallback)).trimmed();
}

void PayrollPosting::CheckDepartmentAccountCodes(const Progress &progress)
{
    TDDSet &rows = m_source.tBordro;
    payrollSay(progress,
               u"Personel Departman Tanımlarındaki Muhasebe Hesap Kodları Kontrol Ediliyor... "_s);
    eachDepartment(rows, [&] {
        const QString name = payrollText(rows, "DEPADI");
        payrollSay(progress, name + u" Departmanı Muhasebe Hesap Kodu Kontrol Ediliyor... "_s);
        const struct
        {
            const char *field;
            const char16_t *what;
        } codes[] = {{"MUHKODUISCI", u" İsimli Departman İçin Muhasebeİsci Kodu "},
                     {"MUHKODUISV", u" İsimli Departman İçin Muhasebeİsveren Kodu "}};
        // The worker's code is checked before the employer's, and the first empty one ends the
        // whole check, so the user learns of one gap at a time.
        for (const auto &c : codes)
            if (payrollText(rows, c.field).isEmpty())
                throw DbError(name + QString::fromUtf16(c.what) + QLatin1Char('\r') +
                              u"Personel Departman Tanımlarında Tanımlanmamış.."_s);
    });
}

// Meant to follow CheckDepartmentAccountCodes: an empty code would be reported here as an account
// missing from the plan, with nothing between the angle brackets.
void PayrollPosting::CheckDepartmentAccountsExist(const Progress &progress)
{
    TDDSet &rows = m_source.tBordro;
    SqlConnection &company = *m_context.company;
    payrollSay(progress,
               u"Muhasebe Kodlarının Hesap Planında Açılıp-Açılmadığı Kontrol Ediliyor... "_s);
    eachDepartment(rows, [&] {
        const QString name = payrollText(rows, "DEPADI");
        payrollSay(progress, name + u" Departmanı Muhasebe Hesap Kodunun Açılıp-Açılmadığı "
                                    "Kontrol Ediliyor... "_s);
        const struct
        {
            const char *field;
            const char16_t *what;
        } codes[] = {
            {"MUHKODUISCI", u"> İşçi Muhasebe Hesap Kodu Hesap Planında Tanımlanmamış.."},
            {"MUHKODUISV", u"> İşveren Muhasebe Hesap Kodu Hesap Planında Tanımlanmamış.."}};
        for (const auto &c : codes) {
            const QString code = payrollText(rows, c.field);
            // UCHESAP is queried here as a table of accounts, whereas in
            // CheckPayrollAccountSettings it is a column of HESAP.
            if (company.scalar(u"SELECT COUNT(*) FROM UCHESAP WHERE KODU = ?"_s, {code}).toInt() ==
                0)
                throw DbError(name + u" İsimli Departman İçin Tanımlanan"_s + QLatin1Char('\r') +
                              QLatin1Char('<') + code + QString::fromUtf16(c.what));
        }
    });
    payrollSay(progress, QString());
}

void PayrollPosting::CheckPayrollAccountSettings(const Progress &progress)
{
    payrollSay(progress, u"Personel SSK Muhasebe Hesap Kodları Kontrol Ediliyor... "_s);
    // All six settings are tested for being empty before the first one is looked up in the
    // database.
    for (const Credit &c : kCredits)
        if (creditCode(c).isEmpty())
            throw DbError(u"Personel Konfigurasyon Tanımlarında <"_s +
                          QString::fromUtf16(c.shortName) + u"> Tanımlanmamış.."_s);
    SqlConnection &company = *m_context.company;
    for (const Credit &c : kCredits) {
        const QString code = creditCode(c);
        // MAX makes the query return one row in every case: NULL when no account has the code,
        // otherwise the flag, with an unset flag counted as 0. So NULL means not in the plan, 0
        // means not an end account, and only 1 passes.
        const QVariant end =
            company.scalar(u"SELECT MAX(COALESCE(UCHESAP, 0)) FROM HESAP WHERE KODU = ?"_s, {code});
        const QString head = QString::fromUtf16(c.label) + u" hesap kodu olarak tanımlanan "_s +
                             QLatin1Char('\r') + QLatin1Char('<') + code;
        if (end.isNull())
            throw DbError(head + u"> kodlu hesap, hesap planında tanımlanmamış!"_s);
        if (end.toInt() != 1)
            throw DbError(head + u"> kodlu hesap uç hesap değil!"_s);
    }
    payrollSay(progress, QString());
}

// Takes the month from the first row alone, so the list has to hold a single month. Without an
// open, filled list it returns false and leaves both arguments as they were; with values that make
// no date, such as month 13, it returns false after setting them.
bool PayrollPosting::PayrollMonth(int &month, int &year)
{
    TDDSet &rows = m_source.tBordro;
    if (!rows.Active() || rows.IsEmpty())
        return false;
    rows.First();
    month = rows.FieldByName(u"TAY"_s).AsInteger();
    year = rows.FieldByName(u"TYIL"_s).AsInteger();
    return QDate(year, month, 1).isValid();
}

qint64 PayrollPosting::PostedVoucher(int month, int year) const
{
    // Day 1 only names the month: the span covers all of it, so a voucher that Post dated on the
    // last day is found too.
    return ExistingVoucherProbe::find(*m_context.company, m_context.tag(Tag), QDate(year, month, 1),
                                      ExistingVoucherProbe::Span::Month);
}

qint64 PayrollPosting::Post(const Progress &progress)
{
    int month = 0, year = 0;
    if (!PayrollMonth(month, year))
        throw DbError(u"Entegre Edilecek Personel Bordrosu Bulunamadı."_s);
    const TFSDM &sdm = *FSDM;
    // The voucher is dated on the last day of the month: payroll of February 2024 goes to 29
    // February. That day has to lie within the working period; a limit that is not set is not
    // tested.
    const QDate date = TFSDM::LastDayOfMonth(QDate(year, month, 1));
    if ((sdm.PeriodStart.isValid() && date < sdm.PeriodStart) ||
        (sdm.PeriodEnd.isValid() && date > sdm.PeriodEnd))
        throw DbError(u"Çalışma Dönemi Haricinde Fiş Girişi Yapılamaz."_s);
    const QString period = MonthName(month) + QLatin1Char(' ') + QString::number(year);
    PostingHead head;
    head.date = date;
    head.description = period + u" Personel Entegrasyonu"_s;
    head.tag = m_context.tag(Tag);
    head.keepEmpty = true;
    payrollSay(progress, u"Muhasebe fişi oluşturuluyor...."_s);

    PostingVoucher writer(m_context);
    AccountResolver accounts(*m_context.company);
    const QString text = period + u" Ücret Tahakkuklari"_s;
    // Adds one line with the period's text. Each amount is rounded to cents by itself, before it
    // reaches the writer.
    const auto line = [&](const QString &code, double debit, double credit) {
        VoucherLineRow l;
        l.hesapId = accounts.id(code);
        l.text = text;
        l.debit = Money::RoundHalfUpCents(debit);
        l.credit = Money::RoundHalfUpCents(credit);
        writer.addLine(l);
    };
    // Tells the handler below how far the writing got: until the callback starts, an error is
    // reported as one of the head, afterwards as one of the lines.
    bool inLines = false;
    try {
        return writer.write(head, [&](PostingVoucher &) {
            inLines = true;
            payrollSay(progress, u"Fiş Departman Satırları oluşturuluyor...."_s);
            TDDSet &rows = m_source.tBordro;
            // Each department gives two debits, so three departments add 6 lines and, with the six
            // credits, the voucher is given 12.
            eachDepartment(rows, [&] {
                line(payrollText(rows, "MUHKODUISCI"), rows.FieldByName(u"TSSKMATRAH"_s).AsFloat(),
                     0);
                line(payrollText(rows, "MUHKODUISV"), rows.FieldByName(u"TISVEREN"_s).AsFloat(), 0);
            });
            payrollSay(progress, u"Fiş Satırlarına Alacak Değerleri Aktarılıyor...."_s);
            TDDSet &totals = m_source.tBordroDetay;
            // The credits come from the first totals row. If there is none, their amounts are 0,
            // but each account is still looked up.
            totals.First();
            for (const Credit &c : kCredits)
                line(creditCode(c), 0,
                     totals.IsEmpty() ? 0
                                      : totals.FieldByName(QString::fromUtf16(c.amount)).AsFloat());
        });
    } catch (const DbError &e) {
        // Only the prefix is new; the cause stays in the message, so the user sees both the stage
        // and the reason.
        throw DbError((inLines ? u"Fiş Satırlarında Hata"_s : u"Fiş Başlığında Hata"_s) +
                      e.message());
    }
}
