// The closing vouchers on both engines: the temporary tax-period closing from its list, the
// year-end closing voucher, the opening voucher taken from another company's closing voucher,
// the refusals of the closing window, and the currency revaluation vouchers.
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "TestDb.h"
#include "ClosingCompany.h"
#include "LedgerForms.h"
#include "ReportWindows.h"
#include "closings/Closings.h"
#include "closings/TFAcKapanis.h"
#include "closings/TFDonemKapa.h"
#include "closings/TFKurFark.h"
#include "dm/SiblingCompany.h"
#include "report/PreparedReport.h"
#include "textreport/ListFormatHost.h"

using namespace Qt::StringLiterals;

namespace {

// Lies inside the 2008 range that the closings are run over, so a voucher dated kMarch counts
// unless its branch rules it out.
const QDate kMarch(2008, 3, 15);

// Reads one amount column of the closing list by account code alone, without the branch, so a test
// must not list the same code twice. The column name is spliced into the text because SQL cannot
// bind an identifier as a parameter.
double amount(ClosingCompany &c, const QString &code, const char *column)
{
    return c.value(u"SELECT %1 FROM GECICIDONEM WHERE KODU='%2'"_s.arg(QLatin1String(column), code))
        .toDouble();
}

} // namespace

// Each test builds its own ClosingCompany, so nothing written by one data row reaches the next.
// The _data slots either add just the two engines or cross the engines with further cases.
class tst_Closings : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first data row, so the schema and the forms are registered
    // before a company database or a window is created.
    void initTestCase();
    void temporaryClosing_data() { TestDb::addEngineRows(); }
    void temporaryClosing();
    void temporaryUnbalancedLeavesNothing_data() { TestDb::addEngineRows(); }
    void temporaryUnbalancedLeavesNothing();
    void temporaryRowCheck_data();
    void temporaryRowCheck();
    void closingVoucher_data() { TestDb::addEngineRows(); }
    void closingVoucher();
    void closingRefusals_data();
    void closingRefusals();
    void openingFromTheClosing_data() { TestDb::addEngineRows(); }
    void openingFromTheClosing();
    void revaluation_data();
    void revaluation();
};

void tst_Closings::initTestCase()
{
    TestDb::registerLayerSchema();
    registerLedgerForms();
}

// Follows one list from preparation to voucher: Prepare fills the amounts and account ids of the
// rows, then WriteVoucher turns the rows with an amount into voucher lines. The figures are chosen
// so that a movement counted from the wrong branch or year would change an expected amount.
void tst_Closings::temporaryClosing()
{
    QFETCH(DbKind, kind);
    ClosingCompany c(kind);
    ClosingData &d = c.data;
    // The third argument is the account's currency and the fourth its branch; leaving the branch
    // out makes the account common to the branches.
    d.account(1, u"100.01"_s, {}, u"01"_s);
    d.account(2, u"120.01"_s); // shared by every branch
    d.account(3, u"320.01"_s, {}, u"01"_s);
    d.account(4, u"600.01"_s, {}, u"01"_s);
    d.account(5, u"690.01"_s, {}, u"01"_s);
    d.account(6, u"770.01"_s, {}, u"01"_s);
    d.account(7, u"590.01"_s, {}, u"01"_s);
    d.account(8, u"100.02"_s, {}, u"02"_s);
    d.voucher(kMarch, u"01"_s, {{1, 500, 0}, {4, 0, 500}});
    // Balanced as 300 = 100.25 + 199.75. The 600.01 part is not in the closing list, so group 2
    // has to find 199.75 through its balancing row.
    d.voucher(kMarch, u"01"_s, {{2, 300, 0}, {3, 0, 100.25}, {4, 0, 199.75}});
    // The shared account's movements of another branch, and a movement after the dates.
    d.voucher(kMarch, u"02"_s, {{2, 1000, 0}, {8, 0, 1000}});
    // Falls after the end date given to Prepare; if it were counted, 100.01 would close with 550
    // instead of 500.
    d.voucher(QDate(2009, 1, 10), u"01"_s, {{1, 50, 0}, {4, 0, 50}});
    // Group 1: an "A" row on a debit balance, a row without movements, its balancing row.
    c.closingRow(u"100.01"_s, 1, u"M"_s, u"A"_s);
    // "M" rows take their amount from the account's movements, while a row with an empty kind
    // takes what its group lacks. 770.01 has no movements, so it stays at 0 and must not become a
    // voucher line.
    c.closingRow(u"770.01"_s, 1, u"M"_s, u"B"_s);
    c.closingRow(u"690.01"_s, 1, QString(), u"B"_s);
    // Group 2: 300 debit and 100.25 credit give the balancing row 199.75 on its own side.
    c.closingRow(u"120.01"_s, 2, u"M"_s, u"B"_s);
    c.closingRow(u"320.01"_s, 2, u"M"_s, u"A"_s);
    c.closingRow(u"590.01"_s, 2, QString(), u"A"_s);
    // Another branch's row is not touched.
    c.closingRow(u"100.02"_s, 1, u"M"_s, u"B"_s, u"02"_s);

    // Has to run before WriteVoucher, which is given only a branch and a voucher date and so
    // relies on the amounts prepared here.
    Closings::Temporary::Prepare(c.sdm.DB, u"01"_s, QDate(2008, 1, 1), QDate(2008, 12, 31));
    const struct
    {
        const char *code;
        double debit, credit;
    } expected[] = {{"100.01", 0, 500}, {"770.01", 0, 0},      {"690.01", 500, 0},
                    {"120.01", 300, 0}, {"320.01", 0, 100.25}, {"590.01", 0, 199.75},
                    {"100.02", 0, 0}};
    // The row's own side, not the sign of the balance, picks the column. 100.01 has a debit
    // balance of 500 but is an "A" row, so 500 lands in ATUTAR; 120.01 has a debit balance of 300
    // and is a "B" row, so it lands in BTUTAR.
    for (const auto &e : expected) {
        const QString code = QLatin1String(e.code);
        QCOMPARE(amount(c, code, "BTUTAR"), e.debit);
        QCOMPARE(amount(c, code, "ATUTAR"), e.credit);
    }
    // The list row was entered by code only; Prepare looks the code up in the chart and stores the
    // id, here the 7 given to 590.01 above.
    QCOMPARE(c.value(u"SELECT HESAPID FROM GECICIDONEM WHERE KODU='590.01'"_s).toInt(), 7);

    const qint64 counter = Closings::Temporary::WriteVoucher(u"01"_s, QDate(2008, 6, 30));
    QVERIFY(counter > 1000000000);
    // Five lines from seven list rows: 770.01 has no amount and 100.02 belongs to branch 02. Both
    // sides come to 800: debits 300 + 500, credits 500 + 100.25 + 199.75.
    QCOMPARE(c.lines(counter),
             (QStringList{u"100.01:0/500"_s, u"120.01:300/0"_s, u"320.01:0/100.25"_s,
                          u"590.01:0/199.75"_s, u"690.01:500/0"_s}));
    QSqlQuery head = c.sdm.DB.exec(u"SELECT SKODU,TARIH,OZELKOD,ACIKLAMA,BORC,ALACAK FROM FIS "
                                   "WHERE [COUNTER]="_s +
                                   QString::number(counter));
    QVERIFY(head.next());
    QCOMPARE(head.value(0).toString(), u"01"_s);
    // Converted with fromStored so that calendar dates are compared, whatever form the engine
    // keeps them in.
    QCOMPARE(SqlConnection::fromStored(head.value(1), ColumnType::Date).toDate(),
             QDate(2008, 6, 30));
    QCOMPARE(head.value(2).toString(), u"01 EntGVD"_s);
    QCOMPARE(head.value(3).toString(), u"01 Nolu Sube Gecici Vergi Donemi Kapanis Fisi..."_s);
    QCOMPARE(head.value(4).toDouble(), 800.0);
    QCOMPARE(head.value(5).toDouble(), 800.0);
    VERIFY_PROMPTS(c);
}

// WriteVoucher must be all or nothing. The group's net is 500, so the list holds one credit of 500
// and two debits of 500, which makes 1000 against 500.
void tst_Closings::temporaryUnbalancedLeavesNothing()
{
    QFETCH(DbKind, kind);
    ClosingCompany c(kind);
    c.data.account(1, u"100.01"_s);
    c.data.account(2, u"600.01"_s);
    c.data.account(3, u"690.01"_s);
    c.data.voucher(kMarch, u"01"_s, {{1, 500, 0}, {2, 0, 500}});
    // Two balancing rows in one group: each takes the group's net, so the sides differ.
    c.closingRow(u"100.01"_s, 1, u"M"_s, u"A"_s);
    c.closingRow(u"690.01"_s, 1, QString(), u"B"_s);
    c.closingRow(u"600.01"_s, 1, QString(), u"B"_s);
    Closings::Temporary::Prepare(c.sdm.DB, u"01"_s, QDate(2008, 1, 1), QDate(2008, 12, 31));
    // Counted after the set-up voucher and the preparation, so a later difference can only come
    // from WriteVoucher.
    const int heads = c.count(u"FIS"_s), lines = c.count(u"HESAPISL"_s);
    try {
        Closings::Temporary::WriteVoucher(u"01"_s, QDate(2008, 6, 30));
        // Reached only if nothing was thrown; QFAIL records the failure and leaves the test
        // function.
        QFAIL("an unbalanced voucher was written");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), u"Borç Alacak Eşit Olmalı..."_s);
    }
    QCOMPARE(c.count(u"FIS"_s), heads);
    QCOMPARE(c.count(u"HESAPISL"_s), lines);
    // A list whose code the chart lacks is refused by name, and leaves nothing either.
    c.sdm.DB.exec(u"UPDATE GECICIDONEM SET KODU='699.99', HESAPID=NULL WHERE KODU='600.01'"_s);
    // The list is still 1000 against 500 here, so getting the account message shows that an
    // unknown account is reported ahead of the unbalanced totals.
    try {
        Closings::Temporary::WriteVoucher(u"01"_s, QDate(2008, 6, 30));
        QFAIL("a line without an account was written");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), u"699.99 Kodlu Hesap Kartı Tanımlanmamış."_s);
    }
    QCOMPARE(c.count(u"FIS"_s), heads);
    QCOMPARE(c.count(u"HESAPISL"_s), lines);
    VERIFY_PROMPTS(c);
}

// Each case breaks one rule and keeps the other valid: the side must be B or A, and the kind must
// be M or blank. The values streamed into a row must follow the order of the columns, engine
// first.
void tst_Closings::temporaryRowCheck_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<QString>("mizan");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("message");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        QTest::newRow(qPrintable(e + u"side X"_s))
            << k << u"M"_s << u"X"_s << u"Lutfen Tipini B veya A giriniz...."_s;
        QTest::newRow(qPrintable(e + u"kind G"_s))
            << k << u"G"_s << u"B"_s << u"Lutfen Mizan Tipini M veya boşluk giriniz...."_s;
    }
}

// The prepare pass posts every row through the list's row check: a row the check refuses
// stops it with the check's message, nothing is written, and the window shows the list again
// on that row with the voucher button off.
void tst_Closings::temporaryRowCheck()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, mizan);
    QFETCH(QString, side);
    QFETCH(QString, message);
    ClosingCompany c(kind);
    c.data.account(1, u"100.01"_s, {}, u"01"_s);
    c.data.account(2, u"600.01"_s, {}, u"01"_s);
    c.data.voucher(kMarch, u"01"_s, {{1, 500.25, 0}, {2, 0, 500.25}});
    // This row is valid and is what proves that a refused pass writes nothing: had it been saved,
    // its ATUTAR would read 500.25 instead of the earlier 2.25.
    c.closingRow(u"100.01"_s, 1, u"M"_s, u"A"_s);
    c.closingRow(u"600.01"_s, 1, mizan, side);
    // Amounts of an earlier preparation, which a refused pass leaves as they are.
    c.sdm.DB.exec(u"UPDATE GECICIDONEM SET BTUTAR = 7.5, ATUTAR = 2.25"_s);
    // Reads the list afresh from the database at each call, one text per row as code:debit/credit
    // account, with "-" for an account id that is still null. Sorting by code keeps the comparison
    // independent of the engine's row order.
    const auto rows = [&c] {
        QStringList out;
        QSqlQuery q =
            c.sdm.DB.exec(u"SELECT KODU, BTUTAR, ATUTAR, HESAPID FROM GECICIDONEM ORDER BY KODU"_s);
        while (q.next())
            out << u"%1:%2/%3 %4"_s.arg(q.value(0).toString())
                       .arg(q.value(1).toDouble())
                       .arg(q.value(2).toDouble())
                       .arg(q.value(3).isNull() ? u"-"_s : q.value(3).toString());
        return out;
    };
    const QStringList before{u"100.01:7.5/2.25 -"_s, u"600.01:7.5/2.25 -"_s};
    QCOMPARE(rows(), before);
    const qint64 refused =
        c.value(u"SELECT DONEMID FROM GECICIDONEM WHERE KODU='600.01'"_s).toLongLong();
    // Prepare reports the refused row through this pointer even though it leaves by an exception,
    // which is how a caller can find the row to show.
    qint64 told = 0;
    try {
        Closings::Temporary::Prepare(c.sdm.DB, u"01"_s, QDate(2008, 1, 1), QDate(2008, 12, 31),
                                     &told);
        QFAIL("a refused row was posted");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(told, refused);
    QCOMPARE(rows(), before);

    TFDonemKapa f;
    f.show();
    // The answer is queued before the click because the message box opens, and has to be answered,
    // while click() is still running.
    c.co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(message)});
    f.BitBtn17->click();
    VERIFY_PROMPTS(c);
    QVERIFY(!f.BitBtn2->isEnabled());
    QVERIFY(f.tDBG->Active());
    // The dataset must stand on the refused row, so the user can correct it without searching the
    // list.
    QCOMPARE(f.tDBG->FieldByName(u"DONEMID"_s).AsInteger(), refused);
    QCOMPARE(rows(), before);
}

// Traces rounding and the choice of lines in the year-end voucher. Each account is closed by a
// line on the side opposite to its balance, and amounts are rounded to two decimals.
void tst_Closings::closingVoucher()
{
    QFETCH(DbKind, kind);
    ClosingCompany c(kind);
    ClosingData &d = c.data;
    d.account(1, u"100.01"_s);
    d.account(2, u"102.01"_s, u"USD"_s);
    d.account(3, u"120.01"_s);
    d.account(4, u"600.01"_s);
    // The third decimal is deliberate: 100.01 ends at 1000.006 - 300 = 700.006, which must be
    // written as 700.01.
    d.voucher(kMarch, u"01"_s, {{1, 1000.006, 0}, {4, 0, 1000.006}});
    // The lira account's currency amount is not carried; the currency account's is.
    d.voucher(kMarch, u"01"_s, {{2, 300, 0, 200, 0}, {1, 0, 300, 0, 5}});
    // Sums that differ only in the third decimal round to equal: no line.
    d.voucher(kMarch, u"01"_s, {{3, 100.004, 0}, {3, 0, 100.001}, {4, 0, 0.003}});
    // Another branch and another year count for nothing.
    d.voucher(kMarch, u"02"_s, {{1, 70, 0}, {4, 0, 70}});
    d.voucher(QDate(2009, 1, 2), u"01"_s, {{1, 70, 0}, {4, 0, 70}});

    // The dates are the first and last day of the movements taken, then the date of the voucher
    // itself. The line text carries outer spaces on purpose, for the check of the stored text
    // below.
    const qint64 counter =
        Closings::YearEnd::WriteClosing(u"01"_s, QDate(2008, 1, 1), QDate(2008, 12, 31),
                                        QDate(2008, 12, 31), u"MAHSUP"_s, u" 2008 Yili Kapanis "_s);
    // With true, the currency debit and credit follow the lira pair. 600.01 gathers 1000.006 +
    // 0.003 = 1000.009 and is written as 1000.01, which equals 700.01 + 300 on the other side, so
    // the rounded lines still balance.
    QCOMPARE(c.lines(counter, true), (QStringList{u"100.01:0/700.01 0/0"_s, u"102.01:0/300 0/200"_s,
                                                  u"600.01:1000.01/0 0/0"_s}));
    QSqlQuery head = c.sdm.DB.exec(u"SELECT ACIKLAMA,FISTURU,TARIH,BORC,ALACAK,DALACAK FROM FIS "
                                   "WHERE [COUNTER]="_s +
                                   QString::number(counter));
    QVERIFY(head.next());
    QCOMPARE(head.value(0).toString(), u"01 NOLU SUBE KAPANIS FISI"_s);
    QCOMPARE(head.value(1).toString(), u"MAHSUP"_s);
    QCOMPARE(SqlConnection::fromStored(head.value(2), ColumnType::Date).toDate(),
             QDate(2008, 12, 31));
    QCOMPARE(head.value(3).toDouble(), 1000.01);
    QCOMPARE(head.value(4).toDouble(), 1000.01);
    // Equality holds only if the spaces around the given line text were cut off before it was
    // stored.
    QCOMPARE(c.value(u"SELECT MIN(ACIKLAMA) FROM HESAPISL WHERE FISCOUNTER="_s +
                     QString::number(counter))
                 .toString(),
             u"2008 Yili Kapanis"_s);
    // A closing voucher is found again by its branch and head text, so that text has to be built
    // the same way wherever it is written or looked up.
    const auto found = Closings::YearEnd::Find(c.sdm.DB, u"01"_s, u"01 NOLU SUBE KAPANIS FISI"_s);
    QVERIFY(found);
    QCOMPARE(found->counter, counter);
    VERIFY_PROMPTS(c);
}

// vouchersAfter includes the set-up voucher. A refused run therefore leaves 1; "made before"
// leaves 2 because its earlier closing voucher is also counted, and "balanced" reaches 2 through
// the new voucher.
void tst_Closings::closingRefusals_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<bool>("madeBefore");
    QTest::addColumn<QString>("lineText");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<int>("vouchersAfter");
    // The question that opens the run; the cases that get past it put this answer first, since the
    // replies are used in the order of the boxes.
    const QString ask =
        uR"({"box":"yes","expect":"Kapanış Fişi Otomatik Olarak Hazırlanacaktır"})"_s;
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + u" "_s;
        // clang-format off
        QTest::newRow(qPrintable(e + u"no branch"_s)) << k << QString() << false << u"x"_s << QStringList{uR"({"box":"ok","expect":"Şube seçilmeden kapanış fişi oluşturulamaz!"})"_s} << 1;
        QTest::newRow(qPrintable(e + u"answered no"_s)) << k << u"01"_s << false << u"x"_s << QStringList{uR"({"box":"no","expect":"Kapanış Fişi Otomatik"})"_s} << 1;
        // The set-up voucher takes number 0000500, so the earlier closing voucher, entered second,
        // is the 0000501 named in the message.
        QTest::newRow(qPrintable(e + u"made before"_s)) << k << u"01"_s << true << u"x"_s << QStringList{ask, uR"({"box":"ok","expect":"Daha Önceden Hazırlanmış bir Kapanış Fişi Tespit Edildi.\r Öncelikle Onu Kontrol Ediniz.. FişNosu:0000501 Fiş Tarihi :31.12.2008"})"_s} << 2;
        // Two blanks must count as no text at all.
        QTest::newRow(qPrintable(e + u"no line text"_s)) << k << u"01"_s << false << u"  "_s << QStringList{ask, uR"({"box":"ok","expect":"Satır Açıklaması Bilgisini Giriniz..."})"_s} << 1;
        // closingRefusals looks for the word "unbalanced" in this row's name to make the voucher
        // uneven, so renaming the row changes what is tested.
        QTest::newRow(qPrintable(e + u"unbalanced, no"_s)) << k << u"01"_s << false << u"x"_s << QStringList{ask, uR"({"box":"no","expect":"Mizanın Borç-Alacak Toplamları Tutmamaktadır."})"_s} << 1;
        QTest::newRow(qPrintable(e + u"balanced"_s)) << k << u"01"_s << false << u"x"_s << QStringList{ask, uR"({"box":"ok","expect":"Kapanış Fişi Başarıyla Hazırlandı."})"_s} << 2;
        // clang-format on
    }
}

// Drives the closing page as a user would: open it, check the proposed values, change the line
// text, run it, then compare the boxes shown and the number of vouchers left.
void tst_Closings::closingRefusals()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, branch);
    QFETCH(bool, madeBefore);
    QFETCH(QString, lineText);
    QFETCH(QStringList, replies);
    QFETCH(int, vouchersAfter);
    ClosingCompany c(kind, branch);
    c.data.account(1, u"100.01"_s);
    c.data.account(2, u"600.01"_s);
    // Only the row name tells this case apart; it lowers the credit to 400 against a debit of 500,
    // so the trial balance is out by 100.
    const bool unbalanced = QString::fromLatin1(QTest::currentDataTag()).contains("unbalanced"_L1);
    c.data.voucher(kMarch, u"01"_s, {{1, 500, 0}, {2, 0, unbalanced ? 400.0 : 500.0}});
    if (madeBefore)
        c.data.voucher(QDate(2008, 12, 31), u"01"_s, {}, u"01 NOLU SUBE KAPANIS FISI"_s);

    TFAcKapanis f;
    // Opening the page brings up the currency notice first, so its answer has to stand ahead of
    // the answers of the case.
    c.co.reply(QStringList{uR"({"box":"ok","expect":"Dovizli hesaplara Döviz Girisi Zorunlu"})"_s} +
               replies);
    f.BitBtn2Click();
    QCOMPARE(f.EKFisAciklama->text(), branch + u" NOLU SUBE KAPANIS FISI"_s);
    QCOMPARE(f.DKFisTarihi->date(), QDate(2008, 12, 31));
    QCOMPARE(f.EKSatirAciklama->text(), u"2008 Yili Kapanis Fisi"_s);
    // Must come after BitBtn2Click, which fills this field with its proposed text and would
    // overwrite an earlier entry.
    f.EKSatirAciklama->setText(lineText);
    // Runs the handler directly but lets an error it throws appear as a message box, so that
    // refusals meet the queued replies.
    FSDM->RunShowingErrors([&] { f.BitBtn4Click(); });
    VERIFY_PROMPTS(c);
    QCOMPARE(c.count(u"FIS"_s), vouchersAfter);
    // The status label must not go on asking the user to wait once the run has ended, whether it
    // was refused or not.
    QVERIFY2(!f.LDurum->text().contains(u"Bekleyiniz"_s), qPrintable(f.LDurum->text()));
}

// Works with two companies: the 2008 one holds the closing voucher and the 2009 one receives the
// opening. The steps build on each other: a wrong date, the successful run, a repeated run, an
// account missing here, and finally the printed list.
void tst_Closings::openingFromTheClosing()
{
    QFETCH(DbKind, kind);
    ClosingCompany c(kind);
    c.period(2009);
    // The previous year's company, its accounts numbered otherwise than here.
    const ConnectionSettings previousSettings =
        TestDb::newCompanyDatabase(kind, c.co.path(u"DB/OMK2008.MDB"_s));
    // On the server a company goes by its database name, with the file engine by the file name
    // without folder and extension.
    const QString name = kind == DbKind::Server ? previousSettings.database : u"OMK2008"_s;
    {
        SiblingCompany previous(c.sdm.DB, u"["_s + name + u"]"_s);
        ClosingData p{previous.DB()};
        // Ids 10 to 12 here stand against 1 to 3 in the new company, so lines copied by id instead
        // of by account code would point at accounts that do not exist there.
        p.account(10, u"100.01"_s);
        p.account(11, u"102.01"_s, u"USD"_s);
        p.account(12, u"600.01"_s);
        // Exists only in the previous company and is not used by the closing voucher yet; the
        // missing-account step further down puts it to use.
        p.account(13, u"159.99"_s);
        p.voucher(QDate(2008, 12, 31), u"01"_s,
                  {{10, 0, 700.01}, {11, 0, 300, 0, 200}, {12, 1000.01, 0}},
                  u"01 NOLU SUBE KAPANIS FISI"_s);
    }
    c.data.account(1, u"100.01"_s);
    c.data.account(2, u"102.01"_s, u"USD"_s);
    c.data.account(3, u"600.01"_s);
    // The opening takes the next number of the "MAHSUP" vouchers.
    c.data.voucher(QDate(2009, 1, 5), u"01"_s, {});

    TFAcKapanis f;
    c.co.reply({uR"({"box":"ok","expect":"Döviz Girisi Zorunlu"})"_s});
    f.BitBtn1Click();
    QCOMPARE(f.EAFisTuru->text(), u"ACILIS"_s);
    QCOMPARE(f.EAFisAciklama->text(), u"01 NOLU SUBE ACILIS FISI"_s);
    QCOMPARE(f.EASube->text(), u"01: MERKEZ"_s);
    QCOMPARE(f.EASatirAciklama->text(), u"2009 Yili Acilis Fisi"_s);
    QCOMPARE(f.DAFisTarihi->date(), QDate(2009, 1, 1));
    // Set after BitBtn1Click has proposed the other fields. The name is given in square brackets
    // here and without them further down, and both forms must lead to the same company.
    f.EASirket->setText(u"["_s + name + u"]"_s);

    // The closing voucher is the one dated the day before the opening.
    f.DAFisTarihi->setDate(QDate(2009, 1, 2));
    // With the opening on 2 January the search is for a closing dated 1 January 2009, so the one
    // of 31 December 2008 must not be found.
    c.co.reply({uR"({"box":"yes","expect":"Acılış Fişi Otomatik"})"_s,
                uR"({"box":"ok","expect":"Seçilen Şirkete Ait Kapanış Fişi Bulunamadı."})"_s});
    FSDM->RunShowingErrors([&] { f.BitBtn3Click(); });
    VERIFY_PROMPTS(c);
    // The one voucher is the set-up voucher of 5 January; the failed search added none.
    QCOMPARE(c.count(u"FIS"_s), 1);

    f.DAFisTarihi->setDate(QDate(2009, 1, 1));
    // Three boxes in order: the general question, the confirmation naming the closing voucher that
    // was found, and the success message.
    c.co.reply(
        {uR"({"box":"yes"})"_s,
         uR"({"box":"yes","expect":"0000500 Fiş Numaralı 01 NOLU SUBE KAPANIS FISI Açıklamalı Muhasebe Fişinden AÇILIŞ Fişi Düzenlenecek.Eminmisiniz ?"})"_s,
         uR"({"box":"ok","expect":"Açılış Fişi Başarıyla Hazırlandı."})"_s});
    FSDM->RunShowingErrors([&] { f.BitBtn3Click(); });
    VERIFY_PROMPTS(c);
    const qint64 counter = f.LastVoucher();
    // The closing lines with their sides exchanged, in currency too: 102.01 was 0/300 0/200 there
    // and becomes 300/0 200/0 here.
    QCOMPARE(c.lines(counter, true), (QStringList{u"100.01:700.01/0 0/0"_s, u"102.01:300/0 200/0"_s,
                                                  u"600.01:0/1000.01 0/0"_s}));
    QSqlQuery head = c.sdm.DB.exec(
        u"SELECT FISTURU,ACIKLAMA,FISNO,TARIH,BORC,ALACAK FROM FIS WHERE [COUNTER]="_s +
        QString::number(counter));
    QVERIFY(head.next());
    QCOMPARE(head.value(0).toString(), u"ACILIS"_s);
    QCOMPARE(head.value(1).toString(), u"01 NOLU SUBE ACILIS FISI"_s);
    // The set-up voucher holds 0000500. The opening continues that series although its own type is
    // "ACILIS".
    QCOMPARE(head.value(2).toString(), u"0000501"_s);
    QCOMPARE(SqlConnection::fromStored(head.value(3), ColumnType::Date).toDate(),
             QDate(2009, 1, 1));
    QCOMPARE(head.value(4).toDouble(), 1000.01);
    QCOMPARE(head.value(5).toDouble(), 1000.01);
    // A second run is refused by the voucher just made.
    c.co.reply({uR"({"box":"yes"})"_s,
                uR"({"box":"ok","expect":"Daha Önceden Hazırlanmış bir Açılış Fişi"})"_s});
    // Nothing has changed since the successful run, so the existing opening voucher alone must
    // stop this one.
    FSDM->RunShowingErrors([&] { f.BitBtn3Click(); });
    VERIFY_PROMPTS(c);

    // An account of the closing voucher missing here: listed by the report, and the opening
    // refused whole.
    c.sdm.DB.exec(u"DELETE FROM HESAPISL"_s);
    // Without emptying the tables the opening just made would refuse the next run before its
    // accounts were looked at. It also lets the counts of 0 below prove that nothing was written.
    c.sdm.DB.exec(u"DELETE FROM FIS"_s);
    {
        SiblingCompany previous(c.sdm.DB, name);
        // Adds 5 debit on 159.99 and 5 credit on 100.01 to the closing voucher. It stays balanced,
        // so the missing account is the only reason left for a refusal.
        previous.DB().exec(u"INSERT INTO OMK_HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES "
                           "(500,13,5,0),(500,10,0,5)"_s);
        QCOMPARE(Closings::YearEnd::MissingAccounts(previous.DB(), c.sdm.DB, u"01"_s),
                 (QList<QPair<QString, QString>>{{u"159.99"_s, u"Hesap 159.99"_s}}));
    }
    // The first answer belongs to the report button, which shows its list in a plain box while no
    // report windows are registered; the other three belong to the opening run.
    c.co.reply(
        {uR"({"box":"ok","expect":"Silinen Hesaplar (SilHesap.FRF):\n159.99  Hesap 159.99"})"_s,
         uR"({"box":"yes"})"_s, uR"({"box":"yes"})"_s,
         uR"({"box":"ok","expect":"Kapanış fişindeki 1 hesap bu şirketin hesap planında yok: 159.99"})"_s});
    FSDM->RunShowingErrors([&] { f.btnDegisenHesaplarRaporuClick(); });
    FSDM->RunShowingErrors([&] { f.BitBtn3Click(); });
    VERIFY_PROMPTS(c);
    QCOMPARE(c.count(u"FIS"_s), 0);
    QCOMPARE(c.count(u"HESAPISL"_s), 0);

    // With the report windows there, the list is printed through SilHesap.FRF.
    registerReportWindows();
    // The report template is looked for in the company's own FRF folder, so it is copied there
    // before the button is pressed.
    QVERIFY(QDir().mkpath(c.co.path(u"FRF"_s)));
    QVERIFY(QFile::copy(QStringLiteral(OMK_CLOSING_FILES "/FRF/SilHesap.FRF"),
                        c.co.path(u"FRF/SilHesap.FRF"_s)));
    c.sdm.UserLevel = 5;
    const QString saved = c.co.path(u"silinen.omkp"_s);
    // The file answer serves the save dialog opened by the first press; the saved report is then
    // loaded again to check what was printed.
    c.co.reply({uR"({"window":"FRaporPrev","press":"frSpeedButton9"})"_s,
                uR"({"file":"%1"})"_s.arg(saved),
                uR"({"window":"FRaporPrev","press":"frSpeedButton11"})"_s});
    FSDM->RunShowingErrors([&] { f.btnDegisenHesaplarRaporuClick(); });
    // The registration outlasts this data row, and the next engine's row expects the plain message
    // box again. Resetting before the checks means that a failing check cannot skip it.
    ListFormatHosts::setDesignedFactory({});
    VERIFY_PROMPTS(c);
    PreparedReport report;
    QString why;
    QVERIFY2(report.load(saved, &why), qPrintable(why));
    const QString text = report.dumpText();
    // The bars mark the edges of a cell, so code and name must each fill a cell of their own.
    QVERIFY2(text.contains(u"|159.99|"_s) && text.contains(u"|Hesap 159.99|"_s), qPrintable(text));
    // This database was created by the test itself next to the company's own, so it is dropped
    // here explicitly.
    TestDb::dropDatabase(previousSettings);
}

void tst_Closings::revaluation_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("lastGroupFails");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        QTest::newRow(qPrintable(TestDb::engineName(k) + u" three groups"_s)) << k << false;
        QTest::newRow(qPrintable(TestDb::engineName(k) + u" third group fails"_s)) << k << true;
    }
}

// Each currency account is valued at the day's rate and the difference from its lira balance is
// posted, one voucher per leading three digits of the account code. Gains go to the credit of
// 649.01.001 and losses to the debit of 689.01.001.
void tst_Closings::revaluation()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, lastGroupFails);
    ClosingCompany c(kind);
    ClosingData &d = c.data;
    d.account(1, u"102.01"_s, u"USD"_s);
    d.account(2, u"102.02"_s, u"USD"_s);
    d.account(3, u"102.03"_s, u"USD"_s);
    d.account(4, u"120.05"_s, u"GBP"_s);
    d.account(5, u"320.01"_s, u"EUR"_s);
    d.account(6, u"100.01"_s, u"TL"_s);
    d.account(7, u"649.01.001"_s, u"TL"_s);
    d.account(8, u"689.01.001"_s, u"TL"_s);
    const QDate day(2008, 12, 31);
    // 1000 USD are worth 1500: 102.01 stands at 1400 and gains 100, 102.02 at 1600 loses 100, and
    // 102.03 at 1500 needs no line.
    c.rate(u"USD"_s, day, 1.5);
    c.rate(u"EUR"_s, day, 2);
    c.rate(u"USD"_s, day.addDays(-1), 9); // another day's rate is not used
    // The pairs are lira debit and credit, then currency debit and credit; the 100.01 side has no
    // currency part.
    d.voucher(kMarch, u"01"_s, {{1, 1400, 0, 1000, 0}, {6, 0, 1400}}); // gains 100
    d.voucher(kMarch, u"01"_s, {{2, 1600, 0, 1000, 0}, {6, 0, 1600}}); // loses 100
    d.voucher(kMarch, u"01"_s, {{3, 1500, 0, 1000, 0}, {6, 0, 1500}}); // at its value
    d.voucher(kMarch, u"01"_s, {{4, 120, 0, 100, 0}, {6, 0, 120}});    // no rate: 1
    // 1000 EUR owed are worth 2000 at rate 2 but stand at 2100. The debt shrinks by 100, which is
    // a debit on 320.01 and a gain.
    d.voucher(kMarch, u"01"_s, {{5, 0, 2100, 0, 1000}, {6, 2100, 0}}); // liability gains 100
    d.voucher(kMarch, u"02"_s, {{1, 999, 0, 1, 0}, {6, 0, 999}});      // another branch
    if (lastGroupFails)
        c.sdm.WriteConfigValue(u"Fis"_s, u"320 Kur Degerleme Alacak Kodu"_s, u"649.99.999"_s);

    TFKurFark f;
    // Writing before the list is prepared must be refused, so this click comes ahead of
    // BtnPostClick.
    c.co.reply({uR"({"box":"ok","expect":"Önce Mizanı Hazırlayınız...."})"_s});
    FSDM->RunShowingErrors([&] { f.BitBtn1Click(); });
    VERIFY_PROMPTS(c);
    // The date decides which rates are used, so it is set before the list is prepared.
    f.DTP->setDate(day);
    f.BtnPostClick();
    // The five currency accounts, including 102.03 with no difference; the two result accounts and
    // 100.01 are in TL and stay out.
    QCOMPARE(f.TKURFARK.RecordCount(), 5);
    c.co.reply(
        {lastGroupFails
             ? uR"({"box":"ok","expect":"649.99.999 Kodlu Hesap Kartı Tanımlanmamış.\nBu hataya kadar 2 kur farkı fişi yazıldı."})"_s
             : uR"({"box":"ok","expect":"İşlem Başarıyla Tamamlandı..."})"_s});
    FSDM->RunShowingErrors([&] { f.BitBtn1Click(); });
    VERIFY_PROMPTS(c);

    const QList<qint64> written = f.Written();
    // Each group's voucher stands by itself: when the account configured for group 320 is missing
    // from the chart, the vouchers of 102 and 120 are kept.
    QCOMPARE(written.size(), lastGroupFails ? 2 : 3);
    // Gain and loss of one group are not set off against each other: both 100s appear, giving 200
    // on each side.
    QCOMPARE(c.lines(written[0]), (QStringList{u"102.01:100/0"_s, u"102.02:0/100"_s,
                                               u"649.01.001:0/100"_s, u"689.01.001:100/0"_s}));
    // GBP has no rate for the day and counts as 1, so 100 GBP are worth 100 against 120 in the
    // books, a loss of 20.
    QCOMPARE(c.lines(written[1]), (QStringList{u"120.05:0/20"_s, u"689.01.001:20/0"_s}));
    if (!lastGroupFails)
        QCOMPARE(c.lines(written[2]), (QStringList{u"320.01:100/0"_s, u"649.01.001:0/100"_s}));
    // The text goes in after FROM, so a condition can follow the table name. Comparing with
    // Written() shows that the window reports exactly the vouchers that exist.
    QCOMPARE(c.count(u"FIS WHERE OZELKOD='Otm.KFF'"_s), written.size());
    // Each head carries its lines' totals, and its own number.
    QCOMPARE(c.count(u"FIS WHERE OZELKOD='Otm.KFF' AND (BORC<>ALACAK OR BORC=0)"_s), 0);
    QCOMPARE(c.value(u"SELECT COUNT(DISTINCT FISNO) FROM FIS WHERE OZELKOD='Otm.KFF'"_s).toInt(),
             written.size());
    QSqlQuery head =
        c.sdm.DB.exec(u"SELECT ACIKLAMA,SKODU,TARIH,FISTURU FROM FIS WHERE [COUNTER]="_s +
                      QString::number(written[0]));
    QVERIFY(head.next());
    QCOMPARE(head.value(0).toString(), u"Otomatik Kur Farki Fişi"_s);
    QCOMPARE(head.value(1).toString(), u"01"_s);
    QCOMPARE(SqlConnection::fromStored(head.value(2), ColumnType::Date).toDate(), day);
    QCOMPARE(head.value(3).toString(), u"MAHSUP"_s);
}

// The test class is declared in this source file, so the moc output has to be included below it
// for the slots to be found.
QTEST_MAIN(tst_Closings)
#include "tst_closings.moc"
