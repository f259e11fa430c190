// Voucher numbers of the integration: the dated number, the next number over all vouchers and
// the integration range of voucher counters, on both kinds.
#include <QTest>

#include "TFDM.h"
#include "TestDb.h"
#include "IntegrationVoucherNumbers.h"
#include "dm/VoucherNumbers.h"
#include "db/DbError.h"
#include "db/Schema.h"
#include "schema/LedgerCoreSchema.h"

namespace {

struct Company
{
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;

    explicit Company(DbKind kind) : co(kind), sdm(co.createSdm()) {}

    void voucher(qint64 counter, const QString &number, const QString &kind = QStringLiteral("MAHSUP"),
                 const QString &branch = QString())
    {
        sdm.DB.exec(QStringLiteral("INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU) VALUES (?,?,?,?,?)"),
                    {counter, sdm.DB.toStored(QDate(2024, 3, 15), ColumnType::Date), number, kind, branch});
    }
    void line(qint64 fisCounter)
    {
        sdm.DB.exec(QStringLiteral("INSERT INTO OMK_HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES (?,1,1,0)"),
                    {fisCounter});
    }
    // The next counter "MUHFIS" will hand out.
    void nextCounter(qint64 value)
    {
        sdm.DB.exec(QStringLiteral("DELETE FROM SAYACLAR WHERE [TABLENAME]='MUHFIS'"));
        sdm.DB.exec(QStringLiteral("INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES ('MUHFIS',?)"), {value});
    }
    void startHead()
    {
        dm.tFis.eFilter = QStringLiteral("1=0");
        dm.tFis.Open();
        dm.tFis.Insert();
    }
    qint64 headCounter() { return dm.tFis.FieldByName(QStringLiteral("COUNTER")).AsInteger(); }
};

} // namespace

class tst_VoucherNumbers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerLedgerCoreSchema(); }

    void datedNumber_data();
    void datedNumber();
    void datedNumberRefusesTextNumbers_data() { TestDb::addEngineRows(); }
    void datedNumberRefusesTextNumbers();
    void ledgerNumbersVouchersByDateThroughIt();
    void nextNumber_data();
    void nextNumber();
    void integrationCounterSkipsUsedCounters_data() { TestDb::addEngineRows(); }
    void integrationCounterSkipsUsedCounters();
    void integrationCounterGivesUpAfterHundredTries_data() { TestDb::addEngineRows(); }
    void integrationCounterGivesUpAfterHundredTries();
    void olderCompanyGetsTheNumberingIndexes_data() { TestDb::addEngineRows(); }
    void olderCompanyGetsTheNumberingIndexes();
};

void tst_VoucherNumbers::datedNumber_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QStringList>("numbers"); // FISNO of existing vouchers, each of another kind
    QTest::addColumn<QString>("digits");      // "Otomatik FisNo  Rakam Sayısı", empty: default
    QTest::addColumn<QString>("expected");    // for 15 March
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toLatin1();
        QTest::newRow(e + " first of the day") << kind << QStringList{} << QString() << QStringLiteral("0315001");
        QTest::newRow(e + " other days do not count")
            << kind << QStringList{QStringLiteral("0316004"), QStringLiteral("1503009")} << QString()
            << QStringLiteral("0315001");
        QTest::newRow(e + " after the highest of the day, any kind or branch")
            << kind << QStringList{QStringLiteral("0315002"), QStringLiteral("0315017"), QStringLiteral("0316050")}
            << QString() << QStringLiteral("0315018");
        QTest::newRow(e + " nine digits") << kind << QStringList{} << QStringLiteral("9") << QStringLiteral("000315001");
        QTest::newRow(e + " digits no number") << kind << QStringList{} << QStringLiteral("x") << QStringLiteral("0315001");
    }
}

void tst_VoucherNumbers::datedNumber()
{
    QFETCH(DbKind, kind);
    QFETCH(QStringList, numbers);
    QFETCH(QString, digits);
    QFETCH(QString, expected);
    Company c(kind);
    const QStringList kinds{QStringLiteral("MAHSUP"), QStringLiteral("TAHSIL"), QStringLiteral("TEDIYE")};
    for (int i = 0; i < numbers.size(); ++i)
        c.voucher(i + 1, numbers.at(i), kinds.at(i % kinds.size()), i % 2 ? QStringLiteral("02") : QString());
    if (!digits.isEmpty())
        c.sdm.WriteConfigValue(QStringLiteral("MuhFisi"), QStringLiteral("Otomatik FisNo  Rakam Sayısı"), digits);
    QCOMPARE(FisnoVerGAY(QDate(2024, 3, 15)), expected);
    QVERIFY(c.co.promptsClean());
}

void tst_VoucherNumbers::datedNumberRefusesTextNumbers()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    c.voucher(1, QStringLiteral("0315A"));
    QVERIFY_THROWS_EXCEPTION(DbError, FisnoVerGAY(QDate(2024, 3, 15)));
}

void tst_VoucherNumbers::ledgerNumbersVouchersByDateThroughIt()
{
    Company c(DbKind::File);
    c.voucher(1, QStringLiteral("0315004"));
    installIntegrationVoucherNumbering();
    QString number = QStringLiteral("0000001");
    ApplyDatedFisNo(number, QDate(2025, 3, 15));
    QCOMPARE(number, QStringLiteral("0315005"));
}

void tst_VoucherNumbers::nextNumber_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("expected");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toLatin1();
        QTest::newRow(e + " none") << kind << QStringList{} << QStringLiteral("0000001");
        QTest::newRow(e + " highest of all kinds")
            << kind << QStringList{QStringLiteral("0000041"), QStringLiteral("0000120"), QStringLiteral("0000007")}
            << QStringLiteral("0000121");
        QTest::newRow(e + " longer than seven") << kind << QStringList{QStringLiteral("12345678")}
                                                << QStringLiteral("12345679");
    }
}

void tst_VoucherNumbers::nextNumber()
{
    QFETCH(DbKind, kind);
    QFETCH(QStringList, numbers);
    QFETCH(QString, expected);
    Company c(kind);
    for (int i = 0; i < numbers.size(); ++i)
        c.voucher(i + 1, numbers.at(i), i % 2 ? QStringLiteral("TAHSIL") : QStringLiteral("MAHSUP"),
                  i % 2 ? QStringLiteral("02") : QStringLiteral("01"));
    QCOMPARE(GetNextFisNo(), expected);
    QVERIFY(c.co.promptsClean());
}

void tst_VoucherNumbers::integrationCounterSkipsUsedCounters()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    c.nextCounter(500);
    // Lines already hold the integration counters of 500 and 501.
    c.line(1000000500);
    c.line(1000000501);
    c.startHead();
    QCOMPARE(c.headCounter(), qint64(500));
    AllocateIntegrationVoucherCounter();
    QCOMPARE(c.dm.tFis.State(), DataSetState::Insert);
    QCOMPARE(c.headCounter(), qint64(1000000502));
    c.dm.tFis.FieldByName(QStringLiteral("ACIKLAMA")).SetValue(QStringLiteral("entegrasyon"));
    c.dm.tFis.Post();
    QCOMPARE(c.sdm.DB.scalar(QStringLiteral("SELECT [COUNTER] FROM FIS")).toLongLong(), qint64(1000000502));
    QVERIFY(c.co.promptsClean());
}

void tst_VoucherNumbers::integrationCounterGivesUpAfterHundredTries()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    c.nextCounter(1);
    {
        DbTransaction tx(c.sdm.DB);
        for (qint64 n = 1; n <= 100; ++n)
            c.line(1000000000 + n);
        tx.commit();
    }
    c.startHead();
    try {
        AllocateIntegrationVoucherCounter();
        QFAIL("no exception");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), QStringLiteral("Muhasebe Fişi Yaratılamıyor. Programı kapatıp tekrar açınız."));
    }
    // The hundredth counter was drawn, so 101 would have been free.
    QCOMPARE(c.headCounter(), qint64(1000000100));
}

void tst_VoucherNumbers::olderCompanyGetsTheNumberingIndexes()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    SqlConnection &db = c.sdm.DB;
    const QStringList names{QStringLiteral("IX_FIS_YEVTARIH"), QStringLiteral("IX_FIS_FISNO"),
                            QStringLiteral("IX_FIS_TURNO")};
    const auto present = [&] {
        QStringList found;
        for (const QString &n : names) {
            const QString sql = kind == DbKind::File
                                    ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name=?")
                                    : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname=lower(?)");
            if (db.scalar(sql, {n}).toInt() == 1)
                found << n;
        }
        return found;
    };
    QCOMPARE(present(), names);
    // A company made before them: the start adds them once.
    for (const QString &n : names)
        db.exec(QStringLiteral("DROP INDEX %1").arg(n));
    db.exec(QStringLiteral("UPDATE omk_schema SET version = 1"));
    SchemaBuilder::apply(db, SchemaRegistry::instance());
    QCOMPARE(present(), names);
    // The journal's last date reads only the numbered heads.
    c.voucher(1, QStringLiteral("0000001"));
    db.exec(QStringLiteral("UPDATE FIS SET YEVNO='' WHERE [COUNTER]=1"));
    QCOMPARE(LastJournalDate(db), ZeroDate());
    db.exec(QStringLiteral("UPDATE FIS SET YEVNO='1' WHERE [COUNTER]=1"));
    QCOMPARE(LastJournalDate(db), QDate(2024, 3, 15));
}

QTEST_MAIN(tst_VoucherNumbers)
#include "tst_vouchernumbers.moc"
