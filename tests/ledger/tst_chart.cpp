// The chart of accounts on both engines: the code tree and its end accounts, the next code,
// delete refusals, balances rolled up by code prefix in lira, currency and quantity against
// a table worked out by hand, the monthly totals and the account ledger.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

#include "chart/AccountBalances.h"
#include "TFDM.h"
#include "chart/TFHesap.h"
#include "TestDb.h"
#include "dbcontrols/TDBEdit.h"
#include "grid/GridView.h"
#include "schema/LedgerSchema.h"
#include "schema/LedgerChartSchema.h"
#include "schema/LedgerLockSchema.h"

using namespace Qt::StringLiterals;

namespace {

// A new account entered on the chart window and saved.
bool addThroughWindow(TFHesap &f, const QString &code)
{
    // Goes through the form's own save, so the parent check and the end-account flags are worked
    // out, unlike Chart::account, which writes the row directly. A false result leaves the refused
    // record in the editor, and the caller has to cancel it.
    f.AEkleExecute();
    f.tDBG->FieldByName(u"KODU"_s).SetValue(code);
    f.tDBG->FieldByName(u"ACIKLAMA"_s).SetValue(u"Hesap "_s + code);
    return f.AKaydetExecute();
}

// A company with the data modules the chart window works on, and helpers that write accounts and
// vouchers straight to the tables. The order of the members matters: they are built as declared,
// so `co` exists when its createSdm gives the reference kept in `sdm`.
struct Chart
{
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;

    explicit Chart(DbKind kind) : co(kind), sdm(co.createSdm())
    {
        // The working period is the year 2024. accountLedger expects the two date fields of the
        // ledger to start out with these days.
        sdm.PeriodStart = QDate(2024, 1, 1);
        sdm.PeriodEnd = QDate(2024, 12, 31);
    }

    // Every account starts as an end account (UCHESAP=1), whatever lies below it, and gets no
    // level. The fixtures clear the flag of the group accounts afterwards. An account has currency
    // or quantity balances only when `currency` or `unit` is given.
    void account(qint64 id, const QString &code, const QString &currency = QString(),
                 const QString &unit = QString(), const QString &working = QString())
    {
        sdm.DB.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,DOVTURU,MIKBIRIM,CSEKLI,UCHESAP) "
                    "VALUES (?,?,?,?,?,?,1)"_s,
                    {id, code, u"Hesap "_s + code, currency, unit, working});
    }
    // The counter doubles as the voucher number, padded to seven digits: 1 becomes "0000001". A
    // missing branch is bound as a null of type string, so the parameter keeps its type, and the
    // date is converted to the form the engine stores.
    void head(qint64 counter, const QDate &date, const QVariant &branch)
    {
        sdm.DB.exec(
            u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU) VALUES (?,?,?,'MAHSUP',?)"_s,
            {counter, sdm.DB.toStored(date, ColumnType::Date),
             u"%1"_s.arg(counter, 7, 10, QLatin1Char('0')),
             branch.isNull() ? QVariant(QMetaType(QMetaType::QString)) : branch});
    }
    // The amounts come in pairs of debit and credit: lira, then currency, then quantity. line(1,
    // 6, 500, 0, 100, 0) is 500 lira and 100 in currency on the debit side. Nothing here requires
    // a voucher to balance.
    void line(qint64 fis, qint64 account, double debit, double credit, double cDebit = 0,
              double cCredit = 0, double qDebit = 0, double qCredit = 0)
    {
        sdm.DB.exec(
            u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK,DBORC,DALACAK,MBORC,MALACAK) "
            "VALUES (?,?,?,?,?,?,?,?,?)"_s,
            {fis, account, u"Satır"_s, debit, credit, cDebit, cCredit, qDebit, qCredit});
    }
    QVariant value(const QString &sql) { return sdm.DB.scalar(sql); }

    // The chart and vouchers of the balance tests: branch 01 has vouchers 1 and 3, branch 02
    // voucher 2, voucher 4 has no branch.
    void balanceFixture()
    {
        account(1, u"1"_s);
        account(2, u"10"_s);
        account(3, u"100"_s);
        account(4, u"100.01"_s);
        account(5, u"100.01.001"_s);
        // The one account with a currency; 153.01 below is the one with a unit. They alone get a
        // currency or a quantity balance, while the plain sums still roll up to the accounts
        // above.
        account(6, u"100.01.002"_s, u"USD"_s);
        account(7, u"100.02"_s);
        account(8, u"101"_s);
        account(9, u"153"_s);
        account(10, u"153.01"_s, QString(), u"Adet"_s);
        // Clears the end flag of 1, 10, 100, 100.01 and 153, the accounts that have others below
        // them.
        sdm.DB.exec(u"UPDATE HESAP SET UCHESAP=0 WHERE HESAPID IN (1,2,3,4,9)"_s);
        // The branch picker of the window is searched for "01" in several tests, so the branches
        // have to exist as rows.
        sdm.DB.exec(
            u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ'),(2,'02','ŞUBE')"_s);
        head(1, QDate(2024, 1, 10), u"01"_s);
        head(2, QDate(2024, 2, 15), u"02"_s);
        head(3, QDate(2024, 3, 5), u"01"_s);
        head(4, QDate(2024, 3, 6), QVariant());
        // Sums in branch 01 by account: 100.01.001 has 1000 debit and 800 credit, 100.01.002 has
        // 500 and 200 (currency 100 and 40), 100.02 has 1000 credit, 153.01 has 300 and 60
        // (quantity 10 and 2). The expected tables of the tests are built from these figures.
        line(1, 5, 1000, 0);
        line(1, 7, 0, 1000);
        line(1, 6, 500, 0, 100, 0);
        line(1, 10, 300, 0, 0, 0, 10, 0);
        line(1, 5, 0, 800);
        line(3, 6, 0, 200, 0, 40);
        line(3, 10, 0, 60, 0, 0, 0, 2);
        // Lies in branch 02. Any total with 5000 in it has counted this voucher, which makes a
        // leak between branches easy to spot.
        line(2, 5, 5000, 0);
        line(4, 7, 70, 0);
    }

    // Siblings whose codes begin alike, 600.1 and 600.10, each with an end account with lines:
    // 600.1.001 in January, 600.10.001 in February; vouchers without a branch.
    void siblingFixture()
    {
        // The code 600.1 is also the beginning of 600.10 and 600.10.001, so a plain prefix match
        // would mix the siblings. Note the ids: 24 is 600.10.001 and 25 is 600.1.001.
        account(21, u"600"_s);
        account(22, u"600.1"_s);
        account(23, u"600.10"_s);
        account(24, u"600.10.001"_s);
        account(25, u"600.1.001"_s);
        sdm.DB.exec(u"UPDATE HESAP SET UCHESAP=0 WHERE HESAPID IN (21,22,23)"_s);
        head(11, QDate(2024, 1, 10), QVariant());
        head(12, QDate(2024, 2, 10), QVariant());
        // The amounts and the months differ, so lines of the wrong sibling show up both in the
        // sums and as an extra month: 600.1 has 100 debit, 600.10 has 1000 debit and 300 credit,
        // and 600 has 1100 and 300.
        line(11, 25, 100, 0);
        line(12, 24, 1000, 0);
        line(12, 24, 0, 300);
    }
};

// Keeps an empty amount apart from a zero one: NULL gives "-", 0 gives "0.00". The expected rows
// rely on it, as accounts without a currency have no currency balance at all.
QString num(const TField &f)
{
    return f.IsNull() ? u"-"_s : QString::number(f.AsFloat(), 'f', 2);
}

// One list row as "KODU: TBORC TALACAK BAKIYE BA | TDBORC TDALACAK DBAKIYE DBA | TMBORC TMALACAK MBAKIYE MBA";
// "-" is an empty amount, "." an empty side.
QStringList balanceRows(TDDSet &ds)
{
    QStringList rows;
    // Walks the dataset itself and leaves it at its end, so a caller that needs a certain row has
    // to locate it again.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        auto f = [&](const char *n) -> TField & { return ds.FieldByName(QLatin1String(n)); };
        // Just an empty side becomes ".". The "-" behind a balance of 0.00 is text that comes from
        // the field.
        auto side = [&](const char *n) {
            return f(n).AsString().isEmpty() ? u"."_s : f(n).AsString();
        };
        // The first arg call fills %1 to %9, the second the remaining %10 to %13.
        rows << u"%1: %2 %3 %4 %5 | %6 %7 %8 %9 | %10 %11 %12 %13"_s
                    .arg(f("KODU").AsString(), num(f("TBORC")), num(f("TALACAK")), num(f("BAKIYE")),
                         side("BA"), num(f("TDBORC")), num(f("TDALACAK")), num(f("DBAKIYE")),
                         side("DBA"))
                    .arg(num(f("TMBORC")), num(f("TMALACAK")), num(f("MBAKIYE")), side("MBA"));
    }
    return rows;
}

} // namespace

// Most tests write a fixture with Chart, open a TFHesap window and compare what it shows with
// figures fixed in advance. qualifiedListFilter needs no database, and codeAndBelow and
// lettersPastAsciiRollUp call AccountBalances without a window. Each call has its own company.
class tst_Chart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void codeTreeAndEndAccounts_data() { TestDb::addEngineRows(); }
    void codeTreeAndEndAccounts();
    void nextCode_data();
    void nextCode();
    void deleteRefusals_data();
    void deleteRefusals();
    void balancesRollUpByPrefix_data();
    void balancesRollUpByPrefix();
    void balancesFollowTheListFilter_data() { TestDb::addEngineRows(); }
    void balancesFollowTheListFilter();
    void qualifiedListFilter_data();
    void qualifiedListFilter();
    void monthlyTotals_data() { TestDb::addEngineRows(); }
    void monthlyTotals();
    void accountLedger_data() { TestDb::addEngineRows(); }
    void accountLedger();
    void cardTotalsLabelsAndBudget_data() { TestDb::addEngineRows(); }
    void cardTotalsLabelsAndBudget();
    void codeAndBelow_data();
    void codeAndBelow();
    void siblingCodesStayApart_data() { TestDb::addEngineRows(); }
    void siblingCodesStayApart();
    void siblingEndAccounts_data() { TestDb::addEngineRows(); }
    void siblingEndAccounts();
    void lettersPastAsciiRollUp_data() { TestDb::addEngineRows(); }
    void lettersPastAsciiRollUp();
};

void tst_Chart::initTestCase()
{
    TestDb::registerLayerSchema();
    registerLedgerSchema();
    registerLedgerLockSchema();
    registerLedgerChartSchema();
}

void tst_Chart::codeTreeAndEndAccounts()
{
    QFETCH(DbKind, kind);
    Chart c(kind);
    TFHesap f;
    f.show();
    const auto add = [&](const QString &code) { return addThroughWindow(f, code); };
    // Gives "UCHESAP/SEVIYE" as stored. The level is the number of parts between the dots, so
    // "1/3" is an end account such as 100.01.001, while a code without a dot stays at 0.
    auto state = [&](const QString &code) {
        return c.value(u"SELECT UCHESAP FROM HESAP WHERE KODU='%1'"_s.arg(code)).toString() +
               QLatin1Char('/') +
               c.value(u"SELECT SEVIYE FROM HESAP WHERE KODU='%1'"_s.arg(code)).toString();
    };

    QVERIFY(add(u"100"_s));
    QCOMPARE(state(u"100"_s), u"1/0"_s); // a code without a dot gets no level

    // A sub-account needs its parent; the refused record stays in the editor.
    c.co.reply(
        {uR"({"box":"ok","expect":"Kayıt yapılamadı : 100.01 Kodlu Üst Hesap Bulunmadı, Önce Üst Hesabı Açınız"})"_s});
    QVERIFY(!add(u"100.01.001"_s));
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    // The refusal wrote nothing: 100 is still the one account in the table and the new record is
    // still being inserted. It is cancelled next so that the following add starts on a clean
    // editor.
    QCOMPARE(f.tDBG->State(), DataSetState::Insert);
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM HESAP"_s).toInt(), 1);
    f.BtnVazgecClick();

    QVERIFY(add(u"100.01"_s));
    QVERIFY(add(u"100.01.001"_s));
    // Adding an account below clears the end flag of those above it. The level of 100 stays 0, as
    // it depends on the code alone.
    QCOMPARE(state(u"100"_s), u"0/0"_s);
    QCOMPARE(state(u"100.01"_s), u"0/2"_s);
    QCOMPARE(state(u"100.01.001"_s), u"1/3"_s);

    // A comma typed into the code is a dot.
    f.AEkleExecute();
    // Typed into the edit and not set on the field, because the comma is replaced while typing.
    // The check that follows reads the field before the record is saved.
    f.EditKodu->setFocus();
    QTest::keyClicks(f.EditKodu, u"100,01,002"_s);
    QCOMPARE(f.tDBG->FieldByName(u"KODU"_s).AsString(), u"100.01.002"_s);
    f.tDBG->FieldByName(u"ACIKLAMA"_s).SetValue(u"İkinci"_s);
    QVERIFY(f.AKaydetExecute());
    QCOMPARE(state(u"100.01.002"_s), u"1/3"_s);
    // A second account below 100.01 changes nothing for it: it was a group account already.
    QCOMPARE(state(u"100.01"_s), u"0/2"_s);

    // A saved account's code is read-only; a new one's is not.
    f.tDBG->Locate(u"KODU"_s, u"100.01"_s);
    f.tDBG->Edit();
    QVERIFY(f.EditKodu->isReadOnly());
    f.BtnVazgecClick();
    f.AEkleExecute();
    QVERIFY(!f.EditKodu->isReadOnly());
    f.BtnVazgecClick();

    // Only end accounts are picked.
    f.SelectMode = true;
    // The list was opened before SelectMode was set and is read again for picking.
    f.tDBG->Close();
    f.RequeryList();
    QVERIFY(f.tDBG->Locate(u"KODU"_s, u"100.01"_s));
    // Locate moves the dataset; this moves the grid's current row to the same record. RecNo is
    // used as the grid row without an offset, so both count from the same start.
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
    c.co.reply({uR"({"box":"ok","expect":"Uç Hesap Seçiniz"})"_s});
    f.ASec->trigger();
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    // A refused pick leaves the window usable: the next lines choose an end account in the same
    // window.
    QVERIFY(!f.RecordSelected);
    QVERIFY(f.tDBG->Locate(u"KODU"_s, u"100.01.001"_s));
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
    f.ASec->trigger();
    QVERIFY(f.RecordSelected);
    // The picked value is the HESAPID as text, not the code shown in the list.
    QCOMPARE(c.sdm.PickedValue,
             c.value(u"SELECT HESAPID FROM HESAP WHERE KODU='100.01.001'"_s).toString());
}

// The highest code that begins with the typed text is taken and its last part raised by one.
// 100.01.007 gives 100.01.008. With "100.0" typed the highest is 100.02, not one of the deeper
// codes under 100.01, so the result is 100.03. If nothing is found, or the last part is not a
// number, the typed text stays.
void tst_Chart::nextCode_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("next");
    const QStringList chart = {u"100"_s, u"100.01"_s, u"100.01.003"_s, u"100.01.007"_s,
                               u"100.02"_s};
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        // clang-format off
        QTest::newRow(qPrintable(e + " keeps the width")) << k << chart << "100.01." << "100.01.008";
        // The width is kept with leading zeros: 009 becomes 010.
        QTest::newRow(qPrintable(e + " carries into the next digit")) << k << QStringList{u"100.01.009"_s} << "100.01." << "100.01.010";
        // The width is a minimum and not a limit, so 999 becomes 1000 and the code grows by a
        // digit.
        QTest::newRow(qPrintable(e + " outgrows the width")) << k << QStringList{u"100.01.999"_s} << "100.01." << "100.01.1000";
        QTest::newRow(qPrintable(e + " level above")) << k << chart << "100.0" << "100.03";
        QTest::newRow(qPrintable(e + " not a number")) << k << QStringList{u"100.01.A"_s} << "100.01." << "100.01.";
        QTest::newRow(qPrintable(e + " nothing found")) << k << chart << "300." << "300.";
        // Without a dot the whole code counts as the last part: 153 becomes 154.
        QTest::newRow(qPrintable(e + " no dot in the highest")) << k << QStringList{u"153"_s} << "15" << "154";
        // clang-format on
    }
}

void tst_Chart::nextCode()
{
    QFETCH(DbKind, kind);
    QFETCH(QStringList, codes);
    QFETCH(QString, typed);
    QFETCH(QString, next);
    Chart c(kind);
    for (int i = 0; i < codes.size(); ++i)
        c.account(i + 1, codes.at(i));
    TFHesap f;
    f.show();
    // Only while inserting.
    f.tDBG->First();
    // Outside an insert the button has no effect; the dataset does not even go into edit, so a
    // saved code cannot be changed this way.
    f.btnSonHesapBulClick();
    QCOMPARE(f.tDBG->State(), DataSetState::Browse);
    f.AEkleExecute();
    f.tDBG->FieldByName(u"KODU"_s).SetValue(typed);
    f.btnSonHesapBulClick();
    QCOMPARE(f.tDBG->FieldByName(u"KODU"_s).AsString(), next);
    // The edit has to show the new code too, not just the field behind it.
    QCOMPARE(f.EditKodu->text(), next);
}

// The check for sub-accounts has the first word: 100.01 and 153 both have lines below them, yet
// the refusal names the sub-accounts. The message about lines is left for an end account such as
// 100.01.001.
void tst_Chart::deleteRefusals_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("refusal"); // empty: deleted
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        // clang-format off
        QTest::newRow(qPrintable(e + " has sub-accounts")) << k << "100.01" << "Hesap Silinemez ; Çünkü Alt Hesapları Var";
        QTest::newRow(qPrintable(e + " has lines")) << k << "100.01.001" << "Hesap Silinemez ; Çünkü Kayıtlı İşlemler Var";
        QTest::newRow(qPrintable(e + " lines below, found by prefix")) << k << "153" << "Hesap Silinemez ; Çünkü Alt Hesapları Var";
        QTest::newRow(qPrintable(e + " free end account")) << k << "100.02" << "";
        // clang-format on
    }
}

void tst_Chart::deleteRefusals()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, code);
    QFETCH(QString, refusal);
    Chart c(kind);
    c.balanceFixture();
    // Account 7 is 100.02. The fixture gives it two lines, and without them it becomes the free
    // end account that may be deleted.
    c.sdm.DB.exec(u"DELETE FROM HESAPISL WHERE HESAPID=7"_s);
    TFHesap f;
    f.show();
    QVERIFY(f.tDBG->Locate(u"KODU"_s, code));
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
    // The first reply answers the question whether to delete, which comes before the checks; the
    // refusal, if there is one, is a second box.
    QStringList replies{uR"({"box":"yes"})"_s};
    if (!refusal.isEmpty())
        replies << uR"({"box":"ok","expect":"%1"})"_s.arg(refusal);
    c.co.reply(replies);
    f.ASilExecute();
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM HESAP WHERE KODU='%1'"_s.arg(code)).toInt(),
             refusal.isEmpty() ? 0 : 1);
}

// In branch 01, account 1 has 1000 + 500 + 300 = 1800 debit and 1000 + 800 + 200 + 60 = 2060
// credit, so the balance is 260 on side A. The balance is written without a sign and the side
// tells its direction, B for debit and A for credit.
void tst_Chart::balancesRollUpByPrefix_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QStringList>("rows");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        // Worked out by hand from the fixture: an account has the sums of every account
        // whose code begins with its code; currency balances only for currency accounts,
        // quantity balances only for accounts with a unit; nothing below an account sums to 0.
        QTest::newRow(qPrintable(e + " branch 01"))
            << k << "01"
            << QStringList{
                   "1: 1800.00 2060.00 260.00 A | 100.00 40.00 - . | 10.00 2.00 - .",
                   "10: 1500.00 2000.00 500.00 A | 100.00 40.00 - . | 0.00 0.00 - .",
                   "100: 1500.00 2000.00 500.00 A | 100.00 40.00 - . | 0.00 0.00 - .",
                   "100.01: 1500.00 1000.00 500.00 B | 100.00 40.00 - . | 0.00 0.00 - .",
                   "100.01.001: 1000.00 800.00 200.00 B | 0.00 0.00 - . | 0.00 0.00 - .",
                   "100.01.002: 500.00 200.00 300.00 B | 100.00 40.00 60.00 B | 0.00 0.00 - .",
                   "100.02: 0.00 1000.00 1000.00 A | 0.00 0.00 - . | 0.00 0.00 - .",
                   "101: 0.00 0.00 0.00 - | 0.00 0.00 - . | 0.00 0.00 - .",
                   "153: 300.00 60.00 240.00 B | 0.00 0.00 - . | 10.00 2.00 - .",
                   "153.01: 300.00 60.00 240.00 B | 0.00 0.00 - . | 10.00 2.00 8.00 B"};
        // Without lines in the branch, 100.01.002 still has a currency balance of 0.00 because it
        // has a currency; the accounts without one show an empty balance.
        QTest::newRow(qPrintable(e + " branch 02"))
            << k << "02"
            << QStringList{"1: 5000.00 0.00 5000.00 B | 0.00 0.00 - . | 0.00 0.00 - .",
                           "10: 5000.00 0.00 5000.00 B | 0.00 0.00 - . | 0.00 0.00 - .",
                           "100: 5000.00 0.00 5000.00 B | 0.00 0.00 - . | 0.00 0.00 - .",
                           "100.01: 5000.00 0.00 5000.00 B | 0.00 0.00 - . | 0.00 0.00 - .",
                           "100.01.001: 5000.00 0.00 5000.00 B | 0.00 0.00 - . | 0.00 0.00 - .",
                           "100.01.002: 0.00 0.00 0.00 - | 0.00 0.00 0.00 - | 0.00 0.00 - .",
                           "100.02: 0.00 0.00 0.00 - | 0.00 0.00 - . | 0.00 0.00 - .",
                           "101: 0.00 0.00 0.00 - | 0.00 0.00 - . | 0.00 0.00 - .",
                           "153: 0.00 0.00 0.00 - | 0.00 0.00 - . | 0.00 0.00 - .",
                           "153.01: 0.00 0.00 0.00 - | 0.00 0.00 - . | 0.00 0.00 0.00 -"};
        // An empty branch does not mean all branches. It takes the vouchers without a branch, here
        // voucher 4 with its 70.
        QTest::newRow(qPrintable(e + " no branch"))
            << k << ""
            << QStringList{"1: 70.00 0.00 70.00 B | 0.00 0.00 - . | 0.00 0.00 - .",
                           "10: 70.00 0.00 70.00 B | 0.00 0.00 - . | 0.00 0.00 - .",
                           "100: 70.00 0.00 70.00 B | 0.00 0.00 - . | 0.00 0.00 - .",
                           "100.01: 0.00 0.00 0.00 - | 0.00 0.00 - . | 0.00 0.00 - .",
                           "100.01.001: 0.00 0.00 0.00 - | 0.00 0.00 - . | 0.00 0.00 - .",
                           "100.01.002: 0.00 0.00 0.00 - | 0.00 0.00 0.00 - | 0.00 0.00 - .",
                           "100.02: 70.00 0.00 70.00 B | 0.00 0.00 - . | 0.00 0.00 - .",
                           "101: 0.00 0.00 0.00 - | 0.00 0.00 - . | 0.00 0.00 - .",
                           "153: 0.00 0.00 0.00 - | 0.00 0.00 - . | 0.00 0.00 - .",
                           "153.01: 0.00 0.00 0.00 - | 0.00 0.00 - . | 0.00 0.00 0.00 -"};
    }
}

void tst_Chart::balancesRollUpByPrefix()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, branch);
    QFETCH(QStringList, rows);
    Chart c(kind);
    c.balanceFixture();
    // Set before the window is created, so the window works with this branch from its start.
    c.sdm.UserBranchCode = branch;
    TFHesap f;
    f.show();
    QVERIFY(f.tDBG->Locate(u"KODU"_s, u"100.01.002"_s));
    // Makes 100.01.002 the current row; after the balances have been computed the test expects to
    // find the same account current again.
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
    // Before the balances are computed, the currency and quantity lists do nothing.
    f.MDovizBakiye->trigger();
    // Choosing the currency list first neither computes the balances nor fills the amounts.
    QVERIFY(!f.BalancesComputed());
    QCOMPARE(f.tDBG->FieldByName(u"TBORC"_s).IsNull(), true);
    f.MYtlBakiye->trigger();
    QVERIFY(f.BalancesComputed());
    QCOMPARE(f.tDBG->FieldByName(u"KODU"_s).AsString(), u"100.01.002"_s); // stays current
    QCOMPARE(balanceRows(*f.tDBG), rows);

    // The voucher line's balance display: the first row of the same query for a code.
    const AccountBalance b = AccountBalances::BalanceOfCode(c.sdm.DB, u"100"_s, branch);
    QCOMPARE(b.code, u"100"_s);
    // balanceRows left the dataset at its end, so the row is looked up again before its amounts
    // are compared.
    QVERIFY(f.tDBG->Locate(u"KODU"_s, u"100"_s));
    QCOMPARE(b.debit, f.tDBG->FieldByName(u"TBORC"_s).AsFloat());
    QCOMPARE(b.credit, f.tDBG->FieldByName(u"TALACAK"_s).AsFloat());
    QCOMPARE(b.currencyDebit, f.tDBG->FieldByName(u"TDBORC"_s).AsFloat());
    QCOMPARE(b.currencyCredit, f.tDBG->FieldByName(u"TDALACAK"_s).AsFloat());
}

void tst_Chart::balancesFollowTheListFilter()
{
    QFETCH(DbKind, kind);
    Chart c(kind);
    c.balanceFixture();
    c.sdm.UserBranchCode = u"01"_s;
    TFHesap f;
    f.show();
    // The grid filter narrows both the summed and the listed accounts.
    f.DBG->setFilterText(u"KODU"_s, u"100.01"_s);
    f.MYtlBakiye->trigger();
    QCOMPARE(
        balanceRows(*f.tDBG),
        (QStringList{"100.01: 1500.00 1000.00 500.00 B | 100.00 40.00 - . | 0.00 0.00 - .",
                     "100.01.001: 1000.00 800.00 200.00 B | 0.00 0.00 - . | 0.00 0.00 - .",
                     "100.01.002: 500.00 200.00 300.00 B | 100.00 40.00 60.00 B | 0.00 0.00 - ."}));
    // A filter on the name: the group account above gets only the sums of the named ones.
    f.DBG->clearFilter();
    // Renames 100 and 100.01.001, a group account and one end account far below it. The lower-case
    // filter text "kasa" finds both, so case does not matter.
    c.sdm.DB.exec(u"UPDATE HESAP SET ACIKLAMA='Kasa' WHERE KODU IN ('100','100.01.001')"_s);
    f.DBG->setFilterText(u"ACIKLAMA"_s, u"kasa"_s);
    f.MYtlBakiye->trigger();
    // Unfiltered, 100 has 1500 debit and 2000 credit in branch 01. Here it shows 1000 and 800, the
    // lines of 100.01.001 alone, because accounts outside the filter are not summed.
    QCOMPARE(balanceRows(*f.tDBG),
             (QStringList{"100: 1000.00 800.00 200.00 B | 0.00 0.00 - . | 0.00 0.00 - .",
                          "100.01.001: 1000.00 800.00 200.00 B | 0.00 0.00 - . | 0.00 0.00 - ."}));
}

// Bare column names get the table name in front, since the balance query also deals with vouchers
// and their lines: SKODU exists in FIS as well and ACIKLAMA in HESAPISL, so a bare name could be
// ambiguous.
void tst_Chart::qualifiedListFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qualified");
    // clang-format off
    QTest::newRow("brackets") << "(OMK_FOLD([KODU]) LIKE OMK_FOLD('100%') ESCAPE '\\')" << "(OMK_FOLD(HESAP.[KODU]) LIKE OMK_FOLD('100%') ESCAPE '\\')";
    // The AND left over at the end of the filter is dropped, as nothing follows it.
    QTest::newRow("bare names and a trailing AND") << "SKODU='01' AND ACIKLAMA LIKE 'A%' AND " << "HESAP.SKODU='01' AND HESAP.ACIKLAMA LIKE 'A%'";
    // Column names inside a literal are text and stay. The doubled quote does not end the literal.
    QTest::newRow("literals untouched") << "[TIP]='KODU ''ACIKLAMA'''" << "HESAP.[TIP]='KODU ''ACIKLAMA'''";
    // Names are matched as whole words: ACIKLAMA2 is not taken for ACIKLAMA, and a name that is
    // already qualified does not get a second prefix.
    QTest::newRow("qualified stays") << "HESAP.KODU='1' AND ACIKLAMA2='x'" << "HESAP.KODU='1' AND ACIKLAMA2='x'";
    // clang-format on
}

void tst_Chart::qualifiedListFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, qualified);
    QCOMPARE(AccountBalances::QualifyListFilter(filter), qualified);
}

void tst_Chart::monthlyTotals()
{
    QFETCH(DbKind, kind);
    Chart c(kind);
    c.balanceFixture();
    // A January of another year falls together with 2024's.
    c.head(5, QDate(2023, 1, 20), u"01"_s);
    // Adds 50 to January, which becomes 1000 + 500 + 50 = 1550 debit for 100.01. The totals go by
    // month number and leave the year out.
    c.line(5, 5, 50, 0);
    // An account apart from the fixture with a single line, to show a list that starts in March.
    c.account(11, u"160"_s);
    c.line(3, 11, 0, 60);
    TFHesap f;
    f.show();
    // One text per month: number, name, debit, credit, opening and closing balance as numbers,
    // then month, opening and closing balance as shown. The brackets make an empty text visible.
    auto months = [&] {
        QStringList rows;
        TDDSet &m = *f.qAylik;
        for (m.First(); !m.Eof(); m.Next())
            rows << u"%1 %2 %3 %4 %5 %6 [%7] [%8] [%9]"_s.arg(
                m.FieldByName(u"AY"_s).AsString(), m.FieldByName(u"AYADI"_s).AsString(),
                num(m.FieldByName(u"BORC"_s)), num(m.FieldByName(u"ALACAK"_s)),
                num(m.FieldByName(u"ILKDEVIR"_s)), num(m.FieldByName(u"SONDEVIR"_s)),
                m.FieldByName(u"AYBAKIYE"_s).AsString(), m.FieldByName(u"ILKDEVIRBA"_s).AsString(),
                m.FieldByName(u"SONDEVIRBA"_s).AsString());
        return rows;
    };
    // An account with lines in March only: one row, nothing brought forward.
    QVERIFY(f.tDBG->Locate(u"KODU"_s, u"160"_s));
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
    f.RBTl->setChecked(true);
    f.MAylik->trigger();
    QCOMPARE(f.PC->currentWidget(), f.TSAylik);
    // The first month listed has no opening balance: NULL and an empty text, not 0. The number in
    // SONDEVIR has a sign, -60, while the text gives 60 with the side A.
    QCOMPARE(months(), QStringList{"3 Mart 0.00 60.00 - -60.00 [60 (A)] [] [60 (A)]"});
    // Account 160 has no currency, so the choice between lira and currency is not offered.
    QVERIFY(!f.RBDoviz->isVisibleTo(&f));
    f.AylikKapatClick();
    QCOMPARE(f.PC->currentWidget(), f.TSG);

    // The account and what lies below it, by month number, in lira and in currency.
    QVERIFY(f.tDBG->Locate(u"KODU"_s, u"100.01"_s));
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
    f.MAylik->trigger();
    // Each closing balance opens the next month: 1550 - 800 = 750, then 750 + 5000 = 5750, then
    // 5750 - 200 = 5550. The 5000 belongs to branch 02, so vouchers of both branches are counted
    // here.
    QCOMPARE(months(),
             (QStringList{"1 Ocak 1550.00 800.00 - 750.00 [750 (B)] [] [750 (B)]",
                          "2 Şubat 5000.00 0.00 750.00 5750.00 [5.000 (B)] [750 (B)] [5.750 (B)]",
                          "3 Mart 0.00 200.00 5750.00 5550.00 [200 (A)] [5.750 (B)] [5.550 (B)]"}));
    // The amounts as the grid shows them: "#,###.##" in lira, "#,###.00" in currency.
    auto shown = [&](int row) {
        QStringList cells;
        for (const char *field : {"BORC", "ALACAK", "ILKDEVIR", "SONDEVIR"})
            cells << f.DBGAylik->model()
                         ->index(row, f.DBGAylik->columnOfField(QLatin1String(field)))
                         .data()
                         .toString();
        return cells.join(QLatin1Char('|'));
    };
    // An empty opening balance and a zero amount both show as blank in lira; in the next row it is
    // the credit of 0 that is blank.
    QCOMPARE(shown(0), u"1.550|800||750"_s);
    QCOMPARE(shown(1), u"5.000||750|5.750"_s);
    // The currency choice, for an account with a currency.
    QVERIFY(f.tDBG->Locate(u"KODU"_s, u"100.01.002"_s));
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
    f.MAylik->trigger();
    QVERIFY(f.RBDoviz->isVisibleTo(&f));
    f.RBDoviz->setChecked(true);
    // The letter is put before the amount fields, which turns BORC into DBORC and so reads the
    // currency columns of the lines.
    QCOMPARE(f.MonthlyPrefix(), u"D"_s);
    // February had no lines and is left out; March still opens with the 100 of January, and 100 -
    // 40 leaves 60.
    QCOMPARE(months(),
             (QStringList{"1 Ocak 100.00 0.00 - 100.00 [100,00 (B)] [] [100,00 (B)]",
                          "3 Mart 0.00 40.00 100.00 60.00 [40,00 (A)] [100,00 (B)] [60,00 (B)]"}));
    // The currency format always writes two decimals but no leading zero, so a debit of 0 shows as
    // ",00".
    QCOMPARE(shown(1), u",00|40,00|100,00|60,00"_s);
    f.AylikKapatClick();
    // Closing goes back to lira and closes the query, so the next account does not start out in
    // currency.
    QVERIFY(f.RBTl->isChecked());
    QVERIFY(!f.qAylik->Active());
}

void tst_Chart::accountLedger()
{
    QFETCH(DbKind, kind);
    Chart c(kind);
    c.balanceFixture();
    // Marks the account as one that works on the credit side, on which the order of the ledger
    // rows depends.
    c.sdm.DB.exec(u"UPDATE HESAP SET CSEKLI='ALACAK' WHERE KODU='100.01'"_s);
    TFHesap f;
    f.StartMode = 0;
    f.show();
    QVERIFY(f.tDBG->Locate(u"KODU"_s, u"100.01"_s));
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
    f.ADetay->trigger();
    QCOMPARE(f.CurrentPage(), 2);
    QCOMPARE(f.DTIlk->date(), QDate(2024, 1, 1));
    QCOMPARE(f.DTSon->date(), QDate(2024, 12, 31));
    // No branch chosen: every voucher of the period.
    QCOMPARE(f.qDetay->RecordCount(), 5);
    TFHesap::LedgerTotals t = f.LedgerBalance();
    // Debit 1000 + 500 + 5000 = 6500, credit 800 + 200 = 1000, which leaves 5500 on the debit
    // side. The currency balance is 100 - 40 = 60, and a balance of zero has a blank side.
    QCOMPARE(t.debit, 6500.0);
    QCOMPARE(t.credit, 1000.0);
    QCOMPARE(f.LBakiye->text(), u"YTL : 5.500,00 (B)\nDöviz :60,00  (B)\nMiktar :0  ( )"_s);

    // From February, with the carried-forward row of January; the branch picker narrows to 01.
    f.DTIlk->setDate(QDate(2024, 2, 1));
    f.CBDevir->setChecked(true);
    f.CBSube->setCurrentIndex(f.CBSube->findText(u"01"_s));
    // The filter for a branch also lets through vouchers without one, both NULL and empty.
    QCOMPARE(c.sdm.UserBranchFilter, u"((SKODU='01') OR (SKODU IS NULL) OR (SKODU=''))"_s);
    QStringList rows;
    TDDSet &d = *f.qDetay;
    for (d.First(); !d.Eof(); d.Next())
        rows << u"%1 %2 %3 %4 %5"_s.arg(
            d.FieldByName(u"TARIH"_s).AsDate().toString(Qt::ISODate),
            d.FieldByName(u"KODU"_s).AsString(), d.FieldByName(u"ACIKLAMA"_s).AsString(),
            num(d.FieldByName(u"BORC"_s)), num(d.FieldByName(u"ALACAK"_s)));
    // Sorted by date, number, then debit for an account that works on the credit side.
    QCOMPARE(rows, (QStringList{"2024-01-31 100.01.002 DEVİR TOPLAMLARI 500.00 0.00",
                                "2024-01-31 100.01.001 DEVİR TOPLAMLARI 1000.00 800.00",
                                "2024-03-05 100.01.002 Satır 0.00 200.00"}));
    t = f.LedgerBalance();
    // 500 + 1000 carried forward on the debit side, 800 carried forward and 200 from March on the
    // credit side: 1500 - 1000 = 500. The 5000 of branch 02 is gone.
    QCOMPARE(t.debit - t.credit, 500.0);
    QVERIFY(f.LBakiye->text().startsWith(u"YTL : 500,00 (B)"_s));
    f.CBSube->setCurrentIndex(0);
    // The first entry of the picker stands for no choice of branch; its filter is a condition that
    // is true for every row.
    QCOMPARE(c.sdm.UserBranchFilter, u" 1=1 "_s);
    QVERIFY(c.co.promptsClean());
}

void tst_Chart::cardTotalsLabelsAndBudget()
{
    QFETCH(DbKind, kind);
    Chart c(kind);
    c.balanceFixture();
    c.sdm.DB.exec(u"UPDATE HESAP SET TIP='KASA' WHERE KODU='100.01.001'"_s);
    // Captions are kept in one settings group per account type, with the object name of the label
    // as the key. The names LEk1 and LAciklama2 are therefore part of the stored data.
    c.sdm.SetSetting(u"KASA Hesap Tipi Etiketleri"_s, u"LEk1"_s, u"Kasa Sorumlusu"_s);
    TFHesap f;
    f.show();

    // The card's totals: the account with everything below it, every branch and date.
    QVERIFY(f.tDBG->Locate(u"KODU"_s, u"100.01"_s));
    f.SpeedButton1Click();
    // 1000 + 500 from branch 01 and 5000 from branch 02; the credit is 800 + 200.
    QCOMPARE(f.CardTotal().TBORC, 6500.0);
    QCOMPARE(f.CardTotal().TALACAK, 1000.0);
    QCOMPARE(f.CardTotal().TBAKIYE, 5500.0);
    QCOMPARE(f.CardTotal().TDBAKIYE, 60.0);

    // Captions by account type; a renamed caption is kept for the type.
    QCOMPARE(f.LEk1->text(), u"Ek1"_s);
    QVERIFY(f.tDBG->Locate(u"KODU"_s, u"100.01.001"_s));
    QCOMPARE(f.LEk1->text(), u"Kasa Sorumlusu"_s);
    QCOMPARE(f.LAciklama2->text(), u"Aciklama2"_s);
    c.co.reply({uR"({"input":"Kasa Yeri"})"_s});
    // Asks for the new text in an input box, which the reply queued above fills in.
    f.LabelDblClick(f.LAciklama2);
    QVERIFY(c.co.promptsClean());
    QCOMPARE(c.sdm.GetSetting(u"KASA Hesap Tipi Etiketleri"_s, u"LAciklama2"_s, QString()),
             u"Kasa Yeri"_s);
    QVERIFY(f.tDBG->Locate(u"KODU"_s, u"100.02"_s));
    // The new caption belongs to the type KASA; on 100.02, which has no type, the default is back.
    QCOMPARE(f.LAciklama2->text(), u"Aciklama2"_s);
    QVERIFY(f.tDBG->Locate(u"KODU"_s, u"100.01.001"_s));
    QCOMPARE(f.LAciklama2->text(), u"Kasa Yeri"_s);

    // Budget rows of the account, of the chosen branch; a new row takes both.
    c.sdm.DB.exec(u"INSERT INTO BUTCE (HESAPID,SUBEKODU,AY,YIL,TLTUTAR) VALUES "
                  "(5,'01',1,2024,100),(5,'02',1,2024,200),(7,'01',1,2024,300)"_s);
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
    f.CBSube->setCurrentIndex(f.CBSube->findText(u"01"_s));
    f.MButce->trigger();
    QCOMPARE(f.PC->currentWidget(), f.TSButce);
    QCOMPARE(f.tButce->RecordCount(), 1);
    QCOMPARE(f.tButce->FieldByName(u"TLTUTAR"_s).AsFloat(), 100.0);
    f.BtnButceEkle->click();
    f.tButce->FieldByName(u"AY"_s).SetValue(2);
    f.tButce->FieldByName(u"YIL"_s).SetValue(2024);
    f.BtnButceKaydet->click();
    // The test enters no more than month and year, so the account and the branch found here were
    // filled in by the window.
    QCOMPARE(
        c.value(u"SELECT COUNT(*) FROM BUTCE WHERE HESAPID=5 AND SUBEKODU='01' AND AY=2"_s).toInt(),
        1);
    f.BtnButceKapat->click();
    QCOMPARE(f.PC->currentWidget(), f.TSG);
    QVERIFY(!f.tButce->Active());

    // The currency of an account is cleared by its button.
    QVERIFY(f.tDBG->Locate(u"KODU"_s, u"100.01.002"_s));
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
    f.AYenileExecute();
    f.BitBtn11Click();
    QVERIFY(f.AKaydetExecute());
    // 100.01.002 was the one account in USD, so a count of 0 shows that its currency was cleared
    // and saved.
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM HESAP WHERE DOVTURU='USD'"_s).toInt(), 0);
    QVERIFY(c.co.promptsClean());
}

// For a code with a dot, "below" needs a dot after the code: 600.1 holds 600.1.001 but not 600.10.
// A code without a dot takes everything that begins with it, so 600 also holds 6000. "Above"
// follows the same rule from the other end.
void tst_Chart::codeAndBelow_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("below"); // the code and the codes below it
    QTest::addColumn<QStringList>("above"); // the code and the codes above it
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + " dotted code, sibling apart"))
            << k << "600.1" << QStringList{"600.1", "600.1.001"}
            << QStringList{"6", "60", "600", "600.1"};
        QTest::newRow(qPrintable(e + " the longer sibling"))
            << k << "600.10" << QStringList{"600.10", "600.10.001"}
            << QStringList{"6", "60", "600", "600.10"};
        QTest::newRow(qPrintable(e + " end account"))
            << k << "600.10.001" << QStringList{"600.10.001"}
            << QStringList{"6", "60", "600", "600.10", "600.10.001"};
        // Dotless top levels nest by plain prefix.
        QTest::newRow(qPrintable(e + " ledger account"))
            << k << "600"
            << QStringList{"600", "600.1", "600.1.001", "600.10", "600.10.001", "600.2", "6000"}
            << QStringList{"6", "60", "600"};
        QTest::newRow(qPrintable(e + " class"))
            << k << "6" << QStringList{"6",      "60",         "600",   "600.1", "600.1.001",
                                       "600.10", "600.10.001", "600.2", "6000",  "601"}
            << QStringList{"6"};
        // The code itself need not exist. Nothing lies below 600.3, yet the accounts above it are
        // still found, because the condition works on the text of the code.
        QTest::newRow(qPrintable(e + " missing code"))
            << k << "600.3" << QStringList{} << QStringList{"6", "60", "600"};
    }
}

void tst_Chart::codeAndBelow()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, code);
    QFETCH(QStringList, below);
    QFETCH(QStringList, above);
    Chart c(kind);
    const QStringList chart = {"6",      "60",         "600",   "600.1", "600.1.001",
                               "600.10", "600.10.001", "600.2", "6000",  "601"};
    for (int i = 0; i < chart.size(); ++i)
        c.account(i + 1, chart.at(i));
    // The condition is a piece of SQL for a WHERE clause; running it on the real table checks the
    // text comparison of each engine and not merely the wording.
    auto codes = [&](const QString &condition) {
        QStringList out;
        QSqlQuery q = c.sdm.DB.exec(u"SELECT KODU FROM HESAP WHERE "_s + condition);
        while (q.next())
            out << q.value(0).toString();
        out.sort(); // the engines' collations order the dots apart
        return out;
    };
    QCOMPARE(codes(AccountBalances::CodeAndBelow(u"KODU"_s, code)), below);
    QCOMPARE(codes(AccountBalances::CodeAndAbove(u"KODU"_s, code)), above);
}

void tst_Chart::siblingCodesStayApart()
{
    QFETCH(DbKind, kind);
    Chart c(kind);
    c.siblingFixture();
    TFHesap f;
    f.show();
    // Moves both the dataset and the grid's current row, as Locate on its own is followed by the
    // same step in the other tests too.
    auto select = [&](const QString &code) {
        QVERIFY(f.tDBG->Locate(u"KODU"_s, code));
        f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
    };

    // Balances: 600 holds both, each sibling only its own account's lines.
    f.MYtlBakiye->trigger();
    // The rows are sorted here, like the expected ones, so the order in which an engine puts dots
    // and digits has no effect.
    QStringList rows = balanceRows(*f.tDBG);
    rows.sort();
    // The same tail for all five: these accounts have neither currency nor unit, so the sums are 0
    // and the balances empty.
    const QString none = u" | 0.00 0.00 - . | 0.00 0.00 - ."_s;
    QStringList expected{
        "600: 1100.00 300.00 800.00 B" + none, "600.1: 100.00 0.00 100.00 B" + none,
        "600.1.001: 100.00 0.00 100.00 B" + none, "600.10: 1000.00 300.00 700.00 B" + none,
        "600.10.001: 1000.00 300.00 700.00 B" + none};
    expected.sort();
    QCOMPARE(rows, expected);
    // Codes of the other sibling also begin with 600.1; the result has to be the account itself
    // with its own 100.
    const AccountBalance b = AccountBalances::BalanceOfCode(c.sdm.DB, u"600.1"_s, QString());
    QCOMPARE(b.code, u"600.1"_s);
    QCOMPARE(b.debit, 100.0);
    QCOMPARE(b.credit, 0.0);

    // The card's totals, the ledger with its carried-forward row, the monthly totals.
    select(u"600.1"_s);
    f.SpeedButton1Click();
    QCOMPARE(f.CardTotal().TBORC, 100.0);
    QCOMPARE(f.CardTotal().TALACAK, 0.0);
    f.ADetay->trigger();
    // The voucher of 600.1.001 is dated 10 January, so it falls before this start and appears as
    // the carried-forward row. A line of 600.10.001 from February would show as a second row.
    f.DTIlk->setDate(QDate(2024, 1, 15));
    f.CBDevir->setChecked(true);
    f.BitBtn9Click();
    QStringList ledger;
    for (f.qDetay->First(); !f.qDetay->Eof(); f.qDetay->Next())
        ledger << f.qDetay->FieldByName(u"KODU"_s).AsString() + QLatin1Char(' ') +
                      f.qDetay->FieldByName(u"ACIKLAMA"_s).AsString();
    QCOMPARE(ledger, QStringList{"600.1.001 DEVİR TOPLAMLARI"});
    f.PC->setCurrentWidget(f.TSG);
    select(u"600.1"_s);
    f.MAylik->trigger();
    // One month, January. If 600.10 were counted in, February would add a second row.
    QCOMPARE(f.qAylik->RecordCount(), 1);
    QCOMPARE(f.qAylik->FieldByName(u"AY"_s).AsInteger(), 1);
    QCOMPARE(f.qAylik->FieldByName(u"BORC"_s).AsFloat(), 100.0);
    f.AylikKapatClick();

    // Without its own end account, 600.1 is deleted although 600.10 has lines.
    c.sdm.DB.exec(u"DELETE FROM HESAPISL WHERE HESAPID=25"_s);
    // The rows are deleted directly in the database, so the window's list is closed and read again
    // before the next selection.
    c.sdm.DB.exec(u"DELETE FROM HESAP WHERE HESAPID=25"_s);
    f.tDBG->Close();
    f.RequeryList();
    select(u"600.1"_s);
    // One answer, for the question whether to delete. No refusal is expected, so none is prepared.
    c.co.reply({uR"({"box":"yes"})"_s});
    f.ASilExecute();
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM HESAP WHERE KODU='600.1'"_s).toInt(), 0);
}

void tst_Chart::siblingEndAccounts()
{
    QFETCH(DbKind, kind);
    Chart c(kind);
    TFHesap f;
    f.show();
    const auto add = [&](const QString &code) { return addThroughWindow(f, code); };
    // The codes flagged as end accounts, sorted so that both engines give the same order.
    auto ends = [&] {
        QStringList out;
        QSqlQuery q = c.sdm.DB.exec(u"SELECT KODU FROM HESAP WHERE UCHESAP=1"_s);
        while (q.next())
            out << q.value(0).toString();
        out.sort();
        return out;
    };
    QVERIFY(add(u"600"_s));
    QVERIFY(add(u"600.1"_s));
    QVERIFY(add(u"600.10"_s));
    // 600 has lost its flag to the accounts below it, while 600.1 keeps its own although 600.10
    // begins with the same text.
    QCOMPARE(ends(), (QStringList{"600.1", "600.10"}));
    // A sub-account of 600.10 turns its ancestors into group accounts, not the sibling 600.1.
    QVERIFY(add(u"600.10.001"_s));
    QCOMPARE(ends(), (QStringList{"600.1", "600.10.001"}));
    // Saving 600.1 again: 600.10 is no sub-account of it.
    QVERIFY(f.tDBG->Locate(u"KODU"_s, u"600.1"_s));
    f.tDBG->Edit();
    f.tDBG->FieldByName(u"ACIKLAMA"_s).SetValue(u"Yeni ad"_s);
    // Saving works out the flag of the account anew. A plain prefix search would find 600.10 here
    // and turn 600.1 into a group account.
    QVERIFY(f.AKaydetExecute());
    QCOMPARE(ends(), (QStringList{"600.1", "600.10.001"}));
    QVERIFY(add(u"600.1.001"_s));
    QCOMPARE(ends(), (QStringList{"600.1.001", "600.10.001"}));
}

// Codes with letters past ASCII (and one that sorts after every ASCII character) lie below
// their ancestors like any other: each ancestor holds the lines of everything below it.
void tst_Chart::lettersPastAsciiRollUp()
{
    QFETCH(DbKind, kind);
    Chart c(kind);
    // The ids run from 31 in this order, so 34 is 7Ş.01.Ğ and 38 is 8. The tilde is the last
    // printable ASCII character, and Ş and Ğ lie beyond ASCII.
    const QStringList codes{u"7"_s,  u"7Ş"_s,    u"7Ş.01"_s, u"7Ş.01.Ğ"_s,
                            u"7~"_s, u"7~.01"_s, u"7Ş.0"_s,  u"8"_s};
    for (int i = 0; i < codes.size(); ++i)
        c.account(31 + i, codes.at(i));
    c.head(41, QDate(2024, 4, 1), QVariant());
    c.line(41, 34, 250, 0); // 7Ş.01.Ğ
    c.line(41, 34, 0, 40);
    c.line(41, 36, 75, 0); // 7~.01
    c.line(41, 37, 0, 15); // 7Ş.0: a sibling of 7Ş.01, neither above the other
    c.line(41, 38, 9, 0);  // 8
    // In the order of the codes. 7 has no dot and takes in everything that begins with it: 250 +
    // 75 and 40 + 15. 7Ş likewise takes in both 7Ş.01 and 7Ş.0, but 7Ş.01 has a dot and leaves out
    // the 15 of its sibling 7Ş.0.
    const QList<QPair<double, double>> expected{{250 + 75, 40 + 15},
                                                {250, 40 + 15},
                                                {250, 40},
                                                {250, 40},
                                                {75, 0},
                                                {75, 0},
                                                {0, 15},
                                                {9, 0}};
    const QHash<qint64, AccountBalance> got =
        AccountBalances::ReadBalances(c.sdm.DB, QString(), QString());
    for (int i = 0; i < codes.size(); ++i) {
        // The result is keyed by HESAPID. For a missing id, value() returns a default-constructed
        // balance, which the comparison of the code catches before the amounts.
        const AccountBalance b = got.value(31 + i);
        QCOMPARE(b.code, codes.at(i));
        QCOMPARE(b.debit, expected.at(i).first);
        QCOMPARE(b.credit, expected.at(i).second);
    }
}

QTEST_MAIN(tst_Chart)
#include "tst_chart.moc"
