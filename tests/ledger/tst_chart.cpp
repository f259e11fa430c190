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

#include "AccountBalances.h"
#include "AllSubsystems.h"
#include "TFDM.h"
#include "TFHesap.h"
#include "TestDb.h"
#include "dbcontrols/TDBEdit.h"
#include "grid/GridView.h"
#include "schema/LedgerSchema.h"
#include "schema/LedgerChartSchema.h"
#include "schema/LedgerLockSchema.h"

namespace {

// A new account entered on the chart window and saved.
bool addThroughWindow(TFHesap &f, const QString &code)
{
    f.AEkleExecute();
    f.tDBG->FieldByName(QStringLiteral("KODU")).SetValue(code);
    f.tDBG->FieldByName(QStringLiteral("ACIKLAMA")).SetValue(QStringLiteral("Hesap ") + code);
    return f.AKaydetExecute();
}

struct Chart
{
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;

    explicit Chart(DbKind kind) : co(kind), sdm(co.createSdm())
    {
        sdm.PeriodStart = QDate(2024, 1, 1);
        sdm.PeriodEnd = QDate(2024, 12, 31);
    }

    void account(qint64 id, const QString &code, const QString &currency = QString(), const QString &unit = QString(),
                 const QString &working = QString())
    {
        sdm.DB.exec(QStringLiteral("INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,DOVTURU,MIKBIRIM,CSEKLI,UCHESAP) "
                                   "VALUES (?,?,?,?,?,?,1)"),
                    {id, code, QStringLiteral("Hesap ") + code, currency, unit, working});
    }
    void head(qint64 counter, const QDate &date, const QVariant &branch)
    {
        sdm.DB.exec(QStringLiteral("INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU) VALUES (?,?,?,'MAHSUP',?)"),
                    {counter, sdm.DB.toStored(date, ColumnType::Date), QStringLiteral("%1").arg(counter, 7, 10, QLatin1Char('0')),
                     branch.isNull() ? QVariant(QMetaType(QMetaType::QString)) : branch});
    }
    void line(qint64 fis, qint64 account, double debit, double credit, double cDebit = 0, double cCredit = 0,
              double qDebit = 0, double qCredit = 0)
    {
        sdm.DB.exec(QStringLiteral("INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK,DBORC,DALACAK,MBORC,MALACAK) "
                                   "VALUES (?,?,?,?,?,?,?,?,?)"),
                    {fis, account, QStringLiteral("Satır"), debit, credit, cDebit, cCredit, qDebit, qCredit});
    }
    QVariant value(const QString &sql) { return sdm.DB.scalar(sql); }

    // The chart and vouchers of the balance tests: branch 01 has vouchers 1 and 3, branch 02
    // voucher 2, voucher 4 has no branch.
    void balanceFixture()
    {
        account(1, QStringLiteral("1"));
        account(2, QStringLiteral("10"));
        account(3, QStringLiteral("100"));
        account(4, QStringLiteral("100.01"));
        account(5, QStringLiteral("100.01.001"));
        account(6, QStringLiteral("100.01.002"), QStringLiteral("USD"));
        account(7, QStringLiteral("100.02"));
        account(8, QStringLiteral("101"));
        account(9, QStringLiteral("153"));
        account(10, QStringLiteral("153.01"), QString(), QStringLiteral("Adet"));
        sdm.DB.exec(QStringLiteral("UPDATE HESAP SET UCHESAP=0 WHERE HESAPID IN (1,2,3,4,9)"));
        sdm.DB.exec(QStringLiteral("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ'),(2,'02','ŞUBE')"));
        head(1, QDate(2024, 1, 10), QStringLiteral("01"));
        head(2, QDate(2024, 2, 15), QStringLiteral("02"));
        head(3, QDate(2024, 3, 5), QStringLiteral("01"));
        head(4, QDate(2024, 3, 6), QVariant());
        line(1, 5, 1000, 0);
        line(1, 7, 0, 1000);
        line(1, 6, 500, 0, 100, 0);
        line(1, 10, 300, 0, 0, 0, 10, 0);
        line(1, 5, 0, 800);
        line(3, 6, 0, 200, 0, 40);
        line(3, 10, 0, 60, 0, 0, 0, 2);
        line(2, 5, 5000, 0);
        line(4, 7, 70, 0);
    }

    // Siblings whose codes begin alike, 600.1 and 600.10, each with an end account with lines:
    // 600.1.001 in January, 600.10.001 in February; vouchers without a branch.
    void siblingFixture()
    {
        account(21, QStringLiteral("600"));
        account(22, QStringLiteral("600.1"));
        account(23, QStringLiteral("600.10"));
        account(24, QStringLiteral("600.10.001"));
        account(25, QStringLiteral("600.1.001"));
        sdm.DB.exec(QStringLiteral("UPDATE HESAP SET UCHESAP=0 WHERE HESAPID IN (21,22,23)"));
        head(11, QDate(2024, 1, 10), QVariant());
        head(12, QDate(2024, 2, 10), QVariant());
        line(11, 25, 100, 0);
        line(12, 24, 1000, 0);
        line(12, 24, 0, 300);
    }
};

QString num(const TField &f)
{
    return f.IsNull() ? QStringLiteral("-") : QString::number(f.AsFloat(), 'f', 2);
}

// One list row as "KODU: TBORC TALACAK BAKIYE BA | TDBORC TDALACAK DBAKIYE DBA | TMBORC TMALACAK MBAKIYE MBA";
// "-" is an empty amount, "." an empty side.
QStringList balanceRows(TDDSet &ds)
{
    QStringList rows;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        auto f = [&](const char *n) -> TField & { return ds.FieldByName(QLatin1String(n)); };
        auto side = [&](const char *n) { return f(n).AsString().isEmpty() ? QStringLiteral(".") : f(n).AsString(); };
        rows << QStringLiteral("%1: %2 %3 %4 %5 | %6 %7 %8 %9 | %10 %11 %12 %13")
                    .arg(f("KODU").AsString(), num(f("TBORC")), num(f("TALACAK")), num(f("BAKIYE")), side("BA"),
                         num(f("TDBORC")), num(f("TDALACAK")), num(f("DBAKIYE")), side("DBA"))
                    .arg(num(f("TMBORC")), num(f("TMALACAK")), num(f("MBAKIYE")), side("MBA"));
    }
    return rows;
}

} // namespace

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
};

void tst_Chart::initTestCase()
{
    registerCompanySchema();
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
    auto state = [&](const QString &code) {
        return c.value(QStringLiteral("SELECT UCHESAP FROM HESAP WHERE KODU='%1'").arg(code)).toString() + QLatin1Char('/')
               + c.value(QStringLiteral("SELECT SEVIYE FROM HESAP WHERE KODU='%1'").arg(code)).toString();
    };

    QVERIFY(add(QStringLiteral("100")));
    QCOMPARE(state(QStringLiteral("100")), QStringLiteral("1/0")); // a code without a dot gets no level

    // A sub-account needs its parent; the refused record stays in the editor.
    c.co.reply({QStringLiteral(R"({"box":"ok","expect":"Kayıt yapılamadı : 100.01 Kodlu Üst Hesap Bulunmadı, Önce Üst Hesabı Açınız"})")});
    QVERIFY(!add(QStringLiteral("100.01.001")));
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(f.tDBG->State(), DataSetState::Insert);
    QCOMPARE(c.value(QStringLiteral("SELECT COUNT(*) FROM HESAP")).toInt(), 1);
    f.BtnVazgecClick();

    QVERIFY(add(QStringLiteral("100.01")));
    QVERIFY(add(QStringLiteral("100.01.001")));
    QCOMPARE(state(QStringLiteral("100")), QStringLiteral("0/0"));
    QCOMPARE(state(QStringLiteral("100.01")), QStringLiteral("0/2"));
    QCOMPARE(state(QStringLiteral("100.01.001")), QStringLiteral("1/3"));

    // A comma typed into the code is a dot.
    f.AEkleExecute();
    f.EditKodu->setFocus();
    QTest::keyClicks(f.EditKodu, QStringLiteral("100,01,002"));
    QCOMPARE(f.tDBG->FieldByName(QStringLiteral("KODU")).AsString(), QStringLiteral("100.01.002"));
    f.tDBG->FieldByName(QStringLiteral("ACIKLAMA")).SetValue(QStringLiteral("İkinci"));
    QVERIFY(f.AKaydetExecute());
    QCOMPARE(state(QStringLiteral("100.01.002")), QStringLiteral("1/3"));
    QCOMPARE(state(QStringLiteral("100.01")), QStringLiteral("0/2"));

    // A saved account's code is read-only; a new one's is not.
    f.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("100.01"));
    f.tDBG->Edit();
    QVERIFY(f.EditKodu->isReadOnly());
    f.BtnVazgecClick();
    f.AEkleExecute();
    QVERIFY(!f.EditKodu->isReadOnly());
    f.BtnVazgecClick();

    // Only end accounts are picked.
    f.SelectMode = true;
    f.tDBG->Close();
    f.RequeryList();
    QVERIFY(f.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("100.01")));
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
    c.co.reply({QStringLiteral(R"({"box":"ok","expect":"Uç Hesap Seçiniz"})")});
    f.ASec->trigger();
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QVERIFY(!f.RecordSelected);
    QVERIFY(f.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("100.01.001")));
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
    f.ASec->trigger();
    QVERIFY(f.RecordSelected);
    QCOMPARE(c.sdm.PickedValue, c.value(QStringLiteral("SELECT HESAPID FROM HESAP WHERE KODU='100.01.001'")).toString());
}

void tst_Chart::nextCode_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("next");
    const QStringList chart = {QStringLiteral("100"), QStringLiteral("100.01"), QStringLiteral("100.01.003"),
                               QStringLiteral("100.01.007"), QStringLiteral("100.02")};
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + " keeps the width")) << k << chart << "100.01." << "100.01.008";
        QTest::newRow(qPrintable(e + " carries into the next digit"))
            << k << QStringList{QStringLiteral("100.01.009")} << "100.01." << "100.01.010";
        QTest::newRow(qPrintable(e + " outgrows the width"))
            << k << QStringList{QStringLiteral("100.01.999")} << "100.01." << "100.01.1000";
        QTest::newRow(qPrintable(e + " level above")) << k << chart << "100.0" << "100.03";
        QTest::newRow(qPrintable(e + " not a number")) << k << QStringList{QStringLiteral("100.01.A")} << "100.01." << "100.01.";
        QTest::newRow(qPrintable(e + " nothing found")) << k << chart << "300." << "300.";
        QTest::newRow(qPrintable(e + " no dot in the highest")) << k << QStringList{QStringLiteral("153")} << "15" << "154";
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
    f.btnSonHesapBulClick();
    QCOMPARE(f.tDBG->State(), DataSetState::Browse);
    f.AEkleExecute();
    f.tDBG->FieldByName(QStringLiteral("KODU")).SetValue(typed);
    f.btnSonHesapBulClick();
    QCOMPARE(f.tDBG->FieldByName(QStringLiteral("KODU")).AsString(), next);
    QCOMPARE(f.EditKodu->text(), next);
}

void tst_Chart::deleteRefusals_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("refusal"); // empty: deleted
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + " has sub-accounts")) << k << "100.01" << "Hesap Silinemez ; Çünkü Alt Hesapları Var";
        QTest::newRow(qPrintable(e + " has lines")) << k << "100.01.001" << "Hesap Silinemez ; Çünkü Kayıtlı İşlemler Var";
        QTest::newRow(qPrintable(e + " lines below, found by prefix"))
            << k << "153" << "Hesap Silinemez ; Çünkü Alt Hesapları Var";
        QTest::newRow(qPrintable(e + " free end account")) << k << "100.02" << "";
    }
}

void tst_Chart::deleteRefusals()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, code);
    QFETCH(QString, refusal);
    Chart c(kind);
    c.balanceFixture();
    c.sdm.DB.exec(QStringLiteral("DELETE FROM HESAPISL WHERE HESAPID=7"));
    TFHesap f;
    f.show();
    QVERIFY(f.tDBG->Locate(QStringLiteral("KODU"), code));
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
    QStringList replies{QStringLiteral(R"({"box":"yes"})")};
    if (!refusal.isEmpty())
        replies << QStringLiteral(R"({"box":"ok","expect":"%1"})").arg(refusal);
    c.co.reply(replies);
    f.ASilExecute();
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(c.value(QStringLiteral("SELECT COUNT(*) FROM HESAP WHERE KODU='%1'").arg(code)).toInt(), refusal.isEmpty() ? 0 : 1);
}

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
    c.sdm.UserBranchCode = branch;
    TFHesap f;
    f.show();
    QVERIFY(f.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("100.01.002")));
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
    // Before the balances are computed, the currency and quantity lists do nothing.
    f.MDovizBakiye->trigger();
    QVERIFY(!f.BalancesComputed());
    QCOMPARE(f.tDBG->FieldByName(QStringLiteral("TBORC")).IsNull(), true);
    f.MYtlBakiye->trigger();
    QVERIFY(f.BalancesComputed());
    QCOMPARE(f.tDBG->FieldByName(QStringLiteral("KODU")).AsString(), QStringLiteral("100.01.002")); // stays current
    QCOMPARE(balanceRows(*f.tDBG), rows);

    // The voucher line's balance display: the first row of the same query for a code.
    const AccountBalance b = AccountBalances::BalanceOfCode(c.sdm.DB, QStringLiteral("100"), branch);
    QCOMPARE(b.code, QStringLiteral("100"));
    QVERIFY(f.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("100")));
    QCOMPARE(b.debit, f.tDBG->FieldByName(QStringLiteral("TBORC")).AsFloat());
    QCOMPARE(b.credit, f.tDBG->FieldByName(QStringLiteral("TALACAK")).AsFloat());
    QCOMPARE(b.currencyDebit, f.tDBG->FieldByName(QStringLiteral("TDBORC")).AsFloat());
    QCOMPARE(b.currencyCredit, f.tDBG->FieldByName(QStringLiteral("TDALACAK")).AsFloat());
}

void tst_Chart::balancesFollowTheListFilter()
{
    QFETCH(DbKind, kind);
    Chart c(kind);
    c.balanceFixture();
    c.sdm.UserBranchCode = QStringLiteral("01");
    TFHesap f;
    f.show();
    // The grid filter narrows both the summed and the listed accounts.
    f.DBG->setFilterText(QStringLiteral("KODU"), QStringLiteral("100.01"));
    f.MYtlBakiye->trigger();
    QCOMPARE(balanceRows(*f.tDBG),
             (QStringList{"100.01: 1500.00 1000.00 500.00 B | 100.00 40.00 - . | 0.00 0.00 - .",
                          "100.01.001: 1000.00 800.00 200.00 B | 0.00 0.00 - . | 0.00 0.00 - .",
                          "100.01.002: 500.00 200.00 300.00 B | 100.00 40.00 60.00 B | 0.00 0.00 - ."}));
    // A filter on the name: the group account above gets only the sums of the named ones.
    f.DBG->clearFilter();
    c.sdm.DB.exec(QStringLiteral("UPDATE HESAP SET ACIKLAMA='Kasa' WHERE KODU IN ('100','100.01.001')"));
    f.DBG->setFilterText(QStringLiteral("ACIKLAMA"), QStringLiteral("kasa"));
    f.MYtlBakiye->trigger();
    QCOMPARE(balanceRows(*f.tDBG),
             (QStringList{"100: 1000.00 800.00 200.00 B | 0.00 0.00 - . | 0.00 0.00 - .",
                          "100.01.001: 1000.00 800.00 200.00 B | 0.00 0.00 - . | 0.00 0.00 - ."}));
}

void tst_Chart::qualifiedListFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qualified");
    QTest::newRow("brackets") << "(OMK_FOLD([KODU]) LIKE OMK_FOLD('100%') ESCAPE '\\')"
                              << "(OMK_FOLD(HESAP.[KODU]) LIKE OMK_FOLD('100%') ESCAPE '\\')";
    QTest::newRow("bare names and a trailing AND") << "SKODU='01' AND ACIKLAMA LIKE 'A%' AND "
                                                   << "HESAP.SKODU='01' AND HESAP.ACIKLAMA LIKE 'A%'";
    QTest::newRow("literals untouched") << "[TIP]='KODU ''ACIKLAMA'''" << "HESAP.[TIP]='KODU ''ACIKLAMA'''";
    QTest::newRow("qualified stays") << "HESAP.KODU='1' AND ACIKLAMA2='x'" << "HESAP.KODU='1' AND ACIKLAMA2='x'";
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
    c.head(5, QDate(2023, 1, 20), QStringLiteral("01"));
    c.line(5, 5, 50, 0);
    c.account(11, QStringLiteral("160"));
    c.line(3, 11, 0, 60);
    TFHesap f;
    f.show();
    auto months = [&] {
        QStringList rows;
        TDDSet &m = *f.qAylik;
        for (m.First(); !m.Eof(); m.Next())
            rows << QStringLiteral("%1 %2 %3 %4 %5 %6 [%7] [%8] [%9]")
                        .arg(m.FieldByName(QStringLiteral("AY")).AsString(), m.FieldByName(QStringLiteral("AYADI")).AsString(),
                             num(m.FieldByName(QStringLiteral("BORC"))), num(m.FieldByName(QStringLiteral("ALACAK"))),
                             num(m.FieldByName(QStringLiteral("ILKDEVIR"))), num(m.FieldByName(QStringLiteral("SONDEVIR"))),
                             m.FieldByName(QStringLiteral("AYBAKIYE")).AsString(),
                             m.FieldByName(QStringLiteral("ILKDEVIRBA")).AsString(),
                             m.FieldByName(QStringLiteral("SONDEVIRBA")).AsString());
        return rows;
    };
    // An account with lines in March only: one row, nothing brought forward.
    QVERIFY(f.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("160")));
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
    f.RBTl->setChecked(true);
    f.MAylik->trigger();
    QCOMPARE(f.PC->currentWidget(), f.TSAylik);
    QCOMPARE(months(), QStringList{"3 Mart 0.00 60.00 - -60.00 [60 (A)] [] [60 (A)]"});
    QVERIFY(!f.RBDoviz->isVisibleTo(&f));
    f.AylikKapatClick();
    QCOMPARE(f.PC->currentWidget(), f.TSG);

    // The account and what lies below it, by month number, in lira and in currency.
    QVERIFY(f.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("100.01")));
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
    f.MAylik->trigger();
    QCOMPARE(months(), (QStringList{"1 Ocak 1550.00 800.00 - 750.00 [750 (B)] [] [750 (B)]",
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
    QCOMPARE(shown(0), QStringLiteral("1.550|800||750"));
    QCOMPARE(shown(1), QStringLiteral("5.000||750|5.750"));
    // The currency choice, for an account with a currency.
    QVERIFY(f.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("100.01.002")));
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
    f.MAylik->trigger();
    QVERIFY(f.RBDoviz->isVisibleTo(&f));
    f.RBDoviz->setChecked(true);
    QCOMPARE(f.MonthlyPrefix(), QStringLiteral("D"));
    QCOMPARE(months(), (QStringList{"1 Ocak 100.00 0.00 - 100.00 [100,00 (B)] [] [100,00 (B)]",
                                    "3 Mart 0.00 40.00 100.00 60.00 [40,00 (A)] [100,00 (B)] [60,00 (B)]"}));
    QCOMPARE(shown(1), QStringLiteral(",00|40,00|100,00|60,00"));
    f.AylikKapatClick();
    QVERIFY(f.RBTl->isChecked());
    QVERIFY(!f.qAylik->Active());
}

void tst_Chart::accountLedger()
{
    QFETCH(DbKind, kind);
    Chart c(kind);
    c.balanceFixture();
    c.sdm.DB.exec(QStringLiteral("UPDATE HESAP SET CSEKLI='ALACAK' WHERE KODU='100.01'"));
    TFHesap f;
    f.StartMode = 0;
    f.show();
    QVERIFY(f.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("100.01")));
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
    f.ADetay->trigger();
    QCOMPARE(f.CurrentPage(), 2);
    QCOMPARE(f.DTIlk->date(), QDate(2024, 1, 1));
    QCOMPARE(f.DTSon->date(), QDate(2024, 12, 31));
    // No branch chosen: every voucher of the period.
    QCOMPARE(f.qDetay->RecordCount(), 5);
    TFHesap::LedgerTotals t = f.LedgerBalance();
    QCOMPARE(t.debit, 6500.0);
    QCOMPARE(t.credit, 1000.0);
    QCOMPARE(f.LBakiye->text(), QStringLiteral("YTL : 5.500,00 (B)\nDöviz :60,00  (B)\nMiktar :0  ( )"));

    // From February, with the carried-forward row of January; the branch picker narrows to 01.
    f.DTIlk->setDate(QDate(2024, 2, 1));
    f.CBDevir->setChecked(true);
    f.CBSube->setCurrentIndex(f.CBSube->findText(QStringLiteral("01")));
    QCOMPARE(c.sdm.UserBranchFilter, QStringLiteral("((SKODU='01') OR (SKODU IS NULL) OR (SKODU=''))"));
    QStringList rows;
    TDDSet &d = *f.qDetay;
    for (d.First(); !d.Eof(); d.Next())
        rows << QStringLiteral("%1 %2 %3 %4 %5").arg(d.FieldByName(QStringLiteral("TARIH")).AsDate().toString(Qt::ISODate),
                                                    d.FieldByName(QStringLiteral("KODU")).AsString(),
                                                    d.FieldByName(QStringLiteral("ACIKLAMA")).AsString(),
                                                    num(d.FieldByName(QStringLiteral("BORC"))),
                                                    num(d.FieldByName(QStringLiteral("ALACAK"))));
    // Sorted by date, number, then debit for an account that works on the credit side.
    QCOMPARE(rows, (QStringList{"2024-01-31 100.01.002 DEVİR TOPLAMLARI 500.00 0.00",
                                "2024-01-31 100.01.001 DEVİR TOPLAMLARI 1000.00 800.00",
                                "2024-03-05 100.01.002 Satır 0.00 200.00"}));
    t = f.LedgerBalance();
    QCOMPARE(t.debit - t.credit, 500.0);
    QVERIFY(f.LBakiye->text().startsWith(QStringLiteral("YTL : 500,00 (B)")));
    f.CBSube->setCurrentIndex(0);
    QCOMPARE(c.sdm.UserBranchFilter, QStringLiteral(" 1=1 "));
    QVERIFY(c.co.promptsClean());
}

void tst_Chart::cardTotalsLabelsAndBudget()
{
    QFETCH(DbKind, kind);
    Chart c(kind);
    c.balanceFixture();
    c.sdm.DB.exec(QStringLiteral("UPDATE HESAP SET TIP='KASA' WHERE KODU='100.01.001'"));
    c.sdm.SetSetting(QStringLiteral("KASA Hesap Tipi Etiketleri"), QStringLiteral("LEk1"), QStringLiteral("Kasa Sorumlusu"));
    TFHesap f;
    f.show();

    // The card's totals: the account with everything below it, every branch and date.
    QVERIFY(f.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("100.01")));
    f.SpeedButton1Click();
    QCOMPARE(f.CardTotal().TBORC, 6500.0);
    QCOMPARE(f.CardTotal().TALACAK, 1000.0);
    QCOMPARE(f.CardTotal().TBAKIYE, 5500.0);
    QCOMPARE(f.CardTotal().TDBAKIYE, 60.0);

    // Captions by account type; a renamed caption is kept for the type.
    QCOMPARE(f.LEk1->text(), QStringLiteral("Ek1"));
    QVERIFY(f.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("100.01.001")));
    QCOMPARE(f.LEk1->text(), QStringLiteral("Kasa Sorumlusu"));
    QCOMPARE(f.LAciklama2->text(), QStringLiteral("Aciklama2"));
    c.co.reply({QStringLiteral(R"({"input":"Kasa Yeri"})")});
    f.LabelDblClick(f.LAciklama2);
    QVERIFY(c.co.promptsClean());
    QCOMPARE(c.sdm.GetSetting(QStringLiteral("KASA Hesap Tipi Etiketleri"), QStringLiteral("LAciklama2"), QString()),
             QStringLiteral("Kasa Yeri"));
    QVERIFY(f.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("100.02")));
    QCOMPARE(f.LAciklama2->text(), QStringLiteral("Aciklama2"));
    QVERIFY(f.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("100.01.001")));
    QCOMPARE(f.LAciklama2->text(), QStringLiteral("Kasa Yeri"));

    // Budget rows of the account, of the chosen branch; a new row takes both.
    c.sdm.DB.exec(QStringLiteral("INSERT INTO BUTCE (HESAPID,SUBEKODU,AY,YIL,TLTUTAR) VALUES "
                                 "(5,'01',1,2024,100),(5,'02',1,2024,200),(7,'01',1,2024,300)"));
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
    f.CBSube->setCurrentIndex(f.CBSube->findText(QStringLiteral("01")));
    f.MButce->trigger();
    QCOMPARE(f.PC->currentWidget(), f.TSButce);
    QCOMPARE(f.tButce->RecordCount(), 1);
    QCOMPARE(f.tButce->FieldByName(QStringLiteral("TLTUTAR")).AsFloat(), 100.0);
    f.BtnButceEkle->click();
    f.tButce->FieldByName(QStringLiteral("AY")).SetValue(2);
    f.tButce->FieldByName(QStringLiteral("YIL")).SetValue(2024);
    f.BtnButceKaydet->click();
    QCOMPARE(c.value(QStringLiteral("SELECT COUNT(*) FROM BUTCE WHERE HESAPID=5 AND SUBEKODU='01' AND AY=2")).toInt(), 1);
    f.BtnButceKapat->click();
    QCOMPARE(f.PC->currentWidget(), f.TSG);
    QVERIFY(!f.tButce->Active());

    // The currency of an account is cleared by its button.
    QVERIFY(f.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("100.01.002")));
    f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
    f.AYenileExecute();
    f.BitBtn11Click();
    QVERIFY(f.AKaydetExecute());
    QCOMPARE(c.value(QStringLiteral("SELECT COUNT(*) FROM HESAP WHERE DOVTURU='USD'")).toInt(), 0);
    QVERIFY(c.co.promptsClean());
}

void tst_Chart::codeAndBelow_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("below"); // the code and the codes below it
    QTest::addColumn<QStringList>("above"); // the code and the codes above it
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + " dotted code, sibling apart"))
            << k << "600.1" << QStringList{"600.1", "600.1.001"} << QStringList{"6", "60", "600", "600.1"};
        QTest::newRow(qPrintable(e + " the longer sibling"))
            << k << "600.10" << QStringList{"600.10", "600.10.001"} << QStringList{"6", "60", "600", "600.10"};
        QTest::newRow(qPrintable(e + " end account"))
            << k << "600.10.001" << QStringList{"600.10.001"} << QStringList{"6", "60", "600", "600.10", "600.10.001"};
        // Dotless top levels nest by plain prefix.
        QTest::newRow(qPrintable(e + " ledger account"))
            << k << "600"
            << QStringList{"600", "600.1", "600.1.001", "600.10", "600.10.001", "600.2", "6000"}
            << QStringList{"6", "60", "600"};
        QTest::newRow(qPrintable(e + " class"))
            << k << "6"
            << QStringList{"6", "60", "600", "600.1", "600.1.001", "600.10", "600.10.001", "600.2", "6000", "601"}
            << QStringList{"6"};
        QTest::newRow(qPrintable(e + " missing code")) << k << "600.3" << QStringList{} << QStringList{"6", "60", "600"};
    }
}

void tst_Chart::codeAndBelow()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, code);
    QFETCH(QStringList, below);
    QFETCH(QStringList, above);
    Chart c(kind);
    const QStringList chart = {"6", "60", "600", "600.1", "600.1.001", "600.10", "600.10.001", "600.2", "6000", "601"};
    for (int i = 0; i < chart.size(); ++i)
        c.account(i + 1, chart.at(i));
    auto codes = [&](const QString &condition) {
        QStringList out;
        QSqlQuery q = c.sdm.DB.exec(QStringLiteral("SELECT KODU FROM HESAP WHERE ") + condition);
        while (q.next())
            out << q.value(0).toString();
        out.sort(); // the engines' collations order the dots apart
        return out;
    };
    QCOMPARE(codes(AccountBalances::CodeAndBelow(QStringLiteral("KODU"), code)), below);
    QCOMPARE(codes(AccountBalances::CodeAndAbove(QStringLiteral("KODU"), code)), above);
}

void tst_Chart::siblingCodesStayApart()
{
    QFETCH(DbKind, kind);
    Chart c(kind);
    c.siblingFixture();
    TFHesap f;
    f.show();
    auto select = [&](const QString &code) {
        QVERIFY(f.tDBG->Locate(QStringLiteral("KODU"), code));
        f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), 0));
    };

    // Balances: 600 holds both, each sibling only its own account's lines.
    f.MYtlBakiye->trigger();
    QStringList rows = balanceRows(*f.tDBG);
    rows.sort();
    const QString none = QStringLiteral(" | 0.00 0.00 - . | 0.00 0.00 - .");
    QStringList expected{"600: 1100.00 300.00 800.00 B" + none, "600.1: 100.00 0.00 100.00 B" + none,
                         "600.1.001: 100.00 0.00 100.00 B" + none, "600.10: 1000.00 300.00 700.00 B" + none,
                         "600.10.001: 1000.00 300.00 700.00 B" + none};
    expected.sort();
    QCOMPARE(rows, expected);
    const AccountBalance b = AccountBalances::BalanceOfCode(c.sdm.DB, QStringLiteral("600.1"), QString());
    QCOMPARE(b.code, QStringLiteral("600.1"));
    QCOMPARE(b.debit, 100.0);
    QCOMPARE(b.credit, 0.0);

    // The card's totals, the ledger with its carried-forward row, the monthly totals.
    select(QStringLiteral("600.1"));
    f.SpeedButton1Click();
    QCOMPARE(f.CardTotal().TBORC, 100.0);
    QCOMPARE(f.CardTotal().TALACAK, 0.0);
    f.ADetay->trigger();
    f.DTIlk->setDate(QDate(2024, 1, 15));
    f.CBDevir->setChecked(true);
    f.BitBtn9Click();
    QStringList ledger;
    for (f.qDetay->First(); !f.qDetay->Eof(); f.qDetay->Next())
        ledger << f.qDetay->FieldByName(QStringLiteral("KODU")).AsString() + QLatin1Char(' ')
                      + f.qDetay->FieldByName(QStringLiteral("ACIKLAMA")).AsString();
    QCOMPARE(ledger, QStringList{"600.1.001 DEVİR TOPLAMLARI"});
    f.PC->setCurrentWidget(f.TSG);
    select(QStringLiteral("600.1"));
    f.MAylik->trigger();
    QCOMPARE(f.qAylik->RecordCount(), 1);
    QCOMPARE(f.qAylik->FieldByName(QStringLiteral("AY")).AsInteger(), 1);
    QCOMPARE(f.qAylik->FieldByName(QStringLiteral("BORC")).AsFloat(), 100.0);
    f.AylikKapatClick();

    // Without its own end account, 600.1 is deleted although 600.10 has lines.
    c.sdm.DB.exec(QStringLiteral("DELETE FROM HESAPISL WHERE HESAPID=25"));
    c.sdm.DB.exec(QStringLiteral("DELETE FROM HESAP WHERE HESAPID=25"));
    f.tDBG->Close();
    f.RequeryList();
    select(QStringLiteral("600.1"));
    c.co.reply({QStringLiteral(R"({"box":"yes"})")});
    f.ASilExecute();
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(c.value(QStringLiteral("SELECT COUNT(*) FROM HESAP WHERE KODU='600.1'")).toInt(), 0);
}

void tst_Chart::siblingEndAccounts()
{
    QFETCH(DbKind, kind);
    Chart c(kind);
    TFHesap f;
    f.show();
    const auto add = [&](const QString &code) { return addThroughWindow(f, code); };
    auto ends = [&] {
        QStringList out;
        QSqlQuery q = c.sdm.DB.exec(QStringLiteral("SELECT KODU FROM HESAP WHERE UCHESAP=1"));
        while (q.next())
            out << q.value(0).toString();
        out.sort();
        return out;
    };
    QVERIFY(add(QStringLiteral("600")));
    QVERIFY(add(QStringLiteral("600.1")));
    QVERIFY(add(QStringLiteral("600.10")));
    QCOMPARE(ends(), (QStringList{"600.1", "600.10"}));
    // A sub-account of 600.10 turns its ancestors into group accounts, not the sibling 600.1.
    QVERIFY(add(QStringLiteral("600.10.001")));
    QCOMPARE(ends(), (QStringList{"600.1", "600.10.001"}));
    // Saving 600.1 again: 600.10 is no sub-account of it.
    QVERIFY(f.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("600.1")));
    f.tDBG->Edit();
    f.tDBG->FieldByName(QStringLiteral("ACIKLAMA")).SetValue(QStringLiteral("Yeni ad"));
    QVERIFY(f.AKaydetExecute());
    QCOMPARE(ends(), (QStringList{"600.1", "600.10.001"}));
    QVERIFY(add(QStringLiteral("600.1.001")));
    QCOMPARE(ends(), (QStringList{"600.1.001", "600.10.001"}));
}

QTEST_MAIN(tst_Chart)
#include "tst_chart.moc"
