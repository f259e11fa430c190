// The payroll posting on every pair of company and payroll database kinds: a month of two
// departments worked out by the test to the kuruş (retired staff on the SGDP line, a period
// the payroll lists no more left out), the window's run and its second press, and the
// refusals that leave nothing behind.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "AllSubsystems.h"
#include "HotelDb.h"
#include "PayrollDb.h"
#include "payroll/PayrollPosting.h"
#include "TFDM.h"
#include "frame/TFDMEnt.h"
#include "payroll/TFPersEnt.h"
#include "TestDb.h"
#include "frame/PostingContext.h"
#include "money/Money.h"

using namespace Qt::StringLiterals;

namespace {

// The accounts the data module stores for branch 01 on a new company, in the order of the
// credit lines.
const QStringList kCreditAccounts{u"361.06.01.01.001"_s, u"361.06.02.01.001"_s,
                                  u"361.06.03.01.001"_s, u"360.06.02.01.001"_s,
                                  u"360.06.01.01.001"_s, u"335.06.01.01.001"_s};

// The same list fills the payroll database in the Payroll constructor and feeds the sums of
// expectedJune(), so a figure changed here moves the input and the expectation together.
struct PayrollStaff
{
    int id;
    QString department;
    // EMEKLI sends both of the employee's premiums to the second credit line; any other value
    // sends them to the first.
    QString insurance;
    PayrollLine line;
};

// June 2008 of two departments; employee 2 is retired. Employee 4's May is in no period.
const QList<PayrollStaff> kJune{
    {1, u"01"_s, u"NORMAL"_s, {1234.56, 172.84, 240.74, 12.35, 24.69, 9.37, 150.13}},
    {2, u"01"_s, u"EMEKLI"_s, {987.65, 74.07, 222.22, 0, 0, 7.50, 101.11}},
    {3, u"02"_s, u"NORMAL"_s, {2100.10, 294.01, 409.52, 21.00, 42.00, 15.94, 265.31}},
};

// Company and payroll databases of the chosen kinds, filled and ready to post. The members are
// built in the order they are declared: sdm is made by co and pay takes co, so co must stay first.
struct Payroll
{
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;
    PayrollDb pay;

    Payroll(DbKind company, DbKind payroll) : co(company), sdm(co.createSdm()), pay(co, payroll)
    {
        sdm.UserCode = u"S"_s;
        sdm.UserBranchCode = u"01"_s;
        sdm.PeriodStart = QDate(2008, 1, 1);
        sdm.PeriodEnd = QDate(2008, 12, 31);
        // Kept in no member: post() and the destructor reach the module through the global
        // FDMPersEnt.
        new TFDMPersEnt(&dm);
        QStringList chart{u"770.01"_s, u"770.02"_s, u"740.01"_s, u"740.02"_s};
        chart << kCreditAccounts;
        // The ids start at 101, so they cannot collide with the group account added below under id
        // 99.
        int id = 100;
        for (const QString &code : chart)
            sdm.DB.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (?,?,?,1)"_s,
                        {++id, code, u"HESAP "_s + code});
        // Account 361 exists, but with UCHESAP 0. The refusal row that points a credit setting at
        // 361 needs it: without this account the posting would have to report a missing account
        // instead of one that is no end account.
        sdm.DB.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (99,'361',"
                    "'GRUP',0)"_s);
        pay.firm(1, u"OTEL"_s);
        pay.department(u"01"_s, u"MUTFAK"_s, u"770.01"_s, u"770.02"_s);
        pay.department(u"02"_s, u"KAT"_s, u"740.01"_s, u"740.02"_s);
        pay.period(6, 2008);
        for (const PayrollStaff &s : kJune) {
            pay.employee(s.id, s.department, 1, s.insurance);
            pay.payroll(s.id, 6, 2008, s.line);
        }
        // Employee 4 has a line for May only, a month never added with pay.period(). Its gross of
        // 5000 would lift the first debit of department 02 from 2100.10 to 7100.10 if the posting
        // let it in.
        pay.employee(4, u"02"_s);
        pay.payroll(4, 5, 2008, {5000, 700, 1000, 50, 100, 40, 600});
    }
    // The body runs before the members are destroyed, so the payroll module goes while dm and the
    // databases still exist.
    ~Payroll() { delete FDMPersEnt; }

    int count(const QString &from)
    {
        return sdm.DB.scalar(u"SELECT COUNT(*) FROM "_s + from).toInt();
    }

    // The checks and the posting as the window runs them; the message of a refusal.
    QString post(qint64 *counter = nullptr, const std::function<void()> &beforePost = {})
    {
        const PostingContext context =
            PostingContext::ForSection(PayrollPosting::SectionName, &FDMPersEnt->DBEnt);
        PayrollPosting posting(context, *FDMPersEnt);
        try {
            // A DbError at any step skips the steps after it, so a failed check means that neither
            // beforePost nor Post() runs.
            FDMPersEnt->OpenPayroll();
            posting.CheckDepartmentAccountCodes();
            posting.CheckDepartmentAccountsExist();
            posting.CheckPayrollAccountSettings();
            // Called once the checks have passed, so a test can break the data at a moment when
            // only Post() itself can notice.
            if (beforePost)
                beforePost();
            const qint64 c = posting.Post();
            if (counter)
                *counter = c;
        } catch (const DbError &e) {
            return e.message();
        }
        // An empty string means the month was posted. Only DbError becomes text; another exception
        // would leave post(). After a refusal the caller's counter keeps its earlier value.
        return {};
    }
};

// The voucher lines the test expects: department debits, then the six credits.
QStringList expectedJune()
{
    // Amounts are summed as whole kuruş so that no binary rounding error builds up: 1234.56 is
    // added as 123456 and divided by 100 only when a line is written.
    const auto cents = [](double v) { return qRound64(v * 100); };
    const auto amount = [](qint64 c) { return QString::number(c / 100.0, 'f', 2); };
    // QMap iterates in key order, so 01 comes before 02 as in the two account lists below. Those
    // are indexed by position, so a third department would need an entry in both.
    QMap<QString, std::pair<qint64, qint64>> departments; // gross, employer cost
    qint64 normal = 0, retired = 0, jobless = 0, stamp = 0, income = 0, net = 0;
    for (const PayrollStaff &s : kJune) {
        const PayrollLine &l = s.line;
        auto &d = departments[s.department];
        d.first += cents(l.gross);
        // Department 01 gets 240.74 + 24.69 from employee 1 and 222.22 + 0 from employee 2: a
        // second debit of 487.65 beside its gross of 2222.21.
        d.second += cents(l.employerPremium) + cents(l.employerJobless);
        (s.insurance == "EMEKLI"_L1 ? retired : normal) +=
            cents(l.workerPremium) + cents(l.employerPremium);
        jobless += cents(l.workerJobless) + cents(l.employerJobless);
        stamp += cents(l.stampDuty);
        income += cents(l.incomeTax);
        // The employer's shares do not lower the net, because they have a debit of their own.
        // Employee 1 keeps 1234.56 - 172.84 - 12.35 - 9.37 - 150.13 = 889.87. This is what makes
        // the voucher balance: debits and credits both come to 5261.48.
        net += cents(l.gross) - cents(l.workerPremium) - cents(l.workerJobless) -
               cents(l.stampDuty) - cents(l.incomeTax);
    }
    const QStringList worker{u"770.01"_s, u"740.01"_s}, employer{u"770.02"_s, u"740.02"_s};
    QStringList lines;
    int i = 0;
    for (auto it = departments.cbegin(); it != departments.cend(); ++it, ++i)
        lines << worker[i] + u" B "_s + amount(it->first)
              << employer[i] + u" B "_s + amount(it->second);
    // Paired by index with kCreditAccounts, so the two orders must agree. For June the values are
    // 1117.11, 296.29, 100.04, 32.81, 516.55 and 3198.68.
    const qint64 credits[] = {normal, retired, jobless, stamp, income, net};
    for (int c = 0; c < 6; ++c)
        lines << kCreditAccounts[c] + u" A "_s + amount(credits[c]);
    return lines;
}

// Writes the stored lines in the format of expectedJune(), such as "770.01 B 2222.21", so the
// lists compare directly. The text is that of the last line read; it stays untouched for a voucher
// without lines, and the pointer must not be null.
QStringList voucherLines(SqlConnection &db, qint64 counter, QString *text)
{
    QStringList lines;
    QSqlQuery q = db.exec(u"SELECT KODU,BORC,ALACAK,ACIKLAMA FROM OMK_HESAPISL WHERE "
                          "FISCOUNTER = ? ORDER BY [COUNTER]"_s,
                          {counter});
    while (q.next()) {
        // A line with a nonzero BORC is a debit; one with both amounts zero would read as "A
        // 0.00".
        const double b = q.value(1).toDouble(), a = q.value(2).toDouble();
        lines << q.value(0).toString() + (b != 0 ? u" B "_s : u" A "_s) +
                     QString::number(b != 0 ? b : a, 'f', 2);
        *text = q.value(3).toString();
    }
    return lines;
}

} // namespace

class tst_PayrollPosting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCompanyForms(); }
    void postsTheMonth_data();
    void postsTheMonth();
    void windowPostsOncePerMonth_data();
    void windowPostsOncePerMonth();
    void refusalLeavesNothing_data();
    void refusalLeavesNothing();
};

void tst_PayrollPosting::postsTheMonth_data()
{
    addPairColumns();
    for (const auto &[c, p] : pairs())
        pairRow("june", c, p);
}

void tst_PayrollPosting::postsTheMonth()
{
    QFETCH(DbKind, company);
    // The shared pair columns call the second database hotel; here it is the kind of the payroll
    // database.
    QFETCH(DbKind, hotel);
    Payroll r(company, hotel);
    qint64 counter = 0;
    QCOMPARE(r.post(&counter), QString());
    QVERIFY(counter > 1000000000);
    QString text;
    const QStringList expected = expectedJune();
    QCOMPARE(voucherLines(r.sdm.DB, counter, &text), expected);
    QCOMPARE(text, u"Haziran 2008 Ücret Tahakkuklari"_s);

    // The head carries the sums of the lines the test expects.
    double debit = 0, credit = 0;
    // Each line splits at its spaces into account, side and amount, which works because no account
    // code contains a space.
    for (const QString &l : expected)
        (l.section(QLatin1Char(' '), 1, 1) == "B"_L1 ? debit : credit) +=
            l.section(QLatin1Char(' '), 2).toDouble();
    QSqlQuery head = r.sdm.DB.exec(
        u"SELECT TARIH,ACIKLAMA,OZELKOD,SKODU,FISTURU,BORC,ALACAK FROM FIS WHERE [COUNTER]=?"_s,
        {counter});
    QVERIFY(head.next());
    QCOMPARE(head.value(0).toDate(), QDate(2008, 6, 30));
    QCOMPARE(head.value(1).toString(), u"Haziran 2008 Personel Entegrasyonu"_s);
    QCOMPARE(head.value(2).toString(), u"01 EntPers"_s);
    QCOMPARE(head.value(3).toString(), u"01"_s);
    QCOMPARE(head.value(4).toString(), u"MAHSUP"_s);
    // Both sides are sums of doubles, so they are rounded to cents before the comparison.
    QCOMPARE(Money::RoundHalfUpCents(head.value(5).toDouble()), Money::RoundHalfUpCents(debit));
    QCOMPARE(Money::RoundHalfUpCents(head.value(6).toDouble()), Money::RoundHalfUpCents(credit));
    QCOMPARE(r.count(u"FIS"_s), 1);
    QVERIFY(r.co.promptsClean());
}

void tst_PayrollPosting::windowPostsOncePerMonth_data()
{
    addPairColumns();
    pairRow("window", DbKind::File, DbKind::File);
    pairRow("window", DbKind::Server, DbKind::Server);
}

void tst_PayrollPosting::windowPostsOncePerMonth()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    Payroll r(company, hotel);
    TFPersEnt form;
    form.show();
    QVERIFY(form.CMuhfisiGoster->isChecked());
    QCOMPARE(form.LblSirket->text(), u"Entegre Edilecek Şirket : "_s + r.pay.name());
    QCOMPARE(form.LCount->text(), u"Toplam : 2"_s);
    form.CMuhfisiGoster->setChecked(false);

    // The reply has to be queued before the click, since click() returns only after the posting
    // and its message boxes are done.
    r.co.reply({uR"({"box":"ok","expect":"Entegrasyon İşlemi Tamamlandı..."})"_s});
    form.BitBtn2->click();
    QCOMPARE(r.count(u"FIS WHERE OZELKOD = '01 EntPers'"_s), 1);
    // Four department debits and six credits.
    QCOMPARE(r.count(u"OMK_HESAPISL"_s), 10);
    QVERIFY(form.LStatu->text().isEmpty());
    QVERIFY(r.co.promptsClean());

    // The second press offers the month's voucher and posts nothing.
    r.co.reply(
        {uR"({"box":"no","expect":"Personel Entegrasyonu Önceden Yapılmış.Fişi Açmak İstermisiniz ?."})"_s});
    form.BitBtn2->click();
    QCOMPARE(r.count(u"FIS"_s), 1);
    QCOMPARE(r.count(u"OMK_HESAPISL"_s), 10);
    QVERIFY(r.co.promptsClean());
}

void tst_PayrollPosting::refusalLeavesNothing_data()
{
    addPairColumns();
    QTest::addColumn<QString>("change"); // company SQL ("co:") or payroll SQL ("pay:")
    QTest::addColumn<QString>("message");
    const QString cr(QLatin1Char('\r'));
    // Uses the first and the fourth pair, so pairs() must hold at least four entries.
    for (const auto &[c, p] : {pairs()[0], pairs()[3]}) {
        // clang-format off
        pairRow("no employer code", c, p) << "pay:UPDATE PDEPARTMAN SET MUHKODUISV = '' WHERE DEPKODU = '02'" << u"KAT İsimli Departman İçin Muhasebeİsveren Kodu "_s + cr + u"Personel Departman Tanımlarında Tanımlanmamış.."_s;
        pairRow("worker account missing", c, p) << "co:DELETE FROM HESAP WHERE KODU = '770.01'" << u"MUTFAK İsimli Departman İçin Tanımlanan"_s + cr + u"<770.01> İşçi Muhasebe Hesap Kodu Hesap Planında Tanımlanmamış.."_s;
        pairRow("employer account missing", c, p) << "co:DELETE FROM HESAP WHERE KODU = '740.02'" << u"KAT İsimli Departman İçin Tanımlanan"_s + cr + u"<740.02> İşveren Muhasebe Hesap Kodu Hesap Planında Tanımlanmamış.."_s;
        pairRow("credit setting empty", c, p) << "co:UPDATE CONFIG SET VALUESTR = '' WHERE SECTIONSTR = '01 PersonelEnt' AND KEYNAME = 'Issizlik Hesap Kodu'" << u"Personel Konfigurasyon Tanımlarında <Issızlik Hesap Kodu> Tanımlanmamış.."_s;
        pairRow("credit not an end account", c, p) << "co:UPDATE CONFIG SET VALUESTR = '361' WHERE SECTIONSTR = '01 PersonelEnt' AND KEYNAME = 'Issizlik Hesap Kodu'" << u"İşsizlik payı hesap kodu olarak tanımlanan "_s + cr + u"<361> kodlu hesap uç hesap değil!"_s;
        pairRow("credit missing", c, p) << "co:DELETE FROM HESAP WHERE KODU = '335.06.01.01.001'" << u"Net Ücretler hesap kodu olarak tanımlanan "_s + cr + u"<335.06.01.01.001> kodlu hesap, hesap planında tanımlanmamış!"_s;
        pairRow("outside the work period", c, p) << "period:2008-05-31" << u"Çalışma Dönemi Haricinde Fiş Girişi Yapılamaz."_s;
        pairRow("a line the database refuses", c, p) << "late:DELETE FROM HESAP WHERE KODU = '360.06.02.01.001'" << u"Fiş Satırlarında Hata"_s;
        // clang-format on
    }
}

void tst_PayrollPosting::refusalLeavesNothing()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    QFETCH(QString, change); // "late:": company SQL after the checks
    QFETCH(QString, message);
    Payroll r(company, hotel);
    // Cuts at the first colon only. "period:2008-05-31" gives 2008-05-31, which puts the voucher's
    // date of 30 June after the end of the period.
    const QString what = change.section(QLatin1Char(':'), 1);
    if (change.startsWith("co:"_L1))
        r.sdm.DB.exec(what);
    else if (change.startsWith("pay:"_L1))
        r.pay.db().exec(what);
    else if (change.startsWith("period:"_L1))
        r.sdm.PeriodEnd = QDate::fromString(what, Qt::ISODate);
    // Some rows change CONFIG by plain SQL, past sdm, so a setting read earlier could otherwise
    // hide the change.
    r.sdm.ClearSettingsCache();
    const QString refused = r.post(nullptr, [&] {
        if (change.startsWith("late:"_L1))
            r.sdm.DB.exec(what);
    });
    // The expected message is a prefix, so a refusal may add details after it.
    QVERIFY2(refused.startsWith(message), qPrintable(refused));
    // In the "late:" row the checks have passed and the posting itself fails on a line, so a
    // voucher head or earlier lines left behind would show here.
    QCOMPARE(r.count(u"FIS"_s), 0);
    QCOMPARE(r.count(u"OMK_HESAPISL"_s), 0);
    QVERIFY(r.co.promptsClean());
}

QTEST_MAIN(tst_PayrollPosting)
#include "tst_payrollposting.moc"
