// The report designer "Rapor Tasarim " on both engines: the layout written from the grid's
// columns, the statements it runs (refused tables, changes behind the system password, queries
// reading only, every executed statement logged, the first line alone), the field chooser's and
// the builder's SELECT lines, a table's structure, grid designs in RprX\ and the preview through
// the query dialog.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "AllSubsystems.h"
#include "GoldenFile.h"
#include "designer/ReportDesignText.h"
#include "ReportTestFiles.h"
#include "designer/TFAlanSec.h"
#include "designer/TFRaporTas.h"
#include "TestDb.h"
#include "fs/ProgramFolder.h"
#include "grid/GridView.h"
#include "text/IniFile.h"

using namespace Qt::StringLiterals;

namespace {

const QString kPassword = u"GIZLI"_s;
const QString kRefused = u"Bu tablolarla bu islemler yapilamaz"_s;
const QString kSelect =
    u"SELECT KODU, ADET, TUTAR, TARIH, ACIKLAMA, NOTU FROM RDTEST ORDER BY KODU"_s;

struct Row
{
    const char *code;
    int count;
    double amount;
};
const Row kRows[] = {{"A", 3, 12.5}, {"B", 1, 4.25}, {"C", 7, 100.75}};

QString box(const QString &expect, const QString &answer = u"ok"_s)
{
    return uR"({"box":"%1","expect":"%2"})"_s.arg(answer, expect);
}

// A company with the table RDTEST, the system password and the designer shown over it.
struct Designer
{
    TestCompany co;
    TFSDM &sdm;
    std::unique_ptr<TFRaporTas> w;

    explicit Designer(DbKind kind) : co(kind), sdm(co.createSdm())
    {
        sdm.SetSectionPassword(u"Sistem Şifresi"_s, kPassword);
        sdm.UserLevel = 7;
        sdm.DB.exec(u"CREATE TABLE RDTEST (KODU VARCHAR(10), ADET INTEGER, TUTAR NUMERIC(19,4), "
                    "TARIH DATE, ACIKLAMA VARCHAR(200), NOTU VARCHAR(20))"_s);
        TestDb::readableForReports(sdm.DB, {u"RDTEST"_s});
        for (const Row &r : kRows)
            sdm.DB.exec(u"INSERT INTO RDTEST VALUES ('%1', %2, %3, '2026-03-01', 'x', 'y')"_s
                            .arg(QLatin1String(r.code))
                            .arg(r.count)
                            .arg(r.amount));
        reopen();
    }
    void reopen()
    {
        w = std::make_unique<TFRaporTas>();
        w->show();
    }
    void press(const char *name)
    {
        QAction *a = w->findChild<QAction *>(QLatin1String(name));
        if (a) {
            a->trigger();
            return;
        }
        QPushButton *b = w->findChild<QPushButton *>(QLatin1String(name));
        QVERIFY2(b, name);
        b->click();
    }
    QString firstLine() const { return w->MM->document()->firstBlock().text(); }
    int rows(const QString &where = QString())
    {
        return sdm.DB.scalar(u"SELECT COUNT(*) FROM RDTEST"_s + where).toInt();
    }
    int logged()
    {
        return sdm.DB.scalar(u"SELECT COUNT(*) FROM LOG WHERE ISLEM IN ('SQL','UPDDEL')"_s).toInt();
    }
    void clean()
    {
        QString why;
        QVERIFY2(co.promptsClean(&why), qPrintable(why));
    }
};

} // namespace

class tst_ReportDesigner : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCompanyForms(); }
    void layoutFromTheGrid_data() { TestDb::addEngineRows(); }
    void layoutFromTheGrid();
    void statements_data();
    void statements();
    void fieldChooser_data() { TestDb::addEngineRows(); }
    void fieldChooser();
    void builderAndStructure_data() { TestDb::addEngineRows(); }
    void builderAndStructure();
    void gridDesigns_data() { TestDb::addEngineRows(); }
    void gridDesigns();
    void previewThroughTheQueryDialog();
    void countStatement_data();
    void countStatement();
};

// F3 over a run: 200 pixels give 20 characters, a narrow amount column its marker's width
// plus 2, hidden columns nothing, the captions the grid's; a second F3 asks first.
void tst_ReportDesigner::layoutFromTheGrid()
{
    QFETCH(DbKind, kind);
    Designer d(kind);
    d.co.reply({box(u"Önce SQL i Yazıp, Çalıştırmalısınız."_s)});
    d.press("TasarmHazrla1");
    d.clean();

    d.w->MM->setPlainText(kSelect);
    d.press("N2RaporuYkle1");
    d.clean();
    QCOMPARE(d.w->RCLABEL->text(), u" Listelenen  : 3"_s);
    QCOMPARE(d.w->EBaslik->text(), u"RDTEST Listesi"_s);
    GridView *g = d.w->DBG;
    const QList<std::pair<QString, int>> widths = {
        {u"KODU"_s, 200}, {u"ADET"_s, 80}, {u"TUTAR"_s, 40}, {u"TARIH"_s, 64}};
    for (const auto &[field, pixels] : widths)
        g->setColumnWidth(g->columnOfField(field), pixels);
    for (const QString &field : {u"ACIKLAMA"_s, u"NOTU"_s})
        g->setColumnVisible(g->columnOfField(field), false);
    d.press("TasarmHazrla1");
    const QString layout = d.w->MM->toPlainText();
    QString why;
    QVERIFY2(GoldenFile::matches(u"designer_layout.txt"_s, layout.toUtf8(), &why), qPrintable(why));

    d.co.reply({box(u"Önceki Tasarım Silinmemiş ; Emin misiniz ?  "_s, u"no"_s)});
    d.press("TasarmHazrla1");
    d.clean();
    QCOMPARE(d.w->MM->toPlainText(), layout);
}

void tst_ReportDesigner::statements_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("joined"); // both lines joined into one first
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<int>("rowsLeft"); // in RDTEST
    QTest::addColumn<int>("listed");   // rows in the grid, -1: none shown
    QTest::addColumn<int>("logged");
    const QString noRight = u"Bu İşlemi Yapmak İçin Yetkiniz Yok !"_s;
    const QString password = uR"({"input":"%1"})"_s.arg(kPassword);
    const QString wrong = uR"({"input":"BILMIYOR"})"_s;
    const QString delA = u"DELETE FROM RDTEST WHERE KODU = 'A'"_s;
    const QString twoLines = u"SELECT KODU FROM RDTEST\nWHERE KODU = 'A'"_s;
    struct Case
    {
        const char *name;
        QString statement;
        bool joined;
        QStringList replies;
        int rowsLeft, listed, logged;
    };
    // clang-format off
    const Case cases[] = {
        {"the users", u"SELECT * FROM [USER]"_s, false, {box(kRefused)}, 3, -1, 0},
        {"the settings in lower case", u"select * from config"_s, false, {box(kRefused)}, 3, -1, 0},
        {"a dotless i still names the settings", u"select * from confıg"_s, false, {box(kRefused)}, 3, -1, 0},
        {"folio lines deleted", u"delete from folyoisl where 1=1"_s, false, {box(kRefused)}, 3, -1, 0},
        {"a delete with the system password", delA, false, {password, box(u"İşlem Başarıyla Tamamlandı"_s)}, 2, -1, 1},
        {"a delete without it", delA, false, {wrong, box(noRight)}, 3, -1, 0},
        {"a change inside a query", u"WITH D AS (DELETE FROM RDTEST RETURNING KODU) SELECT KODU FROM D"_s, false, {uR"({"box":"ok"})"_s}, 3, -1, 1},
        {"two lines run the first", twoLines, false, {}, 3, 3, 1},
        {"joined they run whole", twoLines, true, {}, 3, 1, 1},
    };
    // clang-format on
    for (DbKind kind : {DbKind::File, DbKind::Server})
        for (const Case &c : cases)
            QTest::newRow(
                qPrintable(TestDb::engineName(kind) + QLatin1Char(' ') + QLatin1String(c.name)))
                << kind << c.statement << c.joined << c.replies << c.rowsLeft << c.listed
                << c.logged;
}

// F2: what is refused runs nothing and logs nothing; what runs is logged.
void tst_ReportDesigner::statements()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, statement);
    QFETCH(bool, joined);
    QFETCH(QStringList, replies);
    QFETCH(int, rowsLeft);
    QFETCH(int, listed);
    QFETCH(int, logged);
    Designer d(kind);
    d.w->MM->setPlainText(statement);
    if (joined) {
        d.w->MM->selectAll();
        d.press("SeiliSatrlarBirletir1");
        QCOMPARE(d.w->MM->document()->blockCount(), 1);
    }
    d.co.reply(replies);
    d.press("N2RaporuYkle1");
    d.clean();
    QCOMPARE(d.rows(), rowsLeft);
    QCOMPARE(d.logged(), logged);
    if (listed < 0) {
        QVERIFY(!d.w->q.Active());
    } else {
        QVERIFY(d.w->q.Active());
        QCOMPARE(d.w->q.RecordCount(), listed);
        QCOMPARE(d.w->RCLABEL->text(), u" Listelenen  : %1"_s.arg(listed));
    }
    // The connection writes again once the statement is done.
    d.sdm.DB.exec(u"UPDATE RDTEST SET NOTU = 'z'"_s);
}

// "Alan Seçimi": two fields moved across, the first moved below the second, an order; the
// line it writes runs.
void tst_ReportDesigner::fieldChooser()
{
    QFETCH(DbKind, kind);
    Designer d(kind);
    d.w->tableCB->setEditText(u"RDTEST"_s);
    TFAlanSec chooser(d.w.get());
    chooser.show();
    QCOMPARE(chooser.SrcList->count(), 6);
    QCOMPARE(chooser.cbSiralama->count(), 7); // no order, then the fields
    QVERIFY(!d.w->q.Active());
    QVERIFY(!chooser.ExcludeBtn->isEnabled());
    chooser.SrcList->item(0)->setSelected(true); // KODU
    chooser.SrcList->item(2)->setSelected(true); // TUTAR
    chooser.IncludeBtn->click();
    QCOMPARE(chooser.DstList->count(), 2);
    QCOMPARE(chooser.SrcList->currentItem()->text(), u"ADET"_s);
    QVERIFY(chooser.ExcludeBtn->isEnabled());
    chooser.DstList->setCurrentRow(0);
    chooser.DownBtn->click();
    QCOMPARE(chooser.DstList->item(0)->text(), u"TUTAR"_s);
    chooser.DownBtn->click(); // the last stays last
    QCOMPARE(chooser.DstList->item(1)->text(), u"KODU"_s);
    chooser.cbSiralama->setCurrentText(u"KODU"_s);
    d.w->MM->setPlainText(u"eski satır\nikinci satır"_s);
    chooser.OKBtn->click();
    QCOMPARE(chooser.result(), int(QDialog::Accepted));
    QCOMPARE(d.firstLine(), u"SELECT TUTAR,KODU FROM RDTEST WHERE 1=1  ORDER BY KODU"_s);
    QCOMPARE(d.w->MM->document()->blockCount(), 2);
    d.press("N2RaporuYkle1");
    d.clean();
    QCOMPARE(d.w->q.RecordCount(), 3);
    QCOMPARE(d.w->q.Fields(0).FieldName, u"TUTAR"_s);

    // ">>" empties the source list and leaves its buttons off; "<<" brings all back.
    TFAlanSec again(d.w.get());
    again.show();
    again.IncAllBtn->click();
    QCOMPARE(again.DstList->count(), 6);
    QVERIFY(!again.IncludeBtn->isEnabled() && !again.IncAllBtn->isEnabled());
    again.ExcAllBtn->click();
    QCOMPARE(again.SrcList->count(), 6);
    again.CBTum->setChecked(true);
    QCOMPARE(again.Statement(), u"SELECT * FROM RDTEST WHERE 1=1 "_s);
    again.close();

    // "SQL Olustur": the editor emptied after a question, the chooser, then each step after a
    // yes: run, layout; no preview.
    d.co.reply(
        {box(u"SQL Yeniden Oluşturulacaktır ; Emin misiniz ?"_s, u"yes"_s),
         uR"({"window":"FAlanSec","set":{"CBTum":true},"press":"OKBtn"})"_s,
         box(u"SQL Oluşturuldu, Çalıştırılacaktır ; Devam Edilsin mi ?"_s, u"yes"_s),
         box(u"SQL Çalıştırıldı, Rapor Şablonu Oluşturulacaktır ; Devam Edilsin mi ?"_s, u"yes"_s),
         box(u"Rapor Tasarımı Tamamlandı , Rapor Örneğini Görmek İster misiniz ?"_s, u"no"_s)});
    d.press("SQLOlutur2");
    d.clean();
    const QStringList made = d.w->MM->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(made.first(), u"SELECT * FROM RDTEST WHERE 1=1 "_s);
    QCOMPARE(made.size(), 13);
    QVERIFY(made.last().startsWith(u"{ [KODU"_s));
    QCOMPARE(d.w->q.RecordCount(), 3);
}

// The builder's statement with its row limit, sent to the editor and run; the table box lists
// the tables but not the users or the settings; "Tablo Yapısı " writes the table's fields.
void tst_ReportDesigner::builderAndStructure()
{
    QFETCH(DbKind, kind);
    Designer d(kind);
    QVERIFY(d.w->tableCB->findText(u"RDTEST"_s) >= 0);
    QCOMPARE(d.w->tableCB->findText(u"USER"_s), -1);
    QCOMPARE(d.w->tableCB->findText(u"CONFIG"_s), -1);

    d.w->SBTable->setCurrentText(u"RDTEST"_s);
    QCOMPARE(d.w->SBColumns->count(), 6);
    for (int i : {0, 2})
        d.w->SBColumns->item(i)->setCheckState(Qt::Checked);
    d.w->SBWhere->setText(u"TUTAR > 5"_s);
    d.w->SBOrder->setCurrentText(u"KODU"_s);
    d.w->Button1->click();
    QCOMPARE(d.w->SQLView->toPlainText(),
             u"SELECT KODU,TUTAR FROM RDTEST WHERE TUTAR > 5 ORDER BY KODU LIMIT 100"_s);
    d.w->MM->setPlainText(u"{ [KODU] }"_s);
    d.w->BtnTasGonder->click();
    QCOMPARE(d.w->PC->currentWidget(), d.w->TSTasarim);
    QCOMPARE(d.w->MM->toPlainText(), d.w->SQLView->toPlainText() + u"\n{ [KODU] }"_s);
    d.press("N2RaporuYkle1");
    d.clean();
    int over = 0;
    for (const Row &r : kRows)
        over += r.amount > 5;
    QCOMPARE(d.w->q.RecordCount(), over);

    d.w->tableCB->setEditText(u"RDTEST"_s);
    d.co.reply({box(u"Tablo Yapısı Tasarım Alanına Yazdırılacaktır ; Emin misiniz ?"_s, u"yes"_s)});
    d.press("BitBtn1");
    d.clean();
    const QStringList lines = d.w->MM->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.mid(0, 5),
             QStringList({u"RDTEST"_s, QString(), QString(), u"Field Name          Field Type "_s,
                          u"---------------     ------------"_s}));
    QCOMPARE(
        lines.mid(5),
        QStringList({u"KODU            :  String(10)"_s, u"ADET            :  Integer"_s,
                     u"TUTAR           :  Float"_s, u"TARIH           :  Date"_s,
                     u"ACIKLAMA        :  String(200)"_s, u"NOTU            :  String(20)"_s}));
    // A name the box does not list is no table of the structure.
    d.w->tableCB->setEditText(u"USER"_s);
    d.co.reply({box(u"Tablo Seçiniz"_s)});
    d.press("BitBtn1");
    d.clean();
}

// A grid design keeps the statement and the grid's columns in RprX\ under the title; opening
// it runs the statement and lays the grid out again.
void tst_ReportDesigner::gridDesigns()
{
    QFETCH(DbKind, kind);
    Designer d(kind);
    d.w->MM->setPlainText(kSelect + u"\n{ [KODU] }"_s);
    d.press("N2RaporuYkle1");
    GridView *g = d.w->DBG;
    g->setColumnVisible(g->columnOfField(u"ADET"_s), false);
    g->setColumnWidth(g->columnOfField(u"KODU"_s), 150);
    d.w->EBaslik->clear();
    d.co.reply({box(u"Lütfen Rapor Adını/Başlığını Giriniz"_s)});
    d.press("AKaydet");
    d.clean();
    d.w->EBaslik->setText(u"Satışlar"_s);
    const QString saveAsk = u"Satışlar Adlı Rapor Tasarımı Saklanacak ; Emin misiniz ?"_s;
    d.co.reply({box(saveAsk, u"yes"_s)});
    d.press("AKaydet");
    d.clean();
    const QString file = d.co.path(u"RprX/Satışlar"_s);
    IniFile ini(file);
    QVERIFY(ini.load());
    QCOMPARE(ini.value(u"Rapor Tasarim"_s, u"SQL"_s), kSelect);
    // Saved again over the old one: asked twice.
    d.co.reply({box(saveAsk, u"yes"_s),
                box(u"Satışlar Eski Tasarımın Üzerine Kopyalanacak ; Emin misiniz ?"_s, u"no"_s)});
    d.press("AKaydet");
    d.clean();

    d.reopen();
    d.co.reply({uR"({"file":"%1"})"_s.arg(file)});
    d.press("AYukle");
    d.clean();
    QCOMPARE(d.w->MM->toPlainText(), kSelect);
    QCOMPARE(d.w->EBaslik->text(), u"Satışlar"_s);
    QCOMPARE(d.w->q.RecordCount(), 3);
    g = d.w->DBG;
    QVERIFY(!g->isColumnVisible(g->columnOfField(u"ADET"_s)));
    QCOMPARE(g->columnWidth(g->columnOfField(u"KODU"_s)), 150);

    // The exports: the rows as the grid shows them, the hidden column left out of the HTML.
    d.press("HTMLGonder");
    d.press("XMLOlarakKaydet1");
    d.clean();
    // Named by the window's caption with its trailing blank.
    QCOMPARE(d.w->windowTitle(), u"Rapor Tasarim "_s);
    QVERIFY(!QFileInfo::exists(ProgramFolder::root() + u"/Rapor Tasarim.html"_s));
    const QString html =
        ReportTestFiles::read(ProgramFolder::root() + u"/Rapor Tasarim .html"_s).join(u""_s);
    for (const Row &r : kRows)
        QVERIFY2(html.contains(u">%1<"_s.arg(QLatin1String(r.code))), qPrintable(html));
    QVERIFY(html.contains(u"Tutar"_s) && !html.contains(u"Adet"_s));
    const QString xml = ReportTestFiles::read(ProgramFolder::resolve(u"Rapor.XML"_s)).join(u""_s);
    QCOMPARE(xml.count(u"<z:row"_s), 3);
}

// F4 writes the editor as Rpr\ + the first eight letters of the user code and opens it in
// "Sorgu"; F5 and F1 save and load the editor.
void tst_ReportDesigner::previewThroughTheQueryDialog()
{
    Designer d(DbKind::File);
    d.sdm.UserCode = u"UZUNKULLANICI"_s;
    const QStringList design = {kSelect, u"0"_s, u"{ [KODU] }"_s};
    d.w->MM->setPlainText(design.join(QLatin1Char('\n')));
    d.co.reply({uR"({"window":"FFilitre","press":"Vazgec"})"_s});
    d.press("N3RaporuGster1");
    d.clean();
    QCOMPARE(ReportTestFiles::read(ProgramFolder::resolve(u"Rpr\\UZUNKULL"_s)),
             design + QStringList{QString()});

    // F5 saves the editor where the user says; F1 loads it back in the fixed-pitch font.
    const QString saved = ProgramFolder::resolve(u"Rpr\\KAYITLI.RPR"_s);
    d.co.reply({uR"({"file":"%1"})"_s.arg(saved), uR"({"file":"%1"})"_s.arg(saved)});
    d.press("N4RaporTasarmnKaydet1");
    d.w->MM->clear();
    d.press("RaporuYkle1");
    d.clean();
    QCOMPARE(d.w->MM->toPlainText(), design.join(QLatin1Char('\n')));
    QCOMPARE(d.w->MM->font().family(), u"Lucida Console"_s);
}

void tst_ReportDesigner::countStatement_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("counted"); // inside "SELECT COUNT(*) FROM (...) OMK_SAY"
    // clang-format off
    QTest::newRow("the order is left out") << u"SELECT KODU FROM T order by KODU"_s << u"SELECT KODU FROM T "_s;
    QTest::newRow("an order with a limit stays") << u"SELECT KODU FROM T ORDER BY KODU LIMIT 100"_s << u"SELECT KODU FROM T ORDER BY KODU LIMIT 100"_s;
    QTest::newRow("an order inside a subquery stays") << u"SELECT * FROM (SELECT KODU FROM T ORDER BY KODU) X"_s << u"SELECT * FROM (SELECT KODU FROM T ORDER BY KODU) X"_s;
    QTest::newRow("an order in a text stays") << u"SELECT 'ORDER BY' AS A FROM T"_s << u"SELECT 'ORDER BY' AS A FROM T"_s;
    // clang-format on
}

void tst_ReportDesigner::countStatement()
{
    QFETCH(QString, statement);
    QFETCH(QString, counted);
    QCOMPARE(ReportDesignText::countStatement(statement),
             u"SELECT COUNT(*) FROM ("_s + counted + u") OMK_SAY"_s);
}

QTEST_MAIN(tst_ReportDesigner)
#include "tst_reportdesigner.moc"
