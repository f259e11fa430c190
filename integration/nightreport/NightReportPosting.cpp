/*
 * Builds the voucher of a day's front office report: department revenue is credited, collections
 * are debited, VAT is added, and what is left over goes to the control account. Post sets up a
 * Run, which holds the settings, the account lookup and two VAT totals. The order of its steps is
 * fixed: departmentLines gathers the totals, vatLines writes them, and controlLine measures the
 * difference of everything before it. LoadSettings has to be called before multiplier() and Post,
 * and closes the source rows when the board values they depend on have changed.
 */
#include "NightReportPosting.h"

#include <cmath>

#include "frame/TFDMEnt.h"
#include "TFSDM.h"
#include "frame/PostingSteps.h"
#include "frame/PostingVoucher.h"
#include "money/Money.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

// Follows a department code at the start of an error message; the actual cause comes on the line
// after it.
const QString kDepartmentFailed = u" Kodlu Departman Geliri Muhasebeleştirilemedi."_s;

// Voucher amounts pass through here after the multiplier is applied, so 10.125 becomes 10.13.
double rounded(double amount)
{
    return Money::RoundHalfUpCents(amount);
}

// Amounts that round away below a millionth of a cent are no amounts.
bool nonZero(double amount)
{
    // Taking percentage shares off an amount can leave a tiny floating-point residue where 0 is
    // meant; the margin keeps it from becoming a voucher line.
    return std::abs(amount) > 1e-9;
}

// Reads the text by the workstation's locale first and, if that fails, in the form with a decimal
// point. Where both would accept a text, the locale decides. Empty or unreadable text gives `def`.
double number(const QString &text, double def)
{
    bool ok = false;
    double value = WorkstationLocale::locale().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = text.trimmed().toDouble(&ok);
    return ok ? value : def;
}

// One run's state: the settings read per run, the running VAT and discount-VAT totals.
struct Run
{
    // The references point to objects of Post and its caller, so a Run must not outlive the Post
    // call that made it.
    const PostingContext &context;
    const NightReportSettings &settings;
    TFDMEnt &source;
    PostingVoucher &writer;
    AccountResolver accounts;
    double m = 1;
    // May refer to an empty function; say() tests for that, so the steps can report without
    // asking.
    const std::function<void(const QString &)> &progress;

    Run(const PostingContext &c, const NightReportSettings &s, TFDMEnt &rows, PostingVoucher &w,
        double multiplier, const std::function<void(const QString &)> &told)
        : context(c)
        , settings(s)
        , source(rows)
        , writer(w)
        , accounts(*c.company)
        , m(multiplier)
        , progress(told)
    {}

    // These values are placeholders until readAccounts() has run, which must happen before the
    // first line is written.
    double discountRate = 18;
    QString controlAccount, vatAccount, temporaryVatAccount;
    bool useTemporaryVat = false, negativeToDebit = true, roomInCurrency = false;
    bool discountVatToDebit = false;
    // The NETKDV of the revenue rows, less the VAT contained in discounts unless that is kept
    // apart. It is held without the multiplier, which vatLines applies.
    double vat = 0;         // T
    // Grows only while discountVatToDebit is on; otherwise it stays 0 and the discounts lower
    // `vat` instead.
    double discountVat = 0; // D

    void say(const QString &text) const
    {
        if (progress)
            progress(text);
    }

    void readAccounts()
    {
        // Falls back to 18 twice: through the setting's default, and through number() when the
        // stored text cannot be read.
        discountRate = number(context.setting(u"Indirim Islemi Kdv Orani"_s, u"18"_s), 18);
        controlAccount = context.setting(u"Onburo Kontrol Hesabi"_s, u"181.10.04"_s);
        vatAccount = context.setting(u"Satis Faturasi KDV Hesabi"_s, u"391.01.001"_s);
        temporaryVatAccount = context.setting(u"Gecici KDV Hesabi"_s, u"120.10.05"_s);
        useTemporaryVat = context.isOn(u"Gecici KDV Hesabi Kullan"_s, u"0"_s);
        negativeToDebit = context.isOn(u"Negatif Gelirleri 600 hesabin borcuna yaz"_s, u"1"_s);
        roomInCurrency = context.isOn(u"Oda Gelirlerini Doviz toplamli al"_s, u"0"_s);
        discountVatToDebit = context.isOn(u"Indirimin KDV sini 391 in BORC una yaz"_s, u"0"_s);
        // Both forms of the control line give the same single line; the key is kept.
        context.setting(u"Onburo Kontrol Hesabini Fark Hesabi Olarak Calistir"_s, u"1"_s);
    }

    // A revenue line: credit when the amount is not negative; a negative one goes to the
    // debit side with its currency amount, or stays without a lira amount.
    void revenueLine(qint64 hesapId, double amount, double currencyCredit, bool boardFoodOrDrink)
    {
        VoucherLineRow line;
        line.hesapId = hesapId;
        line.currencyCredit = currencyCredit;
        // The sign is judged with the multiplier applied. With negativeToDebit on and m = 1, an
        // amount of -120 with a currency credit of -120 ends as a debit of 120 and a currency
        // debit of 120.
        const double x = amount * m;
        if (x >= 0) {
            line.credit = rounded(x);
        } else if (negativeToDebit || boardFoodOrDrink) {
            // With negativeToDebit off, only food and drink shares of the board get here: their
            // lira amount stays 0 and just the currency amount changes sides.
            if (negativeToDebit)
                line.debit = -rounded(x);
            if (line.currencyCredit != 0) {
                // The debit is taken from the credit before that is cleared, so the currency
                // amount never stands on both sides of the line.
                line.currencyDebit = -rounded(line.currencyCredit);
                line.currencyCredit = 0;
            }
        }
        // The line is added in each case, even when a negative amount has left it without a lira
        // amount.
        writer.addLine(line);
    }

    // Run ahead of the department rows, so a wrong board account stops the posting before any line
    // has been added.
    void checkBoardAccounts()
    {
        if (!settings.splitBoard)
            return;
        // One code is enough to go on; a board part without an account simply stays in the room
        // revenue, as revenueLines shows.
        if (settings.boardFoodAccount.isEmpty() && settings.boardDrinkAccount.isEmpty() &&
            settings.boardOtherAccount.isEmpty())
            throw DbError(u"Pansiyon Ayir Parametresi Aktif Durumda Olmasına Rağmen  "_s +
                          QLatin1Char('\r') +
                          u"Pansiyon Muhasebe Kodları Tanımlanmamış.Kontrol Ediniz..."_s);
        const struct
        {
            const QString &code;
            const char16_t *missing;
        } board[] = {
            {settings.boardFoodAccount,
             u" Kodlu Pansiyon Yiyecek Hesap Kartı Tanımlanmamış.Kontrol Ediniz..."},
            {settings.boardDrinkAccount,
             u" Kodlu Pansiyon Icecek Hesap Kartı Tanımlanmamış.Kontrol Ediniz..."},
            {settings.boardOtherAccount,
             u" Kodlu Pansiyon Diger Hesap Kartı Tanımlanmamış.Kontrol Ediniz..."},
        };
        // The lookup is made for its error alone, which carries the text of the table; the id
        // itself is fetched again when the line is written.
        for (const auto &b : board)
            if (!b.code.isEmpty())
                accounts.id(b.code, QString::fromUtf16(b.missing));
    }

    void collectionLine(TDDSet &row, const QString &code)
    {
        const QString account = row.FieldByName(u"MUHDIGER"_s).AsString();
        // The sign is turned, so a GUNB of -118 becomes a debit of 118.
        const double a = -row.FieldByName(u"GUNB"_s).AsFloat();
        say(u"Tahsilat İşlemleri Muhasebeleştiriliyor : "_s + code);
        VoucherLineRow line;
        line.hesapId = accounts.id(account);
        if (account.trimmed().startsWith("611"_L1)) {
            // A discount: its debit without the VAT it includes, the VAT kept apart.
            const double net = a * 100 / (discountRate + 100);
            // With a = 118 and a rate of 18, net is 118 * 100 / 118 = 100: the line is debited
            // with 100, and the remaining 18 is the VAT.
            line.debit = rounded(net * m);
            // Taken without the multiplier, unlike the debit above, because vatLines multiplies
            // the totals at the end; applying it here too would count it twice.
            const double included = a - rounded(net);
            if (discountVatToDebit)
                discountVat += included;
            else
                vat -= included;
        } else {
            // Collections on accounts that do not begin with 611 are debited in full, and the VAT
            // totals stay untouched.
            line.debit = rounded(a * m);
        }
        writer.addLine(line);
    }

    // Credits the net amounts of one department row to the row's own accounts. For the room
    // department the "other" amount may be divided further into board food, board drink and board
    // other.
    void revenueLines(TDDSet &row, const QString &code)
    {
        const double food = row.FieldByName(u"NETYIYECEK"_s).AsFloat();
        const double drink = row.FieldByName(u"NETICECEK"_s).AsFloat();
        const double other = row.FieldByName(u"NETDIGER"_s).AsFloat();
        if (nonZero(food)) {
            say(u"Gelirler Muhasebeleştiriliyor (Yiy): "_s + code);
            revenueLine(accounts.id(row.FieldByName(u"MUHYIYECEK"_s).AsString()), food, 0, false);
        }
        if (nonZero(drink)) {
            say(u"Gelirler Muhasebeleştiriliyor (İçe): "_s + code);
            revenueLine(accounts.id(row.FieldByName(u"MUHICECEK"_s).AsString()), drink, 0, false);
        }
        // The room department's board shares, each only with its account.
        const bool room = settings.splitBoard && code == settings.roomDepartment;
        // A part without an account gets a share of 0, so its money is not lost but remains in
        // `rest`. Outside the room department all three shares are 0.
        const auto share = [&](const QString &account, double percent) {
            return room && !account.isEmpty() ? other * percent / 100 : 0.0;
        };
        const struct
        {
            const QString &account;
            double amount;
            bool foodOrDrink;
            const char16_t *text;
        } board[] = {
            {settings.boardFoodAccount, share(settings.boardFoodAccount, settings.boardFoodShare),
             true, u"Pansiyon Yiyecek Gelirleri Muhasebeleştiriliyor (PanYiy): "},
            {settings.boardDrinkAccount,
             share(settings.boardDrinkAccount, settings.boardDrinkShare), true,
             u"Pansiyon Icecek Gelirleri Muhasebeleştiriliyor (PanIce): "},
            {settings.boardOtherAccount,
             share(settings.boardOtherAccount, settings.boardOtherShare), false,
             u"Pansiyon Diger Gelirleri Muhasebeleştiriliyor (PanDgr): "},
        };
        // An example: of 1000 with shares of 40, 20 and 0 percent, 400 goes to food, 200 to drink
        // and 400 stays as the rest. Without a drink account the rest is 600.
        double rest = other;
        for (const auto &b : board)
            rest -= b.amount;
        if (nonZero(rest)) {
            // The department code is compared as text by its first two characters, so codes
            // beginning with 01 or 02 qualify and 03 does not.
            const bool inCurrency =
                settings.revenueInCurrency || (code.left(2) < "03"_L1 && roomInCurrency);
            say(u"Gelirler Muhasebeleştiriliyor (Diğ): "_s + code);
            // The currency amount is passed without the multiplier, while revenueLine applies it
            // to the lira amount: a rest of 100 with a multiplier of 30 gives a credit of 3000 and
            // a currency credit of 100.
            revenueLine(accounts.id(row.FieldByName(u"MUHDIGER"_s).AsString()), rest,
                        inCurrency ? rounded(rest) : 0, false);
        }
        // The same table that reduced `rest` now produces the lines, so the shares and the rest
        // add up to the original amount before rounding.
        for (const auto &b : board) {
            if (!nonZero(b.amount))
                continue;
            say(QString::fromUtf16(b.text) + code);
            revenueLine(accounts.id(b.account), b.amount,
                        settings.revenueInCurrency ? rounded(b.amount) : 0, b.foodOrDrink);
        }
        // Only added up here; the VAT of all departments ends in one line written by vatLines.
        vat += row.FieldByName(u"NETKDV"_s).AsFloat();
    }

    // Walks the day's rows once and sends each to the revenue or the collection side. Errors are
    // thrown on with the department's code in front, so the user sees which row stopped the
    // posting.
    void departmentLines()
    {
        TDDSet &rows = source.tDepIsl;
        rows.First();
        // The board check belongs to no particular row, so its error is reported under the first
        // department's code, or with no code when there are no rows.
        const QString firstCode =
            rows.IsEmpty() ? QString() : rows.FieldByName(u"KODU"_s).AsString();
        try {
            checkBoardAccounts();
        } catch (const DbError &e) {
            throw DbError(firstCode + kDepartmentFailed + u"\n\r"_s + e.message());
        }
        for (rows.First(); !rows.Eof(); rows.Next()) {
            // A row with a GUNB of 0 is left out entirely, which also keeps its net amounts and
            // its NETKDV out of the voucher.
            if (rows.FieldByName(u"GUNB"_s).AsFloat() == 0)
                continue;
            const QString code = rows.FieldByName(u"KODU"_s).AsString();
            try {
                // DEPARTTUR 'B' marks a revenue department; any other value, an empty one
                // included, is treated as a collection.
                if (rows.FieldByName(u"DEPARTTUR"_s).AsString().trimmed() == "B"_L1)
                    revenueLines(rows, code);
                else
                    collectionLine(rows, code);
            } catch (const DbError &e) {
                throw DbError(code + kDepartmentFailed + u"\n\r"_s + e.message());
            }
            KeepPainting();
        }
    }

    void vatLines()
    {
        // The totals are rounded for the decision alone; the amounts written below are computed
        // again from the unrounded totals.
        const double vatAmount = FSDM->RoundAmount(vat) * m;
        const double discountAmount = FSDM->RoundAmount(discountVat) * m;
        // One positive total is enough to go on. Written with negated comparisons, the test also
        // leaves when neither value is a valid number.
        if (!(vatAmount > 0) && !(discountAmount > 0))
            return;
        // The setting chooses one account for both VAT lines, so the discount VAT lands on the
        // temporary account too when that is in use.
        const QString account = useTemporaryVat ? temporaryVatAccount : vatAccount;
        say(u"KDV Muhasebeleştiriliyor : "_s + account);
        VoucherLineRow line;
        line.hesapId = accounts.id(account);
        if (vat > 0)
            line.credit = rounded(vat * m);
        else
            line.debit = rounded(std::abs(vat) * m);
        writer.addLine(line);
        // Discount VAT gets a line of its own on the opposite side. With m = 1, a VAT of 180 and a
        // discount VAT of 18 appear as a credit of 180 and a debit of 18, not as one credit of
        // 162.
        if (FSDM->RoundAmount(std::abs(discountVat)) * m > 0 && discountVatToDebit) {
            VoucherLineRow discount;
            discount.hesapId = line.hesapId;
            if (discountVat > 0)
                discount.debit = rounded(discountVat * m);
            else
                discount.credit = rounded(std::abs(discountVat) * m);
            writer.addLine(discount);
        }
    }

    void controlLine()
    {
        // Measured over the lines in the writer, so lines added after this step would not be
        // covered by the control account.
        const double difference = ControlLine::difference(writer);
        if (difference == 0)
            return;
        say(u"Önburo Kontrol Hesabı Muhasebeleştiriliyor : "_s + controlAccount);
        ControlLine::add(writer, accounts.id(controlAccount), difference);
    }
};

} // namespace

// Only references are kept, so the context and the data module must outlive this object. The
// settings have their initial values until LoadSettings is called.
NightReportPosting::NightReportPosting(const PostingContext &context, TFDMEnt &source)
    : m_context(context), m_source(source)
{}

void NightReportPosting::LoadSettings()
{
    const PostingContext &c = m_context;
    // Filled as a local copy and assigned in one go at the end; if a setting cannot be read and
    // throws, the previous settings stay whole.
    NightReportSettings s;
    s.rateMultiplierShown = c.isOn(u"Kur Carpani Kullan"_s, u"0"_s);
    s.rateText = c.setting(u"Kur"_s, u"1"_s);
    s.revenueInCurrency = c.isOn(u"Gelirler Doviz Hesaplara Isleniyor"_s, u"0"_s);
    s.boardDepartment = c.setting(u"Pan Departmani"_s, QString());
    s.boardFoodRatio = number(c.setting(u"Pansiyon Yiyecek Orani"_s, QString()), 0);
    s.splitBoard = c.isOn(u"Oda Gelirlerini Entegrede Pansiyonu Ayir"_s, u"0"_s);
    // The room department, the shares and the accounts are read only when the split is on;
    // otherwise they keep the initial values of the structure, and Run does not use them for a
    // split.
    if (s.splitBoard) {
        s.roomDepartment = c.setting(u"Oda Departman Kodu"_s, u"01"_s);
        // The shares are percentages of the room department's "other" amount. With the defaults of
        // 40, 20 and 0, the remaining 40 percent stays with the room revenue.
        s.boardFoodShare = number(c.setting(u"Pansiyon Yiyecek Oda Fiyatina Orani"_s, u"40"_s), 0);
        s.boardDrinkShare = number(c.setting(u"Pansiyon Icecek Oda Fiyatina Orani"_s, u"20"_s), 0);
        s.boardOtherShare = number(c.setting(u"Pansiyon Diger Oda Fiyatina Orani"_s, u"0"_s), 0);
        s.boardFoodAccount = c.setting(u"Pansiyon Yiyecek Muhasebe Kodu"_s, QString()).trimmed();
        s.boardDrinkAccount = c.setting(u"Pansiyon Icecek Muhasebe Kodu"_s, QString()).trimmed();
        s.boardOtherAccount = c.setting(u"Pansiyon Diger Muhasebe Kodu"_s, QString()).trimmed();
    }
    m_settings = s;
    // The comparison spares the open rows when neither board value has changed.
    if (m_source.BoardDepartmentCode != s.boardDepartment ||
        m_source.BoardFoodRatio != s.boardFoodRatio) {
        m_source.BoardDepartmentCode = s.boardDepartment;
        m_source.BoardFoodRatio = s.boardFoodRatio;
        // The net amounts follow the board values: the rows are read again with them.
        m_source.tDepIsl.Close();
    }
}

double NightReportPosting::multiplier(const QString &typed) const
{
    // While the multiplier is not shown, the typed text is ignored and amounts are posted
    // unchanged. Unreadable text also counts as 1, not as 0, which would wipe out the amounts.
    return m_settings.rateMultiplierShown ? number(typed, 1) : 1;
}

qint64 NightReportPosting::PostedVoucher(const QDate &day) const
{
    // Searches by the same tag that Post writes into the voucher head; a change to one without the
    // other would make posted days look open.
    return ExistingVoucherProbe::find(*m_context.company, m_context.tag(Tag), day);
}

qint64 NightReportPosting::Post(const QDate &day, double multiplier,
                                const std::function<void(const QString &)> &progress)
{
    // The day's rows as the window read them; read here only when it holds another day.
    if (m_source.DayOfRows() != day)
        m_source.OpenDayRows(day);
    // The writer is made before the Run, which keeps a reference to it and adds its lines through
    // it.
    PostingVoucher writer(m_context);
    Run run(m_context, m_settings, m_source, writer, multiplier, progress);
    // Called before the write starts, since the steps inside the callback already depend on these
    // accounts and switches.
    run.readAccounts();
    PostingHead head;
    head.date = day;
    head.description = WorkstationLocale::dateText(day) + u" Tarihli Önbüro Gece Raporu Enteg."_s;
    head.tag = m_context.tag(Tag);
    return writer.write(head, [&](PostingVoucher &) {
        run.departmentLines();
        run.vatLines();
        run.controlLine();
        // Checked after the control line, which is there to take up the difference; what may
        // remain is limited to 0.001.
        BalanceCheck{0.001}.check(writer);
        run.say(u"Gelir ve Tahsilata ait Önbüro Muhasebe fişi kaydediliyor.... "_s);
    });
}
