// The list form with a layout file over a test table: the filter row's SQL run on the
// engine, tabs, the row limit, the extra filter, the layout file, record operations, rights,
// the form log, the default templates and the column choice, on both engines.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include "TestDb.h"
#include "UserInput.h"
#include "UsingProfile.h"
#include "db/Schema.h"
#include "dbcontrols/TDBEdit.h"
#include "forms/TFStdAdo.h"
#include "fs/ProgramFolder.h"
#include "grid/GridView.h"
#include "text/IniFile.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

// List form over TSTCARI that most tests here open. Its object name FAdoKartlar gives the first
// eight characters, FAdoKart, that name its files, such as Tnm\FAdoKart.tnm and Tsr\FAdoKart.Rpf;
// renaming the form would leave the tests looking for files it no longer uses.
class TFAdoKart : public TFStdAdo
{
public:
    explicit TFAdoKart(bool withRecordPage = true) : TFStdAdo(nullptr, u"FAdoKartlar"_s)
    {
        // The title is also data. The rights test stores it as the FORM value of a USERD row, and
        // the first-run test expects it as the default list heading in the layout file, so it has
        // to change in all three places together.
        setWindowTitle(u"Ado Kartları"_s);
        tDBG->eTableName = u"TSTCARI"_s;
        // KODID order is what lets the tests address rows by index: after fill(), model row 0 is
        // KODID 1, row 1 is KODID 2, and so on. It is also the order the list falls back to once a
        // title sort is switched off.
        tDBG->eOrder = u"KODID"_s;
        // A plain editor on the record page, not bound to any field; tests using this form change
        // values through FieldByName() instead. Position 0 puts it above whatever the panel's
        // layout already holds.
        if (withRecordPage) {
            auto *e = new QLineEdit(Panel3);
            e->setObjectName(u"EAdi"_s);
            static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, e);
        }
    }
};

// A card page with one data-aware editor, for the keyboard.
class TFAdoYol : public TFStdAdo
{
public:
    TDBEdit *EAdi;
    TFAdoYol() : TFStdAdo(nullptr, u"FAdoKartlar"_s)
    {
        setWindowTitle(u"Ado Kartları"_s);
        tDBG->eTableName = u"TSTCARI"_s;
        tDBG->eOrder = u"KODID"_s;
        // Bound to ADI of the list's own dataset, so text typed here goes into the record being
        // edited and the editor shows the current row's value. The keyboard test needs this,
        // because it never sets a field directly.
        EAdi = new TDBEdit(Panel3);
        EAdi->setObjectName(u"EAdi"_s);
        EAdi->bind(tDBG, u"ADI"_s);
        static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, EAdi);
    }
};

// Inserts rows numbered from 1, with values the expected counts are worked out from. Row 15, for
// example, is K0015, "Ad 15", BAKIYE 150, ANKARA (15 divides by 3) and 2026-01-16. GIRISSAAT and
// OTOID_X are not given and stay null. Changing a formula here changes the counts in nearly every
// test.
void fill(TSarvonaDB &db, int rows)
{
    // One transaction around all the inserts, so the rows become visible together at commit().
    DbTransaction tx(db);
    for (int i = 1; i <= rows; ++i)
        db.exec(u"INSERT INTO TSTCARI (KODID,KODU,ADI,BAKIYE,SEHIR,TARIH,SIFRESI) "
                "VALUES (?,?,?,?,?,?,?)"_s,
                {i, u"K%1"_s.arg(i, 4, 10, QLatin1Char('0')), u"Ad %1"_s.arg(i), i * 10,
                 i % 3 == 0 ? u"ANKARA"_s : u"İZMİR"_s,
                 u"2026-01-%1"_s.arg(1 + i % 28, 2, 10, QLatin1Char('0')), u"gizli"_s});
    tx.commit();
}

// Path of the form's layout file as the program itself resolves it, with the backslash form of the
// name. It needs the test's company to exist already, since the tests expect the file inside that
// company's folder.
QString layoutPath(const TestCompany &)
{
    return ProgramFolder::resolve(u"Tnm\\FAdoKart.tnm"_s);
}

// A layout file naming these list columns, each 90 wide.
bool writeColumns(const TestCompany &co, std::initializer_list<const char *> fields)
{
    // The Tnm folder is made first, because saving the file does not get a folder to write into
    // otherwise. Each value is "caption,width", so KODU becomes "KODU,90", and the order of the
    // names is the order of the columns.
    QDir().mkpath(co.path(u"Tnm"_s));
    IniFile ini(layoutPath(co));
    for (const char *f : fields)
        ini.setValue(u"Alanlar"_s, QLatin1String(f), QLatin1String(f) + u",90"_s);
    return ini.save();
}

} // namespace

// Qt Test runs the private slots in the order declared: initTestCase() once at the start, then
// each test once per row of its matching _data slot. The slots using addEngineRows() get a "kind"
// column from it and so repeat on both engines. Every test builds its own TestCompany, so no rows
// or layout files carry over from one to the next.
class tst_StdAdo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void filterRowSql_data();
    void filterRowSql();
    void topTabsAndExtraFilter_data() { TestDb::addEngineRows(); }
    void topTabsAndExtraFilter();
    void layoutFileFirstRunAndEdits_data() { TestDb::addEngineRows(); }
    void layoutFileFirstRunAndEdits();
    void recordOperations_data() { TestDb::addEngineRows(); }
    void recordOperations();
    void rightsOfActionsAndMenu_data();
    void rightsOfActionsAndMenu();
    void formLog();
    void formLogOfEveryChange_data();
    void formLogOfEveryChange();
    void keys();
    void keyboardRoad_data() { TestDb::addEngineRows(); }
    void keyboardRoad();
    void columnStylesOfTheLayout();
    void templatesAndColumnChoice();
    void openingWithItsLayoutFile_data() { TestDb::addEngineRows(); }
    void openingWithItsLayoutFile();
};

// Registers the two test tables in the process-wide schema registry. This has to happen before the
// first createSdm(), because the tests insert into TSTCARI straight after it without creating the
// table themselves.
void tst_StdAdo::initTestCase()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    // The columns cover the cases the form treats differently: KODID as a first field whose name
    // ends in ID, a plain date against a date with time, an OTOID field that must not be copied,
    // and SIFRESI, whose content must stay out of the log.
    r.addTable(Table(u"TSTCARI"_s)
                   .integer(u"KODID"_s)
                   .notNull()
                   .text(u"KODU"_s, 10)
                   .text(u"ADI"_s, 40)
                   .integer(u"BAKIYE"_s)
                   .text(u"SEHIR"_s, 20)
                   .date(u"TARIH"_s)
                   .dateTime(u"GIRISSAAT"_s)
                   .text(u"OTOID_X"_s, 10)
                   .text(u"SIFRESI"_s, 10)
                   .key({u"KODID"_s}));
    // The child table exists for its foreign key. A TSTCARI record with a line here cannot be
    // deleted, which is how the tests bring about a delete that the database refuses.
    r.addTable(Table(u"TSTHAREKET"_s)
                   .autoId(u"TSTHAREKETID"_s)
                   .integer(u"KODID"_s)
                   .foreignKey({u"KODID"_s}, u"TSTCARI"_s, {u"KODID"_s}));
}

// Each row gives the text typed into one filter cell, the exact WHERE it must become and how many
// of the 20 filled rows it must list. A where of "*" means only the count is checked.
void tst_StdAdo::filterRowSql_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("rows");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        const SqlDialect &d = SqlDialect::forKind(k);
        // The file kind tests a plain LIKE of the pattern's ASCII letters first (`sieve`).
        auto sql = [&](const char *text, const char *sieve = "") {
            const QString where =
                d.adaptSql(QString::fromUtf8(text).replace(u"FOLD"_s, d.foldFunction()));
            if (k != DbKind::File || !*sieve)
                return where;
            // Puts the sieve inside the existing parentheses: mid(1) drops the opening one and a
            // new one goes in front. "(FOLD([ADI]) LIKE ...)" becomes "([ADI] LIKE 'ad 1%' ... AND
            // FOLD([ADI]) LIKE ...)". The expected text must therefore start with a parenthesis.
            return u"("_s + QString::fromUtf8(sieve) + u" AND "_s + where.mid(1);
        };
        // clang-format off
        QTest::newRow(qPrintable(e + " text is a prefix")) << k << "ADI" << "ad 1" << sql("(FOLD([ADI]) LIKE FOLD('ad 1%') ESCAPE '\\')", "[ADI] LIKE 'ad 1%' ESCAPE '\\'") << 11;
        QTest::newRow(qPrintable(e + " = on text is an equality")) << k << "KODU" << "=K0001" << sql("([KODU] = 'K0001')") << 1;
        // The typed % is kept and the prefix % added after it, giving '%%'. The pattern has no
        // letters, so no sieve is expected even on the file kind.
        QTest::newRow(qPrintable(e + " % lists every value")) << k << "SEHIR" << "%" << sql("(FOLD([SEHIR]) LIKE FOLD('%%') ESCAPE '\\')") << 20;
        // The quote is doubled inside the literal, so it cannot end the string early. No name
        // contains it, hence zero rows and no SQL error.
        QTest::newRow(qPrintable(e + " quote stays inside")) << k << "ADI" << "O'N" << sql("(FOLD([ADI]) LIKE FOLD('O''N%') ESCAPE '\\')", "[ADI] LIKE 'o''n%' ESCAPE '\\'") << 0;
        // BAKIYE is ten times the row number, so rows 10 to 20 qualify, which makes 11.
        QTest::newRow(qPrintable(e + " >= on a number")) << k << "BAKIYE" << ">=100" << sql("([BAKIYE] >= 100)") << 11;
        QTest::newRow(qPrintable(e + " <> on a number")) << k << "KODID" << "<>3" << sql("([KODID] <> 3)") << 19;
        // BAKIYE is an integer column, so text that is not a whole number yields no condition at
        // all and the full list of 20 remains. The next row does the same for text that only
        // begins with a number.
        QTest::newRow(qPrintable(e + " a fraction adds nothing")) << k << "BAKIYE" << "12.5" << "" << 20;
        QTest::newRow(qPrintable(e + " a word on a number adds nothing")) << k << "KODID" << "1 OR 1=1" << "" << 20;
        // Row i is dated January 1 + i, so 3 January is row 2 alone, and from 15 January on are
        // rows 14 to 20, seven in all.
        QTest::newRow(qPrintable(e + " a day")) << k << "TARIH" << "03.01.2026" << "*" << 1;
        QTest::newRow(qPrintable(e + " after a day")) << k << "TARIH" << ">=15.01.2026" << "*" << 7;
        // clang-format on
    }
}

void tst_StdAdo::filterRowSql()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, where);
    QFETCH(int, rows);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 20);
    TFAdoKart form;
    form.show();
    GridView *grid = form.DBG;
    const int column = grid->columnOfField(field);
    // The width is changed and the spy attached only after show(), so that the resets of the first
    // opening are not counted and any later rebuild of the columns would lose the 123.
    grid->setColumnWidth(column, 123);
    QSignalSpy resets(grid->model(), &QAbstractItemModel::modelReset);
    form.SetFilterText(field, typed);
    form.RequeryList();
    if (where != "*"_L1)
        QCOMPARE(form.FilterRowSql(), where);
    QCOMPARE(form.tDBG->RecordCount(), rows);
    // The list's columns stay: the grid is told of other rows, its header is not laid out
    // again, and the typed cell and the width stay.
    QCOMPARE(resets.size(), 0);
    QCOMPARE(grid->model()->rowCount(), form.tDBG->FetchedCount());
    QCOMPARE(grid->columnWidth(column), 123);
    QCOMPARE(grid->filterText(field), typed);
    // Every piece of the WHERE is parenthesised.
    QVERIFY(form.ListWhere.isEmpty() || form.ListWhere.startsWith(QLatin1Char('(')));
}

// Thirty rows against a limit of 10, so a limited list, a full list and a filtered one can be told
// apart by their counts and by the label.
void tst_StdAdo::topTabsAndExtraFilter()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 30);
    sdm.MaxListRecords = u"10"_s;
    {
        IniFile ini(layoutPath(co));
        QDir().mkpath(co.path(u"Tnm"_s));
        for (const char *f : {"KODID", "KODU", "ADI", "SEHIR"})
            ini.setValue(u"Alanlar"_s, QLatin1String(f), QLatin1String(f) + u",80"_s);
        ini.setValue(u"Max"_s, u"Açılırken Max Kayıt"_s, u"10"_s);
        // The tab section names the field once and then numbers its tabs, each "value:: caption".
        // The second tab's value is not a number on purpose, to be refused further down.
        ini.setValue(u"Ilk Formdaki Tab Ayarlari"_s, u"Tab de kullanilacak Alan"_s, u"KODID"_s);
        ini.setValue(u"Ilk Formdaki Tab Ayarlari"_s, u"1"_s, u"5:: Beş"_s);
        ini.setValue(u"Ilk Formdaki Tab Ayarlari"_s, u"2"_s, u"x:: Yanlış"_s);
        QVERIFY(ini.save());
    }
    TFAdoKart form;
    int opened = 0;
    // Counts openings of the list. It is hooked up before show() so that the first opening is
    // included and "before" holds a true starting point.
    form.tDBG->AfterOpen = [&](TDDSet &) { ++opened; };
    form.show();
    QCOMPARE(form.tDBG->eTop, u"10"_s);
    QCOMPARE(form.LCount->text(), u"İlk 10 Kayıt ... Hepsi İçin % İle Filitreleyiniz... "_s);
    // The same inputs do not open the list again.
    const int before = opened;
    form.RequeryList();
    QCOMPARE(opened, before);

    // A condition lifts the limit; clearing it brings the limit back.
    form.SetFilterText(u"SEHIR"_s, u"%"_s);
    form.RequeryList();
    QCOMPARE(form.tDBG->eTop, QString());
    QCOMPARE(form.LCount->text(), u"Toplam : 30 Kayıt"_s);
    // The answer is queued before the click, because the message box opens inside the call and
    // would otherwise have nothing to answer it.
    co.reply({uR"({"box":"ok","expect":"Tüm Kayıtları Görmek"})"_s});
    form.SBSilClick();
    QCOMPARE(form.tDBG->eTop, u"10"_s);

    // Tabs: a "::" value is a number, and only a number.
    QCOMPARE(form.TabG->count(), 3);
    form.TabGChange(1);
    QCOMPARE(form.TabCondition, u"KODID=5"_s);
    QCOMPARE(form.tDBG->RecordCount(), 1);
    // A refused tab must leave the earlier condition in force, so the exception has to come before
    // TabCondition is assigned.
    QVERIFY_THROWS_EXCEPTION(DbError, form.TabGChange(2));
    QCOMPARE(form.TabCondition, u"KODID=5"_s);
    form.TabGChange(0);
    QCOMPARE(form.TabCondition, QString());

    // The extra filter is one condition, kept in its own parentheses.
    form.SetExtraFilter(u"SEHIR='ANKARA' OR SEHIR='YOK'"_s);
    QVERIFY(form.ListWhere.endsWith(u"(SEHIR='ANKARA' OR SEHIR='YOK')"_s));
    QCOMPARE(form.tDBG->RecordCount(), 10);
    QVERIFY(form.EkFilitre->isVisibleTo(&form));
    // Three texts that would break out of the parentheses: one closes them early, one starts a
    // second statement and one comments out the rest. Each must be refused with the filter already
    // in place left unchanged.
    for (const QString &bad : {u"1=1) OR (1=1"_s, u"1=1; DELETE FROM TSTCARI"_s, u"1=1 --"_s})
        QVERIFY_THROWS_EXCEPTION(DbError, form.SetExtraFilter(bad));
    QCOMPARE(form.ExtraFilter, u"SEHIR='ANKARA' OR SEHIR='YOK'"_s);

    // The sort column: a title click sorts, a second click on it lists unsorted again.
    form.DBGTitleClick(u"ADI"_s);
    QVERIFY(form.tDBG->CommandText.contains(u"ORDER BY ADI"_s, Qt::CaseInsensitive));
    QCOMPARE(form.DBG->sortField(), u"ADI"_s);
    // With SortField empty the query goes back to the eOrder set in the constructor, so "unsorted"
    // still means KODID order and not an arbitrary one.
    form.DBGTitleClick(u"ADI"_s);
    QCOMPARE(form.SortField, QString());
    QVERIFY(form.tDBG->CommandText.contains(u"ORDER BY KODID"_s, Qt::CaseInsensitive));
}

void tst_StdAdo::layoutFileFirstRunAndEdits()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 3);
    {
        // The form lives in its own block so that it is closed and destroyed, with everything it
        // writes on disk, before the file is read below.
        TFAdoKart form;
        form.show();
        form.close();
    }
    // The first run leaves a complete file: columns, titles and switches.
    IniFile ini(layoutPath(co));
    QVERIFY(ini.load());
    QCOMPARE(ini.keys(u"Alanlar"_s).first(), u"KODID"_s);
    QVERIFY(ini.keys(u"Alanlar"_s).contains(u"SEHIR"_s));
    QCOMPARE(ini.value(u"Başlık"_s, u"Liste Başlığı"_s), u"Ado Kartları"_s);
    QCOMPARE(ini.value(u"Genel"_s, u"Tarih Filitresi Aktif"_s), u"0"_s);
    QCOMPARE(ini.value(u"Genel"_s, u"Listeden Bilgi Girilemesin"_s), u"0"_s);
    QVERIFY(ini.contains(u"Max"_s, u"Açılırken Max Kayıt"_s));

    // Edits: two columns, a caption and width of the user's, an unreadable width, a title.
    for (const QString &key : ini.keys(u"Alanlar"_s))
        ini.removeKey(u"Alanlar"_s, key);
    ini.setValue(u"Alanlar"_s, u"ADI"_s, u"Unvanı,150"_s);
    // The width "geniş" is not a number. The column must still appear, at 30 wide, which is
    // checked below as "KODU:30".
    ini.setValue(u"Alanlar"_s, u"KODU"_s, u"Kod,geniş"_s);
    ini.setValue(u"Başlık"_s, u"Liste Başlığı"_s, u"Kartlar"_s);
    ini.setValue(u"Genel"_s, u"Tarih Filitresi Aktif"_s, u"1"_s);
    QVERIFY(ini.save());
    TFAdoKart form;
    form.show();
    const GridLayoutState state = form.DBG->layoutState();
    QStringList shown;
    for (const GridColumnState &c : state.columns)
        if (c.visible)
            shown << c.field + u":"_s + QString::number(c.width);
    QCOMPARE(shown, (QStringList{u"ADI:150"_s, u"KODU:30"_s}));
    QCOMPARE(form.DBG->fieldCaption(form.DBG->columnOfField(u"ADI"_s)), u"Unvanı"_s);
    QCOMPARE(form.Panel1->text(), u"Kartlar"_s);
    // The date filter's defaults are written back; the list opens on today.
    IniFile again(layoutPath(co));
    QVERIFY(again.load());
    QCOMPARE(again.value(u"Genel"_s, u"Tablodaki Tarih Alaninin Adi"_s), u"TARIH"_s);
    QVERIFY(form.cbTarihFiltreVar->isVisibleTo(&form));
    // The search button carries the caption of the first listed column, here the user's "Unvanı"
    // for ADI.
    QCOMPARE(form.BBul->text(), u"&Bul  Unvanı"_s);
}

void tst_StdAdo::recordOperations()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 5);
    // Record 1 gets an OTOID value, so that a null in its copy proves the field was cleared and
    // not just empty to begin with. Record 2 gets a child line, so that it cannot be deleted.
    sdm.DB.exec(u"UPDATE TSTCARI SET OTOID_X='X1' WHERE KODID=1"_s);
    sdm.DB.exec(u"INSERT INTO TSTHAREKET (KODID) VALUES (2)"_s);
    {
        QDir().mkpath(co.path(u"Tnm"_s));
        IniFile ini(layoutPath(co));
        for (const char *f : {"KODID", "KODU", "ADI"})
            ini.setValue(u"Alanlar"_s, QLatin1String(f), QLatin1String(f) + u",80"_s);
        // Under this section the key is the field that must be filled and the value is the name
        // shown for it.
        ini.setValue(u"Zorunlu Alanlar"_s, u"KODU"_s, u"Kodu"_s);
        QVERIFY(ini.save());
    }
    TFAdoKart form;
    form.show();
    QCOMPARE(form.tDBG->RecordCount(), 5);

    // A new record without its mandatory field is refused before anything is posted.
    form.NewRecClick();
    QCOMPARE(form.CurrentPage(), 1);
    QCOMPARE(form.Operation, u"EKLE"_s);
    form.tDBG->FieldByName(u"KODID"_s).SetValue(9);
    // The refusal leaves the new record open with its KODID of 9: the test only adds KODU and
    // saves again, without a second NewRecClick(). The count of 6 shows that the failed attempt
    // stored nothing.
    QVERIFY_THROWS_EXCEPTION(DbError, form.BtnKaydetClick());
    form.tDBG->FieldByName(u"KODU"_s).SetValue(u"K9"_s);
    QVERIFY(form.BtnKaydetClick());
    QCOMPARE(form.CurrentPage(), 0);
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTCARI"_s).toInt(), 6);

    // A copy keeps the values but never an OTOID field nor a first field named ...ID.
    form.tDBG->First();
    form.DBG->setCurrentIndex(form.DBG->model()->index(0, 0));
    form.CloneRecClick();
    QCOMPARE(form.Operation, u"COGALT"_s);
    QVERIFY(form.tDBG->FieldByName(u"KODID"_s).AsString() != u"1"_s);
    QVERIFY(form.tDBG->FieldByName(u"OTOID_X"_s).IsNull());
    QCOMPARE(form.tDBG->FieldByName(u"ADI"_s).AsString(), u"Ad 1"_s);
    form.BtnVazgecClick();
    QCOMPARE(form.CurrentPage(), 0);

    // Delete: the selection with the current row, then a refusal that names the table.
    form.DBG->setCurrentIndex(form.DBG->model()->index(3, 0));
    form.DBG->selectionModel()->select(form.DBG->model()->index(4, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    co.reply({uR"({"box":"yes","expect":"2 Adet Seçili Kayıt Silinecektir"})"_s});
    form.KayitSil();
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTCARI"_s).toInt(), 4);
    form.DBG->clearSelection();
    form.DBG->setCurrentIndex(form.DBG->model()->index(1, 0)); // KODID 2
    // Two answers in the order the boxes appear: yes to the question, then ok to the message
    // naming the child table. promptsClean() afterwards checks that the boxes went as queued.
    co.reply({uR"({"box":"yes"})"_s, uR"({"box":"ok","expect":"İlişkili tablo: TSTHAREKET"})"_s});
    form.KayitSil();
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTCARI"_s).toInt(), 4);
    QCOMPARE(form.LCount->text(), u"Toplam : 4 Kayıt"_s);

    // Opened for one record: saving closes the window and hands over the first field.
    TFAdoKart one;
    // StartMode and the filter are set before show(), since the form opens its list while being
    // shown.
    one.StartMode = 1;
    one.tDBG->eFilter = u"KODID=3"_s;
    one.show();
    one.tDBG->Edit();
    one.tDBG->FieldByName(u"ADI"_s).SetValue(u"Yeni"_s);
    QVERIFY(one.BtnKaydetClick());
    // KODID is the first field, so the caller is handed "3". The dialog result must be Accepted as
    // well, for a caller that waits on it.
    QCOMPARE(sdm.PickedValue, u"3"_s);
    QCOMPARE(one.result(), int(QDialog::Accepted));
}

// "row" holds the USERD values in the order LISTE, EKLE, YENILE, SIL, SEC, COGALT, YAZDIR, RAPOR,
// DETAY. "buttons" has one digit per button from EKLE on, so it is the row without its first
// value: 1,1,0,0,1,0,1,0,1 gives 10010101. "menu" has one digit per top-level menu.
void tst_StdAdo::rightsOfActionsAndMenu_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("menuForm");
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<QString>("menu");
    // clang-format off
    QTest::newRow("level 2, no rows") << 2 << "" << "" << "10011111" << "11";
    QTest::newRow("level 4, no rows") << 4 << "" << "" << "11111111" << "11";
    QTest::newRow("level 1, no rows") << 1 << "" << "" << "00000000" << "00";
    QTest::newRow("row, menu as editors write it") << 9 << "1,1,0,0,1,0,1,0,1" << "Ado Kartları Menu" << "10010101" << "11";
    // Only the spelling of the menu's FORM name differs in kind here; its values begin 1,0 and the
    // second menu is expected to be off.
    QTest::newRow("row, menu in capitals") << 9 << "1,0,1,1,1,1,1,1,1" << "Ado Kartları MENU" << "01111111" << "10";
    // clang-format on
}

void tst_StdAdo::rightsOfActionsAndMenu()
{
    QFETCH(int, level);
    QFETCH(QString, row);
    QFETCH(QString, menuForm);
    QFETCH(QString, buttons);
    QFETCH(QString, menu);
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.SecurityOn = true;
    sdm.UserLevel = level;
    sdm.GroupCode = u"G1"_s;
    const QString columns = u"INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,"
                            "YAZDIR,RAPOR,DETAY) VALUES ('G1',"_s;
    if (!row.isEmpty()) {
        sdm.DB.exec(columns + u"'Ado Kartları',"_s + row + u")"_s);
        // The same values are stored twice, once under the window title for the buttons and once
        // under the menu's name. SqlQuote() turns the name into a literal.
        sdm.DB.exec(columns + TFSDM::SqlQuote(menuForm) + u","_s + row + u")"_s);
    }
    TFAdoKart form;
    // The menus are added before show(), so they are already there when the form applies the
    // user's rights.
    form.StdMenu->addMenu(u"Birinci"_s);
    form.StdMenu->addMenu(u"İkinci"_s);
    form.show();
    QString got;
    for (QPushButton *b : {form.NewRec, form.EditRec, form.DeleteRec, form.SelectRec, form.CloneRec,
                           form.PrintRec, form.Report, form.BtnDetay})
        got += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    // Without a detail page the detail button stays off whatever the rights say.
    buttons[7] = QLatin1Char('0');
    QCOMPARE(got, buttons);
    QString items;
    for (QAction *a : form.StdMenu->actions())
        items += a->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(items, menu);
}

// One edit of two fields must give exactly one log row. The user code is 19 characters long, to
// show it is cut to fit, and SIFRESI is changed too, to show that neither its name nor its new
// value reaches the log.
void tst_StdAdo::formLog()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 2);
    sdm.FormLogOn = true;
    sdm.UserCode = u"KULLANICIKODUUZUN19"_s;
    TFAdoKart form;
    form.show();
    form.DBG->setCurrentIndex(form.DBG->model()->index(0, 0));
    form.EditRecClick();
    form.tDBG->FieldByName(u"ADI"_s).SetValue(u"Değişti"_s);
    form.tDBG->FieldByName(u"SIFRESI"_s).SetValue(u"yenisi"_s);
    QVERIFY(form.BtnKaydetClick());
    QSqlQuery q = sdm.DB.exec(u"SELECT [USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1 FROM LOG"_s);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), u"KULLANICIKODUUZ"_s); // cut to the column's 15
    QCOMPARE(q.value(1).toString(), u"YENILE"_s);
    QCOMPARE(q.value(2).toString(), u"TSTCARI"_s);
    QCOMPARE(q.value(3).toString(), u"1"_s);
    QCOMPARE(q.value(4).toString(), u"Ad 1->Değişti "_s);
    const QString content = q.value(5).toString();
    QVERIFY(content.contains(u"ADI         \t: \"Ad 1\"\t-->\t \"Değişti\""_s));
    QVERIFY(!content.contains(u"SIFRESI"_s));
    QVERIFY(!content.contains(u"yenisi"_s));
    QVERIFY(!q.next());
}

// Crosses both engines with both settings of formsLogEveryChange, four rows in all.
void tst_StdAdo::formLogOfEveryChange_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("everyChange");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + " save only")) << k << false;
        QTest::newRow(qPrintable(e + " every change")) << k << true;
    }
}

// A program whose forms log every change writes a row for a copy, for each deleted record
// (last to first) and for a deleted line; a delete the database refuses writes none. The
// other program's forms log only their saves.
void tst_StdAdo::formLogOfEveryChange()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, everyChange);
    ProgramProfile profile = ProgramProfile::current();
    profile.formsLogEveryChange = everyChange;
    // The changed copy of the profile is in force until this object goes out of scope. It is
    // declared before the company and the form, so it is destroyed after them and they see one
    // setting throughout.
    const UsingProfile using_(profile);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 4);
    sdm.DB.exec(u"INSERT INTO TSTHAREKET (KODID) VALUES (4)"_s);
    sdm.WriteConfigValue(u"Sistem"_s, u"Log Tutma Aktif"_s, u"1"_s);
    sdm.FormLogOn = true;
    sdm.UserCode = u"S"_s;
    // Declared before the form, which is given its address, so that it is destroyed after the
    // form.
    TDDSet lines;
    lines.SetConnection(&sdm.DB);
    lines.eTableName = u"TSTHAREKET"_s;
    TFAdoKart form;
    form.SetLinesDataSet(&lines);
    form.show();
    lines.Open();
    QStringList expected;

    form.DBG->setCurrentIndex(form.DBG->model()->index(0, 0));
    form.CloneRecClick();
    // The copy's new KODID is read before it is cancelled, as cancelling drops the record. The log
    // row is expected to stay all the same, because it is written when the copy is made and not
    // when it is saved.
    if (everyChange)
        expected << u"COGALT TSTCARI "_s + form.tDBG->Fields(0).AsString();
    form.BtnVazgecClick();

    // Row 2 is KODID 3 and row 1 is KODID 2. Deleting runs from the last row to the first, so the
    // log must name 3 before 2. KODID 1 and 4 remain, which puts 4 at row 1 for the refused
    // delete.
    form.DBG->setCurrentIndex(form.DBG->model()->index(2, 0));
    form.DBG->selectionModel()->select(form.DBG->model()->index(1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    co.reply({uR"({"box":"yes","expect":"2 Adet Seçili Kayıt Silinecektir"})"_s});
    form.KayitSil();
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTCARI"_s).toInt(), 2);
    if (everyChange)
        expected << u"SIL TSTCARI 3"_s << u"SIL TSTCARI 2"_s;

    form.DBG->clearSelection();
    form.DBG->setCurrentIndex(form.DBG->model()->index(1, 0)); // KODID 4, which has a line
    co.reply({uR"({"box":"yes"})"_s, uR"({"box":"ok","expect":"İlişkili tablo: TSTHAREKET"})"_s});
    form.KayitSil();
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTCARI"_s).toInt(), 2);

    co.reply({uR"({"box":"yes","expect":"Seçili Satır Silinecektir"})"_s});
    form.SatirSil();
    // The line's own key is 1, the first number its autoId gives out. Note the operation is logged
    // as SILME for a line and SIL for a record.
    if (everyChange)
        expected << u"SILME TSTHAREKET 1"_s;
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));

    QStringList got;
    // LOGID order is the order of writing, so the comparison also checks the sequence. With the
    // setting off the list must be empty, since nothing in this test is saved through the form.
    QSqlQuery q = sdm.DB.exec(u"SELECT ISLEM,[TABLE],KAYITNO FROM LOG ORDER BY LOGID"_s);
    while (q.next())
        got << q.value(0).toString() + u' ' + q.value(1).toString() + u' ' + q.value(2).toString();
    QCOMPARE(got, expected);
}

// Keys are sent to the active window as a user would type them. ADI is put first in the layout
// because the search box looks in the first column.
void tst_StdAdo::keys()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 20);
    {
        QDir().mkpath(co.path(u"Tnm"_s));
        IniFile ini(layoutPath(co));
        for (const char *f : {"ADI", "KODID", "TARIH"})
            ini.setValue(u"Alanlar"_s, QLatin1String(f), QLatin1String(f) + u",90"_s);
        ini.setValue(u"Genel"_s, u"Tarih Filitresi Aktif"_s, u"1"_s);
        QVERIFY(ini.save());
    }
    TFAdoKart form;
    QVERIFY(UserInput::showActive(&form));
    // The list opens on today's date; Up in the date's filter edit goes a day back.
    QLineEdit *date = form.DBG->filterEditor(form.DBG->columnOfField(u"TARIH"_s));
    QVERIFY(date);
    QCOMPARE(date->text(), WorkstationLocale::dateText(QDate::currentDate()));
    date->setFocus();
    UserInput::type(&form, u"{Up}"_s);
    QCOMPARE(date->text(), WorkstationLocale::dateText(QDate::currentDate().addDays(-1)));
    // The date is emptied before listing, as otherwise yesterday's date would be a second
    // condition beside the name and hide the rows of January 2026.
    date->clear();
    // Enter in the filter row lists.
    QLineEdit *name = form.DBG->filterEditor(form.DBG->columnOfField(u"ADI"_s));
    name->setFocus();
    UserInput::type(&form, u"ad 1{Enter}"_s);
    QCOMPARE(form.tDBG->RecordCount(), 11);
    // The search box finds by the first column; End and Home move the list.
    form.EAra->setFocus();
    UserInput::type(&form, u"ad 15{Enter}"_s);
    QCOMPARE(form.tDBG->FieldByName(u"ADI"_s).AsString(), u"Ad 15"_s);
    UserInput::type(&form, u"{End}"_s);
    // RecNo() counts from 0, so the last of the 11 listed rows is 10.
    QCOMPARE(form.tDBG->RecNo(), 10);
    UserInput::type(&form, u"{Home}"_s);
    QCOMPARE(form.tDBG->RecNo(), 0);
    // Esc on the list page closes the window.
    UserInput::type(&form, u"{Esc}"_s);
    QVERIFY(!form.isVisible());
}

// The list filtered by typing, a record opened, changed and saved, another deleted, all by
// keyboard and mouse on the shown window.
void tst_StdAdo::keyboardRoad()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 20);
    QVERIFY(writeColumns(co, {"KODID", "KODU", "ADI"}));
    // This form is needed here for its bound editor: the new name has to travel from the keys
    // through EAdi into the dataset and the table.
    TFAdoYol form;
    QVERIFY(UserInput::showActive(&form));
    const int adi = form.DBG->columnOfField(u"ADI"_s);
    UserInput::click(form.DBG->filterEditor(adi));
    UserInput::type(&form, u"ad 1{Enter}"_s);
    QCOMPARE(form.tDBG->RecordCount(), 11);

    // The second row ("Ad 10") by the mouse, its record page by Alt+Y.
    UserInput::clickCell(form.DBG, form.DBG->model()->index(1, adi));
    UserInput::type(&form, u"{Alt+Y}"_s);
    QCOMPARE(form.CurrentPage(), 1);
    QCOMPARE(form.EAdi->text(), u"Ad 10"_s);
    UserInput::click(form.EAdi);
    // Ctrl+A selects the old name so that the typed text replaces it, and Alt+K saves, which
    // returns to the list page.
    UserInput::type(&form, u"{Ctrl+A}Yeni Ad{Alt+K}"_s);
    QCOMPARE(form.CurrentPage(), 0);
    QCOMPARE(sdm.DB.scalar(u"SELECT ADI FROM TSTCARI WHERE KODID=10"_s).toString(), u"Yeni Ad"_s);

    // The first row deleted by Alt+S after the question.
    UserInput::clickCell(form.DBG, form.DBG->model()->index(0, adi));
    co.reply({uR"({"box":"yes","expect":"1 Adet Seçili Kayıt Silinecektir"})"_s});
    UserInput::type(&form, u"{Alt+S}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTCARI WHERE KODID=1"_s).toInt(), 0);
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM TSTCARI"_s).toInt(), 19);
    UserInput::type(&form, u"{Esc}"_s);
    QVERIFY(!form.isVisible());
}

// The columns of the layout file take their look from their fields: a calculated column is
// painted light cyan, a date is typed through a mask, a time of day is not.
void tst_StdAdo::columnStylesOfTheLayout()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 3);
    QVERIFY(writeColumns(co, {"KODU", "HESAP", "TARIH", "GIRISSAAT", "BAKIYE"}));
    TFAdoKart form;
    // HESAP is not in the table. The field and its handler are set up before show(), so that the
    // layout file's HESAP column finds a field when the list opens.
    form.tDBG->AddField(u"HESAP"_s, ColumnType::Float, FieldKind::Calculated);
    form.tDBG->OnCalcFields = [](TDDSet &ds) {
        ds.FieldByName(u"HESAP"_s).SetValue(ds.FieldByName(u"BAKIYE"_s).AsFloat() * 2);
    };
    form.resize(900, 500);
    QVERIFY(UserInput::showActive(&form));
    GridView *g = form.DBG;
    // Without this the highlight of the current or selected row would be painted over the cell
    // colours that are read next.
    g->clearSelection();
    g->selectionModel()->clearCurrentIndex();
    const QImage cells = g->viewport()->grab().toImage();
    // Reads one pixel of the first row at half its height, 4 pixels inside the column's right
    // edge. The column must be in view, since the image covers just the visible part of the grid;
    // five columns of 90 fit in the 900 wide form.
    auto pixel = [&](const char *field) {
        const int c = g->columnOfField(QLatin1String(field));
        return QColor(cells.pixel(g->columnViewportPosition(c) + g->columnWidth(c) - 4,
                                  g->rowViewportPosition(0) + g->rowHeight(0) / 2));
    };
    QCOMPARE(pixel("HESAP"), QColor(0x80, 0xFF, 0xFF));
    QCOMPARE(pixel("KODU"), QColor(0xFF, 0xFF, 0xFF));
    QCOMPARE(form.tDBG->FieldByName(u"GIRISSAAT"_s).DataType, ColumnType::DateTime);
    QVERIFY(!g->columnStyle(u"TARIH"_s).inputMask.isEmpty());
    QVERIFY(g->columnStyle(u"GIRISSAAT"_s).inputMask.isEmpty());
    // The list's titles stay white; numbers have theirs on the right.
    QVERIFY(!g->columnStyle(u"HESAP"_s).titleText.isValid());
    QCOMPARE(g->columnStyle(u"BAKIYE"_s).titleAlignment, Qt::AlignRight | Qt::AlignVCenter);
}

void tst_StdAdo::templatesAndColumnChoice()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 2);
    TFAdoKart form;
    form.show();
    // Writes one line per field with the names padded so that the colons line up. A second call
    // returns false and keeps the file, so a template the user has edited is not overwritten.
    QVERIFY(form.CreateRecordTemplate(form.tDBG, form.Name8()));
    QFile rpf(ProgramFolder::resolve(u"Tsr\\FAdoKart.Rpf"_s));
    QVERIFY(rpf.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(rpf.readAll()).split(u"\r\n"_s);
    QCOMPARE(lines.first(), u"KODID                : [KODID]"_s);
    QCOMPARE(lines.at(2), u"ADI                  : [ADI]"_s);
    QVERIFY(!form.CreateRecordTemplate(form.tDBG, form.Name8())); // kept once written
    QVERIFY(form.CreateListTemplate());
    QVERIFY(QFile::exists(ProgramFolder::resolve(u"Tsr\\FAdoKart.Lst"_s)));
    // The detail file puts a D in front and keeps the name at eight characters: FAdoKart becomes
    // DFAdoKar.
    QCOMPARE(form.DetailTemplateName(u".Lst"_s), u"DFAdoKar.Lst"_s);

    // Three columns on a grid 639 wide: 200, 200 and what is left, 194.
    form.ApplyColumnChoice({u"KODU"_s, u"ADI"_s, u"SEHIR"_s}, 639);
    IniFile ini(layoutPath(co));
    QVERIFY(ini.load());
    QCOMPARE(ini.keys(u"Alanlar"_s), (QStringList{u"KODU"_s, u"ADI"_s, u"SEHIR"_s}));
    QCOMPARE(ini.value(u"Alanlar"_s, u"KODU"_s), u"KODU,200"_s);
    QCOMPARE(ini.value(u"Alanlar"_s, u"ADI"_s), u"ADI,200"_s);
    QCOMPARE(ini.value(u"Alanlar"_s, u"SEHIR"_s), u"SEHIR,194"_s);
    QCOMPARE(form.DBG->columnWidth(form.DBG->columnOfField(u"SEHIR"_s)), 194);
    QVERIFY(!form.DBG->isColumnVisible(form.DBG->columnOfField(u"KODID"_s)));

    // The record report: a file without "Raporlar" names the form's own report.
    bool design = false;
    // The missing section is filled in by the call itself, so the file is loaded again before it
    // is checked. "design" comes back true for a report the form has just named.
    QCOMPARE(form.ChooseRecordReport(&design), u"FAdoKartlar"_s);
    QVERIFY(design);
    QVERIFY(ini.load());
    QCOMPARE(ini.value(u"Raporlar"_s, u"FAdoKartlar Formu"_s), u"FAdoKartlar"_s);
    QCOMPARE(form.popupItems().size(), 16);
}

// A window whose file names its columns reads no fields ahead of its list, unless the date
// filter must be typed into its column first; either way the columns look as the file says
// and a filter typed into one of them lists its rows.
void tst_StdAdo::openingWithItsLayoutFile()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 20);
    QVERIFY(writeColumns(co, {"ADI", "KODU", "TARIH"}));
    // Rewrites the layout file, opens a form and returns it with the number of statements show()
    // sent. The count starts after construction, so only the opening is measured. Loading first
    // keeps the columns already written and changes just the switch and ADI's caption and width.
    auto opening = [&](bool dateFilter) {
        IniFile ini(layoutPath(co));
        ini.load();
        ini.setValue(u"Genel"_s, u"Tarih Filitresi Aktif"_s, dateFilter ? u"1"_s : u"0"_s);
        ini.setValue(u"Alanlar"_s, u"ADI"_s, u"Unvanı,150"_s);
        ini.save();
        auto form = std::make_unique<TFAdoKart>();
        const quint64 before = sdm.DB.statementsSent();
        form->show();
        return std::pair{std::move(form), sdm.DB.statementsSent() - before};
    };
    auto shown = [](const TFAdoKart &w) {
        QStringList columns;
        for (const GridColumnState &c : w.DBG->layoutState().columns)
            if (c.visible)
                columns << c.field + u":"_s + QString::number(c.width);
        return columns;
    };
    const auto [dated, withFields] = opening(true);
    // Taken while the dated window is still open. It is closed before the second opening rewrites
    // the same file, so the two do not write over each other.
    const QStringList datedColumns = shown(*dated);
    dated->close();
    const auto [form, sent] = opening(false);
    // Exactly one statement fewer: the query that reads the fields ahead of the list is sent only
    // when the date filter needs its column first. Any statement added to just one of the two ways
    // of opening will show up here.
    QCOMPARE(sent, withFields - 1);
    QCOMPARE(form->tDBG->RecordCount(), 20);
    QCOMPARE(shown(*form), (QStringList{u"ADI:150"_s, u"KODU:90"_s, u"TARIH:90"_s}));
    // Columns set up before the list opens and columns set up from its result must end up the
    // same.
    QCOMPARE(datedColumns, shown(*form));
    QCOMPARE(form->DBG->fieldCaption(form->DBG->columnOfField(u"ADI"_s)), u"Unvanı"_s);
    QVERIFY(!form->DBG->columnStyle(u"TARIH"_s).inputMask.isEmpty());
    QCOMPARE(form->BBul->text(), u"&Bul  Unvanı"_s);

    QVERIFY(UserInput::showActive(form.get()));
    UserInput::click(form->DBG->filterEditor(form->DBG->columnOfField(u"ADI"_s)));
    UserInput::type(form.get(), u"ad 1{Enter}"_s);
    QCOMPARE(form->tDBG->RecordCount(), 11);
}

// Supplies main() and runs the class. The moc output is included after it because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_MAIN(tst_StdAdo)
#include "tst_stdado.moc"
