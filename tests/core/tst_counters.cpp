// Record counters drawn by several workstations, free-form LOG rows and the handlers of the
// shared data module's own datasets, on both engines.
#include <algorithm>
#include <atomic>
#include <numeric>
#include <thread>
#include <QSqlQuery>
#include <QTest>

#include "TestDb.h"

class tst_Counters : public QObject
{
    Q_OBJECT
private slots:
    void seriesStartsAtOne_data() { TestDb::addEngineRows(); }
    void seriesStartsAtOne();
    void twoWorkstationsNeverShareANumber_data() { TestDb::addEngineRows(); }
    void twoWorkstationsNeverShareANumber();
    void unreadableCounterStopsTheInsert_data();
    void unreadableCounterStopsTheInsert();
    void lostCounterIsRebuiltFromTheTable_data();
    void lostCounterIsRebuiltFromTheTable();
    void logEntryRow_data() { TestDb::addEngineRows(); }
    void logEntryRow();
    void userDeleteTakesItsRights_data();
    void userDeleteTakesItsRights();
    void currenciesSeededOnceWithoutWhere_data() { TestDb::addEngineRows(); }
    void currenciesSeededOnceWithoutWhere();
    void ratesFollowTheCurrency_data() { TestDb::addEngineRows(); }
    void ratesFollowTheCurrency();

private:
    static qint64 storedNext(TFSDM &sdm, const QString &series)
    {
        return sdm.DB.scalar(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME] = ")
                             + TFSDM::SqlQuote(series))
            .toLongLong();
    }
    static int count(TFSDM &sdm, const QString &sql) { return sdm.DB.scalar(sql).toInt(); }
};

void tst_Counters::seriesStartsAtOne()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();

    QCOMPARE(sdm.NextCounterValue(QStringLiteral("FATURA")), 1);
    QCOMPARE(storedNext(sdm, QStringLiteral("FATURA")), 2);
    QCOMPARE(sdm.NextCounterValue(QStringLiteral("FATURA")), 2);
    QCOMPARE(storedNext(sdm, QStringLiteral("FATURA")), 3);
    // Series are independent, and a quote in a name does not break the statements.
    QCOMPARE(sdm.NextCounterValue(QStringLiteral("CEK'ISL")), 1);
    QCOMPARE(storedNext(sdm, QStringLiteral("CEK'ISL")), 2);
    QCOMPARE(storedNext(sdm, QStringLiteral("FATURA")), 3);
    QVERIFY(co.promptsClean());
}

void tst_Counters::twoWorkstationsNeverShareANumber()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const QString series = QStringLiteral("MUHFIS");
    const int perSide = 200;

    QVector<qint64> numbers{sdm.NextCounterValue(series)}; // starts the series
    QVector<qint64> other;
    QString otherFailure;
    std::atomic<bool> go{false};
    // The other workstation draws through the dataset's own counter routine on a connection
    // of its own thread, at the same time as the shared data module draws here.
    std::jthread workstation([&]() {
        try {
            std::unique_ptr<TSarvonaDB> db = co.secondConnection();
            TDDSet ds;
            ds.SetConnection(db.get());
            ds.eTableName = series;
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < perSide; ++i)
                other.append(ds.NextTableCounter());
        } catch (const std::exception &e) {
            otherFailure = QString::fromUtf8(e.what());
        }
    });
    go = true;
    QString ownFailure;
    try {
        for (int i = 0; i < perSide; ++i)
            numbers.append(sdm.NextCounterValue(series));
    } catch (const std::exception &e) {
        ownFailure = QString::fromUtf8(e.what());
    }
    workstation.join();
    QVERIFY2(ownFailure.isEmpty(), qPrintable(ownFailure));
    QVERIFY2(otherFailure.isEmpty(), qPrintable(otherFailure));

    numbers += other;
    std::sort(numbers.begin(), numbers.end());
    QVector<qint64> expected(2 * perSide + 1);
    std::iota(expected.begin(), expected.end(), 1);
    QCOMPARE(numbers, expected);
    QCOMPARE(storedNext(sdm, series), 2 * perSide + 2);
    QVERIFY(co.promptsClean());
}

void tst_Counters::unreadableCounterStopsTheInsert_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("breakage");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + " table missing")) << k << "DROP TABLE SAYACLAR";
        QTest::newRow(qPrintable(e + " empty counter"))
            << k << "INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES ('FATURA',NULL)";
    }
}

void tst_Counters::unreadableCounterStopsTheInsert()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, breakage);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(breakage);

    co.reply({R"({"box":"ok","expect":"Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.("})"});
    QVERIFY_THROWS_EXCEPTION(OperationAborted, sdm.NextCounterValue(QStringLiteral("FATURA")));
    QVERIFY(co.promptsClean());
}

void tst_Counters::lostCounterIsRebuiltFromTheTable_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("dataset"); // drawn by a dataset for its table, else by the module
    QTest::addColumn<QString>("fault");
    QTest::addColumn<qint64>("expected");
    // The numbered table holds the keys 3 and 5.
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        const auto row = [&](const char *name, bool dataset, const char *fault, qint64 expected) {
            QTest::newRow(qPrintable(e + (dataset ? " dataset " : " module ") + QLatin1String(name)))
                << k << dataset << QString::fromLatin1(fault) << expected;
        };
        for (bool dataset : {false, true}) {
            row("row lost", dataset, "DELETE FROM SAYACLAR WHERE [TABLENAME] = '%1'", 6);
            row("row below the keys", dataset, "UPDATE SAYACLAR SET SIRANO = 2 WHERE [TABLENAME] = '%1'", 6);
        }
        row("row at the highest key", false, "UPDATE SAYACLAR SET SIRANO = 5 WHERE [TABLENAME] = '%1'", 6);
        row("row ahead of the keys", false, "UPDATE SAYACLAR SET SIRANO = 9 WHERE [TABLENAME] = '%1'", 9);
    }
}

void tst_Counters::lostCounterIsRebuiltFromTheTable()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, dataset);
    QFETCH(QString, fault);
    QFETCH(qint64, expected);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // The voucher heads are numbered by the series MUHFIS, the branches by their own table's.
    const QString series = dataset ? QStringLiteral("SUBELER") : QStringLiteral("MUHFIS");
    if (dataset)
        sdm.DB.exec(QStringLiteral("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (3,'03','A'),(5,'05','B')"));
    else
        sdm.DB.exec(QStringLiteral("INSERT INTO FIS ([COUNTER],FISNO,FISTURU,SKODU) VALUES "
                                   "(3,'0000003','MAHSUP','01'),(5,'0000005','MAHSUP','01')"));
    sdm.DB.exec(QStringLiteral("INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES (?,6) ON CONFLICT ([TABLENAME]) DO NOTHING"),
                {series});
    sdm.DB.exec(fault.arg(series));

    TDDSet ds;
    ds.SetConnection(&sdm.DB);
    ds.eTableName = series;
    const auto draw = [&] { return dataset ? ds.NextTableCounter() : sdm.NextCounterValue(series); };
    QCOMPARE(draw(), expected);
    QCOMPARE(storedNext(sdm, series), expected + 1);
    QCOMPARE(draw(), expected + 1);
    QVERIFY(co.promptsClean());
}

void tst_Counters::logEntryRow()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.UserCode = QStringLiteral("MEHMET");
    sdm.DB.eUserCode.clear(); // written whatever the logging switch says

    const QString statement = QStringLiteral("UPDATE HESAP SET ADI='A\"B' WHERE ") + QString(120, QLatin1Char('K'));
    sdm.WriteLogEntry(QStringLiteral("SQL"), QString(), QStringLiteral("UPDDEL") + QString(30, QLatin1Char('-')),
                      statement);

    QSqlQuery r = sdm.DB.exec(QStringLiteral("SELECT TARIH,SAAT,[TABLE],[USER],ISLEM,KAYITNO,DEGISIKLIK,ICERIK1 FROM LOG"));
    QVERIFY(r.next());
    QCOMPARE(SqlConnection::fromStored(r.value(0), ColumnType::DateTime).toDateTime().date(), QDate::currentDate());
    QVERIFY(QTime::fromString(r.value(1).toString(), QStringLiteral("HH:mm:ss")).isValid());
    QCOMPARE(r.value(2).toString(), QStringLiteral("SQL"));
    QCOMPARE(r.value(3).toString(), QStringLiteral("MEHME"));
    QCOMPARE(r.value(4).toString(), (QStringLiteral("UPDDEL") + QString(30, QLatin1Char('-'))).left(25));
    QCOMPARE(r.value(5).toString(), QString());
    QCOMPARE(r.value(6).toString(), (QStringLiteral("UPDATE HESAP SET ADI=AB WHERE ") + QString(120, QLatin1Char('K'))).left(100));
    QVERIFY(r.value(7).isNull());
    QVERIFY(!r.next());
    QVERIFY(co.promptsClean());
}

void tst_Counters::userDeleteTakesItsRights_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("yes");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + " yes")) << k << true;
        QTest::newRow(qPrintable(e + " no")) << k << false;
    }
}

void tst_Counters::userDeleteTakesItsRights()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, yes);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.SetupOwnDatasets();
    TDDSet &users = sdm.tUser;
    users.Open();
    for (const char *code : {"U'1", "U2"}) {
        users.Append();
        users.FieldByName(QStringLiteral("KODU")).SetValue(QString::fromLatin1(code));
        users.Post();
    }
    QCOMPARE(count(sdm, QStringLiteral("SELECT COUNT(*) FROM [USER] WHERE YETKISI = 7")), 2);
    for (const char *code : {"U'1", "U'1", "U2"})
        sdm.DB.exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE) VALUES (%1,'Cari Kartlar',1)")
                        .arg(TFSDM::SqlQuote(QString::fromLatin1(code))));

    QVERIFY(users.Locate(QStringLiteral("KODU"), QStringLiteral("U'1")));
    if (yes) {
        co.reply({R"({"box":"yes","expect":"Kullanıcı Yetkileriyle Birlikte Silinecektir; Emin misiniz ?"})"});
        users.Delete();
    } else {
        co.reply({R"({"box":"no","expect":"Kullanıcı Yetkileriyle Birlikte Silinecektir; Emin misiniz ?"})",
                  R"({"box":"ok","expect":"İşlem iptal Edildi"})"});
        QVERIFY_THROWS_EXCEPTION(OperationAborted, users.Delete());
    }
    QVERIFY(co.promptsClean());
    QCOMPARE(count(sdm, QStringLiteral("SELECT COUNT(*) FROM [USER] WHERE KODU = 'U''1'")), yes ? 0 : 1);
    QCOMPARE(count(sdm, QStringLiteral("SELECT COUNT(*) FROM USERD WHERE KODU = 'U''1'")), yes ? 0 : 2);
    QCOMPARE(count(sdm, QStringLiteral("SELECT COUNT(*) FROM USERD WHERE KODU = 'U2'")), 1);
    QCOMPARE(count(sdm, QStringLiteral("SELECT COUNT(*) FROM [USER]")), yes ? 1 : 2);
}

void tst_Counters::currenciesSeededOnceWithoutWhere()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.SetupOwnDatasets();
    sdm.DB.exec(QStringLiteral("DELETE FROM DOVIZ"));
    const QString rows = QStringLiteral("SELECT COUNT(*) FROM DOVIZ");

    sdm.tDoviz.eFilter = QStringLiteral("KODU<>''");
    sdm.tDoviz.Open();
    QVERIFY(sdm.tDoviz.IsEmpty());
    QCOMPARE(count(sdm, rows), 0);
    sdm.tDoviz.Close();
    sdm.tDoviz.CommandText = QStringLiteral("SELECT * FROM DOVIZ where KODU='USD'");
    sdm.tDoviz.Open();
    QCOMPARE(count(sdm, rows), 0);
    sdm.tDoviz.Close();

    sdm.tDoviz.eFilter.clear();
    for (int opening = 0; opening < 2; ++opening) {
        sdm.tDoviz.Open();
        QCOMPARE(sdm.tDoviz.RecordCount(), 5);
        sdm.tDoviz.Close();
    }
    QStringList codes;
    QSqlQuery r = sdm.DB.exec(QStringLiteral("SELECT KODU FROM DOVIZ ORDER BY KODU"));
    while (r.next())
        codes << r.value(0).toString();
    QCOMPARE(codes, QStringList({"EURO", "GBP", "TL", "USD", "YTL"}));
    QVERIFY(co.promptsClean());
}

void tst_Counters::ratesFollowTheCurrency()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.SetupOwnDatasets();
    sdm.DB.exec(QStringLiteral("DELETE FROM DOVIZ"));
    sdm.DB.exec(QStringLiteral("INSERT INTO DOVIZ (KODU) VALUES ('EURO')"));
    sdm.DB.exec(QStringLiteral("INSERT INTO DOVIZ (KODU) VALUES ('USD')"));
    sdm.DB.exec(QStringLiteral("INSERT INTO DOVIZISL (KODU,KUR1) VALUES ('USD',30.5)"));

    sdm.tDoviz.eOrder = QStringLiteral("KODU");
    sdm.tDoviz.Open();
    sdm.tDovizD.Open();
    QCOMPARE(sdm.tDovizD.RecordCount(), 0); // EURO has no rate yet
    sdm.tDovizD.Append();
    QCOMPARE(sdm.tDovizD.FieldByName(QStringLiteral("KODU")).AsString(), QStringLiteral("EURO"));
    QCOMPARE(sdm.tDovizD.FieldByName(QStringLiteral("TARIH")).AsDate(), sdm.GetProgramDate());
    sdm.tDovizD.FieldByName(QStringLiteral("KUR1")).SetValue(33.25);
    sdm.tDovizD.Post();

    sdm.tDoviz.Next();
    QCOMPARE(sdm.tDovizD.RecordCount(), 1);
    QCOMPARE(sdm.tDovizD.FieldByName(QStringLiteral("KUR1")).AsFloat(), 30.5);
    sdm.tDoviz.First();
    QCOMPARE(sdm.tDovizD.RecordCount(), 1);
    QCOMPARE(sdm.tDovizD.FieldByName(QStringLiteral("KUR1")).AsFloat(), 33.25);

    sdm.tKurGir.Open();
    sdm.tKurGir.Append();
    QCOMPARE(sdm.tKurGir.FieldByName(QStringLiteral("TARIH")).AsDate(), sdm.GetProgramDate());
    sdm.tKurGir.Cancel();
    QVERIFY(co.promptsClean());
}

QTEST_MAIN(tst_Counters)
#include "tst_counters.moc"
