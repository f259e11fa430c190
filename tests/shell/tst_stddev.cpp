// The base entry form over a test table: the list SELECT that filters, tabs and sorting
// give (and that it runs), counts, copy, delete, save, rights and keys, on both engines.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include "TestDb.h"
#include "db/Schema.h"
#include "forms/BaseForms.h"
#include "forms/FormRegistry.h"
#include "forms/TFStdDev.h"
#include "grid/GridView.h"

namespace {

class TFTestKart : public TFStdDev
{
public:
    TDDSet *tKart;
    explicit TFTestKart(bool withRecordPage = true) : TFStdDev(nullptr, QStringLiteral("FTestKart"))
    {
        setWindowTitle(QStringLiteral("Test Kartları"));
        tKart = new TDDSet(this, QStringLiteral("tKart"));
        tKart->eTableName = QStringLiteral("TSTCARI");
        tKart->eOrder = QStringLiteral("KODID");
        SetListDataSet(tKart);
        if (withRecordPage) {
            auto *e = new QLineEdit(Panel3);
            e->setObjectName(QStringLiteral("EAdi"));
            static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, e);
        }
        FormCreate();
    }
};

void fill(TSarvonaDB &db, int rows)
{
    DbTransaction tx(db);
    for (int i = 1; i <= rows; ++i)
        db.exec(QStringLiteral("INSERT INTO TSTCARI (KODID,KODU,ADI,BAKIYE,AKTIF,SEHIR,TARIH) VALUES (?,?,?,?,?,?,?)"),
                {i, QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Ad %1").arg(i), i * 10.5,
                 i % 2, i % 3 == 0 ? QStringLiteral("ANKARA") : QStringLiteral("İZMİR"),
                 QStringLiteral("2026-01-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'))});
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
    void genericTableWindow();
};

void tst_StdDev::initTestCase()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    r.addTable(Table(QStringLiteral("TSTCARI"))
                   .integer(QStringLiteral("KODID"))
                   .notNull()
                   .text(QStringLiteral("KODU"), 10)
                   .text(QStringLiteral("ADI"), 40)
                   .money(QStringLiteral("BAKIYE"))
                   .boolean(QStringLiteral("AKTIF"))
                   .text(QStringLiteral("SEHIR"), 20)
                   .date(QStringLiteral("TARIH"))
                   .text(QStringLiteral("OTOID_X"), 10)
                   .key({QStringLiteral("KODID")}));
    r.addTable(Table(QStringLiteral("TSTHAREKET"))
                   .autoId(QStringLiteral("TSTHAREKETID"))
                   .integer(QStringLiteral("KODID"))
                   .foreignKey({QStringLiteral("KODID")}, QStringLiteral("TSTCARI"), {QStringLiteral("KODID")}));
    registerBaseForms();
}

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
        auto sql = [&](const char *text) {
            return d.adaptSql(QString::fromUtf8(text).replace(QStringLiteral("FOLD"), d.foldFunction()));
        };
        QTest::newRow(qPrintable(e + " text prefix"))
            << k << "ADI" << "ad 1" << sql("(FOLD([ADI]) LIKE FOLD('ad 1%') ESCAPE '\\')") << 11;
        QTest::newRow(qPrintable(e + " text equal is a prefix search"))
            << k << "KODU" << "=K001" << sql("(FOLD([KODU]) LIKE FOLD('K001%') ESCAPE '\\')") << 10;
        QTest::newRow(qPrintable(e + " Turkish letters"))
            << k << "SEHIR" << "izmir" << sql("(FOLD([SEHIR]) LIKE FOLD('izmir%') ESCAPE '\\')") << 14;
        QTest::newRow(qPrintable(e + " number")) << k << "BAKIYE" << ">100" << sql("([BAKIYE] > 100)") << 12;
        QTest::newRow(qPrintable(e + " boolean true")) << k << "AKTIF" << "1" << sql("([AKTIF]=1 OR [AKTIF]=-1)") << 11;
        QTest::newRow(qPrintable(e + " quote in the value"))
            << k << "ADI" << "O'N" << sql("(FOLD([ADI]) LIKE FOLD('O''N%') ESCAPE '\\')") << 0;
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
    form.DBG->setFilterText(field, typed);
    QCOMPARE(form.FilterSql, where);
    const QString table = kind == DbKind::File ? QStringLiteral("[TSTCARI]") : QStringLiteral("TSTCARI");
    QCOMPARE(form.tKart->CommandText, QStringLiteral("SELECT  * FROM %1 WHERE %2 ORDER BY KODID ").arg(table, where));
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
    form.tKart->eFilter = QStringLiteral("SEHIR='ANKARA'");
    form.show();
    // A user's OR condition never reaches rows outside the form's own condition.
    form.FilterSql = QStringLiteral("SEHIR='İZMİR' OR 1=1");
    form.RequeryList();
    QCOMPARE(form.tKart->RecordCount(), 7);
    for (form.tKart->First(); !form.tKart->Eof(); form.tKart->Next())
        QCOMPARE(form.tKart->FieldByName(QStringLiteral("SEHIR")).AsString(), QStringLiteral("ANKARA"));
    QVERIFY(form.tKart->CommandText.contains(QStringLiteral("WHERE (SEHIR='ANKARA') AND (SEHIR='İZMİR' OR 1=1)")));
}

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
        QTest::newRow(qPrintable(e + " quoted")) << k << "SEHIR" << "&1 ANKARA\n&2 İZMİR" << 1 << "SEHIR='ANKARA'" << 7;
        QTest::newRow(qPrintable(e + " all")) << k << "SEHIR" << "&1 ANKARA" << 0 << "" << 21;
        QTest::newRow(qPrintable(e + " number")) << k << "KODID" << "&1 5:: Beş" << 1 << "KODID=5" << 1;
        QTest::newRow(qPrintable(e + " not a number stays quoted"))
            << k << "KODU" << "&1 1 OR 1=1:: x" << 1 << "KODU='1 OR 1=1'" << 0;
        QTest::newRow(qPrintable(e + " date")) << k << "TARIH" << "&1 03.01.2026" << 1 << "TARIH='2026-01-03'" << 1;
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
    sdm.DB.exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,MAXKAYIT,TABALAN,TABS) VALUES ('FTestKart',1000,?,?)"),
                {tabField, tabs});
    TFTestKart form;
    form.show();
    QVERIFY(form.TabG->isVisible());
    QCOMPARE(form.TabG->tabText(0), QStringLiteral("&0 HEPSI"));
    form.TabG->setCurrentIndex(tab == 0 ? 1 : 0); // move away first so the change fires
    form.TabG->setCurrentIndex(tab);
    QCOMPARE(form.TabFilter, filter);
    QCOMPARE(form.tKart->RecordCount(), rows);
}

void tst_StdDev::sortIsDoneOnTheServer()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 1500);
    TFTestKart form;
    form.show();
    QCOMPARE(form.tKart->eTop, QStringLiteral("1000"));
    const int column = form.DBG->columnOfField(QStringLiteral("KODID"));
    emit form.DBG->sortRequested(column, Qt::DescendingOrder);
    QCOMPARE(form.tKart->eOrder, QStringLiteral("KODID DESC"));
    form.tKart->First();
    QCOMPARE(form.tKart->FieldByName(QStringLiteral("KODID")).AsInteger(), 1500); // the overall highest
    QCOMPARE(form.tKart->RecordCount(), 1000);
}

void tst_StdDev::filterIsNotCutAtTheLimit()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 1500);
    TFTestKart form;
    form.show();
    QVERIFY(form.LCount->text().startsWith(QStringLiteral("İlk 1000 Kayıt")));
    form.DBG->setFilterText(QStringLiteral("KODU"), QStringLiteral("K"));
    QVERIFY(form.tKart->eTop.isEmpty());
    QCOMPARE(form.tKart->RecordCount(), 1500);
    QCOMPARE(form.LCount->text(), QStringLiteral("Toplam : 1.500 Kayıt"));
    form.DBG->clearFilter();
    QCOMPARE(form.tKart->eTop, QStringLiteral("1000"));
}

void tst_StdDev::countTexts()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 3);
    sdm.MaxListRecords = QStringLiteral("3");
    sdm.DB.exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,MAXKAYIT) VALUES ('FTestKart',3)"));
    {
        TFTestKart form;
        form.show();
        QCOMPARE(form.LCount->text(), QStringLiteral("İlk 3 Kayıt ... Hepsi İçin % İle Filitreleyiniz... "));
    }
    sdm.DB.exec(QStringLiteral("UPDATE FORMLAR SET MAXKAYIT=4"));
    TFTestKart form;
    form.show();
    QCOMPARE(form.LCount->text(), QStringLiteral("Toplam : 3 Kayıt"));
    // Changing the filter to the same condition twice opens the list once.
    form.DBG->setFilterText(QStringLiteral("KODU"), QStringLiteral("K"));
    const QString text = form.tKart->CommandText;
    int opened = 0;
    form.tKart->AfterOpen = [&](TDDSet &) { ++opened; };
    form.RequeryList();
    QCOMPARE(opened, 0);
    QCOMPARE(form.tKart->CommandText, text);
}

void tst_StdDev::copyLeavesOutIdsAndNulls()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(QStringLiteral("INSERT INTO TSTCARI (KODID,KODU,ADI,OTOID_X) VALUES (7,'A','Ad',NULL)"));
    sdm.DB.exec(QStringLiteral("UPDATE TSTCARI SET OTOID_X='z'"));
    TFTestKart form;
    form.show();
    form.CloneRecClick();
    QCOMPARE(form.OperationName, QStringLiteral("COGALT"));
    QCOMPARE(form.CurrentPage(), 1);
    TDDSet &ds = *form.tKart;
    QCOMPARE(ds.State(), DataSetState::Insert);
    QCOMPARE(ds.FieldByName(QStringLiteral("KODU")).AsString(), QStringLiteral("A"));
    QVERIFY(ds.FieldByName(QStringLiteral("OTOID_X")).IsNull());
    QVERIFY(ds.FieldByName(QStringLiteral("BAKIYE")).IsNull());
    QCOMPARE(ds.FieldByName(QStringLiteral("KODID")).AsInteger(), 8); // drawn anew, not copied
}

void tst_StdDev::addSaveAndEdit()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,MAXKAYIT,ZORUNLUALAN) VALUES ('FTestKart',1000,'ADI,')"));
    TFTestKart form;
    form.show();
    form.AEkleExecute();
    QCOMPARE(form.CurrentPage(), 1);
    QVERIFY(form.BtnKaydet->isEnabled());
    form.tKart->FieldByName(QStringLiteral("KODU")).SetValue(QStringLiteral("Y1"));
    // A mandatory field left empty: the save is refused and the record stays in editing.
    co.reply({QStringLiteral(R"({"box":"ok","expect":"Kayıt yapılamadı : ADI"})")});
    QVERIFY(!form.AKaydetExecute());
    QVERIFY(co.promptsClean());
    QCOMPARE(form.tKart->State(), DataSetState::Insert);
    form.tKart->FieldByName(QStringLiteral("ADI")).SetValue(QStringLiteral("Yeni"));
    QVERIFY(form.AKaydetExecute());
    QCOMPARE(form.CurrentPage(), 0);
    QVERIFY(!form.BtnKaydet->isEnabled());
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT ADI FROM TSTCARI WHERE KODU='Y1'")).toString(), QStringLiteral("Yeni"));

    form.DBG->setCurrentIndex(form.DBG->model()->index(0, 0));
    form.AYenileExecute();
    form.tKart->FieldByName(QStringLiteral("ADI")).SetValue(QStringLiteral("Değişti"));
    form.BtnVazgecClick(); // cancel keeps the stored value
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT ADI FROM TSTCARI WHERE KODU='Y1'")).toString(), QStringLiteral("Yeni"));

    // Opened for one record: the save closes the form and hands back the first field.
    TFTestKart one;
    one.StartMode = 1;
    one.show();
    one.AEkleExecute();
    one.tKart->FieldByName(QStringLiteral("ADI")).SetValue(QStringLiteral("Tek"));
    QVERIFY(one.AKaydetExecute());
    QCOMPARE(one.result(), 1);
    QCOMPARE(sdm.PickedValue, QStringLiteral("2"));
}

void tst_StdDev::deleteAsksAndRefusesReferencedRows()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 5);
    sdm.DB.exec(QStringLiteral("INSERT INTO TSTHAREKET (KODID) VALUES (2)"));
    TFTestKart form;
    form.show();
    form.DBG->setCurrentIndex(form.DBG->model()->index(2, 0));
    form.DBG->selectionModel()->select(form.DBG->model()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    co.reply({QStringLiteral(R"({"box":"yes","expect":"2 Adet Seçili Kayıt Silinecektir. Emin misiniz ? "})")});
    form.ASilExecute();
    QString first;
    QVERIFY2(co.promptsClean(&first), qPrintable(first));
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM TSTCARI")).toInt(), 3);
    QCOMPARE(form.LCount->text(), QStringLiteral("Toplam : 3 Kayıt"));

    // Row 2 is referred to: nothing of the selection goes, and the table is named.
    form.DBG->clearSelection();
    form.DBG->setCurrentIndex(form.DBG->model()->index(0, 0)); // KODID 2
    co.reply({QStringLiteral(R"({"box":"yes"})"),
              QStringLiteral(R"({"box":"ok","expect":"Silinen kayıtla ilişkili kayıtlar olduğu için kayıt silinemiyor! İlişkili tablo: TSTHAREKET"})")});
    form.ASilExecute();
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM TSTCARI")).toInt(), 3);
    QCOMPARE(form.tKart->RecordCount(), 3);
}

void tst_StdDev::rightsByLevelAndRow_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("row"); // LISTE..DETAY flags, empty: no row
    QTest::addColumn<QString>("enabled"); // Ekle Yenile Sil Sec Cogalt Yazdir Listele Detay
    QTest::newRow("level 1") << 1 << "" << "00000000";
    QTest::newRow("level 2") << 2 << "" << "10011111";
    QTest::newRow("level 3") << 3 << "" << "11011111";
    QTest::newRow("level 4") << 4 << "" << "11111111";
    QTest::newRow("row wins over level") << 7 << "1,1,0,0,1,0,0,0,0" << "10010000";
}

void tst_StdDev::rightsByLevelAndRow()
{
    QFETCH(int, level);
    QFETCH(QString, row);
    QFETCH(QString, enabled);
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.SecurityOn = true;
    sdm.UserLevel = level;
    sdm.GroupCode = QStringLiteral("G1");
    if (!row.isEmpty())
        sdm.DB.exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY) "
                                   "VALUES ('G1','Test Kartları',%1)")
                        .arg(row));
    TFTestKart form;
    form.show();
    const QList<QAction *> actions = {form.AEkle, form.AYenile, form.ASil, form.ASec,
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
    QCOMPARE(form.tKart->RecNo(), 29);
    QTest::keyClick(form.DBG, Qt::Key_Home);
    QCOMPARE(form.tKart->RecNo(), 0);
    form.AEkleExecute();
    QCOMPARE(form.CurrentPage(), 1);
    form.BtnVazgecClick();
    QCOMPARE(form.CurrentPage(), 0);
    QTest::keyClick(form.DBG, Qt::Key_Escape); // from the list: the form closes
    QVERIFY(!form.isVisible());
}

void tst_StdDev::genericTableWindow()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB, 4);
    co.reply({QStringLiteral(R"({"window":"FTSTCARI","press":"Kapat"})")});
    sdm.ShowGenericGrid(QStringLiteral("TSTCARI"), QStringLiteral("KODID>2"));
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM FORMLAR WHERE FORMADI='FTSTCARI'")).toInt(), 1);
}

QTEST_MAIN(tst_StdDev)
#include "tst_stddev.moc"
