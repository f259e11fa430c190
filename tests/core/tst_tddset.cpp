// The self-building dataset: the SELECT it builds, its change gates, numbering, LOG rows,
// cached updates and lazy reading, on both engines.
#include <cmath>
#include <limits>

#include <QSqlQuery>
#include <QTest>

#include "TestDb.h"
#include "db/Schema.h"

class tst_TDDSet : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void buildSelect_data();
    void buildSelect();
    void selectRuns_data() { TestDb::addEngineRows(); }
    void selectRuns();
    void logRowsOfEditAndDelete_data() { TestDb::addEngineRows(); }
    void logRowsOfEditAndDelete();
    void unchangedEditWritesNoLog_data() { TestDb::addEngineRows(); }
    void unchangedEditWritesNoLog();
    void refusedKindsAbortSilently_data() { TestDb::addEngineRows(); }
    void refusedKindsAbortSilently();
    void tableCounterFromEmptySayaclar_data() { TestDb::addEngineRows(); }
    void tableCounterFromEmptySayaclar();
    void newRecordNumbering_data();
    void newRecordNumbering();
    void nullNumericsOnPost_data() { TestDb::addEngineRows(); }
    void nullNumericsOnPost();
    void cachedUpdatesAreOneTransaction_data() { TestDb::addEngineRows(); }
    void cachedUpdatesAreOneTransaction();
    void readsLazily_data() { TestDb::addEngineRows(); }
    void readsLazily();
    void newRecordIsAnnouncedWithItsDefaults();
    void sentChangesAreKeptUntilTheCallersCommit_data() { TestDb::addEngineRows(); }
    void sentChangesAreKeptUntilTheCallersCommit();
    void amountLimits_data();
    void amountLimits();
    void oversizeTextRefusedWithItsCaption_data() { TestDb::addEngineRows(); }
    void oversizeTextRefusedWithItsCaption();
    void engineErrorsAreOneTurkishMessage_data();
    void engineErrorsAreOneTurkishMessage();
    void expressionColumnTypedByItsFirstValue_data() { TestDb::addEngineRows(); }
    void expressionColumnTypedByItsFirstValue();
    void cachedChangesGoInTheirOrder_data() { TestDb::addEngineRows(); }
    void cachedChangesGoInTheirOrder();

private:
    static void makeTable(TSarvonaDB &db, const QString &firstField, const QString &firstType);
};

void tst_TDDSet::initTestCase()
{
    // A table of the test's own beside the company schema.
    SchemaRegistry::instance().addTable(Table(QStringLiteral("TSTKART"))
                                            .integer(QStringLiteral("TSTKARTID"))
                                            .notNull()
                                            .text(QStringLiteral("KODU"), 10)
                                            .text(QStringLiteral("ADI"), 30)
                                            .text(QStringLiteral("SIFRESI"), 100)
                                            .money(QStringLiteral("TUTAR"))
                                            .integer(QStringLiteral("CARIID"))
                                            .date(QStringLiteral("TARIH"))
                                            .key({QStringLiteral("TSTKARTID")}));
}

void tst_TDDSet::buildSelect_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("userFilter");
    QTest::addColumn<QString>("order");
    QTest::addColumn<bool>("distinct");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("expected");

    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        const bool file = k == DbKind::File;
        QTest::newRow(qPrintable(e + " order only"))
            << k << "MUST" << "" << "" << "" << "" << "ADISOYADI" << false << 0
            << (file ? "SELECT  * FROM [MUST] ORDER BY ADISOYADI " : "SELECT  * FROM MUST ORDER BY ADISOYADI ");
        QTest::newRow(qPrintable(e + " top columns two filters"))
            << k << "HESAP" << "1001" << "KODU,ACIKLAMA" << "UCHESAP=1" << "SKODU='01'" << "" << false << 0
            << (file ? "SELECT KODU,ACIKLAMA FROM [HESAP] WHERE ( (UCHESAP=1)  AND  (SKODU='01') ) LIMIT 1001"
                     : "SELECT KODU,ACIKLAMA FROM HESAP WHERE ( (UCHESAP=1)  AND  (SKODU='01') ) LIMIT 1001");
        QTest::newRow(qPrintable(e + " distinct and top"))
            << k << "HESAP" << "1" << "KODU" << "" << "" << "KODU" << true << 0
            << (file ? "SELECT DISTINCT KODU FROM [HESAP] ORDER BY KODU LIMIT 1"
                     : "SELECT DISTINCT KODU FROM HESAP ORDER BY KODU LIMIT 1");
        QTest::newRow(qPrintable(e + " blank condition skipped"))
            << k << "HESAP" << "" << "" << "   " << "A=1" << "" << false << 0
            << (file ? "SELECT  * FROM [HESAP] WHERE ( (A=1) )" : "SELECT  * FROM HESAP WHERE ( (A=1) )");
        QTest::newRow(qPrintable(e + " all filters switched off"))
            << k << "HESAP" << "" << "" << "A=1" << "B=2" << "" << false << 7
            << (file ? "SELECT  * FROM [HESAP]" : "SELECT  * FROM HESAP");
        QTest::newRow(qPrintable(e + " reserved table name"))
            << k << "USER" << "" << "" << "" << "" << "" << false << 0
            << (file ? "SELECT  * FROM [USER]" : "SELECT  * FROM \"user\"");
    }
    const QString longName = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE"); // 31 characters
    QTest::newRow("long table name without brackets")
        << DbKind::File << longName << "" << "" << "" << "" << "" << false << 0
        << QStringLiteral("SELECT  * FROM ") + longName;
}

void tst_TDDSet::buildSelect()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, table);
    QFETCH(QString, top);
    QFETCH(QString, columns);
    QFETCH(QString, filter);
    QFETCH(QString, userFilter);
    QFETCH(QString, order);
    QFETCH(bool, distinct);
    QFETCH(int, options);
    QFETCH(QString, expected);

    TSarvonaDB db;
    ConnectionSettings s;
    s.kind = kind;
    db.setSettings(s);
    TDDSet ds;
    ds.SetConnection(&db);
    ds.eTableName = table;
    ds.eTop = top;
    ds.eColumns = columns;
    ds.eFilter = filter;
    ds.eFilterUser = userFilter;
    ds.eOrder = order;
    ds.eDistinct = distinct;
    ds.eFilterOptions = TeFilterOptions(options);
    QCOMPARE(ds.BuildSelect(), expected);
}

void tst_TDDSet::selectRuns()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TDDSet ds;
    ds.eTableName = QStringLiteral("CONFIG");
    ds.eTop = QStringLiteral("2");
    ds.eColumns = QStringLiteral("KEYNAME,VALUESTR");
    ds.eFilter = QStringLiteral("PROGNAME='OMK '");
    ds.eFilterUser = QStringLiteral("SECTIONSTR='Sistem' OR SECTIONSTR='YTL'");
    ds.eOrder = QStringLiteral("KEYNAME");
    ds.Open();
    QCOMPARE(ds.RecordCount(), 2);
    QVERIFY(ds.FindField(QStringLiteral("VALUESTR")));
    ds.Close();
    QVERIFY(ds.CommandText.isEmpty());
    Q_UNUSED(sdm)
}

void tst_TDDSet::logRowsOfEditAndDelete()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(QStringLiteral("INSERT INTO TSTKART (TSTKARTID,KODU,ADI,SIFRESI,TUTAR) VALUES (5,'A1','X','gizli',1.5)"));
    sdm.DB.eUserCode = QStringLiteral("AHMET (host)");

    TDDSet ds;
    ds.eTableName = QStringLiteral("TSTKART");
    ds.eColumns = QStringLiteral("KODU,ADI,SIFRESI,TSTKARTID");
    ds.Open();
    ds.Edit();
    ds.FieldByName(QStringLiteral("KODU")).SetValue(QStringLiteral("A2"));
    ds.FieldByName(QStringLiteral("SIFRESI")).SetValue(QStringLiteral("yeni'gizli"));
    ds.Post();
    ds.Delete();

    QSqlQuery q = sdm.DB.exec(QStringLiteral(
        "SELECT [USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1,TARIH FROM LOG ORDER BY LOGID"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("AHMET (host)"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("YENILE"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("TSTKART"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("A2"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("BP : KODU:A1->A2 / "));
    QCOMPARE(q.value(5).toString(), QStringLiteral("KODU        : A1\t--> A2\rADI         : X\r"
                                                   "TSTKARTID   : 5\r"));
    QCOMPARE(SqlConnection::fromStored(q.value(6), ColumnType::DateTime).toDateTime().date(),
             QDate::currentDate());
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toString(), QStringLiteral("SIL"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("BD"));
    QCOMPARE(q.value(5).toString(), QStringLiteral("KODU        : A2\rADI         : X\rTSTKARTID   : 5\r"));
    QVERIFY(!q.next());
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM TSTKART")).toInt(), 0);
}

void tst_TDDSet::unchangedEditWritesNoLog()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(QStringLiteral("INSERT INTO TSTKART (TSTKARTID,KODU,TUTAR) VALUES (1,'A',2)"));
    sdm.DB.eUserCode = QStringLiteral("S");
    TDDSet ds;
    ds.eTableName = QStringLiteral("TSTKART");
    ds.Open();
    ds.Edit();
    ds.FieldByName(QStringLiteral("KODU")).SetValue(QStringLiteral("A"));
    ds.Post();
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), 0);
    QCOMPARE(ds.State(), DataSetState::Browse);
}

void tst_TDDSet::refusedKindsAbortSilently()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(QStringLiteral("INSERT INTO TSTKART (TSTKARTID,KODU) VALUES (1,'A')"));
    sdm.DB.eUserCode = QStringLiteral("S");
    TDDSet ds;
    ds.eTableName = QStringLiteral("TSTKART");
    ds.eAllowedUpdateKinds = ukModify;
    int beforeDelete = 0;
    ds.BeforeDelete = [&](TDDSet &) { ++beforeDelete; };
    ds.Open();
    QVERIFY_THROWS_EXCEPTION(OperationAborted, ds.Delete());
    QVERIFY_THROWS_EXCEPTION(OperationAborted, ds.Insert());
    QCOMPARE(beforeDelete, 0);
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), 0);
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM TSTKART")).toInt(), 1);
    QVERIFY(co.promptsClean());
}

void tst_TDDSet::tableCounterFromEmptySayaclar()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(QStringLiteral("INSERT INTO TSTKART (TSTKARTID,KODU) VALUES (41,'A')"));
    TDDSet ds;
    ds.eTableName = QStringLiteral("TSTKART");
    ds.Open();
    // Without a row the series starts after the table's highest id and stores the next one.
    QCOMPARE(ds.NextTableCounter(), 42);
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME]='TSTKART'")).toInt(), 43);
    QCOMPARE(ds.NextTableCounter(), 43);

    // Two connections drawing from one series never get the same number.
    auto other = co.secondConnection();
    TDDSet ds2;
    ds2.SetConnection(other.get());
    ds2.eTableName = QStringLiteral("TSTKART");
    ds2.Open();
    QSet<qint64> seen;
    for (int i = 0; i < 50; ++i) {
        seen.insert(ds.NextTableCounter());
        seen.insert(ds2.NextTableCounter());
    }
    QCOMPARE(seen.size(), 100);
}

void tst_TDDSet::newRecordNumbering_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("firstField");
    QTest::addColumn<QString>("firstType");
    QTest::addColumn<bool>("numbered");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + " HESAPID integer")) << k << "HESAPID" << "INTEGER" << true;
        QTest::newRow(qPrintable(e + " IDNO")) << k << "IDNO" << "INTEGER" << false;
        QTest::newRow(qPrintable(e + " text id")) << k << "KODID" << "VARCHAR(10)" << false;
    }
}

void tst_TDDSet::makeTable(TSarvonaDB &db, const QString &firstField, const QString &firstType)
{
    db.exec(QStringLiteral("CREATE TABLE TSTNUM (%1 %2, ADI VARCHAR(10))").arg(firstField, firstType));
}

void tst_TDDSet::newRecordNumbering()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, firstField);
    QFETCH(QString, firstType);
    QFETCH(bool, numbered);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    makeTable(sdm.DB, firstField, firstType);
    TDDSet ds;
    ds.eTableName = QStringLiteral("TSTNUM");
    QString seenInHandler = QStringLiteral("unset");
    ds.OnNewRecord = [&](TDDSet &d) { seenInHandler = d.Fields(0).AsString(); };
    ds.Open();
    ds.Append();
    QCOMPARE(seenInHandler, QString()); // the handler runs before the number is drawn
    QCOMPARE(!ds.Fields(0).IsNull(), numbered);
    if (numbered)
        QCOMPARE(ds.Fields(0).AsInteger(), 1);
    ds.FieldByName(QStringLiteral("ADI")).SetValue(QStringLiteral("X"));
    ds.Post();
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM TSTNUM")).toInt(), 1);
}

void tst_TDDSet::nullNumericsOnPost()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TDDSet ds;
    ds.eTableName = QStringLiteral("TSTKART");
    ds.Open();
    ds.Append();
    ds.FieldByName(QStringLiteral("KODU")).SetValue(QStringLiteral("B"));
    ds.Post();
    QSqlQuery q = sdm.DB.exec(QStringLiteral("SELECT TUTAR, CARIID, TSTKARTID FROM TSTKART"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 0.0);  // a null amount becomes 0
    QVERIFY(q.value(1).isNull());          // a field named ...ID stays null
    QCOMPARE(q.value(2).toInt(), 1);       // numbered from the empty series
}

void tst_TDDSet::cachedUpdatesAreOneTransaction()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TDDSet ds;
    ds.eTableName = QStringLiteral("TSTKART");
    ds.CachedUpdates = true;
    ds.Open();
    for (int i = 0; i < 3; ++i) {
        ds.Append();
        ds.FieldByName(QStringLiteral("KODU")).SetValue(QStringLiteral("K%1").arg(i));
        ds.Post();
    }
    // The last line repeats the first one's key: nothing of the batch may stay behind. (A
    // text too long for its column no longer reaches the database: the field refuses it.)
    ds.First();
    const QVariant firstKey = ds.FieldByName(QStringLiteral("TSTKARTID")).Value();
    ds.Append();
    const QVariant freeKey = ds.FieldByName(QStringLiteral("TSTKARTID")).Value();
    ds.FieldByName(QStringLiteral("TSTKARTID")).SetValue(firstKey);
    ds.FieldByName(QStringLiteral("KODU")).SetValue(QStringLiteral("K9"));
    ds.Post();
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM TSTKART")).toInt(), 0);
    QVERIFY_THROWS_EXCEPTION(DbError, ds.ApplyUpdates());
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM TSTKART")).toInt(), 0);
    QVERIFY(ds.UpdatesPending());
    ds.Last();
    ds.Edit();
    ds.FieldByName(QStringLiteral("TSTKARTID")).SetValue(freeKey);
    ds.FieldByName(QStringLiteral("KODU")).SetValue(QStringLiteral("K3"));
    ds.Post();
    ds.ApplyUpdates();
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM TSTKART")).toInt(), 4);
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT MAX(KODU) FROM TSTKART")).toString(), QStringLiteral("K3"));
}

void tst_TDDSet::readsLazily()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    {
        DbTransaction tx(sdm.DB);
        for (int i = 1; i <= 1000; ++i)
            sdm.DB.exec(QStringLiteral("INSERT INTO TSTKART (TSTKARTID,KODU) VALUES (?,?)"),
                        {i, QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0'))});
        tx.commit();
    }
    TDDSet ds;
    ds.eTableName = QStringLiteral("TSTKART");
    ds.eOrder = QStringLiteral("KODU");
    ds.FetchBlock = 100;
    ds.Open();
    QCOMPARE(ds.FetchedCount(), 100);
    QVERIFY(!ds.FetchedAll());
    // Another statement on the same connection while the list is half read.
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM TSTKART")).toInt(), 1000);
    ds.Last();
    QCOMPARE(ds.RecNo(), 999);
    QCOMPARE(ds.FieldByName(QStringLiteral("KODU")).AsString(), QStringLiteral("K1000"));
    QVERIFY(ds.Locate(QStringLiteral("KODU"), QStringLiteral("K0500")));
    QCOMPARE(ds.FieldByName(QStringLiteral("TSTKARTID")).AsInteger(), 500);
}

void tst_TDDSet::newRecordIsAnnouncedWithItsDefaults()
{
    TestCompany co(DbKind::File);
    co.createSdm();
    TDDSet ds;
    ds.eTableName = QStringLiteral("TSTKART");
    ds.Open(); // empty: no current row the editors could follow
    QVariant seen;
    connect(&ds, &TDDSet::rowChanged, &ds, [&](int row) {
        if (row == -1)
            seen = ds.Fields(0).Value();
    });
    ds.Append();
    QCOMPARE(seen.toLongLong(), 1LL); // the drawn number reaches the editors
}

void tst_TDDSet::sentChangesAreKeptUntilTheCallersCommit()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TDDSet lines;
    lines.eTableName = QStringLiteral("TSTKART");
    lines.CachedUpdates = true;
    lines.Open();
    for (int i = 0; i < 2; ++i) {
        lines.Append();
        lines.FieldByName(QStringLiteral("KODU")).SetValue(QStringLiteral("L%1").arg(i));
        lines.Post();
    }
    {
        // The lines go, then the head fails: the caller's transaction rolls back.
        DbTransaction tx(sdm.DB);
        lines.ApplyUpdates();
        QVERIFY(!lines.UpdatesPending());
    }
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM TSTKART")).toInt(), 0);
    QVERIFY(lines.UpdatesPending()); // nothing of the batch is lost for the next try
    {
        DbTransaction tx(sdm.DB);
        lines.ApplyUpdates();
        tx.commit();
    }
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM TSTKART")).toInt(), 2);
    QVERIFY(!lines.UpdatesPending());
    lines.ApplyUpdates(); // nothing left to send twice
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM TSTKART")).toInt(), 2);
}

void tst_TDDSet::amountLimits_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("accepted");
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char *what;
        double amount;
        bool accepted;
    } rows[] = {
        {"kurus", 1234.56, true},
        {"largest whole", 999999999999999.0, true},
        {"largest negative", -999999999999999.0, true},
        {"ten to the fifteen", 1e15, false},
        {"minus ten to the fifteen", -1e15, false},
        {"1e306", 1e306, false},
        {"infinity", inf, false},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &r : rows)
            QTest::newRow(qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + QLatin1String(r.what)))
                << k << r.amount << r.accepted;
}

void tst_TDDSet::amountLimits()
{
    QFETCH(DbKind, kind);
    QFETCH(double, amount);
    QFETCH(bool, accepted);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TDDSet ds;
    ds.eTableName = QStringLiteral("TSTKART");
    ds.FieldLabels.insert(QStringLiteral("TUTAR"), QStringLiteral("Tutar"));
    ds.Open();
    ds.Append();
    ds.FieldByName(QStringLiteral("TSTKARTID")).SetValue(1);
    QString refusal;
    try {
        ds.FieldByName(QStringLiteral("TUTAR")).SetValue(amount);
        ds.Post();
    } catch (const DbError &e) {
        refusal = e.message();
        QCOMPARE(e.fault(), DbError::Fault::NumericOverflow);
    }
    QCOMPARE(refusal.isEmpty(), accepted);
    if (accepted) {
        QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT TUTAR FROM TSTKART")).toDouble(), amount);
        return;
    }
    // Refused before the database, in the user's words, and never stored another way.
    QVERIFY2(refusal.startsWith(QStringLiteral("Tutar alanına girilen tutar çok büyük")), qPrintable(refusal));
    QVERIFY_THROWS_EXCEPTION(DbError, sdm.DB.toStored(amount, ColumnType::Money));
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM TSTKART")).toInt(), 0);
}

void tst_TDDSet::oversizeTextRefusedWithItsCaption()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    co.createSdm();
    TDDSet ds;
    ds.eTableName = QStringLiteral("TSTKART");
    ds.FieldLabels.insert(QStringLiteral("ADI"), QStringLiteral("Adı"));
    ds.Open();
    ds.Append();
    ds.FieldByName(QStringLiteral("ADI")).SetValue(QString(30, QLatin1Char('x')));
    try {
        ds.FieldByName(QStringLiteral("ADI")).SetValue(QString(31, QLatin1Char('x')));
        QFAIL("a text longer than its column was taken");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), QStringLiteral("Adı alanı en fazla 30 karakter olabilir; 31 karakter girildi."));
    }
    QCOMPARE(ds.FieldByName(QStringLiteral("ADI")).AsString().size(), 30);
}

void tst_TDDSet::engineErrorsAreOneTurkishMessage_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("fault");
    const struct {
        const char *what;
        DbError::Fault fault;
        bool file, server;
    } rows[] = {
        {"unique key", DbError::Fault::Unique, true, true},
        {"text too long", DbError::Fault::ValueTooLong, true, true},
        {"amount overflow", DbError::Fault::NumericOverflow, false, true},
        {"lock held past the wait", DbError::Fault::Busy, true, true},
        {"connection lost", DbError::Fault::ConnectionLost, false, true},
        {"no such table", DbError::Fault::Other, true, true},
    };
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &r : rows)
            if (k == DbKind::File ? r.file : r.server)
                QTest::newRow(qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + QLatin1String(r.what)))
                    << k << QString::fromLatin1(r.what) << int(r.fault);
}

void tst_TDDSet::engineErrorsAreOneTurkishMessage()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, what);
    QFETCH(int, fault);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(QStringLiteral("INSERT INTO TSTKART (TSTKARTID,KODU) VALUES (1,'A')"));
    std::unique_ptr<TSarvonaDB> other = co.secondConnection();
    QString statement = QStringLiteral("INSERT INTO TSTKART (TSTKARTID,KODU) VALUES (2,'B')");
    if (what == QLatin1String("unique key")) {
        statement = QStringLiteral("INSERT INTO TSTKART (TSTKARTID,KODU) VALUES (1,'B')");
    } else if (what == QLatin1String("text too long")) {
        statement = QStringLiteral("UPDATE TSTKART SET ADI='%1'").arg(QString(31, QLatin1Char('x')));
    } else if (what == QLatin1String("amount overflow")) {
        statement = QStringLiteral("UPDATE TSTKART SET TUTAR=1e16");
    } else if (what == QLatin1String("lock held past the wait")) {
        // Another workstation writes and holds its transaction open.
        other->begin();
        other->exec(QStringLiteral("UPDATE TSTKART SET KODU='C'"));
        QSqlQuery wait(sdm.DB.database());
        QVERIFY(wait.exec(kind == DbKind::File ? QStringLiteral("PRAGMA busy_timeout = 100")
                                               : QStringLiteral("SET lock_timeout = 100")));
        statement = kind == DbKind::File ? QStringLiteral("BEGIN IMMEDIATE")
                                         : QStringLiteral("UPDATE TSTKART SET KODU='D'");
    } else if (what == QLatin1String("connection lost")) {
        const qint64 pid = sdm.DB.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        other->exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
        QTRY_COMPARE(other->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid=?"), {pid}).toInt(), 0);
    } else if (what == QLatin1String("no such table")) {
        statement = QStringLiteral("SELECT * FROM TSTYOK");
    }
    try {
        sdm.DB.exec(statement);
        QFAIL("the statement ran");
    } catch (const DbError &e) {
        QCOMPARE(int(e.fault()), fault);
        // The kind's Turkish text first, the engine's own words as the detail.
        QCOMPARE(e.userText(), DbError::faultText(DbError::Fault(fault)));
        QVERIFY(!e.engineText().isEmpty());
        QCOMPARE(e.message(), e.userText() + QStringLiteral("\nAyrıntı: ") + e.engineText());
    }
    if (what == QLatin1String("connection lost")) // the next statement connects again
        QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM TSTKART")).toInt(), 1);
}

void tst_TDDSet::expressionColumnTypedByItsFirstValue()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(QStringLiteral("INSERT INTO TSTKART (TSTKARTID,KODU,TUTAR) VALUES (1,'A',10),(2,'B',20.5),(3,'C',-5)"));
    // A running total brought forward: nothing before the first row.
    TDDSet ds;
    ds.CommandText = QStringLiteral("SELECT KODU, SUM(TUTAR) OVER (ORDER BY TSTKARTID ROWS BETWEEN UNBOUNDED "
                                    "PRECEDING AND 1 PRECEDING) AS DEVIR FROM TSTKART ORDER BY TSTKARTID");
    ds.Open();
    TField &devir = ds.FieldByName(QStringLiteral("DEVIR"));
    QVERIFY(devir.IsNumeric());
    QStringList values;
    for (ds.First(); !ds.Eof(); ds.Next())
        values << (devir.IsNull() ? QStringLiteral("-") : QString::number(devir.AsFloat()));
    QCOMPARE(values, (QStringList{"-", "10", "30.5"}));
    QCOMPARE(ds.FieldByName(QStringLiteral("KODU")).DataType, ColumnType::Text);
}

void tst_TDDSet::cachedChangesGoInTheirOrder()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(QStringLiteral("INSERT INTO TSTKART (TSTKARTID,KODU,TUTAR) VALUES (100,'OLD1',1),(101,'OLD2',2)"));
    TDDSet ds;
    ds.eTableName = QStringLiteral("TSTKART");
    ds.eOrder = QStringLiteral("TSTKARTID");
    ds.CachedUpdates = true;
    ds.Open();
    const auto add = [&](const QString &code, const QVariant &amount) {
        ds.Append();
        ds.FieldByName(QStringLiteral("KODU")).SetValue(code);
        ds.FieldByName(QStringLiteral("TUTAR")).SetValue(amount);
        ds.Post();
    };
    add(QStringLiteral("A"), 1.5);
    add(QStringLiteral("B"), QVariant());
    QVERIFY(ds.Locate(QStringLiteral("KODU"), QStringLiteral("OLD1")));
    ds.Edit();
    ds.FieldByName(QStringLiteral("KODU")).SetValue(QStringLiteral("NEW1"));
    ds.Post();
    QVERIFY(ds.Locate(QStringLiteral("KODU"), QStringLiteral("OLD2")));
    ds.Delete();
    add(QStringLiteral("C"), 3);
    // The key the delete freed is taken by an insert after it: sent out of order, it clashes.
    ds.Append();
    ds.FieldByName(QStringLiteral("TSTKARTID")).SetValue(101);
    ds.FieldByName(QStringLiteral("KODU")).SetValue(QStringLiteral("D"));
    ds.FieldByName(QStringLiteral("TUTAR")).SetValue(0.0001);
    ds.Post();
    const quint64 before = sdm.DB.statementsSent();
    ds.ApplyUpdates();
    // BEGIN, the inserts, the change, the delete, the inserts, COMMIT, each statement
    // prepared at its first run: the server gets each run of inserts as one statement.
    QCOMPARE(sdm.DB.statementsSent() - before, quint64(kind == DbKind::Server ? 9 : 11));
    QStringList rows;
    QSqlQuery q = sdm.DB.exec(QStringLiteral("SELECT KODU,TUTAR FROM TSTKART ORDER BY KODU"));
    while (q.next())
        rows << q.value(0).toString() + QLatin1Char('=') + QString::number(q.value(1).toDouble());
    QCOMPARE(rows, QStringList({"A=1.5", "B=0", "C=3", "D=0.0001", "NEW1=1"}));
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT KODU FROM TSTKART WHERE TSTKARTID=101")).toString(),
             QStringLiteral("D"));
    QVERIFY(!ds.UpdatesPending());
}

QTEST_GUILESS_MAIN(tst_TDDSet)
#include "tst_tddset.moc"
