// The base entry form over a test table: the list SELECT that filters, tabs and sorting
// give (and that it runs), counts, copy, delete, save, rights and keys, on both engines.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include "TestDb.h"
#include "UserInput.h"
#include "db/Schema.h"
#include "forms/BaseForms.h"
#include "forms/FormRegistry.h"
#include "forms/TFStdDev.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace {

// A small form over TSTCARI that the tests in this file drive through its public members. The
// constructor arguments decide which extra parts exist: a name editor on the record page, and a
// lines set that follows the card.
class TFTestKart : public TFStdDev
{
public:
    TDDSet *tKart;
    // Stays null unless the form is built with lines, so a test has to pass withLines before it
    // uses this set.
    TDDSet *tLines = nullptr;
    explicit TFTestKart(bool withRecordPage = true, bool withLines = false)
        : TFStdDev(nullptr, u"FTestKart"_s)
    {
        // The title doubles as a key: the rights test stores its USERD row under this text, not
        // under the name FTestKart that the FORMLAR rows use. Changing it here means changing it
        // there.
        setWindowTitle(u"Test Kartları"_s);
        tKart = new TDDSet(this, u"tKart"_s);
        tKart->eTableName = u"TSTCARI"_s;
        tKart->eOrder = u"KODID"_s;
        SetListDataSet(tKart);
        if (withRecordPage) {
            auto *e = new QLineEdit(Panel3);
            e->setObjectName(u"EAdi"_s);
            // The cast relies on Panel3 having a vertical box layout. The editor goes in at the
            // top of the record page, and linesEnterSavesNewRecord finds it again by its object
            // name.
            static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, e);
        }
        if (withLines) {
            tLines = new TDDSet(this, u"tLines"_s);
            tLines->CommandText = u"SELECT * FROM TSTHAREKET WHERE KODID = :KODID"_s;
            tLines->eNotClrCT = true;
            // Ties the :KODID parameter of the text above to the card set, so the lines read
            // belong to the card that tKart stands on.
            tLines->LinkParam(u"KODID"_s, tKart);
            SetLinesDataSet(tLines);
        }
        // Called last, once the list set, the editor and any lines set are in place for the base
        // form to work with.
        FormCreate();
    }
};

// Row i is fully predictable, and the expected counts below are derived from it. Row 7 is K0007,
// "Ad 7", 73.5, active, İZMİR, 2026-01-08. Each third row is in ANKARA and odd rows are active.
// The day is 1 + i % 28, which stays within 1 to 28 and starts repeating after 28 rows.
void fill(TSarvonaDB &db, int rows)
{
    // One transaction spans the whole loop, since some tests ask for 1500 rows and would otherwise
    // pay for a commit on each insert.
    DbTransaction tx(db);
    for (int i = 1; i <= rows; ++i)
        db.exec(
            u"INSERT INTO TSTCARI (KODID,KODU,ADI,BAKIYE,AKTIF,SEHIR,TARIH) VALUES (?,?,?,?,?,?,?)"_s,
            {i, u"K%1"_s.arg(i, 4, 10, QLatin1Char('0')), u"Ad %1"_s.arg(i), i * 10.5, i % 2,
             i % 3 == 0 ? u"ANKARA"_s : u"İZMİR"_s,
             u"2026-01-%1"_s.arg(1 + i % 28, 2, 10, QLatin1Char('0'))});
    tx.commit();
}

} // namespace

class tst_StdDev : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void filterRowSql_data();
    void filterRowSql();
    void userOrStaysInsideItsParentheses_data() { TestDb::addEngineRows(); }
    void userOrStaysInsideItsParentheses();
    void groupTabs_data();
    void groupTabs();
    void sortIsDoneOnTheServer_data() { TestDb::addEngineRows(); }
    void sortIsDoneOnTheServer();
    void filterIsNotCutAtTheLimit_data() { TestDb::addEngineRows(); }
    void filterIsNotCutAtTheLimit();
    void countTexts();
    void copyLeavesOutIdsAndNulls();
    void addSaveAndEdit_data() { TestDb::addEngineRows(); }
    void addSaveAndEdit();
    void deleteAsksAndRefusesReferencedRows_data() { TestDb::addEngineRows(); }
    void deleteAsksAndRefusesReferencedRows();
    void rightsByLevelAndRow_data();
    void rightsByLevelAndRow();
    void keys();
    void pagesShownAgainAreDrawnWhole_data() { TestDb::addEngineRows(); }
    void pagesShownAgainAreDrawnWhole();
    void linesEnterSavesNewRecord_data() { TestDb::addEngineRows(); }
    void linesEnterSavesNewRecord();
    void genericTableWindow();
};

// Qt Test runs this once before the other slots, so both tables are registered before the first
// TestCompany is made.
void tst_StdDev::initTestCase()
{
    // OTOID_X is an ordinary text column here. It is in the table for its name, which the copy
    // test expects to be left out of a duplicated record.
    SchemaRegistry &r = SchemaRegistry::instance();
    r.addTable(Table(u"TSTCARI"_s)
                   .integer(u"KODID"_s)
                   .notNull()
                   .text(u"KODU"_s, 10)
                   .text(u"ADI"_s, 40)
                   .money(u"BAKIYE"_s)
                   .boolean(u"AKTIF"_s)
                   .text(u"SEHIR"_s, 20)
                   .date(u"TARIH"_s)
                   .text(u"OTOID_X"_s, 10)
                   .key({u"KODID"_s}));
    // The child table of the cards. Its foreign key is the relation behind the refused delete,
    // whose message has to name this table, and its KODID is what the lines set filters on.
    r.addTable(Table(u"TSTHAREKET"_s)
                   .autoId(u"TSTHAREKETID"_s)
                   .integer(u"KODID"_s)
                   .foreignKey({u"KODID"_s}, u"TSTCARI"_s, {u"KODID"_s}));
    registerBaseForms();
}

// Each row gives what is typed into one filter cell, the exact condition expected from it and the
// number of matches among the 21 rows of fill().
void tst_StdDev::filterRowSql_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("rows");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        const SqlDialect &d = SqlDialect::forKind(k);
        // Written as SQLite takes it; the server's text is the same adapted.
        // The file kind tests a plain LIKE of the pattern's ASCII letters first (`sieve`).
        auto sql = [&](const char *text, const char *sieve = "") {
            // FOLD is a placeholder for the engine's own folding function. It is put in before
            // adaptSql runs, so that the adapted text already holds the real function name.
            const QString where =
                d.adaptSql(QString::fromUtf8(text).replace(u"FOLD"_s, d.foldFunction()));
            if (k != DbKind::File || !*sieve)
                return where;
            // mid(1) drops the opening parenthesis of the condition so that the sieve can go
            // inside it: "(X)" becomes "(sieve AND X)", still closed by the original last
            // parenthesis.
            return u"("_s + QString::fromUtf8(sieve) + u" AND "_s + where.mid(1);
        };
        // Matches "Ad 1" and "Ad 10" to "Ad 19", which is 11 rows. The typed text is in lower case
        // and the stored one is not, so the match depends on folding.
        QTest::newRow(qPrintable(e + " text prefix"))
            << k << "ADI"
            << "ad 1"
            << sql("(FOLD([ADI]) LIKE FOLD('ad 1%') ESCAPE '\\')", "[ADI] LIKE 'ad 1%' ESCAPE '\\'")
            << 11;
        // The equals sign is dropped and the rest searched as a prefix. K0010 to K0019 match,
        // which is 10 rows; K0001 does not, as it starts with K000.
        QTest::newRow(qPrintable(e + " text equal is a prefix search"))
            << k << "KODU"
            << "=K001"
            << sql("(FOLD([KODU]) LIKE FOLD('K001%') ESCAPE '\\')",
                   "[KODU] LIKE '%001%' ESCAPE '\\'")
            << 10;
        // SQLite's LIKE ignores case for ASCII letters only, so "i" would not meet the İ of İZMİR.
        // The sieve puts a wildcard for each i and leaves the exact answer to the folded test. 21
        // rows less the 7 in ANKARA give 14.
        QTest::newRow(qPrintable(e + " Turkish letters"))
            << k << "SEHIR"
            << "izmir"
            << sql("(FOLD([SEHIR]) LIKE FOLD('izmir%') ESCAPE '\\')",
                   "[SEHIR] LIKE '%zm%r%' ESCAPE '\\'")
            << 14;
        // A comparison sign on a number field stays a comparison with an unquoted value. Row 9 has
        // 94.5 and row 10 has 105, so rows 10 to 21 match, 12 in all.
        QTest::newRow(qPrintable(e + " number")) << k << "BAKIYE"
                                                 << ">100" << sql("([BAKIYE] > 100)") << 12;
        // Both 1 and -1 count as true in the condition. The table holds 1 for odd rows, and there
        // are 11 of those up to 21.
        QTest::newRow(qPrintable(e + " boolean true"))
            << k << "AKTIF"
            << "1" << sql("([AKTIF]=1 OR [AKTIF]=-1)") << 11;
        // The quote has to be doubled in both parts of the condition, or it would end the literal
        // early and the statement would not run. No name contains it, so the list is empty.
        QTest::newRow(qPrintable(e + " quote in the value"))
            << k << "ADI"
            << "O'N"
            << sql("(FOLD([ADI]) LIKE FOLD('O''N%') ESCAPE '\\')", "[ADI] LIKE 'o''n%' ESCAPE '\\'")
            << 0;
    }
}

void tst_StdDev::filterRowSql()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, where);
    QFETCH(int, rows);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 21);
    TFTestKart form;
    form.show();
    // Goes through the grid's filter row, as a user would, and the checks below expect the list to
    // have been requeried by the time the call returns.
    form.DBG->setFilterText(field, typed);
    QCOMPARE(form.FilterSql, where);
    const QString table = kind == DbKind::File ? u"[TSTCARI]"_s : u"TSTCARI"_s;
    // The whole statement is compared character by character, with the two blanks after SELECT and
    // the one at the end, so a change of spacing in the builder fails here too.
    QCOMPARE(form.tKart->CommandText,
             u"SELECT  * FROM %1 WHERE %2 ORDER BY KODID "_s.arg(table, where));
    QCOMPARE(form.tKart->RecordCount(), rows);
    QVERIFY(co.promptsClean());
}

void tst_StdDev::userOrStaysInsideItsParentheses()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 21);
    TFTestKart form;
    // The form's own condition is set before the first showing, so the list is already restricted
    // when the user's condition is added to it.
    form.tKart->eFilter = u"SEHIR='ANKARA'"_s;
    form.show();
    // A user's OR condition never reaches rows outside the form's own condition.
    form.FilterSql = u"SEHIR='İZMİR' OR 1=1"_s;
    form.RequeryList();
    // Rows 3, 6 and so on up to 21 are in ANKARA, 7 in all. Without the parentheses AND would bind
    // tighter than OR, and 1=1 would let all 21 rows through.
    QCOMPARE(form.tKart->RecordCount(), 7);
    for (form.tKart->First(); !form.tKart->Eof(); form.tKart->Next())
        QCOMPARE(form.tKart->FieldByName(u"SEHIR"_s).AsString(), u"ANKARA"_s);
    QVERIFY(
        form.tKart->CommandText.contains(u"WHERE (SEHIR='ANKARA') AND (SEHIR='İZMİR' OR 1=1)"_s));
}

// The tabs text holds one tab per line. The "&1 " in front is the shortcut and not part of the
// value, and "::" parts the value from the caption, so "&1 5:: Beş" filters on 5. Tab 0 is the one
// the form adds itself, and it has no condition.
void tst_StdDev::groupTabs_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("tabField");
    QTest::addColumn<QString>("tabs");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("rows");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + " quoted"))
            << k << "SEHIR"
            << "&1 ANKARA\n&2 İZMİR" << 1 << "SEHIR='ANKARA'" << 7;
        QTest::newRow(qPrintable(e + " all")) << k << "SEHIR"
                                              << "&1 ANKARA" << 0 << "" << 21;
        QTest::newRow(qPrintable(e + " number")) << k << "KODID"
                                                 << "&1 5:: Beş" << 1 << "KODID=5" << 1;
        // The value would be a condition of its own if it went in bare. Quoted, it is compared
        // with KODU as text, and no row has that code.
        QTest::newRow(qPrintable(e + " not a number stays quoted"))
            << k << "KODU"
            << "&1 1 OR 1=1:: x" << 1 << "KODU='1 OR 1=1'" << 0;
        // The tab shows the date as day, month, year, and the condition needs it in ISO order. Of
        // the 21 rows just row 2 falls on 3 January, since 1 + 2 % 28 is 3.
        QTest::newRow(qPrintable(e + " date")) << k << "TARIH"
                                               << "&1 03.01.2026" << 1 << "TARIH='2026-01-03'" << 1;
    }
}

void tst_StdDev::groupTabs()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, tabField);
    QFETCH(QString, tabs);
    QFETCH(int, tab);
    QFETCH(QString, filter);
    QFETCH(int, rows);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 21);
    // The tabs come from the form's FORMLAR row, so it is stored before the form is built. The
    // limit of 1000 is far above the 21 rows and does not affect the counts.
    sdm.DB.exec(
        u"INSERT INTO FORMLAR (FORMADI,MAXKAYIT,TABALAN,TABS) VALUES ('FTestKart',1000,?,?)"_s,
        {tabField, tabs});
    TFTestKart form;
    form.show();
    QVERIFY(form.TabG->isVisible());
    QCOMPARE(form.TabG->tabText(0), u"&0 HEPSI"_s);
    form.TabG->setCurrentIndex(tab == 0 ? 1 : 0); // move away first so the change fires
    form.TabG->setCurrentIndex(tab);
    QCOMPARE(form.TabFilter, filter);
    QCOMPARE(form.tKart->RecordCount(), rows);
}

// With 1500 rows and a limit of 1000, sorting just the loaded rows would put 1000 on top. Finding
// 1500 there shows that the order went into the query and the limit was applied after it.
void tst_StdDev::sortIsDoneOnTheServer()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 1500);
    TFTestKart form;
    form.show();
    QCOMPARE(form.tKart->eTop, u"1000"_s);
    const int column = form.DBG->columnOfField(u"KODID"_s);
    // Emits the signal the form listens to, so the test does not depend on where the column's
    // header is drawn.
    emit form.DBG->sortRequested(column, Qt::DescendingOrder);
    QCOMPARE(form.tKart->eOrder, u"KODID DESC"_s);
    form.tKart->First();
    QCOMPARE(form.tKart->FieldByName(u"KODID"_s).AsInteger(), 1500); // the overall highest
    QCOMPARE(form.tKart->RecordCount(), 1000);
}

// The record limit belongs to the unfiltered list. A filter lifts it so that matches beyond the
// first 1000 are found, and clearing the filter brings it back.
void tst_StdDev::filterIsNotCutAtTheLimit()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 1500);
    TFTestKart form;
    form.show();
    QVERIFY(form.LCount->text().startsWith(u"İlk 1000 Kayıt"_s));
    // Each code starts with K, so the filter matches all 1500 rows, which is more than the limit
    // would let through.
    form.DBG->setFilterText(u"KODU"_s, u"K"_s);
    QVERIFY(form.tKart->eTop.isEmpty());
    QCOMPARE(form.tKart->RecordCount(), 1500);
    QCOMPARE(form.LCount->text(), u"Toplam : 1.500 Kayıt"_s);
    form.DBG->clearFilter();
    QCOMPARE(form.tKart->eTop, u"1000"_s);
}

// The text depends on whether the limit was reached. With 3 rows and a limit of 3 there may be
// more, so the form says "first 3"; with a limit of 4 the same 3 rows are known to be the total.
void tst_StdDev::countTexts()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 3);
    sdm.MaxListRecords = u"3"_s;
    sdm.DB.exec(u"INSERT INTO FORMLAR (FORMADI,MAXKAYIT) VALUES ('FTestKart',3)"_s);
    {
        // The inner scope ends this form before the limit in FORMLAR is changed, and the second
        // form then starts with the new one.
        TFTestKart form;
        form.show();
        QCOMPARE(form.LCount->text(), u"İlk 3 Kayıt ... Hepsi İçin % İle Filitreleyiniz... "_s);
    }
    sdm.DB.exec(u"UPDATE FORMLAR SET MAXKAYIT=4"_s);
    TFTestKart form;
    form.show();
    QCOMPARE(form.LCount->text(), u"Toplam : 3 Kayıt"_s);
    // Changing the filter to the same condition twice opens the list once.
    form.DBG->setFilterText(u"KODU"_s, u"K"_s);
    const QString text = form.tKart->CommandText;
    int opened = 0;
    // Hooked in after the filter has opened the list, so the counter sees just what the repeated
    // RequeryList does. The same statement must not open the set again.
    form.tKart->AfterOpen = [&](TDDSet &) { ++opened; };
    form.RequeryList();
    QCOMPARE(opened, 0);
    QCOMPARE(form.tKart->CommandText, text);
}

void tst_StdDev::copyLeavesOutIdsAndNulls()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"INSERT INTO TSTCARI (KODID,KODU,ADI,OTOID_X) VALUES (7,'A','Ad',NULL)"_s);
    // Gives the source record a value in OTOID_X. If it were still NULL, the check below would
    // pass for a plain copy as well and prove nothing.
    sdm.DB.exec(u"UPDATE TSTCARI SET OTOID_X='z'"_s);
    TFTestKart form;
    form.show();
    form.CloneRecClick();
    QCOMPARE(form.OperationName, u"COGALT"_s);
    QCOMPARE(form.CurrentPage(), 1);
    TDDSet &ds = *form.tKart;
    QCOMPARE(ds.State(), DataSetState::Insert);
    QCOMPARE(ds.FieldByName(u"KODU"_s).AsString(), u"A"_s);
    QVERIFY(ds.FieldByName(u"OTOID_X"_s).IsNull());
    // BAKIYE was never given in the source row, and the copy has to keep it NULL and not turn it
    // into 0.
    QVERIFY(ds.FieldByName(u"BAKIYE"_s).IsNull());
    QCOMPARE(ds.FieldByName(u"KODID"_s).AsInteger(), 8); // drawn anew, not copied
}

void tst_StdDev::addSaveAndEdit()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // ZORUNLUALAN lists the mandatory fields, each followed by a comma. ADI is the only one here,
    // so a record without KODU can still be saved further down.
    sdm.DB.exec(
        u"INSERT INTO FORMLAR (FORMADI,MAXKAYIT,ZORUNLUALAN) VALUES ('FTestKart',1000,'ADI,')"_s);
    TFTestKart form;
    form.show();
    form.AEkleExecute();
    QCOMPARE(form.CurrentPage(), 1);
    QVERIFY(form.BtnKaydet->isEnabled());
    form.tKart->FieldByName(u"KODU"_s).SetValue(u"Y1"_s);
    // A mandatory field left empty: the save is refused and the record stays in editing.
    co.reply({uR"({"box":"ok","expect":"Kayıt yapılamadı : ADI"})"_s});
    QVERIFY(!form.AKaydetExecute());
    QVERIFY(co.promptsClean());
    QCOMPARE(form.tKart->State(), DataSetState::Insert);
    form.tKart->FieldByName(u"ADI"_s).SetValue(u"Yeni"_s);
    QVERIFY(form.AKaydetExecute());
    QCOMPARE(form.CurrentPage(), 0);
    QVERIFY(!form.BtnKaydet->isEnabled());
    QCOMPARE(sdm.DB.scalar(u"SELECT ADI FROM TSTCARI WHERE KODU='Y1'"_s).toString(), u"Yeni"_s);

    // Edit works on the grid's current row, so the row is chosen first. The saved Y1 is the only
    // record, hence index 0.
    form.DBG->setCurrentIndex(form.DBG->model()->index(0, 0));
    form.AYenileExecute();
    form.tKart->FieldByName(u"ADI"_s).SetValue(u"Değişti"_s);
    form.BtnVazgecClick(); // cancel keeps the stored value
    QCOMPARE(sdm.DB.scalar(u"SELECT ADI FROM TSTCARI WHERE KODU='Y1'"_s).toString(), u"Yeni"_s);

    // Opened for one record: the save closes the form and hands back the first field.
    TFTestKart one;
    // Set before the first showing, as it decides how the form behaves from the start.
    one.StartMode = 1;
    one.show();
    one.AEkleExecute();
    one.tKart->FieldByName(u"ADI"_s).SetValue(u"Tek"_s);
    QVERIFY(one.AKaydetExecute());
    QCOMPARE(one.result(), 1);
    // The first field is KODID. Y1 was the first card in an empty table and this is the second, so
    // its number is 2, handed over as text.
    QCOMPARE(sdm.PickedValue, u"2"_s);
}

// Two deletes in one form. The first removes two unreferenced cards; the second meets a card with
// a movement and must leave the table as it was.
void tst_StdDev::deleteAsksAndRefusesReferencedRows()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 5);
    sdm.DB.exec(u"INSERT INTO TSTHAREKET (KODID) VALUES (2)"_s);
    TFTestKart form;
    form.show();
    form.DBG->setCurrentIndex(form.DBG->model()->index(2, 0));
    // Adds the first row to the selection without dropping the third, which setCurrentIndex chose.
    // That makes two selected records, KODID 1 and 3, and the question has to name that number.
    form.DBG->selectionModel()->select(form.DBG->model()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    co.reply({uR"({"box":"yes","expect":"2 Adet Seçili Kayıt Silinecektir. Emin misiniz ? "})"_s});
    form.ASilExecute();
    QString first;
    QVERIFY2(co.promptsClean(&first), qPrintable(first));
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTCARI"_s).toInt(), 3);
    QCOMPARE(form.LCount->text(), u"Toplam : 3 Kayıt"_s);

    // Row 2 is referred to: nothing of the selection goes, and the table is named.
    form.DBG->clearSelection();
    // Cards 2, 4 and 5 are left, so the first row is now the card that the movement in TSTHAREKET
    // refers to.
    form.DBG->setCurrentIndex(form.DBG->model()->index(0, 0)); // KODID 2
    co.reply(
        {uR"({"box":"yes"})"_s,
         uR"({"box":"ok","expect":"Silinen kayıtla ilişkili kayıtlar olduğu için kayıt silinemiyor! İlişkili tablo: TSTHAREKET"})"_s});
    form.ASilExecute();
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTCARI"_s).toInt(), 3);
    QCOMPARE(form.tKart->RecordCount(), 3);
}

// One digit per action, in the order given at the enabled column. Level 2 may add but neither edit
// nor delete, level 3 may also edit, and level 4 may also delete.
void tst_StdDev::rightsByLevelAndRow_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("row");     // LISTE..DETAY flags, empty: no row
    QTest::addColumn<QString>("enabled"); // Ekle Yenile Sil Sec Cogalt Yazdir Listele Detay
    QTest::newRow("level 1") << 1 << ""
                             << "00000000";
    QTest::newRow("level 2") << 2 << ""
                             << "10011111";
    QTest::newRow("level 3") << 3 << ""
                             << "11011111";
    QTest::newRow("level 4") << 4 << ""
                             << "11111111";
    // The flags in order are LISTE 1, EKLE 1, YENILE 0, SIL 0, SEC 1 and zeros for the rest. Just
    // add and select are enabled, although the user's level is 7. The list action stays off even
    // with LISTE at 1.
    QTest::newRow("row wins over level") << 7 << "1,1,0,0,1,0,0,0,0"
                                         << "10010000";
}

void tst_StdDev::rightsByLevelAndRow()
{
    QFETCH(int, level);
    QFETCH(QString, row);
    QFETCH(QString, enabled);
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    // The user's level and group are in place before the form is built, since its actions are
    // checked right after it is shown.
    sdm.SecurityOn = true;
    sdm.UserLevel = level;
    sdm.GroupCode = u"G1"_s;
    if (!row.isEmpty())
        sdm.DB.exec(
            u"INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY) "
            "VALUES ('G1','Test Kartları',%1)"_s.arg(row));
    TFTestKart form;
    form.show();
    // The order has to match the digits of the enabled column, as the result is compared by
    // position.
    const QList<QAction *> actions = {form.AEkle,   form.AYenile, form.ASil,     form.ASec,
                                      form.ACogalt, form.AYazdir, form.AListele, form.ADetay};
    QString got;
    for (QAction *a : actions)
        got += a->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(got, enabled);
}

void tst_StdDev::keys()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 30);
    TFTestKart form;
    form.show();
    QApplication::setActiveWindow(&form);
    form.DBG->setFocus();
    QTest::keyClick(form.DBG, Qt::Key_End);
    // Record numbers start at 0, so the last of 30 rows is 29.
    QCOMPARE(form.tKart->RecNo(), 29);
    QTest::keyClick(form.DBG, Qt::Key_Home);
    QCOMPARE(form.tKart->RecNo(), 0);
    form.AEkleExecute();
    QCOMPARE(form.CurrentPage(), 1);
    form.BtnVazgecClick();
    QCOMPARE(form.CurrentPage(), 0);
    // Sent to the grid on the list page. The add was cancelled first because this check is about
    // Escape on the list, not on the record page.
    QTest::keyClick(form.DBG, Qt::Key_Escape); // from the list: the form closes
    QVERIFY(!form.isVisible());
}

// A keyboard road of adds and saves: each time the list comes back, what the screen holds of
// the window is the window as it draws itself, the saved rows in the list and nothing left
// of the record page.
void tst_StdDev::pagesShownAgainAreDrawnWhole()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 3);
    TFTestKart form;
    QVERIFY(UserInput::showActive(&form));
    // Reads the pixels that are really on the screen, after pending events and repaints have run.
    // A stale area left by a page change shows up here.
    const auto onScreen = [&form] {
        UserInput::settle();
        return form.screen()
            ->grabWindow(form.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    // Has the window paint itself afresh into an image, whatever the screen holds. Both images are
    // brought to the same format so that they can be compared directly.
    const auto drawn = [&form] {
        return form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Checks first that the two ways of taking the picture agree on an untouched window. Without
    // that a later difference would say nothing about changing pages.
    QCOMPARE(onScreen(), drawn());
    const QImage listBefore = onScreen();
    for (int added = 1; added <= 2; ++added) {
        UserInput::type(&form, u"{Alt+E}"_s);
        QCOMPARE(form.CurrentPage(), 1);
        QVERIFY(onScreen() != listBefore); // the record page stands where the list stood
        UserInput::type(&form, u"Yeni{Alt+K}"_s);
        QCOMPARE(form.CurrentPage(), 0);
        // The list must hold the new row as soon as it is back: 4 rows after the first save, 5
        // after the second.
        QCOMPARE(form.DBG->model()->rowCount(), 3 + added);
        QCOMPARE(onScreen(), drawn());
    }
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTCARI"_s).toInt(), 5);
}

void tst_StdDev::genericTableWindow()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 4);
    // Queued first, because the window opened by the next call has to be closed by its Kapat
    // button before the test can go on.
    co.reply({uR"({"window":"FTSTCARI","press":"Kapat"})"_s});
    sdm.ShowGenericGrid(u"TSTCARI"_s, u"KODID>2"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    // Opening the window for a table without a form of its own leaves one FORMLAR row, named F and
    // the table name.
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM FORMLAR WHERE FORMADI='FTSTCARI'"_s).toInt(), 1);
}

// Entering the lines grid saves a record being added, so that its lines have their card,
// and the card is edited on; a refusal is told and the focus goes back where it was.
void tst_StdDev::linesEnterSavesNewRecord()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(
        u"INSERT INTO FORMLAR (FORMADI,MAXKAYIT,ZORUNLUALAN) VALUES ('FTestKart',1000,'ADI,')"_s);
    TFTestKart form(true, true);
    QVERIFY(UserInput::showActive(&form));
    form.AEkleExecute();
    QCOMPARE(form.CurrentPage(), 1);
    QVERIFY(form.RDBD->isVisible());
    auto *name = form.findChild<QLineEdit *>(u"EAdi"_s);
    // Puts the focus in a known place outside the lines grid, so that there is somewhere for it to
    // return to after the refusal.
    UserInput::click(name);
    form.tKart->FieldByName(u"KODU"_s).SetValue(u"Y1"_s);
    co.reply({uR"({"box":"ok","expect":"ADI"})"_s});
    // Mouse presses on an item view arrive at its viewport, so that is what is clicked. ADI is
    // still empty and the save this triggers is refused.
    UserInput::click(form.RDBD->viewport());
    QVERIFY(co.promptsClean());
    QCOMPARE(form.tKart->State(), DataSetState::Insert);
    // isAncestorOf is false for the widget itself, so the grid and its children need a test each.
    QVERIFY(!form.RDBD->isAncestorOf(UserInput::focused(&form)) &&
            UserInput::focused(&form) != form.RDBD);
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTCARI"_s).toInt(), 0);

    form.tKart->FieldByName(u"ADI"_s).SetValue(u"Yeni"_s);
    UserInput::click(form.RDBD->viewport());
    QCOMPARE(sdm.DB.scalar(u"SELECT ADI FROM TSTCARI WHERE KODU='Y1'"_s).toString(), u"Yeni"_s);
    // The card is now stored and has a key for its lines, and it stays open for editing instead of
    // going back to the list.
    QCOMPARE(form.tKart->State(), DataSetState::Edit);
    QVERIFY(co.promptsClean());
}

QTEST_MAIN(tst_StdDev)
#include "tst_stddev.moc"
