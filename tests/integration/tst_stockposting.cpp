// The stock postings on every pair of company and hotel database kinds. Slips: purchases with
// their VAT rates, the rounding taken up by the last group line and the supplier line,
// returns, issues and transfers in their store-account modes, the refusals that leave
// nothing of the slip, the run that puts many slips into one voucher, the checks and the
// window. Counts: what each store used up per stock group in the three account modes, the
// missing accounts that block, and the window's second posting of a date.
#include <QSqlQuery>
#include <QTest>

#include "AllSubsystems.h"
#include "NightDay.h"
#include "agency/AgencyInvoicePosting.h"
#include "hotelstock/StockCountPosting.h"
#include "hotelstock/StockSlipPosting.h"
#include "agency/TFAcentaFatEnt.h"
#include "hotelstock/TFSayimEnt.h"
#include "frame/TFDMEnt.h"
#include "TFSDM.h"
#include "hotelstock/TFStokFisEnt.h"
#include "grid/GridView.h"
#include "secrets/Secrets.h"
#include <QCheckBox>
#include <QFile>
#include <QRegularExpression>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include "TestDb.h"
#include "frame/PostingContext.h"

using namespace Qt::StringLiterals;

namespace {

// Default date of the slips, counts and invoices built below. It must stay inside the working
// period that Stock sets, and several expected texts spell it out as 15.03.2024, so a change here
// means changing those too.
const QDate kDay(2024, 3, 15);
// Settings section that Stock::set writes to, and where windowRun puts the password hash. The
// agency invoice tests write to two other sections and do not use it.
const QString kSection = u"01 Onburo Stok Entegrasyonu"_s;

void addPairRows()
{
    // Gives one row per database pair with no further columns, for tests whose data does not vary.
    // Tests with more columns call addPairColumns themselves and stream the extra values into each
    // pairRow.
    addPairColumns();
    for (const auto &[c, h] : pairs())
        pairRow("", c, h);
}

// The message of the refusal `action` throws; empty when it goes through.
QString refusalOf(const std::function<void()> &action)
{
    // Only DbError counts as a refusal. Any other exception passes through and fails the test, so
    // a crash of another sort is not mistaken for an expected message.
    try {
        action();
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

// Rounds half up. The 1e-9 lifts products that binary arithmetic leaves a hair under the half: 3 ×
// 1.255 should be 3.765 and must give 3.77 even if the double holds slightly less. Because of
// floor, a negative half moves towards zero: -0.125 becomes -12.5 + 0.5 = -12, so -0.12.
double cents(double v)
{
    return std::floor(v * 100 + 0.5 + 1e-9) / 100;
}

// VAT at 18 % of a net amount, to the cent.
double r18(double net)
{
    // For example 50 gives 9.00 and 10 gives 1.80, the VAT amounts agencyInvoiceRun puts on its
    // invoices.
    return cents(net * 0.18);
}

// A voucher line as Night::lines gives it.
QString line(const QString &account, char side, double amount)
{
    // Whole amounts lose their decimals (1180), others keep two (5.40). The remove works on the
    // number alone; applied to the whole text it would also hit the account, turning 150.01.003
    // into 150.013.
    return account + QLatin1Char(' ') + QLatin1Char(side) + QLatin1Char(' ') +
           QString::number(cents(amount), 'f', 2).remove(u".00"_s);
}

// The hotel's stock cards and the company's chart the slips post to: two stock groups, the
// main store 01, stores 02 and 03 and one supplier.
struct Stock : Night
{
    // Filled at the end of the constructor. The stock postings are built from it; the agency tests
    // make a context of their own for their own section.
    PostingContext context;
    Stock(DbKind company, DbKind hotelKind) : Night(company, hotelKind)
    {
        // The chart of accounts. 150.09.999 and 191.99 are absent, and the refusal tests depend on
        // that: adding either would let their slips through. 157.10, 158.10 and 740.10 are the
        // targets of the store and group table, the 120 and 611 accounts serve the agency
        // invoices.
        accounts({u"150.01.003"_s, u"150.02.001"_s, u"191.01.001"_s, u"191.01.008"_s,
                  u"391.01.001"_s, u"320.01.001"_s, u"157"_s,        u"157.01.003"_s,
                  u"157.02.001"_s, u"158"_s,        u"158.01.003"_s, u"158.02.001"_s,
                  u"157.10"_s,     u"158.10"_s,     u"740"_s,        u"740.01.003"_s,
                  u"740.02.001"_s, u"740.10"_s,     u"120.01.001"_s, u"120.10.02"_s,
                  u"120.10.05"_s,  u"611.01.001"_s});
        // Each stock card belongs to one group, and the group's account decides where its goods
        // are posted: S1 to 150.01.003, S2 to 150.02.001.
        hotel.stockGroup(u"G1"_s, u"150.01.003"_s);
        hotel.stockGroup(u"G2"_s, u"150.02.001"_s);
        hotel.stockGroup(u"G3"_s, u"150.09.999"_s); // not in the chart
        hotel.stock(u"S1"_s, u"G1"_s);
        hotel.stock(u"S2"_s, u"G2"_s);
        hotel.stock(u"S3"_s, u"G3"_s);
        // The second argument is the store's stock account, the third its consumption account,
        // which only the counts use. The main store has no consumption account, and its count rows
        // are left out of the voucher.
        hotel.store(u"01"_s, u"150"_s);
        hotel.store(u"02"_s, u"157"_s, u"740"_s);
        hotel.store(u"03"_s, u"158"_s, u"740"_s);
        // The 30 is the payment term in days, which gives the supplier line its due date. The name
        // is longer than 15 characters on purpose of the description checks, where the first style
        // cuts it to "ANADOLU GIDA TI".
        hotel.supplier(u"SAT1"_s, u"ANADOLU GIDA TICARET LTD"_s, u"320.01.001"_s, 30);
        context = PostingContext::ForSection(StockPostingSettings::SectionName, &FDMEnt->DBEnt);
        // All of 2024 is open. The period refusals are provoked with dates in January 2025.
        sdm.PeriodStart = QDate(2024, 1, 1);
        sdm.PeriodEnd = QDate(2024, 12, 31);
    }
    // Each entry has the form key=value and must contain the equals sign; the split is at the
    // first one. Call it before the posting object is made, or call LoadSettings on that object
    // afterwards as runChecks does.
    void set(const QStringList &settings)
    {
        for (const QString &s : settings) {
            const qsizetype eq = s.indexOf(QLatin1Char('='));
            sdm.WriteConfigValue(kSection, s.left(eq), s.mid(eq + 1));
        }
    }
    // Writes only the slip's header and returns its key, which item, post and mark take. Total and
    // VAT are given separately from the lines, so the caller must keep them in step unless a
    // mismatch is the point of the test. Goods go from store 03 into store 02, and extra is a
    // further amount that belongs to the slip's gross.
    QVariant slip(const QString &kind, const QString &no, double total, double vat,
                  double extra = 0, const QDate &date = kDay)
    {
        HotelSlip s;
        s.date = date;
        s.kind = kind;
        s.no = no;
        s.supplier = u"SAT1"_s;
        s.receiving = u"02"_s;
        s.issuing = u"03"_s;
        s.total = total;
        s.vat = vat;
        s.extra = extra;
        s.specialCode1 = u"OK1"_s;
        return hotel.slip(s);
    }
    // Adds one line with the same two stores as the header. Leaving out rate and vat gives a line
    // without VAT, as the issues and transfers use.
    void item(const QVariant &slip, const QString &stock, double price, double quantity,
              double rate = 0, double vat = 0)
    {
        hotel.slipLine(slip, stock, price, quantity, rate, vat, u"02"_s, u"03"_s);
    }
    // Builds a new posting object each time, so no run state passes from one slip to the next.
    // Returns the voucher's counter, or 0 if the slip was already posted. Tests that need several
    // slips in one run hold their own object.
    qint64 post(const QVariant &slip)
    {
        StockSlipPosting posting(context, FDMEnt->DBEnt);
        return posting.Post(slip.toLongLong());
    }
    // An empty result means the slip was posted, so compare with the full expected message rather
    // than only running it.
    QString failure(const QVariant &slip)
    {
        return refusalOf([&] { post(slip); });
    }
    // MUHASEBE and MUHENTSAYAC of a slip ("M 1000000042"; "" when not marked).
    QString mark(const QVariant &slip)
    {
        // A NULL in MUHASEBE gives the empty string, whatever MUHENTSAYAC holds. The slip has to
        // exist, since the row is read without a check.
        QSqlQuery q = hotel.db().exec(
            u"SELECT MUHASEBE, MUHENTSAYAC FROM STOKFIS WHERE [COUNTER] = ?"_s, {slip});
        q.next();
        return q.value(0).isNull() ? QString()
                                   : q.value(0).toString() + u" "_s + q.value(1).toString();
    }
    // The text mark gives for a slip posted into this voucher, so one comparison checks both the
    // flag and the link.
    QString marked(qint64 counter) { return u"M "_s + QString::number(counter); }
    // Looks at voucher headers and voucher lines of the company database, so a header without
    // lines counts as posted too. The mark in the hotel database is separate and has to be checked
    // with mark.
    bool nothingPosted() { return count(u"FIS"_s) == 0 && count(u"OMK_HESAPISL"_s) == 0; }
};

} // namespace

// Tests the postings end to end against freshly filled databases. Qt Test calls each _data slot
// for its rows and then the slot of the same name once per row; each test builds its own Stock
// there, so rows do not depend on one another. Some tests call the posting classes directly,
// others drive the windows with prepared answers to their message boxes.
class tst_StockPosting : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots, so the forms are registered before any test
    // starts.
    void initTestCase() { registerCompanyForms(); }
    void purchaseTakesUpRounding_data() { addPairRows(); }
    void purchaseTakesUpRounding();
    void vatCarriedFromRateToRate_data() { addPairRows(); }
    void vatCarriedFromRateToRate();
    void returnSwapsSides_data() { addPairRows(); }
    void returnSwapsSides();
    void storeLines_data();
    void storeLines();
    void failingSlipLeavesNothing_data();
    void failingSlipLeavesNothing();
    void unknownKindGetsEmptyVoucher_data() { addPairRows(); }
    void unknownKindGetsEmptyVoucher();
    void oneVoucherRun_data() { addPairRows(); }
    void oneVoucherRun();
    void runChecks_data() { addPairRows(); }
    void runChecks();
    void windowRun_data() { addPairRows(); }
    void windowRun();
    void countConsumption_data();
    void countConsumption();
    void countMissingAccounts_data() { addPairRows(); }
    void countMissingAccounts();
    void agencyInvoiceLines_data();
    void agencyInvoiceLines();
    void agencyInvoiceRun_data() { addPairRows(); }
    void agencyInvoiceRun();
    void agencyWindowRun_data() { addPairRows(); }
    void agencyWindowRun();
};

void tst_StockPosting::purchaseTakesUpRounding()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    Stock s(company, hotel);
    // Groups 37.50 and 9.00, VAT 6.75 at 18 % and 0.72 at 8 %; the slip's gross is 0.01
    // above them, which the last group line (by account order) takes.
    const QVariant slip = s.slip(u"ALIS"_s, u"A100"_s, 46.50, 7.47, 0.01);
    // The lines are entered with S2 and the 8 % rate first, while the voucher is expected by
    // account for the goods and by rising rate for the VAT. The order therefore cannot come from
    // the slip's lines.
    s.item(slip, u"S2"_s, 2.25, 4, 8, 0.72);
    s.item(slip, u"S1"_s, 12.50, 3, 18, 6.75);
    // The groups and VAT add up to 46.50 + 7.47 = 53.97 against a gross of 53.98. The missing 0.01
    // goes to the last group, 150.02.001, which is posted with 9.01 instead of 9.00.
    const double g1 = 12.50 * 3, g2 = 2.25 * 4;
    const double gross = 46.50 + 7.47 + 0.01;
    const double adjusted = g2 + (gross - (g1 + g2 + 6.75 + 0.72));
    const qint64 counter = s.post(slip);
    QVERIFY(counter > 1000000000);
    // Both rates use the same VAT account here, yet they stay two lines. The supplier gets the
    // full gross of 53.98 on the opposite side, so the voucher balances.
    QCOMPARE(s.lines(counter),
             (QStringList{line(u"150.01.003"_s, 'B', g1), line(u"150.02.001"_s, 'B', adjusted),
                          line(u"191.01.001"_s, 'B', 0.72), line(u"191.01.001"_s, 'B', 6.75),
                          line(u"320.01.001"_s, 'A', gross)}));
    QCOMPARE(cents(adjusted), 9.01);
    QSqlQuery head =
        s.sdm.DB.exec(u"SELECT TARIH, SKODU, OZELKOD, ACIKLAMA, YETKILI, BORC, ALACAK FROM FIS"_s);
    QVERIFY(head.next());
    QCOMPARE(head.value(0).toDate(), kDay);
    QCOMPARE(head.value(1).toString(), u"01"_s);
    QCOMPARE(head.value(2).toString(), u"01 EntSatAl"_s);
    QCOMPARE(head.value(3).toString(), u"A100 nl  ANADOLU GIDA TI Ft.Entg."_s);
    QCOMPARE(head.value(4).toString(), u"S"_s);
    QCOMPARE(head.value(5).toDouble(), cents(gross));
    QCOMPARE(head.value(6).toDouble(), cents(gross));
    // The VAT lines name the slip, the supplier line carries its special code and due date.
    QCOMPARE(s.count(u"OMK_HESAPISL WHERE KAPANAN = "_s + slip.toString()), 2);
    QSqlQuery supplier = s.sdm.DB.exec(
        u"SELECT OZELKOD, VADE, ACIKLAMA FROM OMK_HESAPISL WHERE KODU = '320.01.001'"_s);
    QVERIFY(supplier.next());
    QCOMPARE(supplier.value(0).toString(), u"OK1"_s);
    // 15 March plus the supplier card's 30 days is 14 April 2024.
    QCOMPARE(supplier.value(1).toDate(), kDay.addDays(30));
    QCOMPARE(supplier.value(2).toString(), u"A100 nl  ANADOLU GIDA TI Ft.Entg."_s);
    QCOMPARE(s.mark(slip), s.marked(counter));
    // Posted once: a second posting does nothing.
    QCOMPARE(s.post(slip), 0);
    QCOMPARE(s.count(u"FIS"_s), 1);
}

void tst_StockPosting::vatCarriedFromRateToRate()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    Stock s(company, hotel);
    // The first entry gives the 8 % rate an account of its own, while 18 % stays on the default
    // 191.01.001. The second switches the line descriptions to the other style.
    s.set({u"Alis KDV Hesabi %8=191.01.008"_s, u"ALIS da satir aciklamasi 2.tur=1"_s});
    const QVariant slip = s.slip(u"ALIS"_s, u"A7"_s, 20, 0.25);
    // Two VAT amounts of 0.125 make up the slip's 0.25. Rounding each alone would give 0.13 + 0.13
    // = 0.26, one cent too much. The 8 % line takes 0.13 and what it rounded away is carried over,
    // so the 18 % line gets 0.12.
    s.item(slip, u"S1"_s, 10, 1, 18, 0.125);
    s.item(slip, u"S2"_s, 10, 1, 8, 0.125);
    const double first = cents(0.125); // rate 8 comes first
    const qint64 counter = s.post(slip);
    QCOMPARE(
        s.lines(counter),
        (QStringList{line(u"150.01.003"_s, 'B', 10), line(u"150.02.001"_s, 'B', 10),
                     line(u"191.01.008"_s, 'B', first), line(u"191.01.001"_s, 'B', 0.25 - first),
                     line(u"320.01.001"_s, 'A', 20.25)}));
    // The second description style.
    QSqlQuery q = s.sdm.DB.exec(
        u"SELECT ACIKLAMA FROM OMK_HESAPISL WHERE FISCOUNTER = ? ORDER BY [COUNTER]"_s, {counter});
    QStringList texts;
    while (q.next())
        texts << q.value(0).toString();
    const QString group = u"Ft A7 ANADOLU GIDA TICARET LTD"_s;
    // The query reads the lines in the order they were written. The goods and VAT lines share one
    // text with the uncut supplier name, and the supplier line, written last, begins with the
    // slip's date.
    QCOMPARE(texts, (QStringList{group, group, group, group, u"15.03.2024 A7 Ft"_s}));
}

void tst_StockPosting::returnSwapsSides()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    Stock s(company, hotel);
    const QVariant slip = s.slip(u"IADE"_s, u"I1"_s, 30, 5.40);
    s.item(slip, u"S1"_s, 15, 2, 18, 5.40);
    const qint64 counter = s.post(slip);
    // Goods and VAT move to the credit side and the supplier is debited with 35.40. The VAT also
    // changes account, from the purchase one 191.01.001 to 391.01.001.
    QCOMPARE(s.lines(counter),
             (QStringList{line(u"150.01.003"_s, 'A', 30), line(u"391.01.001"_s, 'A', 5.40),
                          line(u"320.01.001"_s, 'B', 30 + 5.40)}));
    QCOMPARE(s.sdm.DB.scalar(u"SELECT OZELKOD FROM FIS"_s).toString(), u"01 EntSatİa"_s);
}

void tst_StockPosting::storeLines_data()
{
    addPairColumns();
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QStringList>("lines");
    // Lines: S1 2 × 5.00 (G1) and S2 3 × 1.255 (G2), from store 03 into store 02.
    const double g1 = 2 * 5.0, g2 = 3 * 1.255;
    // Detailed mode builds the account from the store's own one and the tail of the group's: store
    // 02 (157) and group 150.01.003 give 157.01.003.
    const QString detail = u"KoltukAlti Depolari Detayli=1"_s;
    // This mode takes the account from the table by store and group that storeLines fills through
    // storeGroupAccounts.
    const QString byTable = u"Depo-Muhasebe Kodlarini Kullan=1"_s;
    // S2's 3 × 1.255 = 3.765 is posted as 3.77, so the issue's total of 13.765 and the sum of the
    // rounded groups both come to 13.77. In the plain issue the receiving store gets a single line
    // for the whole slip.
    for (const auto &[c, h] : pairs()) {
        // clang-format off
            pairRow("issue, one receiving line", c, h) << u"CIKIS"_s << QStringList{} << u"01 EntCikis"_s
                << QStringList{line(u"150.01.003"_s, 'A', g1), line(u"150.02.001"_s, 'A', g2), line(u"157"_s, 'B', g1 + g2)};
            // Here each group is written as a pair, credit then debit, instead of all credits
            // first. An issue credits the group's own 150 account although the slip names store 03
            // as the issuing one; only transfers use the issuing store's account.
            pairRow("issue, detailed store", c, h) << u"CIKIS"_s << QStringList{detail} << u"01 EntCikis"_s
                << QStringList{line(u"150.01.003"_s, 'A', g1), line(u"157.01.003"_s, 'B', g1), line(u"150.02.001"_s, 'A', g2), line(u"157.02.001"_s, 'B', g2)};
            // Both groups point to 157.10 in the table, so their debits merge into one line of 10
            // + 3.77 = 13.77.
            pairRow("issue, store accounts by group", c, h) << u"CIKIS"_s << QStringList{byTable} << u"01 EntCikis"_s
                << QStringList{line(u"150.01.003"_s, 'A', g1), line(u"150.02.001"_s, 'A', g2), line(u"157.10"_s, 'B', cents(g1) + cents(g2))};
            // A transfer leaves the 150 accounts alone: store 03's 158 is credited and store 02's
            // 157 debited, group by group.
            pairRow("transfer, detailed stores", c, h) << u"TRANSFER"_s << QStringList{detail} << u"01 EntTransfer"_s
                << QStringList{line(u"158.01.003"_s, 'A', g1), line(u"157.01.003"_s, 'B', g1), line(u"158.02.001"_s, 'A', g2), line(u"157.02.001"_s, 'B', g2)};
            // Without detail the groups share the accounts 158 and 157 but are not merged, so each
            // account appears twice.
            pairRow("transfer, plain stores", c, h) << u"TRANSFER"_s << QStringList{} << u"01 EntTransfer"_s
                << QStringList{line(u"158"_s, 'A', g1), line(u"157"_s, 'B', g1), line(u"158"_s, 'A', g2), line(u"157"_s, 'B', g2)};
            // With the table both sides merge, and the two groups end up as one credit and one
            // debit line.
            pairRow("transfer, store accounts by group", c, h) << u"TRANSFER"_s << QStringList{byTable} << u"01 EntTransfer"_s
                << QStringList{line(u"158.10"_s, 'A', cents(g1) + cents(g2)), line(u"157.10"_s, 'B', cents(g1) + cents(g2))};
        // clang-format on
    }
}

void tst_StockPosting::storeLines()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    QFETCH(QString, kind);
    QFETCH(QStringList, settings);
    QFETCH(QString, tag);
    QFETCH(QStringList, lines);
    Stock s(company, hotel);
    s.set(settings);
    // The table is filled for every row, also for those that do not switch it on. Their expected
    // accounts show that the entries have no effect without the setting.
    for (const QString &group : {u"G1"_s, u"G2"_s}) {
        s.hotel.storeGroupAccounts(u"02"_s, group, u"157.10"_s);
        s.hotel.storeGroupAccounts(u"03"_s, group, u"158.10"_s);
    }
    // The header total is passed unrounded, 13.765, the same sum the lines make up.
    const QVariant slip = s.slip(kind, u"C1"_s, 2 * 5.0 + 3 * 1.255, 0);
    s.item(slip, u"S1"_s, 5, 2);
    s.item(slip, u"S2"_s, 1.255, 3);
    const qint64 counter = s.post(slip);
    QCOMPARE(s.lines(counter), lines);
    QCOMPARE(s.sdm.DB.scalar(u"SELECT OZELKOD FROM FIS"_s).toString(), tag);
    QCOMPARE(s.mark(slip), s.marked(counter));
}

void tst_StockPosting::failingSlipLeavesNothing_data()
{
    addPairColumns();
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("stock");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("extra"); // EKTUTAR of the slip
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("message");
    // In the first row the lines come to 10 + 1.80 = 11.80 while the extra amount lifts the gross
    // to 21.80. A difference of a cent is taken up by the last group, as purchaseTakesUpRounding
    // shows, but 10.00 must be refused.
    for (const auto &[c, h] : pairs()) {
        // clang-format off
            pairRow("gross 10.00 above the lines", c, h) << u"ALIS"_s << u"S1"_s << 10.0 << 10.0 << u"SAT1"_s << QStringList{} << u"Borç Alacak Eşit Olmalı..."_s;
            pairRow("negative group", c, h) << u"ALIS"_s << u"S1"_s << -10.0 << 0.0 << u"SAT1"_s << QStringList{} << u"150.01.003 kodlu stok grubuna negatif değer yazılamaz."_s;
            // S3 belongs to group G3, whose account 150.09.999 is missing from the chart.
            pairRow("group account missing", c, h) << u"ALIS"_s << u"S3"_s << 10.0 << 0.0 << u"SAT1"_s << QStringList{} << u"150.09.999 Kodlu Stok Grubu Hesap Kartı Tanımlanmamış.(1)"_s;
            // No supplier card has this code, so the credit line has no account to go to.
            pairRow("no supplier card", c, h) << u"ALIS"_s << u"S1"_s << 10.0 << 0.0 << u"YOK"_s << QStringList{} << u"YOK Kodlu Satici Karti Bulunamadi.."_s;
            // The setting itself is valid but names an account the chart lacks, so the refusal
            // comes from the VAT line and not from the goods.
            pairRow("VAT account missing", c, h) << u"ALIS"_s << u"S1"_s << 10.0 << 0.0 << u"SAT1"_s << QStringList{u"Alis KDV Hesabi %18=191.99"_s} << u"191.99 Kodlu KDV Muhasebe Hesap Kartı Tanımlanmamış.(11)"_s;
            // The receiving line takes the header's 11.00 while the group is credited with 10.00,
            // so the two sides differ.
            pairRow("issue total off the groups", c, h) << u"CIKIS"_s << u"S1"_s << 10.0 << 0.0 << u"SAT1"_s << QStringList{} << u"Borç Alacak Eşit Olmalı..."_s;
            // The test enters the table account for G1 alone, and S2 belongs to G2. The header
            // total is 1.00 off here as well, but the missing code is reported first.
            pairRow("issue store group account missing", c, h) << u"CIKIS"_s << u"S2"_s << 10.0 << 0.0 << u"SAT1"_s << QStringList{u"Depo-Muhasebe Kodlarini Kullan=1"_s} << u"G2 Kodlu Stok Grubunun 02 Deposu icin CIKIS Muhasebe Kodu Girilmemis..\nHata"_s;
        // clang-format on
    }
}

void tst_StockPosting::failingSlipLeavesNothing()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    QFETCH(QString, kind);
    QFETCH(QString, stock);
    QFETCH(double, price);
    QFETCH(double, extra);
    QFETCH(QString, supplier);
    QFETCH(QStringList, settings);
    QFETCH(QString, message);
    Stock s(company, hotel);
    // The settings have to be in place before failure builds its posting object.
    s.set(settings);
    s.hotel.storeGroupAccounts(u"02"_s, u"G1"_s, u"157.10"_s);
    HotelSlip h;
    // The header is filled by hand because Stock::slip fixes the supplier, which one of the rows
    // has to change.
    h.date = kDay;
    h.kind = kind;
    h.no = u"F1"_s;
    h.supplier = supplier;
    h.receiving = u"02"_s;
    // An issue's receiving line takes TOPLAM, here 1.00 above its groups.
    h.total = kind == "CIKIS"_L1 ? price + 1 : price;
    h.vat = 1.8;
    h.extra = extra;
    const QVariant slip = s.hotel.slip(h);
    s.hotel.slipLine(slip, stock, price, 1, 18, 1.8, u"02"_s);
    // The whole message is compared, so a slip refused for another reason than the row's own fails
    // the test.
    QCOMPARE(s.failure(slip), message);
    // A refusal may come after part of the voucher was prepared. Neither header nor lines may
    // remain, and the slip must stay unmarked so that it can be posted later.
    QVERIFY(s.nothingPosted());
    QCOMPARE(s.mark(slip), QString());
}

void tst_StockPosting::unknownKindGetsEmptyVoucher()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    Stock s(company, hotel);
    // No posting rule matches this kind. The slip still gets a voucher header with a tag of its
    // own and is marked as posted, but its stock line leads to no voucher line.
    const QVariant slip = s.slip(u"FIRE"_s, u"X1"_s, 10, 0);
    s.item(slip, u"S1"_s, 10, 1);
    const qint64 counter = s.post(slip);
    QVERIFY(counter > 0);
    QCOMPARE(s.count(u"OMK_HESAPISL"_s), 0);
    QCOMPARE(s.sdm.DB.scalar(u"SELECT OZELKOD FROM FIS"_s).toString(), u"01 EntSARVONA"_s);
    QCOMPARE(s.mark(slip), s.marked(counter));
}

void tst_StockPosting::oneVoucherRun()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    Stock s(company, hotel);
    // Dated the 3rd, the 7th (failing: no account for its group) and the 5th.
    const QVariant a = s.slip(u"ALIS"_s, u"A1"_s, 10, 1.8, 0, QDate(2024, 3, 3));
    s.item(a, u"S1"_s, 10, 1, 18, 1.8);
    // The first line of this slip could be posted, the second cannot. That shows whether a failing
    // slip takes back its own earlier lines inside a run that goes on.
    const QVariant b = s.slip(u"ALIS"_s, u"B1"_s, 20, 0, 0, QDate(2024, 3, 7));
    s.item(b, u"S1"_s, 10, 1);
    s.item(b, u"S3"_s, 10, 1);
    const QVariant c = s.slip(u"ALIS"_s, u"C1"_s, 4.5, 0, 0, QDate(2024, 3, 5));
    s.item(c, u"S2"_s, 1.5, 3);

    // Posts a, b and c in one run. The result is the voucher's counter, 0 if the run is not ended,
    // -1 if b was not refused and -2 if c landed in another voucher. Codes are used because
    // QCOMPARE returns without a value and does not fit a lambda that returns one; the qint64
    // casts keep all its return types equal.
    const auto run = [&](bool end) {
        StockSlipPosting posting(s.context, FDMEnt->DBEnt);
        // With true, all slips of the run share one voucher, so each Post returns the same
        // counter. Nothing is kept until EndRun; without it the object's end drops the voucher and
        // the marks.
        posting.BeginRun(true);
        const qint64 first = posting.Post(a.toLongLong());
        bool failed = false;
        try {
            posting.Post(b.toLongLong());
        } catch (const DbError &) {
            failed = true;
        }
        if (!failed)
            return qint64(-1);
        const qint64 third = posting.Post(c.toLongLong());
        if (third != first)
            return qint64(-2);
        return end ? posting.EndRun() : 0;
    };
    // A run that does not end (the program killed) leaves neither voucher nor marks.
    QCOMPARE(run(false), 0);
    QVERIFY(s.nothingPosted());
    QCOMPARE(s.mark(a), QString());

    // The same slips can be run again because the unfinished run left no marks on them.
    const qint64 counter = run(true);
    QVERIFY(counter > 0);
    QCOMPARE(s.count(u"FIS"_s), 1);
    // In a shared voucher the texts also carry the slip's day and month, since the header's single
    // date no longer tells them apart.
    const QString aText = u"A1 nl  03.03 ANADOLU GIDA TI Ft.Entg."_s;
    const QString cText = u"C1 nl  05.03 ANADOLU GIDA TI Ft.Entg."_s;
    // The lines stand slip by slip and are not merged across slips, so the supplier's account
    // appears twice. Nothing of slip b is among them, not even its valid S1 line.
    QCOMPARE(s.lines(counter),
             (QStringList{line(u"150.01.003"_s, 'B', 10), line(u"191.01.001"_s, 'B', 1.8),
                          line(u"320.01.001"_s, 'A', 11.8), line(u"150.02.001"_s, 'B', 4.5),
                          line(u"320.01.001"_s, 'A', 4.5)}));
    // Three lines for A1 (goods, VAT, supplier) and two for C1, which has no VAT.
    QCOMPARE(s.count(u"OMK_HESAPISL WHERE ACIKLAMA = '"_s + aText + u"'"_s), 3);
    QCOMPARE(s.count(u"OMK_HESAPISL WHERE ACIKLAMA = '"_s + cText + u"'"_s), 2);
    QSqlQuery head = s.sdm.DB.exec(u"SELECT TARIH, ACIKLAMA, BORC, ALACAK FROM FIS"_s);
    QVERIFY(head.next());
    // The date is that of C1. Slip b is dated later, the 7th, but it failed and so must not move
    // the voucher's date.
    QCOMPARE(head.value(0).toDate(), QDate(2024, 3, 5));
    QCOMPARE(head.value(1).toString(), u"MAL ALIM FATURALARI ENTEGRASYONU"_s);
    QCOMPARE(head.value(2).toDouble(), 10 + 1.8 + 4.5);
    QCOMPARE(head.value(3).toDouble(), 10 + 1.8 + 4.5);
    QCOMPARE(s.mark(a), s.marked(counter));
    QCOMPARE(s.mark(b), QString());
    QCOMPARE(s.mark(c), s.marked(counter));
}

void tst_StockPosting::runChecks()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    Stock s(company, hotel);
    // 01 is the one branch the company has, which makes 02 an undefined code below.
    s.sdm.DB.exec(u"INSERT INTO SUBELER (SUBEID, SUBEKODU, SUBEADI) VALUES (1, '01', 'MERKEZ')"_s);
    StockSlipPosting posting(s.context, FDMEnt->DBEnt);
    // Runs the two checks in this order and gives the first message. The flag tells the branch
    // check whether the slips are to share a voucher, in which case their codes must agree.
    const auto refusal = [&](const QList<StockSlip> &slips, bool one) {
        return refusalOf([&] {
            posting.CheckPeriod(slips);
            posting.CheckBranchCodes(slips, one);
        });
    };
    // These slips exist in memory only; the checks read their date and branch text.
    const auto slip = [](const QDate &date, const QString &branch) {
        StockSlip sl;
        sl.date = date;
        sl.branchText = branch;
        return sl;
    };
    const QDate in(2024, 3, 1), out(2025, 1, 1);
    // A single slip outside the period refuses the whole list, even though the other one is
    // inside.
    QCOMPARE(refusal({slip(in, {}), slip(out, {})}, false),
             u"Çalışma Dönemi Haricinde Fiş Girişi Yapılamaz."_s);
    s.set({u"Ozel Kod Alani Sube Kodu Iceriyor=1"_s});
    // The posting object was built before the setting was written, so it has to read its settings
    // again.
    posting.LoadSettings();
    // "1" pads to the user's "01"; "02" is no branch of the company and differs from "01".
    QCOMPARE(refusal({slip(in, u"1"_s), slip(in, u"01"_s), slip(in, {})}, true), QString());
    // The same two slips give different messages. For a shared voucher the differing codes are
    // reported first; with a voucher each they may differ, and the undefined 02 is what remains to
    // complain about.
    QCOMPARE(refusal({slip(in, u"01"_s), slip(in, u"02"_s)}, true),
             u"Özel kod alanı şube kodunu içerecek şekilde ayarlanmış. Ama, seçili fişlerde "
             "farklı şube kodunu içeren fişler var!"_s);
    QCOMPARE(refusal({slip(in, u"01"_s), slip(in, u"02"_s)}, false),
             u"Özel kod alanındaki şube kodu tanımlı değil"_s);

    // The check report: a slip whose voucher holds another amount and one marked by hand.
    const QVariant a = s.slip(u"ALIS"_s, u"A1"_s, 10, 0);
    s.item(a, u"S1"_s, 10, 1);
    const QVariant b = s.slip(u"ALIS"_s, u"B1"_s, 10, 0);
    const QVariant c = s.slip(u"ALIS"_s, u"C1"_s, 10, 0);
    s.item(c, u"S1"_s, 10, 1);
    posting.Post(a.toLongLong());
    posting.Post(c.toLongLong());
    // Marks the slip as posted without any voucher, which is the first kind of mismatch the report
    // lists.
    SourceMarker(s.context, FDMEnt->DBEnt, u"STOKFIS"_s, u"[COUNTER]"_s).markByHand({b});
    // Changed after the posting, so the slip says 12 while its voucher still holds 10, the second
    // kind of mismatch.
    s.hotel.db().exec(u"UPDATE STOKFIS SET TOPLAM = 12 WHERE [COUNTER] = ?"_s, {c});
    // The result counts the slips examined, not the faults: A1 is among the three although the
    // report does not name it.
    QCOMPARE(posting.Check(u"ALIS"_s), 3);
    QFile file(posting.Report(u"ALIS"_s).path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(!text.contains(u"A1"_s));
    QVERIFY(text.contains(u" [MUHASEBE FİŞİ OLMAYAN] Fakat Muhasebe İşareti Almış Stok Fiş "
                          "[Evrak Numarası]: B1 [StokFişi Tarihi]: 15.03.2024"_s));
    QVERIFY(text.contains(u" [MUHASEBE FİŞİ OLAN] Fakat Stok fişi ile Muhasebe Fiş Tutari "
                          "Farkli olan Muhasebe [FişNumarası]: "_s));
    QVERIFY(text.contains(u"[StokFiş EvrakNumarası] : C1 [StokFişi Tarihi]: 15.03.2024"_s));
    QCOMPARE(posting.Check(u"IADE"_s), 0);
    // A slip marked by hand has no voucher to open; one never posted is not posted.
    const auto voucherRefusal = [&](const QVariant &slip) {
        // Only the message matters here; the voucher found is thrown away.
        return refusalOf([&] { posting.VoucherOf(slip.toLongLong()); });
    };
    QVERIFY(voucherRefusal(b).startsWith(u"Stok fişinin entegre edildiği muhasebe fişi yok"_s));
    // Created after the report was checked, so that it does not disturb the count of three.
    const QVariant d = s.slip(u"ALIS"_s, u"D1"_s, 10, 0);
    QCOMPARE(voucherRefusal(d), u"Fiş entegre edilmemiş!"_s);
    QCOMPARE(voucherRefusal(a), QString());
}

void tst_StockPosting::windowRun()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    Stock s(company, hotel);
    const QVariant a = s.slip(u"ALIS"_s, u"A1"_s, 10, 0);
    s.item(a, u"S1"_s, 10, 1);
    const QVariant b = s.slip(u"ALIS"_s, u"B1"_s, 10, 0);
    s.item(b, u"S3"_s, 10, 1); // its group's account is not in the chart
    const QVariant c = s.slip(u"ALIS"_s, u"C1"_s, 4.5, 0);
    s.item(c, u"S2"_s, 1.5, 3);
    // An issue, present so that the tab counts differ: it is among the four of the first tab but
    // not among the three purchases to post.
    s.slip(u"CIKIS"_s, u"K1"_s, 10, 0);

    TFStokFisEnt form;
    form.CMuhfisiGoster->setChecked(false);
    form.show();
    QCOMPARE(form.LblSirket->text(), u"Entegre Edilecek Şirket : "_s + s.hotel.name());
    QCOMPARE(form.LCount->text(), u"Toplam : 4 Kayıt"_s);
    form.Tabs->setCurrentIndex(2); // "Ent.Edilecek &Alışlar"
    QCOMPARE(form.LCount->text(), u"Toplam : 3 Kayıt"_s);
    // On a tab of unposted slips there is no mark to take away, so posting is enabled and removing
    // is not. The posted tab below turns the mark buttons round.
    QVERIFY(form.BtnPost->isEnabled());
    QVERIFY(!form.SBMuhasebeIsaretiniKaldir->isEnabled());

    // One question for the run; the failing slip is told and the others are posted.
    form.DBG->selectAll();
    // The answers are queued before the click because the boxes open while click is still running.
    // They are used in order: the question, then one message each for A1, B1 and C1. A box added,
    // dropped or moved in the window means changing this list.
    s.co.reply({uR"({"box":"yes","expect":"Muhasebe Fişi Entegre Edilecektir"})"_s,
                uR"({"box":"ok","expect":"Entegrasyon İşlemi Tamamlandi."})"_s,
                uR"({"box":"ok","expect":"150.09.999 Kodlu Stok Grubu Hesap Kartı"})"_s,
                uR"({"box":"ok","expect":"Entegrasyon İşlemi Tamamlandi."})"_s});
    form.BtnPost->click();
    QVERIFY(s.co.promptsClean());
    // Without one-voucher mode A1 and C1 each get a voucher of their own.
    QCOMPARE(s.count(u"FIS"_s), 2);
    QVERIFY(s.mark(a).startsWith(u"M "_s));
    QCOMPARE(s.mark(b), QString());
    QVERIFY(s.mark(c).startsWith(u"M "_s));
    // The posted slips leave this tab, and only the failed B1 remains.
    QCOMPARE(form.LCount->text(), u"Toplam : 1 Kayıt"_s);
    s.co.reply({uR"({"box":"ok","expect":"Fiş entegre edilmemiş!"})"_s});
    // B1 is the slip left on the tab and has no voucher to show, so the window reports that
    // instead of opening one.
    form.BitBtn2->click();
    QVERIFY(s.co.promptsClean());

    // On the posted tab a run refuses the posted slips one by one.
    form.Tabs->setCurrentIndex(1);
    QCOMPARE(form.LCount->text(), u"Toplam : 2 Kayıt"_s);
    QVERIFY(form.SBMuhasebeIsaretiniKaldir->isEnabled());
    QVERIFY(!form.SBMuhasebeIsaretiniKoy->isEnabled());
    form.DBG->selectAll();
    const QString already = uR"({"box":"ok","expect":"Daha Önceden Muhasebeleştirilmiş"})"_s;
    // One question again, then the same refusal for each of the two posted slips; the number of
    // vouchers must not change.
    s.co.reply({uR"({"box":"yes","expect":"Emin misiniz"})"_s, already, already});
    form.BtnPost->click();
    QVERIFY(s.co.promptsClean());
    QCOMPARE(s.count(u"FIS"_s), 2);

    // The marks removed behind the password; the vouchers stay.
    s.sdm.WriteConfigValue(kSection, MarkPasswordGate::PasswordKey(),
                           PasswordHash::hash(u"gizli"_s));
    form.DBG->selectAll();
    s.co.reply({uR"({"box":"yes","expect":"Sildinizmi"})"_s, uR"({"input":"gizli"})"_s,
                uR"({"box":"yes","expect":"Kaldırılacaktır"})"_s});
    form.SBMuhasebeIsaretiniKaldir->click();
    QVERIFY(s.co.promptsClean());
    QCOMPARE(s.mark(a), QString());
    QCOMPARE(s.mark(c), QString());
    QCOMPARE(s.count(u"FIS"_s), 2);

    // One-voucher mode: Cancel at the first question posts nothing.
    form.Tabs->setCurrentIndex(2);
    form.CBTekBirFisteMuhasebelestir->setChecked(true);
    form.DBG->selectAll();
    s.co.reply({uR"({"box":"cancel","expect":"Emin misiniz"})"_s});
    form.BtnPost->click();
    QVERIFY(s.co.promptsClean());
    // With their marks gone A1 and C1 could be posted again, so a run that went ahead would add a
    // voucher. The count staying at 2 shows that Cancel stopped it.
    QCOMPARE(s.count(u"FIS"_s), 2);
}

namespace {

// The count of kDay: the main store's row stays out; store 02 used 10 + 4 − 6 of S1 at 2.50
// and 3 of S1 at 1.333 (group G1), none of S2; store 03 counted one S2 more than it had.
void countDay(Stock &s)
{
    // Quantity used is the fifth argument plus the sixth minus the seventh, and the fourth is the
    // price. This main store row would add 5 × (10 - 2) = 40.00 if it were not left out.
    s.hotel.count(kDay, u"01"_s, u"S1"_s, 5, 10, 0, 2);
    s.hotel.count(kDay, u"02"_s, u"S1"_s, 2.5, 10, 4, 6);
    // The same stock a second time at another price. Both rows go into one group amount: 20.00 +
    // 3.999 = 23.999, posted as 24.00.
    s.hotel.count(kDay, u"02"_s, u"S1"_s, 1.333, 3, 0, 0);
    // Used 5 - 5 = 0, so group G2 of store 02 gets no voucher line and needs no account either.
    s.hotel.count(kDay, u"02"_s, u"S2"_s, 3, 5, 0, 5);
    // Used 2 - 3 = -1, a value of -4.00. It keeps its sides and is written as a negative amount
    // rather than swapped.
    s.hotel.count(kDay, u"03"_s, u"S2"_s, 4, 2, 0, 3);
}

} // namespace

void tst_StockPosting::countConsumption_data()
{
    addPairColumns();
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QStringList>("lines");
    // 23.999 for store 02 and -4.00 for store 03, the values countDay leads to; line rounds the
    // first to 24.00.
    const double g1 = 2.5 * (10 + 4 - 6) + 1.333 * 3, g2 = 4.0 * (2 - 3);
    for (const auto &[c, h] : pairs()) {
        // clang-format off
        pairRow("store cards", c, h) << QStringList{}
            << QStringList{line(u"157"_s, 'A', g1), line(u"740"_s, 'B', g1), line(u"158"_s, 'A', g2), line(u"740"_s, 'B', g2)};
        // The group's tail is added to both the stock and the consumption account of the store.
        pairRow("store cards detailed", c, h) << QStringList{u"KoltukAlti Depolari Detayli=1"_s}
            << QStringList{line(u"157.01.003"_s, 'A', g1), line(u"740.01.003"_s, 'B', g1), line(u"158.02.001"_s, 'A', g2), line(u"740.02.001"_s, 'B', g2)};
        // Both accounts come from the table, where the two stores share 740.10. Their consumption
        // still stays in separate lines.
        pairRow("store and group table", c, h) << QStringList{u"Depo-Muhasebe Kodlarini Kullan=1"_s}
            << QStringList{line(u"157.10"_s, 'A', g1), line(u"740.10"_s, 'B', g1), line(u"158.10"_s, 'A', g2), line(u"740.10"_s, 'B', g2)};
        // clang-format on
    }
}

void tst_StockPosting::countConsumption()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    QFETCH(QStringList, settings);
    QFETCH(QStringList, lines);
    Stock s(company, hotel);
    s.set(settings);
    countDay(s);
    // Filled in every mode, because MissingAccounts reports gaps in this table even when the
    // voucher itself uses the accounts of the store cards.
    for (const QString &store : {u"02"_s, u"03"_s})
        for (const QString &group : {u"G1"_s, u"G2"_s})
            s.hotel.storeGroupAccounts(store, group, store == "02"_L1 ? u"157.10"_s : u"158.10"_s,
                                       u"740.10"_s);
    StockCountPosting posting(s.context, FDMEnt->DBEnt);
    QVERIFY(posting.MissingAccounts().isEmpty());
    // 0 means the date has no voucher yet. After the posting the same call must give the new
    // counter, which is how a second posting of the date is noticed.
    QCOMPARE(posting.PostedVoucher(kDay), 0);
    const qint64 counter = posting.Post(kDay);
    QCOMPARE(s.lines(counter), lines);
    QSqlQuery head = s.sdm.DB.exec(u"SELECT TARIH, OZELKOD, ACIKLAMA, BORC, ALACAK FROM FIS"_s);
    QVERIFY(head.next());
    QCOMPARE(head.value(0).toDate(), kDay);
    QCOMPARE(head.value(1).toString(), u"01 EntSayim"_s);
    QCOMPARE(head.value(2).toString(), u"15.03.2024 Tarihli Sayım Entegrasyonu.."_s);
    // The negative consumption lowers both sides: the voucher's debit total stays positive.
    const double g1 = cents(2.5 * 8 + 1.333 * 3), g2 = cents(4.0 * -1);
    // 24.00 and -4.00 give 20.00 on each side of the header.
    QCOMPARE(head.value(3).toDouble(), g1 + g2);
    QCOMPARE(head.value(4).toDouble(), g1 + g2);
    QCOMPARE(posting.PostedVoucher(kDay), counter);
}

void tst_StockPosting::countMissingAccounts()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    Stock s(company, hotel);
    countDay(s);
    s.hotel.storeGroupAccounts(u"02"_s, u"G1"_s, u"157.10"_s, u"740.10"_s);
    // The empty variant leaves the consumption account of store 03 and group G2 unset, while its
    // stock account is present.
    s.hotel.storeGroupAccounts(u"03"_s, u"G2"_s, u"158.10"_s, QVariant());
    StockCountPosting posting(s.context, FDMEnt->DBEnt);
    // Store 02's group G2 used nothing; store 03's G2 lacks its consumption account.
    const QList<MissingCountAccount> missing = posting.MissingAccounts();
    // Store 02 has no table entry for G2 at all, yet it is not reported since nothing was used
    // there.
    QCOMPARE(missing.size(), 1);
    QCOMPARE(missing[0].kind, u"SARF KODU GIRILMEMIS"_s);
    QCOMPARE(missing[0].store, u"03"_s);
    QCOMPARE(missing[0].group, u"G2"_s);
    // The value at stake is given with its sign, here -4.00.
    QCOMPARE(missing[0].value, 4.0 * (2 - 3));

    // The window refuses to post while it is missing.
    TFSayimEnt form;
    form.CMuhfisiGoster->setChecked(false);
    form.show();
    // The window counts all rows of the date, the main store's included, although that one is not
    // posted.
    QCOMPARE(form.LCount->text(), u"Toplam : 5"_s);
    // There is no question before this message: the missing accounts are found first, and the
    // click ends there with the gap listed in the table.
    s.co.reply({uR"({"box":"ok","expect":"Tanımlanmamış Muhasebe Kodları tespit Edildi."})"_s});
    form.BitBtn2->click();
    QVERIFY(s.co.promptsClean());
    QCOMPARE(form.tSayimKontrol->rowCount(), 1);
    QVERIFY(s.nothingPosted());

    // With the account in place the date is posted once; an account missing from the
    // chart fails the whole voucher first.
    s.hotel.db().exec(u"UPDATE DEPOMUH SET MUHKODUSARF = '740.10' WHERE KODU = '03'"_s);
    // No setting is on, so the voucher uses the consumption account 740 of the store cards and not
    // the 740.10 of the table. Filling the table gets past the first check, and the chart then
    // stops the posting.
    s.sdm.DB.exec(u"DELETE FROM HESAP WHERE KODU = '740'"_s);
    s.co.reply({uR"({"box":"yes","expect":"Muhasebe Fişi Kesilecektir"})"_s,
                uR"({"box":"ok","expect":"Hata: 740 Kodlu Hesap Kartı Tanımlanmamış."})"_s});
    form.BitBtn2->click();
    QVERIFY(s.co.promptsClean());
    QCOMPARE(form.LblStatus->text(), u"İşlem İptal Edildi...."_s);
    QVERIFY(s.nothingPosted());
    // Puts the account back so that the same window can post on the next click.
    s.sdm.DB.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (999,'740','S',1)"_s);
    s.co.reply({uR"({"box":"yes","expect":"Muhasebe Fişi Kesilecektir"})"_s,
                uR"({"box":"ok","expect":"Entegrasyon İşlemi Tamamlandi."})"_s});
    form.BitBtn2->click();
    QCOMPARE(s.count(u"FIS"_s), 1);
    // The date now has a voucher, so the window offers to open it instead of posting. Answering no
    // must leave the single voucher as it is.
    s.co.reply(
        {uR"({"box":"no","expect":"Sayım Entegrasyonu Önceden Yapılmış.Fişi Açmak İstermisiniz ?."})"_s});
    form.BitBtn2->click();
    QVERIFY(s.co.promptsClean());
    QCOMPARE(s.count(u"FIS"_s), 1);
}

void tst_StockPosting::agencyInvoiceLines_data()
{
    addPairColumns();
    QTest::addColumn<QVariant>("net");          // STOPLAM
    QTest::addColumn<QList<double>>("amounts"); // T1, KDV, INDTUTAR, DKURU
    QTest::addColumn<QString>("mode");          // KDVSEKLI
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<double>("currency"); // DBORC of the receivable
    const QString split = u"Tesis SBR Ise 1 Yap=1"_s;
    // With VAT excluded the discount comes off before the VAT: 1.18 × 900 = 1062. For the included
    // case 100 becomes 118, and the discount of 18 is taken from that.
    const double excluded = 1.18 * (1000 - 100), included = 1.18 * 100;
    // In the first row the net is given, so the receivable is 1000 + 180 - 100 = 1080, and at a
    // rate of 2 that is 540 in currency. The credit line stays at 1180 because the discount has
    // its own debit line.
    for (const auto &[c, h] : pairs()) {
        // clang-format off
        pairRow("net with VAT and discount", c, h) << QVariant(1000.0) << QList<double>{0, 180, 100, 2} << u"DAHIL"_s << QStringList{}
            << QStringList{line(u"120.01.001"_s, 'B', 1000 + 180 - 100), line(u"120.10.02"_s, 'A', 1180), line(u"611.01.001"_s, 'B', 100)} << (1000 + 180 - 100) / 2.0;
        // Without a net the amounts come from T1: 1000 plus 18 % is 1180. The discount line is
        // 1180 - 1062 = 118, the 100 with its VAT. A rate of 0 gives a currency amount of 0.
        pairRow("VAT excluded, no net", c, h) << QVariant() << QList<double>{1000, 0, 100, 0} << u"HARIC"_s << QStringList{}
            << QStringList{line(u"120.01.001"_s, 'B', excluded), line(u"120.10.02"_s, 'A', 1180), line(u"611.01.001"_s, 'B', 1180 - excluded)} << 0.0;
        // T1 is raised by 18 % here too, to 118, but the discount of 18 is taken as it stands,
        // leaving 100 as the receivable. At a rate of 1 the currency amount is the same.
        pairRow("VAT included, no net", c, h) << QVariant() << QList<double>{100, 0, 18, 1} << u"DAHIL"_s << QStringList{}
            << QStringList{line(u"120.01.001"_s, 'B', included - 18), line(u"120.10.02"_s, 'A', included), line(u"611.01.001"_s, 'B', 18)} << included - 18;
        // The credit of 1180 is divided into the net of 1000 and the VAT of 180 on separate
        // accounts.
        pairRow("credit split", c, h) << QVariant(1000.0) << QList<double>{0, 180, 0, 0} << u"DAHIL"_s << QStringList{split}
            << QStringList{line(u"120.01.001"_s, 'B', 1180), line(u"120.10.02"_s, 'A', 1000), line(u"120.10.05"_s, 'A', 180)} << 0.0;
        // Adds a pair that takes the 180 off 120.10.05 again and credits it to 391.01.001. The
        // prefix "night:" is a mark of this test that sends the setting to the other section.
        pairRow("credit split, VAT moved on", c, h) << QVariant(1000.0) << QList<double>{0, 180, 0, 0} << u"DAHIL"_s << QStringList{split, u"night:Gecici KDV Hesabi Kullan=1"_s}
            << QStringList{line(u"120.01.001"_s, 'B', 1180), line(u"120.10.02"_s, 'A', 1000), line(u"120.10.05"_s, 'A', 180), line(u"120.10.05"_s, 'B', 180), line(u"391.01.001"_s, 'A', 180)} << 0.0;
        // clang-format on
    }
}

void tst_StockPosting::agencyInvoiceLines()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    QFETCH(QVariant, net);
    QFETCH(QList<double>, amounts);
    QFETCH(QString, mode);
    QFETCH(QStringList, settings);
    QFETCH(QStringList, lines);
    QFETCH(double, currency);
    Stock s(company, hotel);
    // Settings come from two sections, so Stock::set cannot be used. The prefix of six characters
    // is cut off before the key is split from its value.
    for (const QString &setting : settings) {
        const bool night = setting.startsWith(u"night:"_s);
        const QString kv = night ? setting.mid(6) : setting;
        const qsizetype eq = kv.indexOf(QLatin1Char('='));
        s.sdm.WriteConfigValue(night ? u"01 Onburo Gece Entegrasyonu"_s
                                     : u"01 Onburo Fatura Entegrasyonu"_s,
                               kv.left(eq), kv.mid(eq + 1));
    }
    // The 7 links the invoice's account field to this party, whose ledger account is the
    // receivable's.
    s.hotel.party(u"ACENTA"_s, 7, u"AC1"_s, u"120.01.001"_s);
    HotelInvoice i;
    i.code = u"AC1"_s;
    i.name = u"GEZI TUR"_s;
    i.date = kDay;
    i.no = u"F100"_s;
    i.account = 7;
    i.net = net;
    i.t1 = amounts[0];
    i.vat = amounts[1];
    i.discount = amounts[2];
    i.rate = amounts[3];
    i.vatMode = mode;
    const QVariant key = s.hotel.invoice(i);
    const PostingContext context =
        PostingContext::ForSection(AgencyInvoicePosting::SectionName, &FDMEnt->DBEnt);
    AgencyInvoicePosting posting(context, FDMEnt->DBEnt);
    const qint64 counter = posting.Post(key.toLongLong());
    // Lines with a currency amount carry an extra " DB" or " DA" part that the expected lines do
    // not have. It is removed here, and the amount is checked by the query that follows.
    QCOMPARE(s.lines(counter).join(u", "_s).remove(QRegularExpression(u" D[BA] [0-9.]+"_s)),
             lines.join(u", "_s));
    // The currency amount is compared at four decimals.
    QCOMPARE(
        s.sdm.DB.scalar(u"SELECT DBORC FROM OMK_HESAPISL WHERE KODU = '120.01.001'"_s).toDouble(),
        std::round(currency * 10000) / 10000);
    QCOMPARE(s.sdm.DB.scalar(u"SELECT OZELKOD FROM FIS"_s).toString(), u"01 EntSatFat"_s);
    QCOMPARE(s.sdm.DB.scalar(u"SELECT ACIKLAMA FROM FIS"_s).toString(),
             u"F100 nl  AC1 Ac.Ft.Entg."_s);
    // The invoice keeps the counter of its voucher, as the slips do.
    QCOMPARE(s.hotel.db()
                 .scalar(u"SELECT MUHENTSAYAC FROM FATURA WHERE FATID = ?"_s, {key})
                 .toLongLong(),
             counter);
    // Posted once only.
    QCOMPARE(posting.Post(key.toLongLong()), 0);
}

void tst_StockPosting::agencyInvoiceRun()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    Stock s(company, hotel);
    s.hotel.party(u"ACENTA"_s, 7, u"AC1"_s, u"120.01.001"_s);
    s.hotel.party(u"MISAFIR"_s, 8, u"M1"_s, u"120.01.001"_s);
    // The kind comes in Turkish and in English words, and both must be treated alike: ACENTA and
    // AGENCY take the agency's code, MISAFIR and GUEST the guest's.
    const auto invoice = [&](const QString &kind, const QString &no, const QDate &date,
                             const QVariant &account, double net) {
        HotelInvoice i;
        i.kind = kind;
        i.code = kind == "ACENTA"_L1 || kind == "AGENCY"_L1 ? u"AC1"_s : u"M1"_s;
        i.name = u"AHMET YILMAZ"_s;
        i.no = no;
        i.date = date;
        i.account = account;
        i.net = net;
        i.vat = r18(net);
        return s.hotel.invoice(i).toLongLong();
    };
    // The dates are out of order on purpose of the header check: 3, 9, 7 and 5 March. The 9th
    // belongs to the invoice that fails, and the latest of the others is not the last one posted.
    const qint64 a = invoice(u"MISAFIR"_s, u"F1"_s, QDate(2024, 3, 3), 8, 100);
    // No account is given, so this guest has no ledger link and the invoice must be refused.
    const qint64 b = invoice(u"GUEST"_s, u"F2"_s, QDate(2024, 3, 9), QVariant(), 200);
    const qint64 c = invoice(u"AGENCY"_s, u"F3"_s, QDate(2024, 3, 7), 7, 50);
    const qint64 d = invoice(u"ACENTA"_s, u"F4"_s, QDate(2024, 3, 5), 7, 10);
    const PostingContext context =
        PostingContext::ForSection(AgencyInvoicePosting::SectionName, &FDMEnt->DBEnt);
    AgencyInvoicePosting posting(context, FDMEnt->DBEnt);
    posting.BeginRun(true);
    const qint64 counter = posting.Post(a);
    QCOMPARE(refusalOf([&] { posting.Post(b); }),
             u"AHMET YILMAZ İsimli Misafir Önbüro Misafir Kartlarında Cari Hesaba "
             "Bağlanmamış!\nHata"_s);
    // The refusal does not end the run: the later invoices still go into the voucher opened by the
    // first.
    QCOMPARE(posting.Post(c), counter);
    QCOMPARE(posting.Post(d), counter);
    QCOMPARE(posting.EndRun(), counter);
    QSqlQuery head = s.sdm.DB.exec(u"SELECT TARIH, ACIKLAMA, BORC FROM FIS"_s);
    QVERIFY(head.next());
    QCOMPARE(head.value(0).toDate(), QDate(2024, 3, 7)); // the failing invoice's day stays out
    QCOMPARE(head.value(1).toString(), u"ACENTA FATURALARI ENTEGRASYONU"_s);
    // 118 + 59 + 11.80 = 188.80, without the refused invoice.
    QCOMPARE(head.value(2).toDouble(),
             cents(100 + r18(100)) + cents(50 + r18(50)) + cents(10 + r18(10)));
    QVERIFY(!head.next());
    // Each invoice has its own text with day and month, on its receivable and its credit line.
    // Agency and guest invoices differ in the abbreviation.
    QCOMPARE(s.count(u"OMK_HESAPISL WHERE ACIKLAMA = 'F3 nl  07.03 AC1 Ac.Ft.Entg.'"_s), 2);
    QCOMPARE(s.count(u"OMK_HESAPISL WHERE ACIKLAMA = 'F1 nl  03.03 M1 Mis.Ft.Entg.'"_s), 2);
    QCOMPARE(s.hotel.db().scalar(u"SELECT COUNT(*) FROM FATURA WHERE MUHASEBE = 'M'"_s).toInt(), 3);
    // The control report finds nothing amiss until an amount changes.
    QCOMPARE(posting.Check(), 2);
    // With nothing to report no file is left behind, so its existence alone tells that something
    // is wrong.
    QVERIFY(!posting.Report().exists());
    // The invoice now says 60 net against the 50 it was posted with.
    s.hotel.db().exec(u"UPDATE FATURA SET STOPLAM = 60 WHERE FATID = ?"_s, {c});
    QCOMPARE(posting.Check(), 2);
    QFile file(posting.Report().path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(file.readAll())
                .contains(u"Fakat Acenta Faturası ile Muhasebe Fiş Tutari Farkli olan Muhasebe "
                          "[FişNumarası]: "_s));
}

void tst_StockPosting::agencyWindowRun()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    Stock s(company, hotel);
    s.hotel.party(u"ACENTA"_s, 7, u"AC1"_s, u"120.01.001"_s);
    const auto invoice = [&](const QString &kind, const QString &no, const QVariant &account,
                             const QDate &date = kDay) {
        HotelInvoice i;
        i.kind = kind;
        i.code = u"AC1"_s;
        i.name = u"GEZI TUR"_s;
        i.no = no;
        i.date = date;
        i.account = account;
        i.net = 100.0;
        i.vat = 18;
        return s.hotel.invoice(i);
    };
    const QVariant a = invoice(u"ACENTA"_s, u"F1"_s, 7);
    // Without an account the agency has no ledger link, which makes this the invoice that fails in
    // the run.
    const QVariant b = invoice(u"ACENTA"_s, u"F2"_s, QVariant());
    // A guest invoice, counted on the first tab only.
    invoice(u"MISAFIR"_s, u"F3"_s, QVariant());

    TFAcentaFatEnt form;
    form.CMuhfisiGoster->setChecked(false);
    form.show();
    QCOMPARE(form.LCount->text(), u"Toplam : 3 Kayıt"_s);
    form.Tabs->setCurrentIndex(2); // the agency invoices to post
    QCOMPARE(form.LCount->text(), u"Toplam : 2 Kayıt"_s);
    form.DBG->selectAll();
    // One question, then the success message for F1 and the refusal for F2. The failing invoice
    // does not undo the one posted before it.
    s.co.reply({uR"({"box":"yes","expect":"Muhasebe Fişi Entegre Edilecektir"})"_s,
                uR"({"box":"ok","expect":"Entegrasyon İşlemi Tamamlandi."})"_s,
                uR"({"box":"ok","expect":"GEZI TUR Acentası Cari Hesaba Bağlanmamış!"})"_s});
    form.BtnPost->click();
    QVERIFY(s.co.promptsClean());
    QCOMPARE(s.count(u"FIS"_s), 1);
    QCOMPARE(s.hotel.db().scalar(u"SELECT MUHASEBE FROM FATURA WHERE FATID = ?"_s, {a}).toString(),
             u"M"_s);
    QVERIFY(s.hotel.db().scalar(u"SELECT MUHASEBE FROM FATURA WHERE FATID = ?"_s, {b}).isNull());
    QCOMPARE(form.LCount->text(), u"Toplam : 1 Kayıt"_s);

    // An invoice outside the working period stops the run before anything is posted.
    invoice(u"ACENTA"_s, u"F4"_s, 7, QDate(2025, 1, 2));
    // The invoice was added behind the window's back, so the list has to be loaded again before it
    // can be selected.
    form.TabChange();
    form.DBG->selectAll();
    // The period message is the first box, with no question before it. F4 has a valid account, so
    // its date is the one thing wrong with it.
    s.co.reply({uR"({"box":"ok","expect":"Çalışma Dönemi Haricinde Fiş Girişi Yapılamaz."})"_s});
    form.BtnPost->click();
    QVERIFY(s.co.promptsClean());
    QCOMPARE(s.count(u"FIS"_s), 1);
}

// The windows need a QApplication, which QTEST_MAIN sets up when the test is built with Qt
// Widgets. The moc file is included after it because the test class is declared in this source
// file and not in a header.
QTEST_MAIN(tst_StockPosting)
#include "tst_stockposting.moc"
