/*
 * Drives the report windows from end to end with scripted answers. A test creates a company,
 * writes a text definition or a saved design into its folders, queues replies for the windows it
 * expects, and then calls the entry point a user would reach. The replies must be queued before
 * that call, because the windows are answered while it runs. Afterwards promptsClean() checks the
 * script, and the files, pages and settings left behind are compared. The clock and the printer
 * list are fixed once for the whole run, since both are shared by all tests.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include "GoldenFile.h"
#include "MainHooks.h"
#include "ReportTestFiles.h"
#include "ReportWindows.h"
#include "hosts/TFFastReport3.h"
#include "choosers/TFRaporSec.h"
#include "TestDb.h"
#include "forms/FormShowing.h"
#include "forms/TFStdAdo.h"
#include "fs/ProgramFolder.h"
#include "report/PainterRenderer.h"
#include "report/PreparedReport.h"
#include "report/ReportXml.h"
#include "text/IniFile.h"
#include "textreport/TPrnComboBox.h"
#include "textreport/TextReportEngine.h"
#include "textreport/TextReportWindows.h"

using namespace Qt::StringLiterals;

namespace {

using ReportTestFiles::fillAmounts;
using ReportTestFiles::read;
using ReportTestFiles::write;
// A reference, so nothing is read while globals are being constructed; a copy could depend on the
// order in which they are built.
const QStringList &kDefinition = ReportTestFiles::kAmountDefinition;

// Counts pages with the external pdfinfo tool, which must be on the path. A missing tool, a run
// over 30 seconds, a failure or output without a page line gives -1, which no real page count
// equals, so the comparison fails instead of passing unnoticed.
int pdfPages(const QString &path)
{
    QProcess p;
    p.start(u"pdfinfo"_s, {path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return -1;
    const auto m = QRegularExpression(u"Pages:\\s+(\\d+)"_s)
                       .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Printers of the test: what was printed on which printer goes into PDF files.
class RecordingPrinters : public ReportPrinters
{
public:
    explicit RecordingPrinters(const QString &folder) : m_folder(folder) {}
    QStringList printerNames() const override { return {u"Muhasebe"_s, u"Depo"_s}; }
    QString defaultPrinterName() const override { return u"Depo"_s; }
    // An unknown name sets the error and returns null without recording a job. Otherwise the name
    // is appended first and the file is numbered by the new size, so the first job is job1.pdf.
    // The caller owns the returned device.
    std::unique_ptr<QPagedPaintDevice> open(const QString &name, int, QString *error) override
    {
        if (!printerNames().contains(name)) {
            *error = u"%1 adlı yazıcı bulunamadı"_s.arg(name);
            return nullptr;
        }
        printed << name;
        lastFile = m_folder + u"/job%1.pdf"_s.arg(printed.size());
        return std::make_unique<QPdfWriter>(lastFile);
    }
    QStringList printed;
    QString lastFile;

private:
    QString m_folder;
};

// Builds the reply for one window: the fields to set, then the button to press. The set text is
// the inside of a JSON object without its braces, so "CBPrinter":"Muhasebe" becomes
// "set":{"CBPrinter":"Muhasebe"}. Nothing is escaped; a quote or backslash in a value has to be
// written as JSON already.
QString window(const QString &name, const QString &press, const QString &set = QString())
{
    return set.isEmpty() ? uR"({"window":"%1","press":"%2"})"_s.arg(name, press)
                         : uR"({"window":"%1","set":{%3},"press":"%2"})"_s.arg(name, press, set);
}

// Answers a file dialog. The path goes into the JSON unescaped, so it needs forward slashes.
QString file(const QString &path)
{
    return uR"({"file":"%1"})"_s.arg(path);
}

// A list form over RPTEST that prints its records.
class TFKayit : public TFStdAdo
{
public:
    TFKayit() : TFStdAdo(nullptr, u"FKAYIT"_s)
    {
        setWindowTitle(u"Kayıtlar"_s);
        tDBG->eTableName = u"RPTEST"_s;
        tDBG->eOrder = u"KODU"_s;
    }
};

} // namespace

class tst_ReportHosts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void queryToFile_data();
    void queryToFile();
    void queryKind1_data();
    void queryKind1();
    void missingDefinition();

    void runnerQuestion_data();
    void runnerQuestion();
    void olderDesignConverted();

    void reportChoicePrints();
    void recordPrintOfAListForm_data();
    void recordPrintOfAListForm();
};

void tst_ReportHosts::initTestCase()
{
    registerReportWindows();
    // A fixed time keeps printed dates the same on every run, which the comparison with a stored
    // golden text relies on.
    TextReportEngine::clock() = [] { return QDateTime(QDate(2024, 3, 1), QTime(9, 30)); };
    // The printer box offers these names instead of the machine's own. They match
    // RecordingPrinters, so a printer chosen in the box can also be opened there.
    TPrnComboBox::setPrinterSource(
        [] {
            return QStringList{u"Muhasebe"_s, u"Depo"_s};
        },
        [] { return u"Depo"_s; });
}

void tst_ReportHosts::cleanupTestCase()
{
    TextReportWindows::install(nullptr);
    ReportPrinters::install(nullptr);
}

void tst_ReportHosts::queryToFile_data()
{
    TestDb::addEngineRows();
}

// "Sorgu" from the menu's runner: a number condition narrows the rows, the text output
// writes them, and the dialog's copies of the definition are left beside the program.
void tst_ReportHosts::queryToFile()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fillAmounts(sdm);
    write(co.path(u"Rpr/TEST.RPR"_s), kDefinition);
    const QString out = co.path(u"out.txt"_s);
    // Only the lower bound is filled in, so the condition prints as "TUTAR: 100 .. " with nothing
    // after the dots. The text output asks for a file, and the query dialog then has to be left
    // with a reply of its own.
    co.reply({window(u"FFilitre"_s, u"Raporla"_s,
                     uR"("TableCB0":"TUTAR","EDeger0":"100","RGCiktiTuru3":true)"_s),
              file(out), window(u"FFilitre"_s, u"Vazgec"_s)});
    // Checked first because calling an unset hook would end the whole test program.
    QVERIFY(MainHooks::RunQueryReport);
    MainHooks::RunQueryReport(u"TEST.RPR"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    const QStringList lines = read(out);
    const QString text = lines.join(QLatin1Char('\n'));
    QVERIFY2(text.contains(u"K03"_s) && text.contains(u"K05"_s), qPrintable(text));
    QVERIFY2(!text.contains(u"K02"_s), qPrintable(text));
    QVERIFY2(text.contains(u"Koşullar : TUTAR: 100 .. "_s), qPrintable(text));
    // The Tsr copy starts at the definition's third line, while the Rprs copy keeps the first.
    // Five lines are compared with everything after the second, so this holds only for a
    // definition of seven lines.
    QCOMPARE(read(ProgramFolder::resolve(u"Tsr\\TEST.RPR"_s)).mid(0, 5), kDefinition.mid(2));
    QCOMPARE(read(ProgramFolder::resolve(u"Rprs\\TEST.RPR"_s)).first(), kDefinition.first());
    // Tracing and the condition text live on the shared module, so a finished report must leave
    // both reset for the next one.
    QVERIFY(!sdm.SqlTraceOn);
    QVERIFY(sdm.ReportConditionText.isEmpty());
}

void tst_ReportHosts::queryKind1_data()
{
    TestDb::addEngineRows();
}

// "Ekran II": the report built from the layout is previewed, saved as a prepared report and
// exported to PDF from the preview; its design is kept in FR3\ .
void tst_ReportHosts::queryKind1()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.UserCode = u"MUHASEBE"_s;
    // Sixty records, so that the report still runs over one page after the condition from K03 on.
    fillAmounts(sdm, 60);
    write(co.path(u"Rpr/TEST.RPR"_s), kDefinition);
    const QString prepared = co.path(u"liste.omkp"_s);
    const QString pdf = co.path(u"liste.pdf"_s);
    // The order follows the preview: save the prepared report, export the PDF, leave the preview,
    // then leave the query dialog. Each file reply must directly follow the button that asks for
    // it.
    co.reply({window(u"FFilitre"_s, u"Raporla"_s,
                     uR"("TableCB0":"KODU","EDeger0":"K03","RGCiktiTuru1":true)"_s),
              window(u"FRaporPrev"_s, u"frSpeedButton9"_s), file(prepared),
              window(u"FRaporPrev"_s, u"frSpeedButton12"_s), file(pdf),
              window(u"FRaporPrev"_s, u"frSpeedButton11"_s), window(u"FFilitre"_s, u"Vazgec"_s)});
    MainHooks::RunQueryReport(u"TEST.RPR"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    PreparedReport report;
    QVERIFY2(report.load(prepared, &why), qPrintable(why));
    // More than one page is required here, so the PDF comparison below also proves that the later
    // pages were exported.
    QVERIFY(report.pageCount() > 1);
    QCOMPARE(pdfPages(pdf), report.pageCount());
    QVERIFY2(GoldenFile::matches(u"query-kind1.txt"_s, report.dumpText().toUtf8(), &why),
             qPrintable(why));
    QVERIFY(QFileInfo::exists(co.path(u"FR3/TEST.FR3"_s)));
    QVERIFY(QFileInfo::exists(co.path(u"FR3/Sablon.FR3"_s)));
}

void tst_ReportHosts::missingDefinition()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    // The message is the only window expected; no reply is queued for a query dialog.
    co.reply({uR"({"box":"ok","expect":"NOPE.RPR Dosyası Bulunamadı"})"_s});
    MainHooks::RunQueryReport(u"NOPE.RPR"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    // Tracing has to be off after this early exit too, not just after a completed report.
    QVERIFY(!sdm.SqlTraceOn);
}

void tst_ReportHosts::runnerQuestion_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("replies");
    // clang-format off
    QTest::newRow("level 5: the preview") << 5 << QStringList{window("FRaporPrev", "frSpeedButton11")};
    // Level 6 is the first that gets the question; the level 5 row goes straight to the preview.
    // After a cancel no further window may open, so that row has a single reply.
    QTest::newRow("level 6: show") << 6 << QStringList{window("FRSor", "BtnGoster"), window("FRaporPrev", "frSpeedButton11")};
    QTest::newRow("level 6: cancel") << 6 << QStringList{window("FRSor", "BtnVazgec")};
    QTest::newRow("level 6: design") << 6 << QStringList{window("FRSor", "BtnDizayn"), window("FRaporDizayn", "BtnKapat")};
    // clang-format on
}

// The runners ask users of level 6 and up what to do with an existing design.
void tst_ReportHosts::runnerQuestion()
{
    QFETCH(int, level);
    QFETCH(QStringList, replies);
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    fillAmounts(sdm, 3);
    sdm.UserLevel = level;
    // An empty design is enough: the question concerns a design that already exists, so the file
    // has to be in FR3 before the runner is called.
    ReportDocument design = ReportDocument::blank();
    QDir().mkpath(co.path(u"FR3"_s));
    QString why;
    QVERIFY2(ReportXml::save(design, co.path(u"FR3/LISTE.FR3"_s), &why), qPrintable(why));
    sdm.RunSql(u"SELECT * FROM RPTEST"_s);
    co.reply(replies);
    sdm.RunFastReport4OnDataSet(u"LISTE.FR3"_s, &sdm.q);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

// A missing FR3\ design is made from the older FRF\ design of the same name.
void tst_ReportHosts::olderDesignConverted()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    ReportDocument older = ReportDocument::blank();
    // Marks the file as an older design, so that the changed value read back below shows a real
    // conversion and not a plain copy.
    older.generation = u"2.5"_s;
    QDir().mkpath(co.path(u"FRF"_s));
    QString why;
    QVERIFY2(ReportXml::save(older, co.path(u"FRF/EKSTRE.FRF"_s), &why), qPrintable(why));
    // The designer opens after the message and needs its own reply to close.
    co.reply({uR"({"box":"ok","expect":"Otomatik Olarak 3e Çevirildi"})"_s,
              window(u"FRaporDizayn"_s, u"BtnKapat"_s)});
    sdm.RunFastReport4OnDataSet(u"EKSTRE.FR3"_s, &sdm.q);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    ReportDocument converted;
    QVERIFY2(ReportXml::load(co.path(u"FR3/EKSTRE.FR3"_s), &converted, &why), qPrintable(why));
    // The saved design carries generation 4, although the message speaks of 3.
    QCOMPARE(converted.generation, u"4"_s);
}

// "Rapor Seç" prints the chosen design on the chosen printer and keeps that printer for the
// workstation; a rename that would leave the folder is refused.
void tst_ReportHosts::reportChoicePrints()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    fillAmounts(sdm, 3);
    RecordingPrinters printers(co.home());
    ReportPrinters::install(&printers);
    const QString folder = co.path(u"RPRTSR/FTest"_s);
    // The host reads its layout from Tsr without the definition's first two lines, the same form
    // the query dialog leaves there.
    write(co.path(u"Tsr/FTest.Lst"_s), kDefinition.mid(2));
    {
        // Makes the design that the chooser will list. The block ends the host's life before the
        // chooser prints from the saved file.
        sdm.RunSql(u"SELECT * FROM RPTEST ORDER BY KODU"_s);
        TFFastReport3 host;
        QVERIFY(host.prepare(u"FTest.Lst"_s, &sdm.q));
        QDir().mkpath(folder);
        QVERIFY(host.saveDesign(folder + u"/Liste.fr3"_s));
    }
    TDDSet data;
    data.SetConnection(&sdm.DB);
    data.CommandText = u"SELECT * FROM RPTEST ORDER BY KODU"_s;
    data.Open();
    TFRaporSec choice;
    choice.SetReportFolder(folder);
    // The chooser receives a pointer to the data set. The data is declared before the chooser and
    // is therefore destroyed after it.
    choice.SetReportData({QVariant::fromValue<QObject *>(&data)});
    choice.SetItemIndex(0);
    // All of these act on one open chooser: print on Muhasebe, pin that printer, then try a
    // rename. The name "../Liste.fr3" points to the parent folder and is answered with a message,
    // after which the chooser is still there to be closed.
    co.reply({window(u"FRaporSec"_s, u"SBYazdir"_s, uR"("CBPrinter":"Muhasebe")"_s),
              window(u"FRaporSec"_s, u"PrnYaziciSabitle"_s),
              window(u"FRaporSec"_s, u"YenidenAdlandir"_s), uR"({"input":"../Liste.fr3"})"_s,
              uR"({"box":"ok","expect":"kendi klasöründe"})"_s,
              window(u"FRaporSec"_s, u"BtnVazgec"_s)});
    Forms::ExecForm(&choice);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    // Exactly one job, and on the chosen printer rather than on the default, Depo.
    QCOMPARE(printers.printed, QStringList{u"Muhasebe"_s});
    QCOMPARE(pdfPages(printers.lastFile), 1);
    QCOMPARE(sdm.ReadStationConfig(u"StdPrinter"_s, sdm.ComputerName + u" Std Yazıcı"_s, {}),
             u"Muhasebe"_s);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{u"Liste.fr3"_s});
    // The installed object is a local of this test, so it has to be taken out before it goes out
    // of scope.
    ReportPrinters::install(nullptr);
}

void tst_ReportHosts::recordPrintOfAListForm_data()
{
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<bool>("olderDesign"); // FRF\KAYIT2.FRF exists
    QTest::addColumn<bool>("madeDesign");  // FR3\KAYIT2.FR3 was made for the designer
    // clang-format off
    QTest::newRow("given up") << QStringList{window("FRPFSec", "BtnVazgec")} << false << false;
    // Without any design the designer opens on a new one, and its file is in FR3 even though the
    // designer is simply closed.
    QTest::newRow("chosen, no design yet") << QStringList{window("FRPFSec", "BtnPost"), window("FRaporDizayn", "BtnKapat")} << false << true;
    // An older design is previewed directly from FRF; no FR3 file is made for it.
    QTest::newRow("chosen, older design") << QStringList{window("FRPFSec", "BtnPost"), window("FRaporPrev", "frSpeedButton11")} << true << false;
    // clang-format on
}

// Two reports in the layout file: "Formu Seçiniz" chooses, and the chosen key's report is
// printed through the designed-report host, the older design first.
void tst_ReportHosts::recordPrintOfAListForm()
{
    QFETCH(QStringList, replies);
    QFETCH(bool, olderDesign);
    QFETCH(bool, madeDesign);
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    fillAmounts(sdm, 3);
    QString why;
    if (olderDesign) {
        ReportDocument older = ReportDocument::blank();
        older.generation = u"2.5"_s;
        QDir().mkpath(co.path(u"FRF"_s));
        QVERIFY2(ReportXml::save(older, co.path(u"FRF/KAYIT2.FRF"_s), &why), qPrintable(why));
    }
    TFKayit form;
    form.show();
    // The report designer over the list's SELECT is installed: its items are enabled.
    QVERIFY(form.PupM->findChild<QAction *>(u"RaporTasarm1"_s)->isEnabled());
    QVERIFY(form.RapImg->isEnabled());
    // The form's layout file is loaded before the entries are added, so saving keeps what it
    // already holds. Each entry maps the title offered in the chooser to a report name, and two of
    // them make the choice necessary.
    IniFile ini(form.LayoutFileName());
    QVERIFY(ini.load());
    ini.setValue(u"Raporlar"_s, u"Fatura Formu"_s, u"KAYIT2"_s);
    ini.setValue(u"Raporlar"_s, u"Kayıt Formu"_s, u"KAYIT1"_s);
    QVERIFY(ini.save());
    co.reply(replies);
    form.PrintRecClick();
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(QFileInfo::exists(co.path(u"FR3/KAYIT2.FR3"_s)), madeDesign);
    // The replies press the button without selecting anything, so the chooser's initial entry,
    // "Fatura Formu" with KAYIT2, is used. The other report must leave no design, and the text
    // layout KAYIT2.Rpf must not appear either.
    QVERIFY(!QFileInfo::exists(co.path(u"FR3/KAYIT1.FR3"_s)));
    QVERIFY(!QFileInfo::exists(co.path(u"Tsr/KAYIT2.Rpf"_s)));
}

QTEST_MAIN(tst_ReportHosts)
#include "tst_reporthosts.moc"
