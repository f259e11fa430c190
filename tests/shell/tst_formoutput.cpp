// The entry form's output on both engines: the four list exports read back and compared with
// expected files, opened a second later; the grid's print; the workbooks of datasets; the
// empty-list refusals; the templates' 8-character names; the report folder; the record
// history's filter through a stand-in log window.
#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QSqlQuery>
#include <QTest>
#include <QUrl>

#include "TestDb.h"
#include "UserInput.h"
#include "db/Schema.h"
#include "forms/BaseForms.h"
#include "forms/FormRegistry.h"
#include "forms/TFStdDev.h"
#include "grid/GridView.h"
#include "report/ReportPreview.h"
#include "textreport/ListExport.h"
#include "xlsx/XlsxWriter.h"

// A macro affects just the text after it, so this must stay above the include of GoldenFile.h.
#define OMK_GOLDEN_FOLDER "golden"
#include "GoldenFile.h"
#include "ZipEntry.h"

using namespace Qt::StringLiterals;

namespace {

// Takes the place of the desktop's file opener. QDesktopServices calls the handler by its slot
// name, so open must remain a slot taking one QUrl, and the class needs Q_OBJECT.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

// A small list form whose two names feed several tests. The form name is longer than eight
// letters, so the templates' shortening shows, and the title holds a colon, a slash and a question
// mark, which may not appear in a file name or a sheet name.
class TFListe : public TFStdDev
{
public:
    TDDSet *tListe;
    explicit TFListe() : TFStdDev(nullptr, u"FMuhasebeFis"_s)
    {
        setWindowTitle(u"Müşteri: Liste/2026?"_s);
        tListe = new TDDSet(this, u"tListe"_s);
        tListe->eTableName = u"TSTLISTE"_s;
        tListe->eOrder = u"KODID"_s;
        // The list dataset is named and handed over before FormCreate runs, so the form's set-up
        // already finds it.
        SetListDataSet(tListe);
        FormCreate();
    }
};

// The change log as a list: what the history opened it with.
class TFLogStandIn : public TFStdDev
{
public:
    // Static, because the form is made by the registry's factory and the test has no pointer to
    // it. The results can thus be read after the window has closed.
    static inline QStringList shownRecords;
    static inline QString filter;
    TDDSet *tLog;
    TFLogStandIn() : TFStdDev(nullptr, u"FLog"_s)
    {
        setWindowTitle(u"Log"_s);
        tLog = new TDDSet(this, u"tLog"_s);
        tLog->eTableName = u"LOG"_s;
        tLog->eOrder = u"LOGID"_s;
        SetListDataSet(tLog);
        FormCreate();
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        // The base class handles the event first, so the filter and rows read below are the ones
        // in force once the form is shown.
        TFStdDev::showEvent(event);
        filter = tLog->eFilter;
        // A form can be shown more than once; clearing keeps the rows of the latest showing
        // instead of adding them up.
        shownRecords.clear();
        for (tLog->First(); !tLog->Eof(); tLog->Next())
            shownRecords << tLog->FieldByName(u"TABLE"_s).AsString() + u':' +
                                tLog->FieldByName(u"KAYITNO"_s).AsString();
    }
};

// The rows carry the awkward cases: Turkish letters, characters that XML and HTML must escape, a
// negative amount below one, and NULL in text, money and date. The word in NOTU marks the column
// the tests hide, so finding it in an output means the column leaked. Needs the company's tables,
// hence is called after createSdm.
void fill(TSarvonaDB &db)
{
    db.exec(u"INSERT INTO TSTLISTE (KODID,KODU,ADI,BAKIYE,TARIH,NOTU) VALUES "
            "(1,'K1','Çağrı Şişli',1234.5,'2026-01-05','gizli'),"
            "(2,'K2','A & B <Ltd>',-0.5,NULL,'gizli'),"
            "(12,'K12',NULL,NULL,'2026-12-31',NULL)"_s);
}

} // namespace

class tst_FormOutput : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void exportsReadBack_data();
    void exportsReadBack();
    void datasetWorkbookShowsShownColumnsOnly_data() { TestDb::addEngineRows(); }
    void datasetWorkbookShowsShownColumnsOnly();
    void gridPrintPreparesEveryRow_data() { TestDb::addEngineRows(); }
    void gridPrintPreparesEveryRow();
    void emptyListsAreRefused_data();
    void emptyListsAreRefused();
    void templatesAreNamedByEightLetters_data();
    void templatesAreNamedByEightLetters();
    void reportFolderIsMadeOnCancel();
    void recordHistoryListsTheRecordsRows_data() { TestDb::addEngineRows(); }
    void recordHistoryListsTheRecordsRows();
    void fileNames_data();
    void fileNames();
    void constantMemoryWorkbookKeepsRowOrder();

private:
    // Shared by the tests of this class, so a test that reads it clears it first.
    UrlCatcher m_urls;
};

void tst_FormOutput::initTestCase()
{
    SchemaRegistry::instance().addTable(Table(u"TSTLISTE"_s)
                                            .integer(u"KODID"_s)
                                            .notNull()
                                            .text(u"KODU"_s, 10)
                                            .text(u"ADI"_s, 40)
                                            .money(u"BAKIYE"_s)
                                            .date(u"TARIH"_s)
                                            .text(u"NOTU"_s, 20)
                                            .key({u"KODID"_s}));
    registerBaseForms();
    // From here on, opening a file URL lands in m_urls instead of starting a desktop program. It
    // is undone in cleanupTestCase, before the catcher is destroyed with the test object.
    QDesktopServices::setUrlHandler(u"file"_s, &m_urls, "open");
}

void tst_FormOutput::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(u"file"_s);
}

void tst_FormOutput::exportsReadBack_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("exportKind");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("golden");
    // Four exports on two engines give eight rows. Both engines are held to the same expected
    // file, so any difference between them in number, date or NULL handling shows up as a failure.
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        // clang-format off
        QTest::newRow(qPrintable(e + " xlsx")) << k << int(ListExport::Kind::Excel) << u"AExceleGonder"_s << u"list.sheet1.xml"_s;
        QTest::newRow(qPrintable(e + " html")) << k << int(ListExport::Kind::Html) << u"AHTMLGonder"_s << u"list.html"_s;
        QTest::newRow(qPrintable(e + " xml")) << k << int(ListExport::Kind::Xml) << u"AXMLGonder"_s << u"list.xml"_s;
        QTest::newRow(qPrintable(e + " text")) << k << int(ListExport::Kind::Text) << u"ATextGonder"_s << u"list.txt"_s;
        // clang-format on
    }
}

void tst_FormOutput::exportsReadBack()
{
    QFETCH(DbKind, kind);
    QFETCH(int, exportKind);
    QFETCH(QString, action);
    QFETCH(QString, golden);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB);
    TFListe form;
    form.show();
    // The list as it stands: a hidden column stays out, a moved one keeps its place.
    form.DBG->setColumnVisible(form.DBG->columnOfField(u"NOTU"_s), false);
    // moveSection counts visual positions. This test has moved no column before, so the column's
    // index still equals its position, and ADI becomes the leftmost column.
    form.DBG->horizontalHeader()->moveSection(form.DBG->columnOfField(u"ADI"_s), 0);
    m_urls.urls.clear();
    form.findChild<QAction *>(action)->trigger();
    // The file name drops the forbidden characters: "Müşteri: Liste/2026?" becomes "Müşteri
    // Liste2026". The sheet name checked below replaces each of them with an underscore instead,
    // giving "Müşteri_ Liste_2026_".
    const QString path =
        co.home() + u"/Müşteri Liste2026."_s + ListExport::extension(ListExport::Kind(exportKind));
    QVERIFY(QFile::exists(path));
    QVERIFY(m_urls.urls.isEmpty()); // opened a second later
    // The wait is longer than the one second of delay. Comparing the whole list also proves that
    // the file is opened once and not twice.
    QTRY_COMPARE_WITH_TIMEOUT(m_urls.urls, QList<QUrl>{QUrl::fromLocalFile(path)}, 3000);
    QByteArray content;
    if (ListExport::Kind(exportKind) == ListExport::Kind::Excel) {
        // A workbook is a zip archive, so the sheet's XML is taken out and compared rather than
        // the archive's bytes.
        content = zipEntry(path, "xl/worksheets/sheet1.xml");
        QVERIFY(zipEntry(path, "xl/workbook.xml").contains("name=\"Müşteri_ Liste_2026_\""));
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        content = f.readAll();
    }
    COMPARE_GOLDEN(golden, content);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_FormOutput::datasetWorkbookShowsShownColumnsOnly()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB);
    TFListe form;
    form.show();
    form.DBG->setColumnVisible(form.DBG->columnOfField(u"NOTU"_s), false);
    m_urls.urls.clear();
    form.ASvExcel->trigger();
    // Unlike the list exports, this workbook is opened before trigger() returns, so the URL is
    // checked without waiting. The test also learns the file's path from it.
    QCOMPARE(m_urls.urls.size(), 1);
    // The workbook's texts are kept in the shared strings part, so one look there covers the title
    // and the cells. The title appears unchanged, since the limits on file and sheet names do not
    // apply to cell text.
    const QString strings =
        QString::fromUtf8(zipEntry(m_urls.urls.first().toLocalFile(), "xl/sharedStrings.xml"));
    QVERIFY(strings.contains(u"Çağrı Şişli"_s));
    QVERIFY(strings.contains(u"Müşteri: Liste/2026?"_s));
    QVERIFY(!strings.contains(u"gizli"_s));
    // Every field is visible again afterwards.
    for (int i = 0; i < form.tListe->FieldCount(); ++i)
        QVERIFY(form.tListe->Fields(i).Visible);
}

void tst_FormOutput::gridPrintPreparesEveryRow()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB);
    // Set before printing, because the printed page is expected to show the user's name.
    sdm.UserName = u"Deniz"_s;
    TFListe form;
    form.show();
    form.DBG->setColumnVisible(form.DBG->columnOfField(u"NOTU"_s), false);
    QString dump;
    co.reply({uR"({"window":"FGridPrint"})"_s});
    // The prepared pages are read while the preview shows; Esc closes it.
    QTimer::singleShot(0, &form, [&dump] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            // Other top-level windows, such as the list form itself, are passed over; the preview
            // is recognised by its object name and by being visible.
            if (top->objectName() != "FGridPrint"_L1 || !top->isVisible())
                continue;
            if (auto *view = top->findChild<ReportPreview *>(u"Preview"_s))
                dump = view->report().dumpText();
            UserInput::showActive(top);
            UserInput::type(top, u"{Esc}"_s);
            // If Esc did not close the preview, the modal call would never return and the test
            // would hang. The note added to the dump makes the check at the end fail, and reject()
            // lets the test get there.
            if (top->isVisible()) {
                dump += u"\n(still open after Esc)"_s;
                static_cast<QDialog *>(top)->reject();
            }
        }
    });
    // Blocks while the preview is open. The timer set above fires inside the preview's own event
    // loop, so dump is filled by the time this returns.
    form.AListele->trigger();
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    for (const QString &shown : {u"Müşteri: Liste/2026?"_s, u"Deniz"_s, u"Çağrı Şişli"_s,
                                 u"A & B <Ltd>"_s, u"K12"_s, u"Sayfa 1 / 1"_s})
        QVERIFY2(dump.contains(shown), qPrintable(shown + u" missing in:\n"_s + dump));
    QVERIFY(!dump.contains(u"gizli"_s));
    QVERIFY2(!dump.contains(u"still open"_s), qPrintable(dump));
}

void tst_FormOutput::emptyListsAreRefused_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");
    // clang-format off
    QTest::newRow("xlsx") << u"AExceleGonder"_s << u"Gönderilecek Kayıt Yok ! "_s;
    QTest::newRow("text") << u"ATextGonder"_s << u"Gönderilecek Kayıt Yok ! "_s;
    QTest::newRow("list report") << u"Rapor1"_s << u"Yazdırılacak Kayıt Yok ! "_s;
    // clang-format on
}

// The company is created but fill is not called, so the list has no rows. The actions must answer
// with their message and stop.
void tst_FormOutput::emptyListsAreRefused()
{
    QFETCH(QString, action);
    QFETCH(QString, message);
    TestCompany co(DbKind::File);
    co.createSdm();
    TFListe form;
    form.show();
    // The expected text goes into the scripted reply, so a box with another message would show up
    // in promptsClean below.
    co.reply({u"{\"box\":\"ok\",\"expect\":\"%1\"}"_s.arg(message)});
    form.findChild<QAction *>(action)->trigger();
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QVERIFY(!QFile::exists(co.home() + u"/Müşteri Liste2026.xlsx"_s));
}

void tst_FormOutput::templatesAreNamedByEightLetters_data()
{
    // The form name FMuhasebeFis is cut to its first eight letters, FMuhaseb. The D of the detail
    // templates is put in front after the cut, which gives DFMuhaseb with nine letters. The list
    // formats end in Lst and the record formats in Rpf.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("file");
    // clang-format off
    QTest::newRow("list") << u"RaporFormat1"_s << u"Tsr/FMuhaseb.Lst"_s;
    QTest::newRow("record") << u"YazdrFormat1"_s << u"Tsr/FMuhaseb.Rpf"_s;
    QTest::newRow("detail list") << u"DetayRaporFormu1"_s << u"Tsr/DFMuhaseb.Lst"_s;
    QTest::newRow("detail record") << u"DetayYazdrFormu1"_s << u"Tsr/DFMuhaseb.Rpf"_s;
    // clang-format on
}

void tst_FormOutput::templatesAreNamedByEightLetters()
{
    QFETCH(QString, item);
    QFETCH(QString, file);
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    // The editor is a script that notes the file it was given.
    const QString editor = co.path(u"editor.sh"_s);
    // The script writes its first argument here, which is how the test learns the path that the
    // program passed to the editor.
    const QString noted = co.path(u"noted.txt"_s);
    QFile script(editor);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(("#!/bin/sh\necho \"$1\" > '" + noted.toUtf8() + "'\n"));
    script.close();
    // The owner's execute permission is needed for the script to be started as a program.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    sdm.SetSetting(u"Programlar"_s, u"Metin Editörü"_s, editor);
    TFListe form;
    co.reply({uR"({"input":""})"_s});
    QAction *a = nullptr;
    // The menu item is looked up by object name among the popup's actions; a missing name leaves
    // the pointer null and fails the check below before it is used.
    for (QAction *x : form.PupM->actions())
        if (x->objectName() == item)
            a = x;
    QVERIFY(a);
    a->trigger();
    // The editor runs as its own process, so its result has to be waited for. The size is tested
    // rather than the file's existence, because the shell creates the file before echo has written
    // into it.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(noted).size() > 0, 5000);
    QFile f(noted);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Names of the program folder are found whatever their case.
    QCOMPARE(QString::fromUtf8(f.readAll()).trimmed().toLower(), co.path(file).toLower());
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_FormOutput::reportFolderIsMadeOnCancel()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    // Stands in for the report chooser. The scripted reply finds the window and the button by
    // these object names, so they must match the strings in the reply.
    class Choice : public QDialog
    {
    public:
        Choice()
        {
            setObjectName(u"FRaporSec"_s);
            auto *cancel = new QPushButton(u"&Vazgeç"_s, this);
            cancel->setObjectName(u"BtnVazgec"_s);
            connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        }
    };
    FormRegistry::instance().add(u"TFRaporSec"_s, [] { return new Choice; });
    TFListe form;
    co.reply({uR"({"window":"FRaporSec","press":"BtnVazgec"})"_s});
    form.AYazdir->trigger();
    // The chooser was cancelled, yet the folder is there, so it is made regardless of the choice.
    // It carries the full form name, not the eight letters of the templates.
    QVERIFY(QDir(co.path(u"RPRTSR/FMuhasebeFis"_s)).exists());
    // A default-report index that is not a number is refused before the dialog opens.
    sdm.WriteStationConfig(u"Raporlar"_s, u"FMuhasebeFis Formu Varsayilan Rapor Sirasi"_s,
                           u"iki"_s);
    // Just a message box is scripted this time and no chooser window, in line with the refusal
    // coming before the dialog.
    co.reply({uR"({"box":"ok","expect":"'iki' geçerli bir tamsayı değil"})"_s});
    form.AYazdir->trigger();
    FormRegistry::instance().remove(u"TFRaporSec"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_FormOutput::recordHistoryListsTheRecordsRows()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm.DB);
    // Two of the four rows belong to record 12 of TSTLISTE. The others differ in one point each:
    // another record of the same table, and the same number in another table, so a filter on a
    // single column would return too many rows. USER and TABLE are reserved words in SQL and
    // therefore stand in brackets.
    sdm.DB.exec(u"INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO) VALUES "
                "('2026-01-01','10:00','U','EKLE','TSTLISTE','12'),"
                "('2026-01-01','10:01','U','YENILE','TSTLISTE','1'),"
                "('2026-01-01','10:02','U','EKLE','BASKA','12'),"
                "('2026-01-02','11:00','U','YENILE','TSTLISTE','12')"_s);
    {
        TFListe without;
        QVERIFY(!without.AKayitGecmisi->isEnabled()); // no log window in this program yet
    }
    FormRegistry::instance().add(u"TFLog"_s, [] { return new TFLogStandIn; });
    TFListe form;
    // This form is built after the log window was registered, whereas the one above was built
    // before it. The action's state depends on that registration, so the order of these steps
    // matters.
    QVERIFY(form.AKayitGecmisi->isEnabled());
    form.show();
    // The list is ordered by the integer KODID, so the last row is 12 and not 2, as it would be if
    // the numbers were sorted as text.
    form.tListe->Last(); // KODID 12
    co.reply({uR"({"window":"FLog","press":"Kapat"})"_s});
    form.AKayitGecmisi->trigger();
    FormRegistry::instance().remove(u"TFLog"_s);
    // The number is quoted because KAYITNO is compared as text, and the whole value is matched, so
    // record 1 is not mixed up with record 12.
    QCOMPARE(TFLogStandIn::filter, u"KAYITNO='12' AND [TABLE]='TSTLISTE'"_s);
    QCOMPARE(TFLogStandIn::shownRecords, (QStringList{u"TSTLISTE:12"_s, u"TSTLISTE:12"_s}));
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_FormOutput::fileNames_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    // clang-format off
    QTest::newRow("plain") << u"Hesap Planı"_s << u"Hesap Planı"_s;
    // The colon, the slash and the single backslash are removed, not replaced, so the letters
    // around them close up.
    QTest::newRow("separators") << u"Cari: A/B\\C"_s << u"Cari ABC"_s;
    // Removing the signs leaves "Liste" with a space at its end, which has to go as well.
    QTest::newRow("wildcards and quotes") << u"Liste *?\"<>|"_s << u"Liste"_s;
    QTest::newRow("trailing dots") << u"Fiş..."_s << u"Fiş"_s;
    // When nothing remains, a fixed name is used, so the export never gets an empty file name.
    QTest::newRow("nothing left") << u"??"_s << u"Liste"_s;
    // clang-format on
}

void tst_FormOutput::fileNames()
{
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QCOMPARE(ListExport::fileBaseName(caption), name);
}

void tst_FormOutput::constantMemoryWorkbookKeepsRowOrder()
{
    // Rows written in order are all there; constant memory keeps texts in their cells.
    QTemporaryDir dir;
    const QString path = dir.path() + u"/c.xlsx"_s;
    XlsxWriter::Options options;
    options.constantMemory = true;
    // Working files go into the temporary folder too and vanish with it when dir is destroyed.
    options.tempFolder = dir.path();
    {
        XlsxWriter book(path, options);
        QVERIFY(book.addSheet(u"S"_s));
        for (int r = 0; r < 3; ++r) {
            book.writeText(r, 0, u"Satır %1"_s.arg(r));
            book.writeNumber(r, 1, r * 1.5);
        }
        // The archive must be closed before it can be read back, and the check catches a failed
        // write here rather than as a missing entry below.
        QVERIFY(book.close());
    }
    const QByteArray sheet = zipEntry(path, "xl/worksheets/sheet1.xml");
    QVERIFY(sheet.contains("<is><t>Satır 0</t></is>"));
    QVERIFY(sheet.contains("<is><t>Satır 2</t></is>"));
    // The last row holds 2 * 1.5 = 3, written without decimals.
    QVERIFY(sheet.contains("<v>3</v>"));
    // With the texts inline in the sheet, no shared strings are stored, and zipEntry gives back
    // nothing for that part.
    QVERIFY(zipEntry(path, "xl/sharedStrings.xml").isEmpty());
}

QTEST_MAIN(tst_FormOutput)
#include "tst_formoutput.moc"
