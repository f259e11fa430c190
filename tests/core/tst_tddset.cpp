// The self-building dataset: the SELECT it builds, its change gates, numbering, LOG rows,
// cached updates and lazy reading, on both engines.
#include <cmath>
#include <functional>
#include <optional>
#include <limits>

#include <QSqlQuery>
#include <QTest>

#include "TestDb.h"
#include "db/Schema.h"

using namespace Qt::StringLiterals;

// Drives TDDSet against real databases on the file and the server engine, and checks both what the
// dataset shows and what the tables hold afterwards. A typical test builds a TestCompany, opens a
// dataset by table name on the data module's connection, changes rows through their fields and
// reads the result back with plain SQL. Some tests also count signals, LOG rows or statements
// sent. The tables registered in initTestCase are shared by the later tests, which rely on their
// column names and widths. Slots ending in _data supply the rows that QFETCH reads.
class tst_TDDSet : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void buildSelect_data();
    void buildSelect();
    void selectRuns_data() { TestDb::addEngineRows(); }
    void selectRuns();
    void rowsOpenedWithoutStatement();
    void logRowsOfEditAndDelete_data() { TestDb::addEngineRows(); }
    void logRowsOfEditAndDelete();
    void logRowsKeepTheirTexts_data() { TestDb::addEngineRows(); }
    void logRowsKeepTheirTexts();
    void unchangedEditWritesNoLog_data() { TestDb::addEngineRows(); }
    void unchangedEditWritesNoLog();
    void refusedKindsAbortSilently_data() { TestDb::addEngineRows(); }
    void refusedKindsAbortSilently();
    void tableCounterFromEmptySayaclar_data() { TestDb::addEngineRows(); }
    void tableCounterFromEmptySayaclar();
    void newRecordNumbering_data();
    void newRecordNumbering();
    void keyDrawnByTheHandlerIsKept_data() { TestDb::addEngineRows(); }
    void keyDrawnByTheHandlerIsKept();
    void nullNumericsOnPost_data() { TestDb::addEngineRows(); }
    void nullNumericsOnPost();
    void cachedUpdatesAreOneTransaction_data() { TestDb::addEngineRows(); }
    void cachedUpdatesAreOneTransaction();
    void readsLazily_data() { TestDb::addEngineRows(); }
    void readsLazily();
    void newRecordIsAnnouncedWithItsDefaults();
    void newRecordDefaultsAreOneAnnouncement_data() { TestDb::addEngineRows(); }
    void newRecordDefaultsAreOneAnnouncement();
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
    void columnKinds_data();
    void columnKinds();
    void momentsOfRowsInTurn_data() { TestDb::addEngineRows(); }
    void momentsOfRowsInTurn();
    void cachedChangesGoInTheirOrder_data() { TestDb::addEngineRows(); }
    void keysTheTableDrawsComeBackInTheRowsOrder_data() { TestDb::addEngineRows(); }
    void keysTheTableDrawsComeBackInTheRowsOrder();
    void cachedChangesGoInTheirOrder();
    void boundParameters_data() { TestDb::addEngineRows(); }
    void boundParameters();
    void countsTheRowsOfEveryShapeOfStatement_data() { TestDb::addEngineRows(); }
    void countsTheRowsOfEveryShapeOfStatement();

private:
    static void makeTable(TSarvonaDB &db, const QString &firstField, const QString &firstType);
};

// Qt Test calls this once before the first test. The registry is a single shared instance, so both
// tables are known for the whole run and each company created later can use them without a CREATE
// TABLE here. The widths matter to other tests: the 30 characters of ADI are the edge used for
// oversize text.
void tst_TDDSet::initTestCase()
{
    // A table of the test's own beside the company schema.
    SchemaRegistry::instance().addTable(Table(u"TSTKART"_s)
                                            .integer(u"TSTKARTID"_s)
                                            .notNull()
                                            .text(u"KODU"_s, 10)
                                            .text(u"ADI"_s, 30)
                                            .text(u"SIFRESI"_s, 100)
                                            .money(u"TUTAR"_s)
                                            .integer(u"CARIID"_s)
                                            .date(u"TARIH"_s)
                                            .key({u"TSTKARTID"_s}));
    // Lines whose key the table draws.
    SchemaRegistry::instance().addTable(
        Table(u"TSTSATIR"_s).autoId(u"TSTSATIRID"_s).integer(u"SIRA"_s).text(u"KODU"_s, 10));
}

// The expected text is compared character by character, so its spacing counts: two blanks stand
// before the star when no columns are named, and one blank stays after an ORDER BY that no LIMIT
// follows. A change to the builder that only moves blanks makes these rows fail.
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
        // The engines differ in how the table name is written. The file kind puts brackets round
        // it, while the server takes it bare and quotes only the reserved USER, in lower case.
        const bool file = k == DbKind::File;
        // clang-format off
        QTest::newRow(qPrintable(e + " order only")) << k << "MUST" << "" << "" << "" << "" << "ADISOYADI" << false << 0 << (file ? "SELECT  * FROM [MUST] ORDER BY ADISOYADI " : "SELECT  * FROM MUST ORDER BY ADISOYADI ");
        // Each condition has brackets of its own inside an outer pair, so an OR within one of them
        // cannot reach into the other. The top value ends up as a LIMIT at the end of the
        // statement, not behind SELECT.
        QTest::newRow(qPrintable(e + " top columns two filters")) << k << "HESAP" << "1001" << "KODU,ACIKLAMA" << "UCHESAP=1" << "SKODU='01'" << "" << false << 0 << (file ? "SELECT KODU,ACIKLAMA FROM [HESAP] WHERE ( (UCHESAP=1)  AND  (SKODU='01') ) LIMIT 1001" : "SELECT KODU,ACIKLAMA FROM HESAP WHERE ( (UCHESAP=1)  AND  (SKODU='01') ) LIMIT 1001");
        QTest::newRow(qPrintable(e + " distinct and top")) << k << "HESAP" << "1" << "KODU" << "" << "" << "KODU" << true << 0 << (file ? "SELECT DISTINCT KODU FROM [HESAP] ORDER BY KODU LIMIT 1" : "SELECT DISTINCT KODU FROM HESAP ORDER BY KODU LIMIT 1");
        // A condition of three blanks counts as none. Taken literally it would give an empty pair
        // of brackets before the AND, which neither engine can parse.
        QTest::newRow(qPrintable(e + " blank condition skipped")) << k << "HESAP" << "" << "" << "   " << "A=1" << "" << false << 0 << (file ? "SELECT  * FROM [HESAP] WHERE ( (A=1) )" : "SELECT  * FROM HESAP WHERE ( (A=1) )");
        // The value 7 sets the three lowest option bits. Both conditions are filled in, yet the
        // whole WHERE part has to disappear, not just its contents.
        QTest::newRow(qPrintable(e + " all filters switched off")) << k << "HESAP" << "" << "" << "A=1" << "B=2" << "" << false << 7 << (file ? "SELECT  * FROM [HESAP]" : "SELECT  * FROM HESAP");
        QTest::newRow(qPrintable(e + " reserved table name"))
            << k << "USER"
            << ""
            << ""
            << ""
            << ""
            << "" << false << 0 << (file ? "SELECT  * FROM [USER]" : "SELECT  * FROM \"user\"");
        // clang-format on
    }
    // The file kind leaves out the brackets for this name, unlike for the short names above, so
    // the expected text ends with the bare name.
    const QString longName = u"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE"_s; // 31 characters
    // clang-format off
    QTest::newRow("long table name without brackets") << DbKind::File << longName << "" << "" << "" << "" << "" << false << 0 << u"SELECT  * FROM "_s + longName;
    // clang-format on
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

    // The test sets nothing but the kind and does not open the connection, so BuildSelect has to
    // produce its text without a database behind it.
    TSarvonaDB db;
    ConnectionSettings s;
    s.kind = kind;
    db.setSettings(s);
    TDDSet ds;
    // No data module exists in this test, so the dataset must be given its connection. In the
    // tests that call createSdm, a dataset without this call works on the data module's database.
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
    ds.eTableName = u"CONFIG"_s;
    ds.eTop = u"2"_s;
    ds.eColumns = u"KEYNAME,VALUESTR"_s;
    ds.eFilter = u"PROGNAME='OMK '"_s;
    // The OR makes the brackets round each condition matter. AND binds tighter than OR, so without
    // them the rows of section YTL would be taken whatever their PROGNAME is.
    ds.eFilterUser = u"SECTIONSTR='Sistem' OR SECTIONSTR='YTL'"_s;
    ds.eOrder = u"KEYNAME"_s;
    ds.Open();
    QCOMPARE(ds.RecordCount(), 2);
    QVERIFY(ds.FindField(u"VALUESTR"_s));
    ds.Close();
    // Closing drops the built statement, which lets the next Open build a new one from properties
    // changed in between. The parameter test depends on this when it sets another eFilter after
    // Close.
    QVERIFY(ds.CommandText.isEmpty());
    Q_UNUSED(sdm)
}

// Rows the program worked out, opened without a statement, read through the fields as a
// query's are: in their order and types (a whole number as a 64-bit one), a declared
// calculated field worked out for each row, the views told once; closing forgets them.
void tst_TDDSet::rowsOpenedWithoutStatement()
{
    TDDSet ds;
    // The calculated field is declared before the rows are opened, yet it comes after the three
    // data fields, as the list of names below requires. The rows given to OpenRows carry three
    // values each and none for this field.
    ds.AddField(u"IKI_KAT"_s, ColumnType::Float, FieldKind::Calculated);
    ds.OnCalcFields = [](TDDSet &d) {
        d.FieldByName(u"IKI_KAT"_s).SetValue(d.FieldByName(u"TUTAR"_s).AsFloat() * 2);
    };
    QVector<TField> fields(3);
    const std::pair<const char *, ColumnType> shape[] = {
        {"ID", ColumnType::Integer}, {"KODU", ColumnType::Text}, {"TUTAR", ColumnType::Float}};
    for (int i = 0; i < 3; ++i) {
        fields[i].FieldName = QString::fromLatin1(shape[i].first);
        fields[i].DataType = shape[i].second;
    }
    int resets = 0;
    connect(&ds, &TDDSet::dataReset, this, [&resets] { ++resets; });
    // The second row leaves KODU and TUTAR null. They must still be null when read through the
    // fields, not an empty text or a 0. The first row's amount of 1.25 gives 2.5 in the calculated
    // field.
    ds.OpenRows(fields, {{QVariant(7), u"A"_s, 1.25}, {QVariant(8), QVariant(), QVariant()}});
    QVERIFY(ds.Active());
    QStringList names;
    for (int i = 0; i < ds.FieldCount(); ++i)
        names << ds.Fields(i).FieldName;
    QCOMPARE(names, QStringList({u"ID"_s, u"KODU"_s, u"TUTAR"_s, u"IKI_KAT"_s}));
    QCOMPARE(ds.ValueAt(0, 0).typeId(), int(QMetaType::LongLong));
    QCOMPARE(ds.CountRows(), 2);
    ds.First();
    QCOMPARE(ds.FieldByName(u"KODU"_s).AsString(), u"A"_s);
    QCOMPARE(ds.FieldByName(u"IKI_KAT"_s).AsFloat(), 2.5);
    ds.Next();
    QCOMPARE(ds.FieldByName(u"ID"_s).AsInteger(), 8);
    QVERIFY(ds.FieldByName(u"KODU"_s).IsNull());
    QVERIFY(ds.FieldByName(u"TUTAR"_s).IsNull());
    ds.Next();
    QVERIFY(ds.Eof());
    // Taken before Close, so the count covers the opening and the moves through the rows: only the
    // opening may tell the views to start again.
    QCOMPARE(resets, 1);
    ds.Close();
    QVERIFY(!ds.Active());
    QCOMPARE(ds.FetchedCount(), 0);
}

void tst_TDDSet::logRowsOfEditAndDelete()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // Plain SQL goes past the dataset and writes no LOG row. The log therefore holds exactly two
    // rows at the end, one for the edit and one for the delete.
    sdm.DB.exec(
        u"INSERT INTO TSTKART (TSTKARTID,KODU,ADI,SIFRESI,TUTAR) VALUES (5,'A1','X','gizli',1.5)"_s);
    sdm.DB.eUserCode = u"AHMET (host)"_s;

    TDDSet ds;
    ds.eTableName = u"TSTKART"_s;
    // The order of this list shapes the log: its first column supplies the record number, and the
    // logged lines follow its order. That is why KODU leads here and TSTKARTID comes last.
    ds.eColumns = u"KODU,ADI,SIFRESI,TSTKARTID"_s;
    ds.Open();
    ds.Edit();
    ds.FieldByName(u"KODU"_s).SetValue(u"A2"_s);
    // This column changes as well, but the expected log texts hold neither its name nor its old or
    // new value. The quote inside the value also has to get through the UPDATE.
    ds.FieldByName(u"SIFRESI"_s).SetValue(u"yeni'gizli"_s);
    ds.Post();
    ds.Delete();

    QSqlQuery q = sdm.DB.exec(
        u"SELECT [USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1,TARIH FROM LOG ORDER BY LOGID"_s);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), u"AHMET (host)"_s);
    QCOMPARE(q.value(1).toString(), u"YENILE"_s);
    QCOMPARE(q.value(2).toString(), u"TSTKART"_s);
    // The record number is the first column's value after the change, so it reads A2 and not A1.
    // In the next test TSTKARTID comes first and the same column holds 1, 2 and so on.
    QCOMPARE(q.value(3).toString(), u"A2"_s);
    // The short text names only what changed, as field:old->new.
    QCOMPARE(q.value(4).toString(), u"BP : KODU:A1->A2 / "_s);
    // The long text lists the unchanged fields too. Names are padded to 12 characters before the
    // colon, so KODU gets eight blanks and TSTKARTID three. Each line ends with a carriage return,
    // the last one included.
    QCOMPARE(q.value(5).toString(), u"KODU        : A1\t--> A2\rADI         : X\r"
                                    "TSTKARTID   : 5\r"_s);
    // The stored moment is converted first, since the engines need not hand it back in the same
    // form. Only the day is compared, because the time of the post is not known to the test.
    QCOMPARE(SqlConnection::fromStored(q.value(6), ColumnType::DateTime).toDateTime().date(),
             QDate::currentDate());
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toString(), u"SIL"_s);
    QCOMPARE(q.value(4).toString(), u"BD"_s);
    // A delete logs the record as it stood at that moment, so KODU shows the posted A2 and no
    // arrow appears.
    QCOMPARE(q.value(5).toString(), u"KODU        : A2\rADI         : X\rTSTKARTID   : 5\r"_s);
    QVERIFY(!q.next());
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTKART"_s).toInt(), 0);
}

// Posts one after another each write their own LOG row, whatever their texts hold: quotes
// of names, backslashes, marks that look like parameters, an empty text, a comment's dashes.
void tst_TDDSet::logRowsKeepTheirTexts()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.eUserCode = u"AHMET (host)"_s;
    // Each text would be damaged by a different mistake in building the LOG statement: an
    // unescaped quote or backslash, $1, ? or :ADI replaced as a parameter, or everything behind
    // the dashes lost as a comment. The plain last text shows that a post after the awkward ones
    // still works.
    const QStringList texts = {u"say \"merhaba\""_s,
                               u"C:\\yol\\dosya"_s,
                               u"$1 ve $2"_s,
                               u"soru ? :ADI"_s,
                               QString(),
                               u"--yorum; son"_s,
                               u"düz"_s};
    TDDSet ds;
    ds.eTableName = u"TSTKART"_s;
    ds.eColumns = u"TSTKARTID,KODU,ADI"_s;
    ds.Open();
    for (int i = 0; i < texts.size(); ++i) {
        ds.Append();
        // The key is set by hand so that it is known in advance: as the first column it becomes
        // the logged record number, which is compared with i + 1 below.
        ds.FieldByName(u"TSTKARTID"_s).SetValue(i + 1);
        ds.FieldByName(u"KODU"_s).SetValue(u"K%1"_s.arg(i + 1));
        ds.FieldByName(u"ADI"_s).SetValue(texts.at(i));
        ds.Post();
    }
    // Sorting by LOGID puts the rows in the order they were written, so the row read in step i
    // belongs to text i.
    QSqlQuery q = sdm.DB.exec(u"SELECT ISLEM,KAYITNO,ICERIK1 FROM LOG ORDER BY LOGID"_s);
    for (int i = 0; i < texts.size(); ++i) {
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), u"EKLE"_s);
        QCOMPARE(q.value(1).toString(), QString::number(i + 1));
        const QStringList lines = q.value(2).toString().split(QLatin1Char('\r'));
        QCOMPARE(lines.size(), 4); // three fields, each line ended
        // For the empty text the line has to end right behind the colon and its blank. The test on
        // the field name makes sure the third line is the ADI line, following the order of
        // eColumns.
        QVERIFY2(lines.at(2).startsWith(u"ADI"_s) && lines.at(2).endsWith(u": "_s + texts.at(i)),
                 qPrintable(lines.at(2)));
    }
    QVERIFY(!q.next());
}

void tst_TDDSet::unchangedEditWritesNoLog()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"INSERT INTO TSTKART (TSTKARTID,KODU,TUTAR) VALUES (1,'A',2)"_s);
    sdm.DB.eUserCode = u"S"_s;
    TDDSet ds;
    ds.eTableName = u"TSTKART"_s;
    ds.Open();
    ds.Edit();
    // The field is written, but with the value it already holds. Whether there is something to log
    // must follow from comparing the values, not from the fact that SetValue was called.
    ds.FieldByName(u"KODU"_s).SetValue(u"A"_s);
    ds.Post();
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM LOG"_s).toInt(), 0);
    QCOMPARE(ds.State(), DataSetState::Browse);
}

void tst_TDDSet::refusedKindsAbortSilently()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"INSERT INTO TSTKART (TSTKARTID,KODU) VALUES (1,'A')"_s);
    sdm.DB.eUserCode = u"S"_s;
    TDDSet ds;
    ds.eTableName = u"TSTKART"_s;
    // Only changes to existing rows are allowed, so both the delete and the insert below have to
    // be stopped by the dataset itself.
    ds.eAllowedUpdateKinds = ukModify;
    int beforeDelete = 0;
    // Counts the handler's runs. The gate has to stop the delete before BeforeDelete, otherwise a
    // form's handler could already have done its own work for a delete that does not take place.
    ds.BeforeDelete = [&](TDDSet &) { ++beforeDelete; };
    ds.Open();
    // The refusal ends the action with OperationAborted, which callers can tell from a DbError. No
    // prompt goes with it, as the last check confirms, and the table and the LOG stay as they
    // were.
    QVERIFY_THROWS_EXCEPTION(OperationAborted, ds.Delete());
    QVERIFY_THROWS_EXCEPTION(OperationAborted, ds.Insert());
    QCOMPARE(beforeDelete, 0);
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM LOG"_s).toInt(), 0);
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTKART"_s).toInt(), 1);
    QVERIFY(co.promptsClean());
}

void tst_TDDSet::tableCounterFromEmptySayaclar()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"INSERT INTO TSTKART (TSTKARTID,KODU) VALUES (41,'A')"_s);
    TDDSet ds;
    ds.eTableName = u"TSTKART"_s;
    ds.Open();
    // Without a row the series starts after the table's highest id and stores the next one.
    QCOMPARE(ds.NextTableCounter(), 42);
    QCOMPARE(sdm.DB.scalar(u"SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME]='TSTKART'"_s).toInt(),
             43);
    // SIRANO holds the next number to give out, not the last one given. The first call returned 42
    // and stored 43, so this one returns 43.
    QCOMPARE(ds.NextTableCounter(), 43);

    // Two connections drawing from one series never get the same number.
    auto other = co.secondConnection();
    // The second dataset works on a connection of its own, as another workstation would, and
    // shares only the SAYACLAR row with the first.
    TDDSet ds2;
    ds2.SetConnection(other.get());
    ds2.eTableName = u"TSTKART"_s;
    ds2.Open();
    QSet<qint64> seen;
    // The draws alternate, so a connection that kept its own copy of the counter would give out a
    // number the other has just used. Fifty rounds of two draws must leave 100 different values in
    // the set.
    for (int i = 0; i < 50; ++i) {
        seen.insert(ds.NextTableCounter());
        seen.insert(ds2.NextTableCounter());
    }
    QCOMPARE(seen.size(), 100);
}

// A number is drawn only when the first field's name ends in ID and its type is an integer.
// HESAPID meets both, IDNO has the letters at the wrong end, and KODID has the right ending on a
// text column.
void tst_TDDSet::newRecordNumbering_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("firstField");
    QTest::addColumn<QString>("firstType");
    QTest::addColumn<bool>("numbered");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + " HESAPID integer")) << k << "HESAPID"
                                                          << "INTEGER" << true;
        QTest::newRow(qPrintable(e + " IDNO")) << k << "IDNO"
                                               << "INTEGER" << false;
        QTest::newRow(qPrintable(e + " text id")) << k << "KODID"
                                                  << "VARCHAR(10)" << false;
    }
}

// Creates the table straight in the database, without the registry, so that its first column can
// differ from case to case. Name and type are placed into the text because SQL takes no bound
// parameter for an identifier or a type.
void tst_TDDSet::makeTable(TSarvonaDB &db, const QString &firstField, const QString &firstType)
{
    db.exec(u"CREATE TABLE TSTNUM (%1 %2, ADI VARCHAR(10))"_s.arg(firstField, firstType));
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
    ds.eTableName = u"TSTNUM"_s;
    // The starting text differs from anything the field can hold here, so an empty value after
    // Append proves that the handler ran and found the field still empty.
    QString seenInHandler = u"unset"_s;
    ds.OnNewRecord = [&](TDDSet &d) { seenInHandler = d.Fields(0).AsString(); };
    ds.Open();
    ds.Append();
    QCOMPARE(seenInHandler, QString()); // the handler runs before the number is drawn
    QCOMPARE(!ds.Fields(0).IsNull(), numbered);
    if (numbered)
        QCOMPARE(ds.Fields(0).AsInteger(), 1);
    ds.FieldByName(u"ADI"_s).SetValue(u"X"_s);
    ds.Post();
    // The record is stored in the unnumbered cases too: their first field stays null, and the
    // table created here allows that.
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTNUM"_s).toInt(), 1);
}

// A form's handler that draws the key itself leaves the dataset nothing to draw: the series
// moves on by one number, not two.
void tst_TDDSet::keyDrawnByTheHandlerIsKept()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    makeTable(sdm.DB, u"HESAPID"_s, u"INTEGER"_s);
    TDDSet ds;
    ds.eTableName = u"TSTNUM"_s;
    // The handler draws from the same series the dataset would use, named after the table.
    ds.OnNewRecord = [&](TDDSet &d) { d.Fields(0).SetValue(sdm.NextCounterValue(u"TSTNUM"_s)); };
    ds.Open();
    ds.Append();
    QCOMPARE(ds.Fields(0).AsInteger(), 1);
    ds.Post();
    ds.Append();
    QCOMPARE(ds.Fields(0).AsInteger(), 2);
    // Two records drew 1 and 2, so 3 is stored as the next number. If the dataset drew one as well
    // for each record, four numbers would be gone and 5 would stand here. The second record need
    // not be posted, since drawing alone moves the series.
    QCOMPARE(sdm.DB.scalar(u"SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME]='TSTNUM'"_s).toInt(), 3);
}

void tst_TDDSet::nullNumericsOnPost()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TDDSet ds;
    ds.eTableName = u"TSTKART"_s;
    ds.Open();
    ds.Append();
    ds.FieldByName(u"KODU"_s).SetValue(u"B"_s);
    ds.Post();
    // Read with plain SQL, so the test sees what Post stored and not what the dataset's row shows.
    // The three columns were left untouched on purpose: only KODU was given a value.
    QSqlQuery q = sdm.DB.exec(u"SELECT TUTAR, CARIID, TSTKARTID FROM TSTKART"_s);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 0.0); // a null amount becomes 0
    QVERIFY(q.value(1).isNull());         // a field named ...ID stays null
    QCOMPARE(q.value(2).toInt(), 1);      // numbered from the empty series
}

void tst_TDDSet::cachedUpdatesAreOneTransaction()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TDDSet ds;
    ds.eTableName = u"TSTKART"_s;
    ds.CachedUpdates = true;
    ds.Open();
    // With cached updates each Post keeps its row in memory. The keys are drawn at Append already,
    // which is why the first row's key can be read below before anything is sent.
    for (int i = 0; i < 3; ++i) {
        ds.Append();
        ds.FieldByName(u"KODU"_s).SetValue(u"K%1"_s.arg(i));
        ds.Post();
    }
    // The last line repeats the first one's key: nothing of the batch may stay behind. (A
    // text too long for its column no longer reaches the database: the field refuses it.)
    ds.First();
    const QVariant firstKey = ds.FieldByName(u"TSTKARTID"_s).Value();
    ds.Append();
    // The number drawn for the fourth row is set aside before it is overwritten, so that the row
    // can later be repaired with a key that no other row has.
    const QVariant freeKey = ds.FieldByName(u"TSTKARTID"_s).Value();
    ds.FieldByName(u"TSTKARTID"_s).SetValue(firstKey);
    ds.FieldByName(u"KODU"_s).SetValue(u"K9"_s);
    ds.Post();
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTKART"_s).toInt(), 0);
    // The first three inserts are valid and the fourth repeats a key. The dataset must take back
    // the three as well and keep the batch pending, which the next two checks confirm.
    QVERIFY_THROWS_EXCEPTION(DbError, ds.ApplyUpdates());
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTKART"_s).toInt(), 0);
    QVERIFY(ds.UpdatesPending());
    // The row to repair is still in memory as the last one. Editing it changes the waiting insert,
    // so the second try sends four good rows, K0 to K3, and the row count becomes 4.
    ds.Last();
    ds.Edit();
    ds.FieldByName(u"TSTKARTID"_s).SetValue(freeKey);
    ds.FieldByName(u"KODU"_s).SetValue(u"K3"_s);
    ds.Post();
    ds.ApplyUpdates();
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTKART"_s).toInt(), 4);
    QCOMPARE(sdm.DB.scalar(u"SELECT MAX(KODU) FROM TSTKART"_s).toString(), u"K3"_s);
}

void tst_TDDSet::readsLazily()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    {
        // One transaction round the thousand inserts avoids a commit for every row, which would
        // make the preparation slow.
        DbTransaction tx(sdm.DB);
        // The number is padded to four digits so that sorting by text gives the numeric order:
        // K0500 is row 500 and K1000 the last one. Without the padding K1000 would sort before K2.
        for (int i = 1; i <= 1000; ++i)
            sdm.DB.exec(u"INSERT INTO TSTKART (TSTKARTID,KODU) VALUES (?,?)"_s,
                        {i, u"K%1"_s.arg(i, 4, 10, QLatin1Char('0'))});
        tx.commit();
    }
    TDDSet ds;
    ds.eTableName = u"TSTKART"_s;
    ds.eOrder = u"KODU"_s;
    // Opening reads one block only, hence exactly 100 rows fetched and FetchedAll still false.
    ds.FetchBlock = 100;
    ds.Open();
    QCOMPARE(ds.FetchedCount(), 100);
    QVERIFY(!ds.FetchedAll());
    // Another statement on the same connection while the list is half read.
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTKART"_s).toInt(), 1000);
    // Going to the last row has to read the remaining nine blocks. RecNo counts from 0, so the
    // thousandth row is 999.
    ds.Last();
    QCOMPARE(ds.RecNo(), 999);
    QCOMPARE(ds.FieldByName(u"KODU"_s).AsString(), u"K1000"_s);
    // The row looked for lies before the current one, so Locate must search the rows already read
    // and not only those ahead.
    QVERIFY(ds.Locate(u"KODU"_s, u"K0500"_s));
    QCOMPARE(ds.FieldByName(u"TSTKARTID"_s).AsInteger(), 500);
}

void tst_TDDSet::newRecordIsAnnouncedWithItsDefaults()
{
    TestCompany co(DbKind::File);
    co.createSdm();
    TDDSet ds;
    ds.eTableName = u"TSTKART"_s;
    ds.Open(); // empty: no current row the editors could follow
    // Stays invalid if no signal arrives, and an invalid variant reads as 0, so the check for 1
    // fails in that case too.
    QVariant seen;
    // A row of -1 stands for the new record, which has no place among the fetched rows yet. The
    // value is read inside the slot, so the key must already be drawn when the signal goes out.
    connect(&ds, &TDDSet::rowChanged, &ds, [&](int row) {
        if (row == -1)
            seen = ds.Fields(0).Value();
    });
    ds.Append();
    QCOMPARE(seen.toLongLong(), 1LL); // the drawn number reaches the editors
}

// A form's handler writing several defaults: the editors and grids hear of the new record
// once, and then it already holds every default and the drawn key.
void tst_TDDSet::newRecordDefaultsAreOneAnnouncement()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    co.createSdm();
    TDDSet ds;
    ds.eTableName = u"TSTKART"_s;
    // Three fields are written one after another. Announced one by one, they would show editors a
    // half filled record and give three entries in the list below.
    ds.OnNewRecord = [](TDDSet &d) {
        d.FieldByName(u"KODU"_s).SetValue(u"K1"_s);
        d.FieldByName(u"ADI"_s).SetValue(u"KASA"_s);
        d.FieldByName(u"CARIID"_s).SetValue(7);
    };
    ds.Open();
    // Each signal stores the row number and the four values as they are at that moment. The list
    // therefore shows how often the views were told and also how complete the record was each
    // time.
    QList<QStringList> heard;
    connect(&ds, &TDDSet::rowChanged, &ds, [&](int row) {
        heard << QStringList{QString::number(row), ds.FieldByName(u"TSTKARTID"_s).AsString(),
                             ds.FieldByName(u"KODU"_s).AsString(),
                             ds.FieldByName(u"ADI"_s).AsString(),
                             ds.FieldByName(u"CARIID"_s).AsString()};
    });
    ds.Append();
    QCOMPARE(heard, (QList<QStringList>{{u"-1"_s, u"1"_s, u"K1"_s, u"KASA"_s, u"7"_s}}));
    // A value typed afterwards is announced at once, as before.
    ds.FieldByName(u"ADI"_s).SetValue(u"BANKA"_s);
    QCOMPARE(heard.size(), 2);
    // Position 3 is ADI, behind the row number, TSTKARTID and KODU.
    QCOMPARE(heard.last().at(3), u"BANKA"_s);
}

void tst_TDDSet::sentChangesAreKeptUntilTheCallersCommit()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TDDSet lines;
    lines.eTableName = u"TSTKART"_s;
    lines.CachedUpdates = true;
    lines.Open();
    for (int i = 0; i < 2; ++i) {
        lines.Append();
        lines.FieldByName(u"KODU"_s).SetValue(u"L%1"_s.arg(i));
        lines.Post();
    }
    {
        // The lines go, then the head fails: the caller's transaction rolls back.
        DbTransaction tx(sdm.DB);
        // The updates have to join the transaction already open here and not commit one of their
        // own, or the two lines would survive the rollback. The guard leaves its block without
        // commit, which takes the lines back.
        lines.ApplyUpdates();
        QVERIFY(!lines.UpdatesPending());
    }
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTKART"_s).toInt(), 0);
    // Inside the block the batch counted as sent, and after the rollback it is pending again. The
    // pending state therefore follows the outcome of the caller's transaction and not merely the
    // sending.
    QVERIFY(lines.UpdatesPending()); // nothing of the batch is lost for the next try
    {
        DbTransaction tx(sdm.DB);
        // The same two rows are sent a second time without being typed again. After this commit
        // they are settled for good.
        lines.ApplyUpdates();
        tx.commit();
    }
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTKART"_s).toInt(), 2);
    QVERIFY(!lines.UpdatesPending());
    lines.ApplyUpdates(); // nothing left to send twice
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTKART"_s).toInt(), 2);
}

void tst_TDDSet::amountLimits_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("accepted");
    const double inf = std::numeric_limits<double>::infinity();
    // An amount is accepted while its size stays below 1e15, on either side of zero. Doubles just
    // under that limit lie 0.125 apart, so nextafter gives 999999999999999.875, the nearest value
    // still allowed. Not a number needs a row of its own, because every ordering comparison with
    // it is false and a simple test for too large would let it pass.
    const struct
    {
        const char *what;
        double amount;
        bool accepted;
    } rows[] = {
        {"kurus", 1234.56, true},
        {"largest whole", 999999999999999.0, true},
        // What "999.999.999.999.999,99" is kept as: no fourth decimal left to round.
        {"largest a double keeps", std::nextafter(1e15, 0.0), true},
        {"largest negative", -999999999999999.0, true},
        {"ten to the fifteen", 1e15, false},
        {"minus ten to the fifteen", -1e15, false},
        {"1e306", 1e306, false},
        {"infinity", inf, false},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &r : rows)
            QTest::newRow(
                qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + QLatin1String(r.what)))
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
    ds.eTableName = u"TSTKART"_s;
    // The label is what the refusal must use in place of the column name, as the check on the
    // start of the message shows.
    ds.FieldLabels.insert(u"TUTAR"_s, u"Tutar"_s);
    ds.Open();
    ds.Append();
    ds.FieldByName(u"TSTKARTID"_s).SetValue(1);
    QString refusal;
    // The refusal may come from SetValue or from Post, so both stand in the block. In either case
    // it must arrive as a numeric overflow.
    try {
        ds.FieldByName(u"TUTAR"_s).SetValue(amount);
        ds.Post();
    } catch (const DbError &e) {
        refusal = e.message();
        QCOMPARE(e.fault(), DbError::Fault::NumericOverflow);
    }
    // An empty refusal means nothing was thrown. The comparison catches both mistakes: a good
    // amount turned away and a bad one let through.
    QCOMPARE(refusal.isEmpty(), accepted);
    if (accepted) {
        // Exactly: near the limit neighbouring doubles are fuzzily equal.
        const double stored = sdm.DB.scalar(u"SELECT TUTAR FROM TSTKART"_s).toDouble();
        QVERIFY2(stored == amount, qPrintable(QString::number(stored, 'f', 4)));
        return;
    }
    // Refused before the database, in the user's words, and never stored another way.
    QVERIFY2(refusal.startsWith(u"Tutar alanına girilen tutar çok büyük"_s), qPrintable(refusal));
    // Code that writes amounts without a dataset converts them with toStored, so the same limit
    // must hold there.
    QVERIFY_THROWS_EXCEPTION(DbError, sdm.DB.toStored(amount, ColumnType::Money));
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTKART"_s).toInt(), 0);
}

void tst_TDDSet::oversizeTextRefusedWithItsCaption()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    co.createSdm();
    TDDSet ds;
    ds.eTableName = u"TSTKART"_s;
    ds.FieldLabels.insert(u"ADI"_s, u"Adı"_s);
    ds.Open();
    ds.Append();
    // Exactly the column's width, so this call must not throw. It also leaves a known value behind
    // for the check at the end.
    ds.FieldByName(u"ADI"_s).SetValue(QString(30, QLatin1Char('x')));
    try {
        ds.FieldByName(u"ADI"_s).SetValue(QString(31, QLatin1Char('x')));
        QFAIL("a text longer than its column was taken");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), u"Adı alanı en fazla 30 karakter olabilir; 31 karakter girildi."_s);
    }
    // The refused text must not replace or shorten what the field held: the 30 characters set
    // before are still there.
    QCOMPARE(ds.FieldByName(u"ADI"_s).AsString().size(), 30);
}

void tst_TDDSet::engineErrorsAreOneTurkishMessage_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("fault");
    // The two flags say on which engine a fault can be brought about. The file engine runs inside
    // the program, so it has no server connection to lose, and the overflow case is likewise run
    // on the server only.
    const struct
    {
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
        {"value refused while reading rows", DbError::Fault::Other, true, true},
    };
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &r : rows)
            if (k == DbKind::File ? r.file : r.server)
                QTest::newRow(
                    qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + QLatin1String(r.what)))
                    << k << QString::fromLatin1(r.what) << int(r.fault);
}

void tst_TDDSet::engineErrorsAreOneTurkishMessage()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, what);
    QFETCH(int, fault);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // One row is needed by nearly every case: the repeated key clashes with it, the updates change
    // it, and its text A is not valid JSON, which the case on reading rows makes use of.
    sdm.DB.exec(u"INSERT INTO TSTKART (TSTKARTID,KODU) VALUES (1,'A')"_s);
    std::unique_ptr<TSarvonaDB> other = co.secondConnection();
    // A statement that is valid in itself. The connection case leaves it as it is, so there the
    // failure can come only from the broken connection. The other cases replace it.
    QString statement = u"INSERT INTO TSTKART (TSTKARTID,KODU) VALUES (2,'B')"_s;
    if (what == "unique key"_L1) {
        statement = u"INSERT INTO TSTKART (TSTKARTID,KODU) VALUES (1,'B')"_s;
    } else if (what == "text too long"_L1) {
        statement = u"UPDATE TSTKART SET ADI='%1'"_s.arg(QString(31, QLatin1Char('x')));
    } else if (what == "amount overflow"_L1) {
        statement = u"UPDATE TSTKART SET TUTAR=1e16"_s;
    } else if (what == "lock held past the wait"_L1) {
        // Another workstation writes and holds its transaction open.
        other->begin();
        // The update takes the lock, and with no commit here the second connection keeps it while
        // the first one tries to write.
        other->exec(u"UPDATE TSTKART SET KODU='C'"_s);
        // Shortens the wait to 100 milliseconds on the connection that will be blocked, so the
        // test does not sit through a longer one. It runs as a raw query beside the statement
        // under test.
        QSqlQuery wait(sdm.DB.database());
        QVERIFY(wait.exec(kind == DbKind::File ? u"PRAGMA busy_timeout = 100"_s
                                               : u"SET lock_timeout = 100"_s));
        // SQLite lets one connection at a time write to the whole file, so merely asking for the
        // write lock collides. PostgreSQL locks single rows, so there the statement has to touch
        // the row the other connection changed.
        statement = kind == DbKind::File ? u"BEGIN IMMEDIATE"_s : u"UPDATE TSTKART SET KODU='D'"_s;
    } else if (what == "connection lost"_L1) {
        // The process number has to be asked for on the connection that is to be cut, since it
        // names that connection's own server process.
        const qint64 pid = sdm.DB.scalar(u"SELECT pg_backend_pid()"_s).toLongLong();
        other->exec(u"SELECT pg_terminate_backend(?)"_s, {pid});
        // The terminate call only sends a signal and returns. Waiting until the process is gone
        // from the activity list makes sure the next statement meets a connection that is really
        // dead.
        QTRY_COMPARE(
            other->scalar(u"SELECT COUNT(*) FROM pg_stat_activity WHERE pid=?"_s, {pid}).toInt(),
            0);
    } else if (what == "no such table"_L1) {
        statement = u"SELECT * FROM TSTYOK"_s;
    } else if (what == "value refused while reading rows"_L1) {
        // The engine refuses a row's value only once it reads it: not a lost connection.
        statement = kind == DbKind::File ? u"SELECT json(KODU) FROM TSTKART"_s
                                         : u"SELECT CAST(KODU AS json) FROM TSTKART"_s;
    }
    try {
        sdm.DB.exec(statement);
        QFAIL("the statement ran");
    } catch (const DbError &e) {
        QCOMPARE(int(e.fault()), fault);
        // The kind's Turkish text first, the engine's own words as the detail.
        QCOMPARE(e.userText(), DbError::faultText(DbError::Fault(fault)));
        QVERIFY(!e.engineText().isEmpty());
        QCOMPARE(e.message(), e.userText() + u"\nAyrıntı: "_s + e.engineText());
    }
    // A count of 1 also shows that the insert which failed was not quietly repeated after
    // connecting again: row 2 is not there.
    if (what == "connection lost"_L1) // the next statement connects again
        QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTKART"_s).toInt(), 1);
}

void tst_TDDSet::expressionColumnTypedByItsFirstValue()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(
        u"INSERT INTO TSTKART (TSTKARTID,KODU,TUTAR) VALUES (1,'A',10),(2,'B',20.5),(3,'C',-5)"_s);
    // A running total brought forward: nothing before the first row.
    TDDSet ds;
    // The frame ends one row before the current one. For the first row it is empty, and SUM over
    // no rows is null. Then come 10 and 10 + 20.5 = 30.5, while the -5 of the last row enters no
    // sum.
    ds.CommandText = u"SELECT KODU, SUM(TUTAR) OVER (ORDER BY TSTKARTID ROWS BETWEEN UNBOUNDED "
                     "PRECEDING AND 1 PRECEDING) AS DEVIR FROM TSTKART ORDER BY TSTKARTID"_s;
    ds.Open();
    TField &devir = ds.FieldByName(u"DEVIR"_s);
    // The current row is the first one, whose value is null, so the column's type cannot have been
    // taken from that row.
    QVERIFY(devir.IsNumeric());
    QStringList values;
    for (ds.First(); !ds.Eof(); ds.Next())
        values << (devir.IsNull() ? u"-"_s : QString::number(devir.AsFloat()));
    QCOMPARE(values, (QStringList{"-", "10", "30.5"}));
    QCOMPARE(ds.FieldByName(u"KODU"_s).DataType, ColumnType::Text);
}

namespace {

// The rows of the column-kind cases: the amounts and dates the expected values come from.
struct KindRow
{
    int id;
    double tutar;
    QDate tarih;
};
// The first amount is a whole number below 15 and the later ones have fractions, so a type guessed
// from the first row would cut them off. The missing date in the middle checks that a null between
// two dates stays a null.
const KindRow kKindRows[] = {
    {1, 10, QDate(2008, 2, 1)}, {2, 600.5, QDate()}, {3, 20.25, QDate(2008, 3, 15)}};

} // namespace

void tst_TDDSet::columnKinds_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("date");
    QTest::addColumn<QStringList>("expected");
    // Works out the expected column from the rows above, so that the numbers stand in one place. A
    // missing value becomes a dash. For the first case the amounts 10, 600.5 and 20.25 give 0.00,
    // 600.50 and 20.25.
    const auto amounts = [](const std::function<std::optional<double>(const KindRow &)> &f) {
        QStringList out;
        for (const KindRow &r : kKindRows) {
            const std::optional<double> v = f(r);
            out << (v ? QString::number(*v, 'f', 2) : u"-"_s);
        }
        return out;
    };
    QStringList dates;
    for (const KindRow &r : kKindRows)
        dates << (r.tarih.isValid() ? r.tarih.toString(Qt::ISODate) : u"-"_s);
    // The amounts come out of CASE or SUM, and the dates pass through a join or a subquery. Each
    // statement names its result V, so one test body can read them all.
    const struct
    {
        const char *tag;
        QString sql;
        bool date;
        QStringList expected;
    } cases[] = {
        {"a first 0, then fractions",
         u"SELECT CASE WHEN TUTAR > 15 THEN TUTAR ELSE 0 END AS V FROM TSTKART ORDER BY TSTKARTID"_s,
         false, amounts([](const KindRow &r) { return r.tutar > 15 ? r.tutar : 0.0; })},
        {"a null first",
         u"SELECT CASE WHEN TUTAR > 15 THEN TUTAR END AS V FROM TSTKART ORDER BY TSTKARTID"_s,
         false, amounts([](const KindRow &r) {
             return r.tutar > 15 ? std::optional<double>(r.tutar) : std::nullopt;
         })},
        {"a whole number first, then a fraction",
         u"SELECT CASE WHEN TSTKARTID = 1 THEN 600 ELSE TUTAR END AS V FROM TSTKART "
         "ORDER BY TSTKARTID"_s,
         false, amounts([](const KindRow &r) { return r.id == 1 ? 600.0 : r.tutar; })},
        {"a sum per row of a join",
         u"SELECT SUM(B.TUTAR) - 10 AS V FROM TSTKART A JOIN TSTKART B ON B.TSTKARTID = "
         "A.TSTKARTID GROUP BY A.TSTKARTID ORDER BY A.TSTKARTID"_s,
         false, amounts([](const KindRow &r) { return r.tutar - 10; })},
        {"a date of a join",
         u"SELECT B.TARIH AS V FROM TSTKART A JOIN TSTKART B ON B.TSTKARTID = A.TSTKARTID "
         "ORDER BY A.TSTKARTID"_s,
         true, dates},
        {"a date through a subquery",
         u"SELECT X.V FROM (SELECT TSTKARTID, TARIH AS V FROM TSTKART) X ORDER BY X.TSTKARTID"_s,
         true, dates},
    };
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &c : cases)
            QTest::newRow(qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + c.tag))
                << k << c.sql << c.date << c.expected;
}

// A column's type comes from what it is, never from its first value: an amount whose first
// row is 0 or a whole number keeps every later row's kuruş, and a date read through a join
// or a subquery is a date on both kinds.
void tst_TDDSet::columnKinds()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, sql);
    QFETCH(bool, date);
    QFETCH(QStringList, expected);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // Dates are converted to the engine's stored form before they are bound. A missing one is
    // bound as a null of text type, which leaves the column empty.
    for (const KindRow &r : kKindRows)
        sdm.DB.exec(u"INSERT INTO TSTKART (TSTKARTID,KODU,TUTAR,TARIH) VALUES (?,'K',?,?)"_s,
                    {r.id, r.tutar,
                     r.tarih.isValid() ? sdm.DB.toStored(r.tarih, ColumnType::Date)
                                       : QVariant(QMetaType(QMetaType::QString))});
    TDDSet ds;
    ds.CommandText = sql;
    ds.Open();
    TField &v = ds.FieldByName(u"V"_s);
    QStringList got;
    // A date that arrives as text is marked with a leading word, so it cannot pass for a real date
    // even when both read the same. Amounts are written with two decimals to match the expected
    // texts.
    for (ds.First(); !ds.Eof(); ds.Next())
        got << (v.IsNull() ? u"-"_s
                : !date    ? QString::number(v.Value().toDouble(), 'f', 2)
                : v.Value().typeId() == QMetaType::QDate ? v.Value().toDate().toString(Qt::ISODate)
                                                         : u"text "_s + v.AsString());
    QCOMPARE(got, expected);
    if (date)
        QCOMPARE(v.DataType, ColumnType::Date);
    else
        QVERIFY(v.DataType == ColumnType::Float || v.DataType == ColumnType::Money);
}

void tst_TDDSet::keysTheTableDrawsComeBackInTheRowsOrder()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"INSERT INTO TSTSATIR (SIRA,KODU) VALUES (0,'ESKI')"_s);
    // The older row gives a lower bound: the keys drawn later must be greater than this one.
    const qint64 older = sdm.DB.scalar(u"SELECT MAX(TSTSATIRID) FROM TSTSATIR"_s).toLongLong();
    TDDSet lines;
    lines.eTableName = u"TSTSATIR"_s;
    // Keeps the older row out of the dataset, so its rows are just the four typed below and row r
    // of the display is line r + 1.
    lines.eFilter = u"SIRA>0"_s;
    lines.CachedUpdates = true;
    lines.Open();
    constexpr int kRows = 4;
    for (int i = 1; i <= kRows; ++i) {
        lines.Append();
        lines.FieldByName(u"SIRA"_s).SetValue(i);
        lines.FieldByName(u"KODU"_s).SetValue(u"S%1"_s.arg(i));
        lines.Post();
    }
    // Reads the keys from the rows as a grid would, without moving the current record. It is
    // called after the rollback and again after the commit.
    const auto keysShown = [&] {
        QList<QVariant> keys;
        for (int r = 0; r < lines.RecordCount(); ++r)
            keys << lines.ValueAt(r, lines.FieldIndex(u"TSTSATIRID"_s));
        return keys;
    };
    {
        // Sent, then the caller's transaction rolls back: the rows show no key again.
        DbTransaction tx(sdm.DB);
        lines.ApplyUpdates();
    }
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTSATIR"_s).toInt(), 1);
    // A key from the transaction taken back belongs to no stored row, so leaving it on display
    // would point to nothing. The count of 1 above is the older row alone.
    for (const QVariant &key : keysShown())
        QVERIFY(key.isNull());
    // Taken just before the second try, so the difference below covers this transaction only.
    const quint64 before = sdm.DB.statementsSent();
    {
        DbTransaction tx(sdm.DB);
        lines.ApplyUpdates();
        tx.commit();
    }
    // The server draws the four keys in one statement (with the BEGIN) and gets the rows in
    // one more, with the COMMIT; the file kind sends each row and reads its key back.
    if (kind == DbKind::Server)
        QCOMPARE(sdm.DB.statementsSent() - before, quint64(2));
    // The keys are compared by order and not by fixed numbers, because a server sequence does not
    // take back numbers used in a transaction that was rolled back.
    QSqlQuery q =
        sdm.DB.exec(u"SELECT TSTSATIRID, SIRA FROM TSTSATIR WHERE SIRA>0 ORDER BY TSTSATIRID"_s);
    QList<QVariant> stored;
    int sira = 0;
    while (q.next()) {
        QCOMPARE(q.value(1).toInt(), ++sira); // the keys follow the order the rows were typed
        QVERIFY(q.value(0).toLongLong() > older);
        stored << q.value(0).toLongLong();
    }
    QCOMPARE(sira, kRows);
    const QList<QVariant> shown = keysShown();
    QCOMPARE(shown.size(), kRows);
    // Each displayed row must have received its own key. Keys handed back in another order would
    // still be four valid numbers, and only this comparison by position shows the mix-up.
    for (int r = 0; r < kRows; ++r)
        QCOMPARE(shown.at(r).toLongLong(), stored.at(r).toLongLong());
    // The table's own drawing goes on past them.
    sdm.DB.exec(u"INSERT INTO TSTSATIR (SIRA,KODU) VALUES (9,'SONRA')"_s);
    QVERIFY(sdm.DB.scalar(u"SELECT TSTSATIRID FROM TSTSATIR WHERE SIRA=9"_s).toLongLong() >
            stored.last().toLongLong());
}

// Rows read one after another give each its own moment: a day repeated, the same day at
// another hour, a null between two equal days, a day met again after another, the day
// written alone and with its midnight.
void tst_TDDSet::momentsOfRowsInTurn()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // The neighbours are chosen to mislead a reader that remembers the last text it converted:
    // equal texts, the same day with another time, a null between equal days, and one moment
    // written in two ways.
    const QStringList written = {
        u"2026-01-01"_s,          u"2026-01-01"_s,          u"2026-01-01 10:30:00"_s,
        u"2026-01-01 10:30:00"_s, u"2026-01-02"_s,          QString(),
        u"2026-01-02"_s,          u"2026-01-01 00:00:00"_s, u"2026-01-01"_s};
    QStringList expected;
    for (int i = 0; i < written.size(); ++i) {
        const QString &w = written.at(i);
        sdm.DB.exec(u"INSERT INTO DOVIZISL (DOVIZISLID,TARIH,KODU) VALUES (?,?,'USD')"_s,
                    {i + 1, w.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(w)});
        // A text of ten characters is a day alone and stands for its midnight. A longer one has
        // its time from position 11. So 2026-01-01 and 2026-01-01 00:00:00 both give
        // 2026-01-01T00:00:00.
        expected << (w.isNull()
                         ? u"-"_s
                         : QDateTime(QDate::fromString(w.left(10), Qt::ISODate),
                                     w.size() > 10 ? QTime::fromString(w.mid(11)) : QTime(0, 0))
                               .toString(Qt::ISODate));
    }
    // Walks through the dataset and writes down each moment. A value that is not a real date and
    // time is marked as text, so an unconverted value cannot match by chance.
    const auto read = [](TDDSet &ds) {
        QStringList got;
        TField &tarih = ds.FieldByName(u"TARIH"_s);
        for (ds.First(); !ds.Eof(); ds.Next())
            got << (tarih.IsNull() ? u"-"_s
                    : tarih.Value().typeId() == QMetaType::QDateTime
                        ? tarih.Value().toDateTime().toString(Qt::ISODate)
                        : u"text "_s + tarih.AsString());
        return got;
    };
    TDDSet ds;
    ds.eTableName = u"DOVIZISL"_s;
    ds.eOrder = u"DOVIZISLID"_s;
    // Nine rows in blocks of four are read as 4, 4 and 1. The last block starts with the day
    // written alone, right after the same day written with its midnight.
    ds.FetchBlock = 4; // the memory of the last text spans the blocks
    ds.Open();
    QCOMPARE(read(ds), expected);
}

void tst_TDDSet::cachedChangesGoInTheirOrder()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(
        u"INSERT INTO TSTKART (TSTKARTID,KODU,TUTAR) VALUES (100,'OLD1',1),(101,'OLD2',2)"_s);
    TDDSet ds;
    ds.eTableName = u"TSTKART"_s;
    ds.eOrder = u"TSTKARTID"_s;
    ds.CachedUpdates = true;
    ds.Open();
    // Adds a row through the cached dataset. The key is not set here but drawn at Append, after
    // the highest one in the table, so it does not touch 100 or 101.
    const auto add = [&](const QString &code, const QVariant &amount) {
        ds.Append();
        ds.FieldByName(u"KODU"_s).SetValue(code);
        ds.FieldByName(u"TUTAR"_s).SetValue(amount);
        ds.Post();
    };
    add(u"A"_s, 1.5);
    add(u"B"_s, QVariant());
    // From here on a change and a delete stand between two groups of inserts, so the batch has an
    // order that sending by kind would break.
    QVERIFY(ds.Locate(u"KODU"_s, u"OLD1"_s));
    ds.Edit();
    ds.FieldByName(u"KODU"_s).SetValue(u"NEW1"_s);
    ds.Post();
    QVERIFY(ds.Locate(u"KODU"_s, u"OLD2"_s));
    ds.Delete();
    add(u"C"_s, 3);
    // The key the delete freed is taken by an insert after it: sent out of order, it clashes.
    ds.Append();
    // Replaces the number drawn at Append.
    ds.FieldByName(u"TSTKARTID"_s).SetValue(101);
    ds.FieldByName(u"KODU"_s).SetValue(u"D"_s);
    // A small amount with four decimals, to show that they survive also where the values are
    // written into the statement's text.
    ds.FieldByName(u"TUTAR"_s).SetValue(0.0001);
    ds.Post();
    // The counts below add up like this. File kind: BEGIN, two inserts, the change, the delete,
    // two inserts and COMMIT make 8, plus 3 preparations for insert, update and delete, which is
    // 11. Server: the first inserts with BEGIN make 1, the change 2 and the delete 2 with their
    // preparations, and the last inserts with COMMIT 1, which is 6.
    const quint64 before = sdm.DB.statementsSent();
    ds.ApplyUpdates();
    // BEGIN, the inserts, the change, the delete, the inserts, COMMIT, each bound statement
    // prepared at its first run. The server gets each run of inserts as one statement with
    // its values written out, in one round trip with what follows it: the first with BEGIN
    // before it, the last with the COMMIT.
    QCOMPARE(sdm.DB.statementsSent() - before, quint64(kind == DbKind::Server ? 6 : 11));
    QStringList rows;
    QSqlQuery q = sdm.DB.exec(u"SELECT KODU,TUTAR FROM TSTKART ORDER BY KODU"_s);
    while (q.next())
        rows << q.value(0).toString() + QLatin1Char('=') + QString::number(q.value(1).toDouble());
    // B was posted with a null amount and is stored as 0. OLD2 is gone, and OLD1 appears under its
    // new code with its amount unchanged.
    QCOMPARE(rows, QStringList({"A=1.5", "B=0", "C=3", "D=0.0001", "NEW1=1"}));
    QCOMPARE(sdm.DB.scalar(u"SELECT KODU FROM TSTKART WHERE TSTKARTID=101"_s).toString(), u"D"_s);
    QVERIFY(!ds.UpdatesPending());
}

void tst_TDDSet::boundParameters()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // A name that holds the marker's text, and one with a quote: neither is taken for SQL.
    sdm.DB.exec(u"INSERT INTO TSTKART (TSTKARTID,KODU,ADI,CARIID) VALUES (1,'A',':CARIID',7)"_s);
    sdm.DB.exec(u"INSERT INTO TSTKART (TSTKARTID,KODU,ADI,CARIID) VALUES (2,'B','O''Neil',7)"_s);
    sdm.DB.exec(u"INSERT INTO TSTKART (TSTKARTID,KODU,ADI,CARIID) VALUES (3,'C','x',8)"_s);

    // Binds, in order: the marker in quotes, a "::" cast and an unknown name stay text.
    struct
    {
        const char *text;
        const char *bound;
        int binds;
    } const cases[] = {
        // clang-format off
        {"CARIID=:CARIID", "CARIID=?", 1},
        {"ADI<>':CARIID' AND CARIID=:cariid", "ADI<>':CARIID' AND CARIID=?", 1},
        {"ADI<>'O''N:CARIID' AND CARIID=:CARIID", "ADI<>'O''N:CARIID' AND CARIID=?", 1},
        {"CARIID=:CARIID OR TSTKARTID=:CARIID", "CARIID=? OR TSTKARTID=?", 2},
        {"KODU=:KODU", "KODU=:KODU", 0},
        {"CAST(CARIID AS TEXT)::CARIID", "CAST(CARIID AS TEXT)::CARIID", 0},
        // clang-format on
    };
    TDDSet ds;
    // CARIID is the only parameter known to the dataset, which is why the marker for KODU stays in
    // the text untouched in the cases below.
    ds.SetParam(u"CARIID"_s, 7);
    // Markers are found whatever their case, and each use adds a bind of its own, so a name used
    // twice gives two. The doubled quote in O''N does not end the literal, so the marker behind it
    // is still text. The number of binds has to equal the number of question marks, or the engine
    // refuses the statement.
    for (const auto &c : cases) {
        QVariantList binds;
        QCOMPARE(ds.BoundText(QString::fromLatin1(c.text), binds), QString::fromLatin1(c.bound));
        QCOMPARE(binds.size(), c.binds);
    }

    // On the engine: the marker's text in the data is no parameter; the count is bound too.
    ds.eTableName = u"TSTKART"_s;
    ds.eOrder = u"TSTKARTID"_s;
    // Rows 1 and 2 have CARIID 7, but row 1 holds the marker's text as its name and is excluded.
    // That leaves row 2 with code B. A marker replaced inside the quotes would let row 1 in.
    ds.eFilter = u"CARIID=:CARIID AND ADI<>':CARIID'"_s;
    ds.FetchBlock = 1;
    ds.Open();
    // The statement keeps its named marker, and the value is bound only on the way to the engine.
    // This lets the same text be opened again with another value.
    QVERIFY(ds.CommandText.contains(u"CARIID=:CARIID"_s));
    QCOMPARE(ds.CountRows(), 1);
    QCOMPARE(ds.FieldByName(u"KODU"_s).AsString(), u"B"_s);
    ds.Close();

    // A linked parameter follows the master's current record at each opening.
    TDDSet master;
    master.eTableName = u"TSTKART"_s;
    master.eOrder = u"TSTKARTID"_s;
    master.Open();
    // The link takes the place of the fixed 7 set earlier. The master stands on its first row,
    // whose CARIID is 7, so two rows match.
    ds.LinkParam(u"CARIID"_s, &master);
    ds.eFilter = u"CARIID=:CARIID"_s;
    ds.Open();
    QCOMPARE(ds.RecordCount(), 2);
    ds.Close();
    // The master's last row has CARIID 8, which only code C shares. The dataset was closed first,
    // because the master's value is taken up when it opens.
    master.Last();
    ds.Open();
    QCOMPARE(ds.RecordCount(), 1);
    QCOMPARE(ds.FieldByName(u"KODU"_s).AsString(), u"C"_s);

    // A value of every kind a parameter takes finds the rows it names.
    sdm.DB.exec(u"UPDATE TSTKART SET TARIH=?, TUTAR=2.5, ADI=? WHERE TSTKARTID=2"_s,
                {sdm.DB.toStored(QDate(2026, 3, 4), ColumnType::Date), u"O'Neil\\x"_s});
    // The expected codes are run together in key order, so BC means the rows 2 and 3. The null
    // case expects nothing, because in SQL a comparison with null is not true, not even for an
    // empty field.
    const struct
    {
        const char *filter;
        QVariant value;
        const char *codes;
    } values[] = {
        {"ADI=:V", u"O'Neil\\x"_s, "B"}, // a quote and a backslash
        {"ADI=:V", u"x"_s, "C"},
        {"TARIH=:V", QDate(2026, 3, 4), "B"},
        {"TUTAR=:V", 2.5, "B"},
        {"TSTKARTID>:V", qint64(1), "BC"},
        {"ADI=:V", QVariant(QMetaType(QMetaType::QString)), ""}, // null matches nothing
    };
    for (const auto &v : values) {
        TDDSet one;
        one.eTableName = u"TSTKART"_s;
        one.eOrder = u"TSTKARTID"_s;
        one.eFilter = QString::fromLatin1(v.filter);
        one.SetParam(u"V"_s, v.value);
        one.Open();
        QString codes;
        for (int r = 0; r < one.RecordCount(); ++r)
            codes += one.ValueAt(r, one.FieldIndex(u"KODU"_s)).toString();
        QCOMPARE(codes, QString::fromLatin1(v.codes));
    }
}

// The count reads less than the statement (no columns, no order) and still counts its rows:
// limits and offsets after the order, orders and limits inside brackets or quotes, set
// operations, groups and distinct rows.
void tst_TDDSet::countsTheRowsOfEveryShapeOfStatement()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    {
        DbTransaction tx(sdm.DB);
        // Thirty rows with CARIID running through 1, 2, 0 give ten rows for each of the three
        // values. The expected counts below rest on these tens and on ADI being the same
        // everywhere.
        for (int i = 1; i <= 30; ++i)
            sdm.DB.exec(u"INSERT INTO TSTKART (TSTKARTID,KODU,ADI,CARIID) VALUES (?,?,'A',?)"_s,
                        {i, u"K%1"_s.arg(i, 2, 10, QLatin1Char('0')), i % 3});
        tx.commit();
    }
    // Some counts worked out: OFFSET 25 leaves 5 of the 30 rows although the limit allows 8. The
    // UNION has ten codes plus the single distinct A, which is 11 and below its limits of 20 and
    // 100. A limit of 50 over ten matching rows still counts 10.
    const struct
    {
        const char *select;
        int rows;
    } cases[] = {
        {"SELECT * FROM TSTKART ORDER BY KODU DESC LIMIT 10", 10},
        {"SELECT  *  FROM TSTKART WHERE CARIID=1 ORDER BY KODU, TSTKARTID", 10},
        {"SELECT * FROM TSTKART ORDER BY KODU LIMIT 8 OFFSET 25", 5},
        {"SELECT * FROM TSTKART WHERE ADI<>'ORDER BY X' ORDER BY KODU LIMIT 7", 7},
        {"SELECT * FROM TSTKART WHERE KODU IN (SELECT KODU FROM TSTKART ORDER BY KODU DESC "
         "LIMIT 5) ORDER BY KODU",
         5},
        {"SELECT KODU FROM TSTKART WHERE CARIID=0 UNION SELECT ADI FROM TSTKART ORDER BY 1 "
         "LIMIT 20",
         11},
        {"SELECT DISTINCT CARIID FROM TSTKART ORDER BY CARIID", 3},
        {"SELECT CARIID, COUNT(*) FROM TSTKART GROUP BY CARIID ORDER BY 2 DESC LIMIT 2", 2},
        {"SELECT * FROM TSTKART ORDER BY COALESCE(CARIID, 0) LIMIT 4", 4},
        {"SELECT * FROM TSTKART WHERE CARIID=1 ORDER BY KODU LIMIT 50", 10},
        {"SELECT * FROM TSTKART WHERE CARIID=2 ORDER BY KODU limit  3", 3},
        {"SELECT KODU FROM TSTKART WHERE CARIID=0 UNION SELECT ADI FROM TSTKART LIMIT 100", 11},
        {"SELECT * FROM TSTKART WHERE KODU IN (SELECT KODU FROM TSTKART ORDER BY KODU LIMIT 5)", 5},
    };
    for (const auto &c : cases) {
        TDDSet ds;
        ds.CommandText = QString::fromLatin1(c.select);
        // With one row read and at least two expected in every case, the count cannot come from
        // the rows fetched so far. The check on FetchedAll confirms that the reading has not
        // finished.
        ds.FetchBlock = 1;
        ds.Open();
        QVERIFY2(!ds.FetchedAll(), c.select);
        QVERIFY2(ds.CountRows() == c.rows,
                 qPrintable(u"%1: %2"_s.arg(QLatin1String(c.select)).arg(ds.CountRows())));
    }
}

// Runs on a core application without a display, which is enough because the datasets are driven by
// code and signals alone.
QTEST_GUILESS_MAIN(tst_TDDSet)
#include "tst_tddset.moc"
