// Record counters drawn by several workstations, free-form LOG rows and the handlers of the
// shared data module's own datasets, on both engines.
#include <algorithm>
#include <atomic>
#include <numeric>
#include <thread>
#include <QSqlQuery>
#include <QTest>

#include "TestDb.h"

using namespace Qt::StringLiterals;

// Each test creates a TestCompany of its own, so counters and rows left by one test do not disturb
// the next. The _data slots repeat a test per engine, some of them combined with further cases.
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
    // SIRANO holds the number to be handed out next, not the last one used: after the first draw
    // returned 1 it reads 2. Reading it by plain SQL leaves the counter as it is, which a draw
    // would not.
    static qint64 storedNext(TFSDM &sdm, const QString &series)
    {
        return sdm.DB
            .scalar(u"SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME] = "_s + TFSDM::SqlQuote(series))
            .toLongLong();
    }
    static int count(TFSDM &sdm, const QString &sql) { return sdm.DB.scalar(sql).toInt(); }
};

void tst_Counters::seriesStartsAtOne()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();

    QCOMPARE(sdm.NextCounterValue(u"FATURA"_s), 1);
    QCOMPARE(storedNext(sdm, u"FATURA"_s), 2);
    QCOMPARE(sdm.NextCounterValue(u"FATURA"_s), 2);
    QCOMPARE(storedNext(sdm, u"FATURA"_s), 3);
    // Series are independent, and a quote in a name does not break the statements.
    QCOMPARE(sdm.NextCounterValue(u"CEK'ISL"_s), 1);
    QCOMPARE(storedNext(sdm, u"CEK'ISL"_s), 2);
    QCOMPARE(storedNext(sdm, u"FATURA"_s), 3);
    QVERIFY(co.promptsClean());
}

// One draw here starts the series at 1, then both sides draw 200 each. Whatever the interleaving,
// the 401 numbers together must be 1 to 401.
void tst_Counters::twoWorkstationsNeverShareANumber()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const QString series = u"MUHFIS"_s;
    const int perSide = 200;

    // Drawing once before the thread starts means both sides find an existing counter row, so the
    // contest is about raising it and not about creating it.
    QVector<qint64> numbers{sdm.NextCounterValue(series)}; // starts the series
    // These variables are captured by reference and declared ahead of the thread. The jthread
    // joins when destroyed, so they outlive it even if the test is left early.
    QVector<qint64> other;
    QString otherFailure;
    std::atomic<bool> go{false};
    // The other workstation draws through the dataset's own counter routine on a connection
    // of its own thread, at the same time as the shared data module draws here.
    std::jthread workstation([&]() {
        // An exception leaving a thread function would end the whole process, so its text is kept
        // and checked after the join.
        try {
            std::unique_ptr<TSarvonaDB> db = co.secondConnection();
            TDDSet ds;
            ds.SetConnection(db.get());
            ds.eTableName = series;
            // The connection and the dataset are ready before this wait, so once released the
            // thread goes straight to drawing.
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
    // A failure here is kept as well, so that the other side is joined first and both failures can
    // be reported.
    try {
        for (int i = 0; i < perSide; ++i)
            numbers.append(sdm.NextCounterValue(series));
    } catch (const std::exception &e) {
        ownFailure = QString::fromUtf8(e.what());
    }
    // The other side's numbers and failure text may be read only after the join; before it the
    // thread could still be writing them.
    workstation.join();
    QVERIFY2(ownFailure.isEmpty(), qPrintable(ownFailure));
    QVERIFY2(otherFailure.isEmpty(), qPrintable(otherFailure));

    numbers += other;
    // The order of the draws is left to chance, so only the sorted set is compared. A number given
    // twice or skipped would shift the rest against 1, 2, 3 and so on.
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
        // Here the row exists but holds no number. That stops the draw, unlike a missing row,
        // which is rebuilt from the numbered table.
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

    // The answer must be queued before the draw, because the box opens inside NextCounterValue.
    // After it the draw throws instead of returning a number that might already be in use.
    co.reply(
        {R"({"box":"ok","expect":"Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.("})"});
    QVERIFY_THROWS_EXCEPTION(OperationAborted, sdm.NextCounterValue(u"FATURA"_s));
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
        // The fault is an SQL template whose %1 the test replaces by the series name. The expected
        // value is what the first draw must return.
        const auto row = [&](const char *name, bool dataset, const char *fault, qint64 expected) {
            QTest::newRow(
                qPrintable(e + (dataset ? " dataset " : " module ") + QLatin1String(name)))
                << k << dataset << QString::fromLatin1(fault) << expected;
        };
        // With the highest key at 5, a lost row and a stored 2 both lead to 6, whichever routine
        // draws.
        for (bool dataset : {false, true}) {
            row("row lost", dataset, "DELETE FROM SAYACLAR WHERE [TABLENAME] = '%1'", 6);
            row("row below the keys", dataset,
                "UPDATE SAYACLAR SET SIRANO = 2 WHERE [TABLENAME] = '%1'", 6);
        }
        // A stored 5 is just as unusable as a lower one, because key 5 is taken, so the draw gives
        // 6.
        row("row at the highest key", false,
            "UPDATE SAYACLAR SET SIRANO = 5 WHERE [TABLENAME] = '%1'", 6);
        // A counter ahead of the keys is left alone: 9 is handed out although 6 to 8 are unused,
        // so gaps are accepted.
        row("row ahead of the keys", false,
            "UPDATE SAYACLAR SET SIRANO = 9 WHERE [TABLENAME] = '%1'", 9);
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
    const QString series = dataset ? u"SUBELER"_s : u"MUHFIS"_s;
    // The rows are inserted with explicit keys past the counter, which is how counter and table
    // come to disagree.
    if (dataset)
        sdm.DB.exec(
            u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (3,'03','A'),(5,'05','B')"_s);
    else
        sdm.DB.exec(u"INSERT INTO FIS ([COUNTER],FISNO,FISTURU,SKODU) VALUES "
                    "(3,'0000003','MAHSUP','01'),(5,'0000005','MAHSUP','01')"_s);
    // Makes sure a counter row exists before the fault is applied. Without one an UPDATE fault
    // would change nothing and the case would turn into that of the lost row. An existing row is
    // kept, since the fault then sets or deletes it.
    sdm.DB.exec(
        u"INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES (?,6) ON CONFLICT ([TABLENAME]) DO NOTHING"_s,
        {series});
    sdm.DB.exec(fault.arg(series));

    TDDSet ds;
    ds.SetConnection(&sdm.DB);
    ds.eTableName = series;
    const auto draw = [&] {
        return dataset ? ds.NextTableCounter() : sdm.NextCounterValue(series);
    };
    // The first draw repairs the counter and the second shows that the repaired value was stored:
    // for a lost row 6, then 7 in the table, then 7 drawn.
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
    sdm.UserCode = u"MEHMET"_s;
    sdm.DB.eUserCode.clear(); // written whatever the logging switch says

    // The quotes are there to be removed and the 120 letters to go past the column limit.
    const QString statement =
        u"UPDATE HESAP SET ADI='A\"B' WHERE "_s + QString(120, QLatin1Char('K'));
    sdm.WriteLogEntry(u"SQL"_s, QString(), u"UPDDEL"_s + QString(30, QLatin1Char('-')), statement);

    QSqlQuery r = sdm.DB.exec(
        u"SELECT TARIH,SAAT,[TABLE],[USER],ISLEM,KAYITNO,DEGISIKLIK,ICERIK1 FROM LOG"_s);
    QVERIFY(r.next());
    QCOMPARE(SqlConnection::fromStored(r.value(0), ColumnType::DateTime).toDateTime().date(),
             QDate::currentDate());
    // The clock moves on during the test, so only the form of the time is checked.
    QVERIFY(QTime::fromString(r.value(1).toString(), u"HH:mm:ss"_s).isValid());
    QCOMPARE(r.value(2).toString(), u"SQL"_s);
    // The user code is cut to five characters, so MEHMET is stored as MEHME.
    QCOMPARE(r.value(3).toString(), u"MEHME"_s);
    // The operation text has 36 characters, of which 25 are kept.
    QCOMPARE(r.value(4).toString(), (u"UPDDEL"_s + QString(30, QLatin1Char('-'))).left(25));
    QCOMPARE(r.value(5).toString(), QString());
    // The quotes go first and the cut to 100 comes after. Cutting first would leave 97 characters,
    // as three quotes stand within the first 100.
    QCOMPARE(r.value(6).toString(),
             (u"UPDATE HESAP SET ADI=AB WHERE "_s + QString(120, QLatin1Char('K'))).left(100));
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
    // Called before tUser is opened, so that the module's handlers can take part in the appends
    // and the delete below.
    sdm.SetupOwnDatasets();
    TDDSet &users = sdm.tUser;
    users.Open();
    // The quote in the first code shows that the statements run on deletion quote their values
    // properly.
    for (const char *code : {"U'1", "U2"}) {
        users.Append();
        users.FieldByName(u"KODU"_s).SetValue(QString::fromLatin1(code));
        users.Post();
    }
    // Only KODU was set above, so the 7 in YETKISI was filled in for the new users.
    QCOMPARE(count(sdm, u"SELECT COUNT(*) FROM [USER] WHERE YETKISI = 7"_s), 2);
    // Two rights for one user and one for the other: the delete must take both of the first and
    // leave the second's.
    for (const char *code : {"U'1", "U'1", "U2"})
        sdm.DB.exec(u"INSERT INTO USERD (KODU,FORM,LISTE) VALUES (%1,'Cari Kartlar',1)"_s.arg(
            TFSDM::SqlQuote(QString::fromLatin1(code))));

    // Delete acts on the current record, so the cursor has to stand on the right user first.
    QVERIFY(users.Locate(u"KODU"_s, u"U'1"_s));
    if (yes) {
        co.reply(
            {R"({"box":"yes","expect":"Kullanıcı Yetkileriyle Birlikte Silinecektir; Emin misiniz ?"})"});
        users.Delete();
    } else {
        // Refusing brings a second box that reports the cancellation, then an exception that keeps
        // the record from being deleted. Both answers are queued in the order of the boxes.
        co.reply(
            {R"({"box":"no","expect":"Kullanıcı Yetkileriyle Birlikte Silinecektir; Emin misiniz ?"})",
             R"({"box":"ok","expect":"İşlem iptal Edildi"})"});
        QVERIFY_THROWS_EXCEPTION(OperationAborted, users.Delete());
    }
    QVERIFY(co.promptsClean());
    // Accepted, the user and both rights are gone; refused, all of them remain. U2 keeps its right
    // in either case.
    QCOMPARE(count(sdm, u"SELECT COUNT(*) FROM [USER] WHERE KODU = 'U''1'"_s), yes ? 0 : 1);
    QCOMPARE(count(sdm, u"SELECT COUNT(*) FROM USERD WHERE KODU = 'U''1'"_s), yes ? 0 : 2);
    QCOMPARE(count(sdm, u"SELECT COUNT(*) FROM USERD WHERE KODU = 'U2'"_s), 1);
    QCOMPARE(count(sdm, u"SELECT COUNT(*) FROM [USER]"_s), yes ? 1 : 2);
}

void tst_Counters::currenciesSeededOnceWithoutWhere()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.SetupOwnDatasets();
    sdm.DB.exec(u"DELETE FROM DOVIZ"_s);
    const QString rows = u"SELECT COUNT(*) FROM DOVIZ"_s;

    // An empty result under a filter does not prove that the table is empty, so opening must not
    // add the standard currencies. The same holds for a where inside the command text, here
    // written in small letters.
    sdm.tDoviz.eFilter = u"KODU<>''"_s;
    sdm.tDoviz.Open();
    QVERIFY(sdm.tDoviz.IsEmpty());
    QCOMPARE(count(sdm, rows), 0);
    sdm.tDoviz.Close();
    sdm.tDoviz.CommandText = u"SELECT * FROM DOVIZ where KODU='USD'"_s;
    sdm.tDoviz.Open();
    QCOMPARE(count(sdm, rows), 0);
    sdm.tDoviz.Close();

    // Without a condition the first opening adds five currencies, and the second must find them
    // and add none. The count of 5 also requires that the USD command text set above no longer
    // applies.
    sdm.tDoviz.eFilter.clear();
    for (int opening = 0; opening < 2; ++opening) {
        sdm.tDoviz.Open();
        QCOMPARE(sdm.tDoviz.RecordCount(), 5);
        sdm.tDoviz.Close();
    }
    QStringList codes;
    // Read past the dataset, so the codes are known to be stored in the table.
    QSqlQuery r = sdm.DB.exec(u"SELECT KODU FROM DOVIZ ORDER BY KODU"_s);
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
    sdm.DB.exec(u"DELETE FROM DOVIZ"_s);
    sdm.DB.exec(u"INSERT INTO DOVIZ (KODU) VALUES ('EURO')"_s);
    sdm.DB.exec(u"INSERT INTO DOVIZ (KODU) VALUES ('USD')"_s);
    sdm.DB.exec(u"INSERT INTO DOVIZISL (KODU,KUR1) VALUES ('USD',30.5)"_s);

    // Sorting by code puts EURO first, so that is the current currency when the rates are opened.
    sdm.tDoviz.eOrder = u"KODU"_s;
    sdm.tDoviz.Open();
    sdm.tDovizD.Open();
    QCOMPARE(sdm.tDovizD.RecordCount(), 0); // EURO has no rate yet
    // A new rate takes its currency from the current record of tDoviz and its date from the
    // program date, without either being set here.
    sdm.tDovizD.Append();
    QCOMPARE(sdm.tDovizD.FieldByName(u"KODU"_s).AsString(), u"EURO"_s);
    QCOMPARE(sdm.tDovizD.FieldByName(u"TARIH"_s).AsDate(), sdm.GetProgramDate());
    sdm.tDovizD.FieldByName(u"KUR1"_s).SetValue(33.25);
    sdm.tDovizD.Post();

    // Moving in tDoviz alone must reload tDovizD. USD shows its 30.5, and going back to EURO shows
    // the one rate posted above.
    sdm.tDoviz.Next();
    QCOMPARE(sdm.tDovizD.RecordCount(), 1);
    QCOMPARE(sdm.tDovizD.FieldByName(u"KUR1"_s).AsFloat(), 30.5);
    sdm.tDoviz.First();
    QCOMPARE(sdm.tDovizD.RecordCount(), 1);
    QCOMPARE(sdm.tDovizD.FieldByName(u"KUR1"_s).AsFloat(), 33.25);

    sdm.tKurGir.Open();
    // This dataset fills in the program date too. Cancel drops the new record, so nothing is
    // stored.
    sdm.tKurGir.Append();
    QCOMPARE(sdm.tKurGir.FieldByName(u"TARIH"_s).AsDate(), sdm.GetProgramDate());
    sdm.tKurGir.Cancel();
    QVERIFY(co.promptsClean());
}

QTEST_MAIN(tst_Counters)
#include "tst_counters.moc"
