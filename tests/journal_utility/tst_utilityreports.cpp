// The journal-numbering program's report and export services: the closing rule of the text
// reports, the Excel output of a text report read back from the workbook (both engines), the
// "Ekran II" output on the older host by its setting, the older runner's question for every
// user, and the older design converted once.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include "ProgramProfile.h"
#include "ReportWindows.h"
#include "choosers/TFRaporSec.h"
#include "TestDb.h"
#include "UsingProfile.h"
#include "UtilityProgram.h"
#include "ZipEntry.h"
#include "data/TDDSet.h"
#include "forms/FormShowing.h"
#include "report/ReportXml.h"
#include "text/WorkstationLocale.h"
#include "textreport/TextReportEngine.h"
#include "textreport/TextReportWindows.h"

using namespace Qt::StringLiterals;

namespace {

// The report windows as far as the runners see them: what is shown and how often the
// show/design/print question was asked (answered "give up").
class RecordingWindows : public TextReportWindows
{
public:
    // Assigned, not appended, so it holds the lines of the last output only and stays empty when a
    // run shows nothing.
    QStringList shown;
    int questions = 0;
    void showOutput(const QStringList &lines, const QString &) override { shown = lines; }
    std::optional<QString> chooseDosPrinter(const QString &) override { return std::nullopt; }
    int chooseOutputKind() override { return 0; }
    int askShowDesignPrint() override
    {
        ++questions;
        return 12;
    }
};

// Takes the place of the desktop's own opener for file URLs, so a workbook the program opens
// becomes a path in a list. The handler finds open by its name, which is why it has to be a slot
// of a Q_OBJECT class taking a QUrl.
class OpenedFiles : public QObject
{
    Q_OBJECT
public:
    QStringList files;
public slots:
    void open(const QUrl &url) { files << url.toLocalFile(); }
};

// Creates the folders above the file and replaces old content. The QFile closes at the end of the
// scope, so the text is on disk before the caller starts a report that reads it.
void writeFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// An empty design of the older generation in FRF\.
void saveOlderDesign(const TestCompany &co, const QString &name)
{
    ReportDocument older = ReportDocument::blank();
    older.generation = u"2.5"_s;
    QDir().mkpath(co.path(u"FRF"_s));
    QString why;
    QVERIFY2(ReportXml::save(older, co.path(u"FRF/"_s + name), &why), qPrintable(why));
}

// The cells of the first sheet of a workbook by reference ("A1"), texts resolved, and its
// merged ranges.
struct Sheet
{
    QHash<QString, QString> text;
    QHash<QString, QString> style;
    QStringList merged;
    QString name;

    // Shared strings are read before the cells because a text cell holds only an index into them.
    // With "Kod" as the first shared string, <c r="A1" s="2" t="s"><v>0</v></c> gives style["A1"]
    // = "2" and text["A1"] = "Kod".
    explicit Sheet(const QString &book)
    {
        QStringList strings;
        const QString shared = QString::fromUtf8(zipEntry(book, "xl/sharedStrings.xml"));
        static const QRegularExpression si(u"<si>(.*?)</si>"_s);
        static const QRegularExpression tags(u"<[^>]*>"_s);
        // Every <si> adds one entry, even when nothing is left after its tags are removed;
        // skipping one would shift all later indexes. A text split into several runs is joined
        // into one string.
        for (auto m = si.globalMatch(shared); m.hasNext();)
            strings << m.next().captured(1).remove(tags);
        const QString xml = QString::fromUtf8(zipEntry(book, "xl/worksheets/sheet1.xml"));
        // The groups are 1 the reference, 3 the style, 5 the type and 7 the content, and the
        // attributes must come in the order r, s, t. The "/>" branch also catches empty cells that
        // carry only a style; without it such a cell would run on into its neighbour.
        static const QRegularExpression cell(
            u"<c r=\"([A-Z]+[0-9]+)\"( s=\"(\\d+)\")?( t=\"(\\w+)\")?\\s*(/>|>(.*?)</c>)"_s);
        static const QRegularExpression value(u"<v>(.*?)</v>"_s);
        for (auto m = cell.globalMatch(xml); m.hasNext();) {
            const auto c = m.next();
            // Filled for every cell found, with an empty string when it has no style attribute. So
            // style.contains() tells whether the cell is written at all, which excelOutput relies
            // on.
            style.insert(c.captured(1), c.captured(3));
            const QString v = value.match(c.captured(7)).captured(1);
            // Only type "s" goes through the string table; other values stay as written in the
            // XML. An index outside the table gives an empty string.
            text.insert(c.captured(1), c.captured(5) == "s"_L1 ? strings.value(v.toInt()) : v);
        }
        static const QRegularExpression merge(u"<mergeCell ref=\"([A-Z0-9:]+)\""_s);
        for (auto m = merge.globalMatch(xml); m.hasNext();)
            merged << m.next().captured(1);
        static const QRegularExpression sheetName(u"<sheet name=\"([^\"]*)\""_s);
        name = sheetName.match(QString::fromUtf8(zipEntry(book, "xl/workbook.xml"))).captured(1);
    }
};

} // namespace

// Each test builds its own company under its own profile, so rows share no database or files. What
// they do share is the process-wide state: the report clock, the installed text report windows and
// the list of opened files, which must be put back or cleared by the tests that use them.
class tst_UtilityReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerReportWindows();
        TextReportEngine::clock() = [] { return QDateTime(QDate(2024, 3, 1), QTime(9, 30)); };
        // The handler keeps a pointer to m_opened, so cleanupTestCase removes it while the object
        // still exists.
        QDesktopServices::setUrlHandler(u"file"_s, &m_opened, "open");
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(u"file"_s); }
    void closingRule_data();
    void closingRule();
    void excelOutput_data();
    void excelOutput();
    void listExport_data();
    void listExport();
    void screenTwo_data();
    void screenTwo();
    void olderRunnerAsksEveryone_data();
    void olderRunnerAsksEveryone();
    void convertedOnce();
    void chooserScreen_data();
    void chooserScreen();

private:
    // Collects over the whole run; a test that compares it clears it just before its export.
    OpenedFiles m_opened;
};

// The rule is missing only where both conditions meet: the utility's profile and one of the two
// names, in either case of letters. The last two rows change one condition each and expect the
// rule back.
void tst_UtilityReports::closingRule_data()
{
    QTest::addColumn<bool>("utility");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("rule"); // a line of "=" closes the rows
    QTest::newRow("utility ADSBAS") << true << "ADSBAS.RPF" << false;
    QTest::newRow("utility adsara in lower case") << true << "adsara.rpf" << false;
    QTest::newRow("utility another record form") << true << "ADSDIGER.RPF" << true;
    QTest::newRow("main program ADSBAS") << false << "ADSBAS.RPF" << true;
}

void tst_UtilityReports::closingRule()
{
    QFETCH(bool, utility);
    QFETCH(QString, name);
    QFETCH(bool, rule);
    // Declared before the company and therefore destroyed after it, so the company and its TFSDM
    // live entirely within the chosen profile. The other tests keep the same order.
    const UsingProfile profile(utility ? JournalUtility::Profile() : ProgramProfile());
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    RecordingWindows windows;
    TextReportWindows::install(&windows);
    writeFile(co.path(u"Tsr/"_s + name), u" Misafirler\n{[KODU]}\n"_s);
    // The result lands in sdm.q, which is then passed to the report. The column alias has to match
    // the field named in the template, and no table is needed.
    sdm.RunSql(u"SELECT 'K1' AS KODU UNION ALL SELECT 'K2'"_s);
    sdm.PrintTextReport(name, nullptr, &sdm.q);
    // Taken out before the first check, because a failing QVERIFY returns at once and would leave
    // a pointer to a destroyed local object installed.
    TextReportWindows::install(nullptr);
    // A row must be present before the rule is looked for: empty output has no line of "=" either
    // and would satisfy the rows that expect none. K1 may stand anywhere in a line, so padding
    // does not matter.
    QVERIFY(windows.shown.contains(u" K1"_s) || windows.shown.contains(u" K1  "_s) ||
            !windows.shown.filter(u"K1"_s).isEmpty());
    // Matches a line made of "=" alone after optional leading blanks: "  ====" counts, "== K1"
    // does not.
    const bool hasRule = !windows.shown.filter(QRegularExpression(u"^ *=+$"_s)).isEmpty();
    QCOMPARE(hasRule, rule);
}

void tst_UtilityReports::excelOutput_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("fields");
    QTest::addColumn<QString>("saveOnly");   // "Excel"/"Exceli Açmadan Kaydet"
    QTest::addColumn<bool>("queryDialog");   // a query dialog is open: row 3 shows the title
    QTest::addColumn<QString>("lastColumn"); // the date and time column
    // Two shapes for each engine, four rows in all. Three fields end at column C; thirty pass Z
    // and end at AD, since 26 letters leave four more: AA, AB, AC, AD.
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + " three fields, saved only")) << k << 3 << "1" << true << "C";
        QTest::newRow(qPrintable(e + " thirty fields, opened")) << k << 30 << "0" << false << "AD";
    }
}

// Output kind 2 of a query report: Excel\<name>.xlsx with the older exporter's heading.
void tst_UtilityReports::excelOutput()
{
    QFETCH(DbKind, kind);
    QFETCH(int, fields);
    QFETCH(QString, saveOnly);
    QFETCH(bool, queryDialog);
    QFETCH(QString, lastColumn);
    const UsingProfile profile(JournalUtility::Profile());
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.CompanyTitle = u"Çınar Turizm"_s;
    sdm.WriteConfigValue(u"Excel"_s, u"Exceli Açmadan Kaydet"_s, saveOnly);
    QStringList columns, values;
    // Builds both lists in step, so field Cn holds the number n; for three fields they join to "C1
    // INTEGER, C2 INTEGER, C3 INTEGER" and "1, 2, 3".
    for (int i = 1; i <= fields; ++i) {
        columns << u"C%1 INTEGER"_s.arg(i);
        values << QString::number(i);
    }
    sdm.DB.exec(u"CREATE TABLE T30 ("_s + columns.join(u", "_s) + u")"_s);
    sdm.DB.exec(u"INSERT INTO T30 VALUES ("_s + values.join(u", "_s) + u")"_s);
    // The template names C1 alone, yet all fields are expected in the workbook: the columns come
    // from the data set, not from the template. The blanks around the title must be gone in A3.
    writeFile(co.path(u"Tsr/BAKIYE.RPR"_s), u"          BAKİYE LİSTESİ  \n{[C1]}\n"_s);
    TDDSet data;
    data.SetConnection(&sdm.DB);
    data.CommandText = u"SELECT * FROM T30"_s;
    data.Open();
    data.Fields(0).Visible = false; // exported all the same
    sdm.QueryDialogOpen = queryDialog;
    sdm.ListOutputKind = 2;
    m_opened.files.clear();
    sdm.PrintTextReport(u"BAKIYE.RPR"_s, nullptr, &data);
    sdm.QueryDialogOpen = false;

    // The report's own extension stays in the name, before .xlsx.
    const QString book = co.path(u"Excel/BAKIYE.RPR.xlsx"_s);
    QVERIFY(QFile::exists(book));
    QCOMPARE(m_opened.files, saveOnly == "1"_L1 ? QStringList() : QStringList{book});
    const Sheet sheet(book);
    QCOMPARE(sheet.name, u"BAKIYE.RPR"_s);
    QCOMPARE(sheet.text.value(u"A1"_s), u"Sarvona"_s);
    QCOMPARE(sheet.text.value(u"A2"_s), u"Çınar Turizm"_s);
    // The heading carries the real current date, not the fixed date given to the report clock in
    // initTestCase. The time below it changes from run to run, so it is only required to be there.
    QCOMPARE(sheet.text.value(lastColumn + u"1"_s),
             WorkstationLocale::dateText(QDate::currentDate()));
    QVERIFY(!sheet.text.value(lastColumn + u"2"_s).isEmpty());
    // Row 3 is merged across the data, A3:C3 or A3:AD3, even when no query dialog is open and its
    // text is empty.
    QVERIFY(sheet.merged.contains(u"A3:"_s + lastColumn + u"3"_s));
    QCOMPARE(sheet.text.value(u"A3"_s), queryDialog ? u"BAKİYE LİSTESİ"_s : QString());
    // The heading's fonts are laid over A to Z, whatever the number of fields.
    for (const char *cell : {"Z1", "Z2", "Z3"})
        QVERIFY2(sheet.style.contains(QLatin1String(cell)), cell);
    // With thirty fields AA lies inside the table, so a missing AA1 shows that the fonts stop at Z
    // and do not follow the data.
    QVERIFY(!sheet.style.contains(u"AA1"_s));
    // Every field, the hidden one too.
    QCOMPARE(sheet.text.value(lastColumn + u"5"_s), u"C%1"_s.arg(fields));
    QCOMPARE(sheet.text.value(u"A5"_s), u"C1"_s);
}

void tst_UtilityReports::listExport_data()
{
    QTest::addColumn<bool>("utility");
    QTest::addColumn<QString>("secondTitle"); // B5: the hidden field's title in the utility
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("fitted"); // column widths fitted to the content
    // Of KODU, ADI and TUTAR the middle one is hidden. Written all the same, ADI takes column B;
    // left out, TUTAR moves up into B.
    QTest::newRow("utility") << true << "ADI"
                             << "Sheet1" << false;
    QTest::newRow("main program") << false << "TUTAR"
                                  << "Liste" << true;
}

// The list export to Excel: the utility's writes every field at Excel's widths on Excel's
// own sheet; the main program's the visible fields, fitted, on a sheet named by the title.
void tst_UtilityReports::listExport()
{
    QFETCH(bool, utility);
    QFETCH(QString, secondTitle);
    QFETCH(QString, sheet);
    QFETCH(bool, fitted);
    const UsingProfile profile(utility ? JournalUtility::Profile() : ProgramProfile());
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.RunSql(u"SELECT 'K1' AS KODU, 'Kalem' AS ADI, 12.5 AS TUTAR"_s);
    // Fields are counted from zero, so this hides ADI.
    sdm.q.Fields(1).Visible = false;
    m_opened.files.clear();
    sdm.ExportVisibleFieldsToExcel(sdm.q, u"Liste"_s);
    const QString book = co.path(u"Temp/Sarvona.xlsx"_s);
    QCOMPARE(m_opened.files, QStringList{book});
    const Sheet s(book);
    QCOMPARE(s.text.value(u"A5"_s), u"KODU"_s);
    QCOMPARE(s.text.value(u"B5"_s), secondTitle);
    QCOMPARE(s.name, sheet);
    // A sheet carries a <cols> element only when column widths are set explicitly; without it
    // Excel uses its default width.
    QCOMPARE(QString::fromUtf8(zipEntry(book, "xl/worksheets/sheet1.xml")).contains(u"<cols>"_s),
             fitted);
}

void tst_UtilityReports::screenTwo_data()
{
    QTest::addColumn<QString>("setting"); // "Raporlama"/"EkranII de FastReport3 Tasarımı"
    QTest::addColumn<bool>("designWritten");
    QTest::newRow("older host") << "0" << false;
    QTest::newRow("newer host") << "1" << true;
}

// "Ekran II" of a query report: the older host's list report unless the setting is "1";
// only the newer host writes its design.
void tst_UtilityReports::screenTwo()
{
    QFETCH(QString, setting);
    QFETCH(bool, designWritten);
    const UsingProfile profile(JournalUtility::Profile());
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    QDir().mkpath(co.path(u"FRF"_s));
    QVERIFY(QFile::copy(QStringLiteral(OMK_UTILITY_FILES "/FRF/Sablon.FRF"),
                        co.path(u"FRF/Sablon.FRF"_s)));
    sdm.WriteConfigValue(u"Raporlama"_s, u"EkranII de FastReport3 Tasarımı"_s, setting);
    writeFile(co.path(u"Tsr/KASA.RPR"_s), u"  KASA LİSTESİ\n\n Kodu\n\n{[KODU    ]}\n"_s);
    sdm.RunSql(u"SELECT 'K1' AS KODU"_s);
    sdm.ListOutputKind = 1;
    // Queued before the call, because the preview opens and has to be closed inside
    // PrintTextReport.
    co.reply({uR"({"window":"FRaporPrev","press":"frSpeedButton11"})"_s});
    sdm.PrintTextReport(u"KASA.RPR"_s, &sdm.q, &sdm.q);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    // Both hosts end in the same preview, so the design file left on disk is what tells them
    // apart.
    QCOMPARE(QFile::exists(co.path(u"FR3/KASA.FR3"_s)), designWritten);
}

void tst_UtilityReports::olderRunnerAsksEveryone_data()
{
    QTest::addColumn<bool>("utility");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("questions");
    // Level 1 is asked in the utility but not in the main program, where level 6 is; the level
    // counts only in the main program's rows.
    QTest::newRow("utility, level 1") << true << 1 << 1;
    QTest::newRow("main program, level 6") << false << 6 << 1;
    QTest::newRow("main program, level 1") << false << 1 << 0;
}

void tst_UtilityReports::olderRunnerAsksEveryone()
{
    QFETCH(bool, utility);
    QFETCH(int, level);
    QFETCH(int, questions);
    const UsingProfile profile(utility ? JournalUtility::Profile() : ProgramProfile());
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.UserLevel = level;
    saveOlderDesign(co, u"KASA.FRF"_s);
    QString why;
    RecordingWindows windows;
    TextReportWindows::install(&windows);
    // Where the question is asked, the recorder's answer gives up and no preview follows. Only the
    // row without a question reaches the preview and needs a reply to close it.
    if (questions == 0)
        co.reply({uR"({"window":"FRaporPrev","press":"frSpeedButton11"})"_s});
    sdm.RunSql(u"SELECT 'K1' AS KODU"_s);
    sdm.RunFastReport2(u"KASA.FRF"_s, &sdm.q);
    TextReportWindows::install(nullptr);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(windows.questions, questions);
}

// A book's design found only in the older folder is converted and designed once; the next
// run finds the converted one.
void tst_UtilityReports::convertedOnce()
{
    const UsingProfile profile(JournalUtility::Profile());
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    saveOlderDesign(co, u"KEBIR.FRF"_s);
    QString why;
    RecordingWindows windows;
    TextReportWindows::install(&windows);
    // The first run announces the conversion and opens the designer, so it gets one reply for the
    // message and one for closing the design window. The report is asked for as KEBIR.FR3 although
    // only KEBIR.FRF exists so far.
    co.reply({uR"({"box":"ok","expect":"Otomatik Olarak 3e Çevirildi"})"_s,
              uR"({"window":"FRaporDizayn","press":"BtnKapat"})"_s});
    sdm.RunSql(u"SELECT 'K1' AS KODU"_s);
    sdm.RunFastReport4(u"KEBIR.FR3"_s, {&sdm.q});
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QVERIFY(QFile::exists(co.path(u"FR3/KEBIR.FR3"_s)));
    QCOMPARE(windows.questions, 0);
    // A single reply, for the preview: the second run must show neither the message nor the
    // designer, now that the converted file is there.
    co.reply({uR"({"window":"FRaporPrev","press":"frSpeedButton11"})"_s});
    sdm.RunFastReport4(u"KEBIR.FR3"_s, {&sdm.q});
    TextReportWindows::install(nullptr);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

void tst_UtilityReports::chooserScreen_data()
{
    QTest::addColumn<bool>("utility");
    QTest::addColumn<bool>("staysOpen");
    QTest::newRow("utility") << true << true;
    QTest::newRow("main program") << false << false;
}

// "Ekran" of the report chooser shows the chosen design; the utility's chooser stays open.
void tst_UtilityReports::chooserScreen()
{
    QFETCH(bool, utility);
    QFETCH(bool, staysOpen);
    const UsingProfile profile(utility ? JournalUtility::Profile() : ProgramProfile());
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    const QString folder = co.path(u"RPRTSR/FTest"_s);
    QDir().mkpath(folder);
    QString why;
    QVERIFY2(ReportXml::save(ReportDocument::blank(), folder + u"/Liste.fr3"_s, &why),
             qPrintable(why));
    sdm.RunSql(u"SELECT 'K1' AS KODU"_s);
    TFRaporSec choice;
    choice.SetReportFolder(folder);
    // The query is wrapped explicitly as a QObject pointer, so the variant holds that type and not
    // the query's own class. It belongs to sdm, which outlives the chooser declared after it.
    choice.SetReportData({QVariant::fromValue<QObject *>(&sdm.q)});
    choice.SetItemIndex(0);
    // Replies follow the order of the windows: the chooser, the preview, and in the utility the
    // chooser again, which has to be cancelled before ExecForm can return. In the main program the
    // chooser is already closed by then.
    QStringList replies{uR"({"window":"FRaporSec","press":"BitBtn1"})"_s,
                        uR"({"window":"FRaporPrev","press":"frSpeedButton11"})"_s};
    if (staysOpen)
        replies << uR"({"window":"FRaporSec","press":"BtnVazgec"})"_s;
    co.reply(replies);
    Forms::ExecForm(&choice);
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
}

// The moc output is included below because the Q_OBJECT classes are defined in this source and not
// in a header.
QTEST_MAIN(tst_UtilityReports)
#include "tst_utilityreports.moc"
