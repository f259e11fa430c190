/*
 * Renders report templates through TFSDM::PrintTextReport over a small sales table and checks what
 * comes out as preview lines, text, XML and DOS printer files, workbooks and message boxes.
 * ReportCompany is the hub: it opens a test company, fills TRSATIS, installs the fake windows and
 * writes the templates, and its preview() hands back the lines the engine showed. Replies to
 * message boxes are queued before a print, and promptsClean() is asked after it. The table schema,
 * the engine clock and the URL handlers are shared by the whole run, so initTestCase() sets them
 * before the first company is made.
 */
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QUrl>

#include <zip.h>

#include "GoldenFile.h"
#include "ZipEntry.h"
#include "TestDb.h"
#include "data/TDDSetModel.h"
#include "db/Schema.h"
#include "fs/ProgramFolder.h"
#include "text/TextCodecs.h"
#include "textreport/DataSetExport.h"
#include "textreport/ListFormatHost.h"
#include "textreport/ListTemplate.h"
#include "textreport/ReportNumber.h"
#include "textreport/TextReportEngine.h"
#include "textreport/TextReportWindows.h"

using namespace Qt::StringLiterals;

namespace {

// Stands in for the report windows: keeps what the engine shows instead of showing it.
class FakeWindows : public TextReportWindows
{
public:
    QStringList shown;
    QString caption;
    int shows = 0;
    // The answer of chooseDosPrinter(). It starts empty, which means no printer chosen, so a test
    // that expects DOS output has to set it first.
    std::optional<QString> printer;
    // The printer name passed with each request; an empty list proves that the print never asked
    // for a DOS printer.
    QStringList printerAsks;
    QString branchCondition;

    void showOutput(const QStringList &lines, const QString &c) override
    {
        shown = lines;
        caption = c;
        ++shows;
    }
    std::optional<QString> chooseDosPrinter(const QString &name) override
    {
        printerAsks.append(name);
        return printer;
    }
    // This answer and the next are constant and are not recorded, so a test cannot tell from this
    // class whether they were asked for.
    int chooseOutputKind() override { return 2; }
    int askShowDesignPrint() override { return 12; }
    QString queryDialogBranchCondition() const override { return branchCondition; }
};

// The report host of list formats, as far as the engine sees it.
class FakeHost : public ListFormatHost
{
public:
    // Static because the factory in reportHost() makes a new FakeHost whenever it is called, and
    // the log has to outlive each of them. A test clears it before use.
    static inline QStringList calls;
    bool prepare(const QString &name, TDDSet *data) override
    {
        // The suffix records whether a data set came along, so the expected call list checks that
        // too.
        calls << u"prepare "_s + name + (data ? u" data"_s : QString());
        return true;
    }
    bool saveDesign(const QString &path) override
    {
        calls << u"save "_s + QFileInfo(path).fileName();
        // Opening for writing creates the empty file that a second print then finds. QFile makes
        // no folders, so the result is true only if the target folder is already there.
        QFile f(path);
        return f.open(QIODevice::WriteOnly);
    }
    void showPrepared() override { calls << u"show"_s; }
};

// Opened documents (the Excel workbook, mail) are kept here instead of being opened.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Called by its name, which initTestCase() passes to setUrlHandler() as a string. Renaming it
    // or changing its parameter still compiles, but documents are then no longer caught.
    void open(const QUrl &url) { urls.append(url); }
};

// Values follow the column list in the ReportCompany constructor. They are picked for their edges:
// halves such as 2.675, 0.125 and 0.005, NULLs, a name longer than most columns, Turkish letters,
// and FONT 1 on row 101 alone. The golden files and many expected lines depend on them, so a
// changed row means changed expectations.
const QByteArray kFixtureRows[] = {
    "('ANKARA','A1','100','Çağrı Şişli','2008-01-05',1234.5,100,2.5,3,'2008-01-05 09:30:00',0)",
    "('ANKARA','A1','101','İğdır Ürünleri','2008-01-06',100,150,0.125,1,'2008-01-06 14:05:00',1)",
    "('ANKARA','A2','102','Öğretmen Evi','2008-01-07',2.675,0,1000,2,NULL,0)",
    "('İZMİR','B1','200','Göl Kenarı Otel','2008-02-01',9876.5,1000.005,9876.5,10,NULL,0)",
    "('İZMİR','B1','201','Uzun Adlı Bir Müşteri Kaydı Burada','2008-02-02',-50.125,0,NULL,5,NULL,0)",
    "('İZMİR','B2','202','Şen Ltd.','2008-02-03',0.005,0.004,0,0,NULL,0)",
};

// The line end follows the last line as well, so a golden file ends with a line break, and an
// empty list gives no bytes at all.
QByteArray joined(const QStringList &lines, const char *end = "\n")
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + end;
    return bytes;
}

// A test company with the report fixture: the rows, the report titles and the fake windows.
struct ReportCompany
{
    // Members are destroyed from the bottom up, so rows closes before the company whose database
    // it reads. Keep co first and rows last.
    TestCompany co;
    TFSDM &sdm;
    FakeWindows windows;
    std::unique_ptr<TDDSet> rows;

    explicit ReportCompany(DbKind kind) : co(kind), sdm(co.createSdm())
    {
        for (const QByteArray &row : kFixtureRows)
            sdm.DB.exec(u"INSERT INTO TRSATIS (GRUP,ALTGRUP,KODU,ADI,TARIH,BORC,ALACAK,MIKTAR,ADET,"
                        "GIRISSAAT,FONT) VALUES "_s +
                        QString::fromUtf8(row));
        sdm.CompanyTitle = u"Çınar Turizm Ltd. Şti."_s;
        sdm.ReportTitle2 = u"Merkez Şube"_s;
        sdm.UserCode = u"ADMİN"_s;
        // Kind 0 is the preview. preview() depends on it, because other kinds may leave the
        // windows untouched.
        sdm.ListOutputKind = 0;
        const QString database = TFSDM::GetConnectionDatabaseName(sdm.DB);
        sdm.WriteConfigValue(u"Rapor Baslik"_s, database, u"ÇINAR OTEL İŞLETMESİ"_s);
        // The windows are installed as one global pointer to a member of this object, and the
        // destructor takes it out again. Two companies alive at once would replace each other's
        // windows.
        TextReportWindows::install(&windows);
        rows = open(QString());
    }
    ~ReportCompany() { TextReportWindows::install(nullptr); }

    // Opens TRSATIS with an SQL condition, or with every row if the filter is empty. The order by
    // KODU settles which row is first, and so which one a report header prints. KODU is text, so
    // '1001' sorts between '100' and '101'. The data set keeps a pointer to this company's
    // connection, so the caller must drop it before the company goes.
    std::unique_ptr<TDDSet> open(const QString &filter)
    {
        auto ds = std::make_unique<TDDSet>(nullptr, u"tRows"_s);
        ds->SetConnection(&sdm.DB);
        ds->eTableName = u"TRSATIS"_s;
        ds->eFilter = filter;
        ds->eOrder = u"KODU"_s;
        ds->Open();
        return ds;
    }

    // Where the program looks for a template (the start-up made the folder TSR).
    static QString templatePath(const QString &name)
    {
        // The folder on disk is TSR, while the name here has other case and a backslash; resolve()
        // has to turn both into the real path.
        return ProgramFolder::resolve(u"Tsr\\"_s + name);
    }

    void copyFixture(const QString &name)
    {
        const QString path = templatePath(name);
        // QFile::copy() refuses to overwrite, so a template left from before has to go first.
        QFile::remove(path);
        // A failed QVERIFY returns from this helper only; the calling test is marked as failed but
        // runs on.
        QVERIFY(QFile::copy(GoldenFile::folder() + QLatin1Char('/') + name, path));
    }

    void writeTemplate(const QString &name, const QString &text)
    {
        // Truncating matters when a test writes the same name twice, as minimumDetailLines() does.
        // The file is flushed and closed when f goes out of scope, before the engine reads it.
        QFile f(templatePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    // Renders a template given as text to the preview and returns its lines.
    QStringList preview(const QString &name, const QString &text, TDDSet *head, TDDSet *detail)
    {
        writeTemplate(name, text);
        // Cleared so that a report that shows nothing returns an empty list instead of the lines
        // of the print before.
        windows.shown.clear();
        sdm.PrintTextReport(name, head, detail);
        return windows.shown;
    }
};

} // namespace

// Tests that print make their own ReportCompany, so rows, settings and output kind do not leak
// from one to the next. What does persist is set in initTestCase(), plus the list of caught URLs.
class tst_TextReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void numbers_data();
    void numbers();

    void goldenOutputs_data();
    void goldenOutputs();

    void placeholderRules_data();
    void placeholderRules();
    void minimumDetailLines();
    void templateWithoutDetailLine();
    void embeddedSqlGetsBranchCondition();
    void trialBalanceTemplates_data();
    void trialBalanceTemplates();

    void missingTemplate();
    void missingField();
    void missingFieldStopsReport();
    void badPrinterCode();
    void fieldPositionOutOfRange();

    void outputKinds_data();
    void outputKinds();
    void fileOutput();
    void excelOutput();
    // Has to supply the DbKind column "kind", which the test fetches.
    void computedColumnsKeepTheirKind_data() { TestDb::addEngineRows(); }
    void computedColumnsKeepTheirKind();
    void reportHost();
    void designKindOpensTemplate();

    void listTemplateForGrid_data();
    void listTemplateForGrid();

private:
    // Shared by all tests, so a test that checks it empties it first.
    UrlCatcher m_urls;
};

void tst_TextReport::initTestCase()
{
    // ReportCompany inserts into TRSATIS without creating it, so the table must be registered
    // before any company is made. The order of the columns counts as well: with TRSATISID at
    // position 0, the placeholder .4 finds ADI.
    SchemaRegistry::instance().addTable(Table(u"TRSATIS"_s)
                                            .autoId(u"TRSATISID"_s)
                                            .text(u"GRUP"_s, 10)
                                            .text(u"ALTGRUP"_s, 10)
                                            .text(u"KODU"_s, 15)
                                            .text(u"ADI"_s, 40)
                                            .date(u"TARIH"_s)
                                            .money(u"BORC"_s)
                                            .money(u"ALACAK"_s)
                                            .floating(u"MIKTAR"_s)
                                            .integer(u"ADET"_s)
                                            .dateTime(u"GIRISSAAT"_s)
                                            .integer(u"FONT"_s));
    // A fixed now makes printed dates and times comparable: GTARIH gives 14.03.2008 and the grid
    // template ends a line with 15:45. It lies after every date in the fixture rows, so
    // TARIH<=BUGUN holds for all of them.
    TextReportEngine::clock() = [] { return QDateTime(QDate(2008, 3, 14), QTime(15, 45, 10)); };
    QDesktopServices::setUrlHandler(u"file"_s, &m_urls, "open");
    QDesktopServices::setUrlHandler(u"mailto"_s, &m_urls, "open");
}

// The handlers point at a member of this object, so they are taken out while it still exists.
void tst_TextReport::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(u"file"_s);
    QDesktopServices::unsetUrlHandler(u"mailto"_s);
}

// ----------------------------------------------------------------------------------- numbers

void tst_TextReport::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("grouping") << 1234.5 << 2 << u"1.234,50"_s;
    QTest::newRow("millions") << 1234567.891 << 2 << u"1.234.567,89"_s;
    // An exact half: rounding to the even neighbour would give 9.876, the report gives 9.877.
    QTest::newRow("whole") << 9876.5 << 0 << u"9.877"_s;
    QTest::newRow("half away from zero") << 0.125 << 2 << u"0,13"_s;
    QTest::newRow("negative half away from zero") << -0.125 << 2 << u"-0,13"_s;
    // As a double, 2.675 lies slightly below the half, so rounding the binary value would give
    // 2,67. The expected 2,68 needs rounding by the decimal digits.
    QTest::newRow("decimal half stored below") << 2.675 << 2 << u"2,68"_s;
    QTest::newRow("negative whole half") << -2.5 << 0 << u"-3"_s;
    // Rounding up runs through all the nines, adds a digit and with it a grouping dot.
    QTest::newRow("carry into a new digit") << 999.995 << 2 << u"1.000,00"_s;
    // The value is negative but rounds to zero, and a zero carries no minus sign.
    QTest::newRow("tiny rounds to zero without sign") << -0.004 << 2 << u"0,00"_s;
    QTest::newRow("small half") << 0.005 << 2 << u"0,01"_s;
    QTest::newRow("more decimals than digits") << 0.0012345 << 4 << u"0,0012"_s;
    QTest::newRow("zero") << 0.0 << 3 << u"0,000"_s;
}

void tst_TextReport::numbers()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    // The locale is passed explicitly, so the result does not depend on the machine: dots group
    // the thousands and a comma starts the decimals.
    QCOMPARE(ReportNumber::format(value, decimals, QLocale(QLocale::Turkish, QLocale::Turkey)),
             text);
}

// ----------------------------------------------------------------------------- golden files

void tst_TextReport::goldenOutputs_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("name");
    const QStringList names = {u"SATIS.LST"_s, u"BAKIYE.LST"_s, u"FATURA.RPF"_s, u"SORGU.RPR"_s,
                               u"IKISATIR.LST"_s};
    // Five templates by two database kinds make ten rows. The golden file is named after the
    // template alone, so both kinds must print the same text.
    for (const QString &name : names)
        for (DbKind kind : {DbKind::File, DbKind::Server})
            QTest::newRow(qPrintable(name + QLatin1Char(' ') + TestDb::engineName(kind)))
                << kind << name;
}

// Templates of every line kind over the fixture rows, compared with the expected text.
void tst_TextReport::goldenOutputs()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, name);
    ReportCompany r(kind);
    r.copyFixture(name);
    std::unique_ptr<TDDSet> lines;
    // Unless a branch below says otherwise, head and detail are the same open data set.
    TDDSet *head = r.rows.get();
    TDDSet *detail = r.rows.get();
    if (name == "SATIS.LST"_L1) {
        r.sdm.ReportConditionText = u"   Tüm gruplar, 2008 yılı   "_s;
    } else if (name == "BAKIYE.LST"_L1) {
        // Rows whose FONT is 1 are printed bold.
        r.sdm.WriteStationConfig(u"Printer"_s, u"FONT Alanina Göre Koyu Yaz"_s, u"1"_s);
    } else if (name == "FATURA.RPF"_L1) {
        // The form's head is the first row; its lines the two rows of one subgroup.
        lines = r.open(u"ALTGRUP='A1'"_s);
        detail = lines.get();
    } else if (name == "SORGU.RPR"_L1) {
        // No detail data set is given for this one, neither here nor in the XML print below.
        r.sdm.ReportConditionText = u"Adet > 0"_s;
        detail = nullptr;
    }
    r.sdm.PrintTextReport(name, head, detail);
    QString why;
    // Checked ahead of the output, so that a problem with a message box is reported by its own
    // text and not as missing lines.
    QVERIFY2(r.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(r.windows.shows, 1);
    QCOMPARE(r.windows.caption, name);
    COMPARE_GOLDEN(name + u".txt"_s, joined(r.windows.shown));

    if (name == "SATIS.LST"_L1) {
        // The condition was set with three blanks on each side; printing trims the property
        // itself, not just the printed copy.
        QCOMPARE(r.sdm.ReportConditionText, u"Tüm gruplar, 2008 yılı"_s);
        QVERIFY(r.sdm.PageHeaderLine1.startsWith(" No  Grup"_L1));
        QVERIFY(r.sdm.PageHeaderLine2.startsWith(" --- ----"_L1));
    }
    if (name == "SORGU.RPR"_L1) {
        // The same query report as an XML file in the program folder.
        r.sdm.ListOutputKind = 5;
        r.sdm.PrintTextReport(name, head, nullptr);
        QFile xml(r.co.path(u"XMLDosya.XML"_s));
        QVERIFY(xml.open(QIODevice::ReadOnly));
        COMPARE_GOLDEN(u"SORGU.RPR.xml"_s, xml.readAll());
    }
}

// ------------------------------------------------------------------------- placeholder rules

void tst_TextReport::placeholderRules_data()
{
    // Expected lines keep the template's width: a placeholder fills as many columns as it takes up
    // with its brackets, and the two braces of a detail line become one blank each. So {[KODU]}
    // prints 100 as eight characters: a blank, 100 and four blanks.
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("firstLine");

    // clang-format off
    QTest::newRow("whole number right-aligned") << "A.LST" << "{[>MIKTAR ]}" << "KODU='200'" << " " + u"     9.877"_s + " ";
    QTest::newRow("two decimals right-aligned") << "A.LST" << "{[$MIKTAR ]}" << "KODU='200'" << " " + u"  9.876,50"_s + " ";
    // 01 and 02 are the first and second placeholders of the line, so the formula is 100 - 150 =
    // -50. BA adds the side of the balance, which is (A) for this negative result.
    QTest::newRow("formula with balance side") << "A.LST" << "{[$BORC  ] [$ALACAK] [$&01-02BA]}" << "KODU='101'" << u"    100,00    150,00  -50,00 (A) "_s;
    // The formula is itself the second placeholder, so 02 has no value to divide by. The result is
    // 0,00 and no message box appears.
    QTest::newRow("formula division by zero") << "A.LST" << "{[$BORC  ][$&01/02   ]}" << "KODU='102'" << u"      2,68        0,00 "_s;
    // 0.005 times a million is 5000. A money field keeps its two decimals behind >, unlike the
    // floating field in the next row.
    QTest::newRow("million times") << "A.LST" << "{[>BORC*M    ]}" << "KODU='202'" << u"      5.000,00 "_s;
    // 1000 divided by a million is 0.001, which > prints as a whole number, hence 0.
    QTest::newRow("million times on a float") << "A.LST" << "{[>MIKTAR/M ]}" << "KODU='102'" << u"            0 "_s;
    QTest::newRow("digit decimals on a detail line") << "A.LST" << "{[|2MIKTAR  ]}" << "KODU='101'" << u"         0,13 "_s;
    QTest::newRow("integer field is a number in a detail line") << "A.LST" << "{[+ADET]}" << "KODU='200'" << u"      10 "_s;
    // Position 4 is ADI, cut to the nine columns of the placeholder.
    QTest::newRow("field position") << "A.LST" << "{[.4     ]}" << "KODU='100'" << u" Çağrı Şiş "_s;
    // The 1100 is two values side by side: row number 1, right-aligned in four columns, then code
    // 100. The :N is not printed but counts towards the width.
    QTest::newRow("type suffix and row number") << "A.LST" << "{[>#][KODU:N ]}" << "KODU='100'" << u"    1100       "_s;
    QTest::newRow("time of a date-time") << "A.LST" << "{[GIRISSAAT]}" << "KODU='101'" << u" 14:05       "_s;
    // A1 leaves nine blanks in eleven columns; the odd one goes to the left, giving five before
    // and four after.
    QTest::newRow("centred in a header") << "A.RPF" << " [:ALTGRUP ]|" << "KODU='100'" << u"      A1    |"_s;
    // ~3 sets three decimals for BORC and the plain MIKTAR after it still uses them, giving 2,500.
    // The > of the last placeholder ends that, and 2.5 rounds away from zero to 3.
    QTest::newRow("header decimals carried to the next placeholder") << "A.RPF" << "[~3BORC    ] [MIKTAR  ] [>MIKTAR ]" << "KODU='100'" << u"   1.234,500 2,500               3"_s;
    QTest::newRow("integer field is text in a header") << "A.RPF" << "[>ADET ]" << "KODU='200'" << u"      10"_s;
    // Names are found in either case, as unvan1 shows, and a value too long for its placeholder is
    // cut: Çınar Turiz fills its eleven columns.
    QTest::newRow("special names") << "A.RPF" << "[PYETKILI][UNVAN2      ][unvan1   ][GTARIH    ][FILITRE]" << "KODU='100'" << u"ADMİN     Merkez Şube   Çınar Turiz14.03.2008           "_s;
    // In a header an unknown name prints UNDEFINED without a message box. On a detail line the
    // user is asked instead, see missingField().
    QTest::newRow("missing header field") << "A.RPF" << "[YOK      ]" << "KODU='100'" << u"UNDEFINED  "_s;
    // Uses the extra row that placeholderRules() inserts. Each bracket becomes one blank, so the
    // value keeps its length.
    QTest::newRow("brackets inside a value become blanks") << "A.RPF" << "[GRUP  ]" << "KODU='300'" << u"A B C   "_s;
    // clang-format on
}

void tst_TextReport::placeholderRules()
{
    QFETCH(QString, templateName);
    QFETCH(QString, templateText);
    QFETCH(QString, filter);
    QFETCH(QString, firstLine);
    ReportCompany r(DbKind::File);
    // Added here and not to the fixture rows, where it would change the golden files and the row
    // counts. Its code 300 is matched by one filter only.
    r.sdm.DB.exec(u"INSERT INTO TRSATIS (GRUP,KODU) VALUES ('A[B]C','300')"_s);
    std::unique_ptr<TDDSet> data = r.open(filter);
    const QStringList lines = r.preview(templateName, templateText, data.get(), data.get());
    QString why;
    QVERIFY2(r.co.promptsClean(&why), qPrintable(why));
    QVERIFY(!lines.isEmpty());
    // Only the first line is compared; totals and closing lines of a detail template follow it.
    QCOMPARE(lines.first(), firstLine);
}

void tst_TextReport::minimumDetailLines()
{
    ReportCompany r(DbKind::File);
    std::unique_ptr<TDDSet> two = r.open(u"ALTGRUP='A1'"_s);
    // Two digits after "}" and one more character: at least five detail lines.
    const QStringList kept = r.preview(u"M.RPF"_s, u"{[KODU]}05x"_s, nullptr, two.get());
    // Two rows leave three of the five lines to fill. The three empty lines come after the rule
    // and the total line, not straight after the rows, which makes eight lines instead of the five
    // printed without a minimum.
    QCOMPARE(kept,
             QStringList({u" 100    "_s, u" 101    "_s, u" ======="_s, QString(8, QLatin1Char(' ')),
                          QString(), QString(), QString(), u" "_s}));
    // The same digits ending the line give no minimum.
    const QStringList plain = r.preview(u"M.RPF"_s, u"{[KODU]}05"_s, nullptr, two.get());
    QCOMPARE(plain.size(), 5);
}

void tst_TextReport::templateWithoutDetailLine()
{
    ReportCompany r(DbKind::File);
    // Filled beforehand so that the test proves printing clears them; they would be empty in a new
    // company anyway.
    r.sdm.PageHeaderLine1 = u"left over"_s;
    r.sdm.PageHeaderLine2 = u"left over"_s;
    const QStringList lines =
        r.preview(u"N.LST"_s, u" Yalnız başlık [KODU ]\n İkinci"_s, r.rows.get(), r.rows.get());
    // The placeholder takes the first row of the head, and with no detail line there are no rows,
    // rule, total or count behind the text.
    QCOMPARE(lines, QStringList({u" Yalnız başlık 100    "_s, u" İkinci"_s}));
    QCOMPARE(r.sdm.PageHeaderLine1, QString());
    QCOMPARE(r.sdm.PageHeaderLine2, QString());
}

void tst_TextReport::embeddedSqlGetsBranchCondition()
{
    ReportCompany r(DbKind::File);
    // The condition has to be joined into the WHERE part, ahead of ORDER BY. ADET>1 alone finds
    // 100, 102, 200 and 201; the group leaves 100 and 102.
    r.windows.branchCondition = u"GRUP='ANKARA'"_s;
    const QStringList lines =
        r.preview(u"Q.RPR"_s,
                  u">>>>>>>>>>>>>>>\n"
                  "SELECT KODU FROM TRSATIS WHERE ADET>1 AND TARIH<=BUGUN ORDER BY KODU\n"
                  "{[KODU]}"_s,
                  nullptr, nullptr);
    QCOMPARE(lines.mid(0, 2), QStringList({u" 100    "_s, u" 102    "_s}));
    // The count stands second from the end because a list closes with one more line holding a
    // blank.
    QCOMPARE(lines.at(lines.size() - 2), u" Listelenen    2"_s);
}

void tst_TextReport::trialBalanceTemplates_data()
{
    QTest::addColumn<bool>("byDifference");
    QTest::addColumn<QString>("balances");
    QTest::newRow("sums") << false << u"   1.334,50     250,00"_s;
    // The first pair of amounts still shows the sums 1.334,50 and 250,00. The second pair shows
    // their difference, 1334.50 - 250.00 = 1084.50, on the larger side and zero on the other.
    QTest::newRow("by difference") << true << u"   1.084,50       0,00"_s;
}

// The trial balance sums only the accounts of three-character codes, and may show the
// balance columns as the difference of the sums.
void tst_TextReport::trialBalanceTemplates()
{
    QFETCH(bool, byDifference);
    QFETCH(QString, balances);
    ReportCompany r(DbKind::File);
    // A four-character code. It is printed as a row but must stay out of the sums: 1234.50 + 100 =
    // 1334.50 and 100 + 150 = 250.
    r.sdm.DB.exec(u"INSERT INTO TRSATIS (KODU,ADI,BORC,ALACAK) VALUES ('1001','Alt',500,70)"_s);
    r.sdm.TrialBalanceByDifference = byDifference;
    std::unique_ptr<TDDSet> accounts = r.open(u"KODU IN ('100','101','1001')"_s);
    const QStringList lines =
        r.preview(u"FMIZAN.LST"_s, u"{[KODU][ADI ][$BORC    ][$ALACAK  ][$BORC    ][$ALACAK  ]}"_s,
                  nullptr, accounts.get());
    // Index 1, because 1001 sorts as text between 100 and 101. With three rows the rule is at
    // index 3 and the totals at index 4.
    QCOMPARE(lines.at(1), u" 1001  Alt        500,00      70,00     500,00      70,00 "_s);
    QCOMPARE(lines.at(4), QString(13, QLatin1Char(' ')) + u"   1.334,50     250,00"_s + balances +
                              QLatin1Char(' '));
}

// ---------------------------------------------------------------------------------- messages

void tst_TextReport::missingTemplate()
{
    ReportCompany r(DbKind::File);
    // The reply is queued first because the message box comes up inside PrintTextReport(), which
    // would otherwise have no answer for it.
    r.co.reply({R"({"box":"ok","expect":"YOK.LST Form Dosyasi Bulunamadi"})"});
    r.sdm.PrintTextReport(u"YOK.LST"_s, r.rows.get(), nullptr);
    QString why;
    QVERIFY2(r.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(r.windows.shows, 0);
}

void tst_TextReport::missingField()
{
    ReportCompany r(DbKind::File);
    // Asked for the first row only; the cell stays empty and a name starting with "3" is not
    // asked about at all.
    r.co.reply({R"({"box":"yes","expect":"YOKALAN isimli alan hatali ; Devam Edilsin mi ?"})"});
    const QStringList lines =
        r.preview(u"F.LST"_s, u"{[KODU][YOKALAN][3YOK]}"_s, nullptr, r.rows.get());
    QString why;
    QVERIFY2(r.co.promptsClean(&why), qPrintable(why));
    // Six rows and six more lines for the rule, the totals and the closing part, so answering yes
    // drops no row.
    QCOMPARE(lines.size(), 6 + 6);
    QCOMPARE(lines.at(1), u" 101"_s + QString(19, QLatin1Char(' ')));
}

void tst_TextReport::missingFieldStopsReport()
{
    ReportCompany r(DbKind::File);
    // Answering no brings a second message that names the field, and the rows printed so far are
    // not shown.
    r.co.reply({R"({"box":"no","expect":"YOKALAN isimli alan hatali"})",
                R"({"box":"ok","expect":"Alan bulunamadı: YOKALAN"})"});
    r.sdm.ListOutputKind = 0;
    r.preview(u"F.LST"_s, u"{[KODU][YOKALAN]}"_s, nullptr, r.rows.get());
    QString why;
    QVERIFY2(r.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(r.windows.shows, 0);
}

void tst_TextReport::badPrinterCode()
{
    ReportCompany r(DbKind::File);
    r.co.reply(
        {R"({"box":"ok","expect":"Yazıcı Komutları Hatalı; Formatı <027015> Şeklinde Olmalı"})"});
    const QStringList lines =
        r.preview(u"P.RPF"_s, u"<02701>Başlık <027015>son"_s, nullptr, nullptr);
    QString why;
    QVERIFY2(r.co.promptsClean(&why), qPrintable(why));
    // Whole triplets decode; the blanks keep the printed columns of the text behind.
    QCOMPARE(lines, QStringList({QString(QChar(27)) + QString(7, QLatin1Char(' ')) + u"Başlık "_s +
                                 QChar(27) + QChar(15) + QString(8, QLatin1Char(' ')) + u"son"_s}));
}

void tst_TextReport::fieldPositionOutOfRange()
{
    ReportCompany r(DbKind::File);
    // The table has twelve fields, so 99 is out of range. Unlike an unknown name this offers no
    // way to go on. The message starts with tRows, the name that open() gives the data set.
    r.co.reply({R"({"box":"ok","expect":"tRows: 99 numaralı alan yok"})"});
    r.preview(u"P.LST"_s, u"{[KODU][.99  ]}"_s, nullptr, r.rows.get());
    QString why;
    QVERIFY2(r.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(r.windows.shows, 0);
}

// ------------------------------------------------------------------------------------ outputs

void tst_TextReport::outputKinds_data()
{
    QTest::addColumn<QString>("name");
    // kind is ListOutputKind before the print and kindAfter its value afterwards. An empty
    // folioKind means that the invoice setting is not written.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("folioKind");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("kindAfter");

    QTest::newRow("list preview") << "L.LST" << 0 << ""
                                  << "preview" << 0;
    QTest::newRow("list printer kind prints nothing") << "L.LST" << 9 << ""
                                                      << "none" << 9;
    // Depends on no report host factory being installed, which is why reportHost() removes its
    // own.
    QTest::newRow("list host file without host") << "L.LST" << 5 << ""
                                                 << "preview" << 5;
    // The one row where printing changes the property itself: kind 3 writes a file for a list, but
    // a record form sets it back to 0.
    QTest::newRow("record form forced to preview") << "R.RPF" << 3 << ""
                                                   << "preview" << 0;
    QTest::newRow("record form on the DOS printer") << "R.RPF" << 9 << ""
                                                    << "dos" << 9;
    QTest::newRow("query on the DOS printer") << "Q.RPR" << 9 << ""
                                              << "dos" << 9;
    QTest::newRow("query chart kind prints nothing") << "Q.RPR" << 4 << ""
                                                     << "none" << 4;
    QTest::newRow("query as XML") << "Q.RPR" << 5 << ""
                                  << "xml" << 5;
    // The setting wins over ListOutputKind for this print only and leaves the property as it was,
    // here and in the two rows below.
    QTest::newRow("invoice by its setting: DOS") << "FFATURA.RPF" << 0 << "1"
                                                 << "dos" << 0;
    QTest::newRow("invoice by its setting: Windows") << "FFATURA.RPF" << 9 << "2"
                                                     << "preview" << 9;
    // 5 is not among the choices listed in the setting's name, and nothing is printed.
    QTest::newRow("invoice by its setting: none") << "OZFAT.RPF" << 0 << "5"
                                                  << "none" << 0;
}

void tst_TextReport::outputKinds()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QString, folioKind);
    QFETCH(QString, output);
    QFETCH(int, kindAfter);
    ReportCompany r(DbKind::File);
    if (!folioKind.isEmpty())
        r.sdm.WriteStationConfig(
            u"Printer"_s, u"Folyo ve Fatura Çıktısı (0:Ekran 1:DOS 2:Windows 3:Excel 4 :Dosya)"_s,
            folioKind);
    const QString printed = r.co.path(u"printed.prn"_s);
    // With the FILE: prefix the DOS output goes to this path, so its existence tells whether the
    // print took place. It is set for every row, including those that must not print.
    r.windows.printer = u"FILE:"_s + printed;
    r.sdm.ListOutputKind = kind;
    r.writeTemplate(name, u" Başlık\n Kodu\n ----\n{[KODU]}"_s);
    r.sdm.PrintTextReport(name, r.rows.get(), r.rows.get(), u"Epson"_s);

    QString why;
    QVERIFY2(r.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(r.sdm.ListOutputKind, kindAfter);
    QCOMPARE(r.windows.shows, output == "preview"_L1 ? 1 : 0);
    // The name passed to PrintTextReport() must reach the printer question unchanged, and must not
    // be asked for at all when the output goes elsewhere.
    QCOMPARE(r.windows.printerAsks, output == "dos"_L1 ? QStringList{u"Epson"_s} : QStringList());
    QCOMPARE(QFile::exists(printed), output == "dos"_L1);
    QCOMPARE(QFile::exists(r.co.path(u"XMLDosya.XML"_s)), output == "xml"_L1);
    if (output == "dos"_L1) {
        // The page headers of the DOS print are the column titles above the detail line.
        QCOMPARE(r.sdm.PageHeaderLine1, u" Kodu"_s);
        QCOMPARE(r.sdm.PageHeaderLine2, u" ----"_s);
        QFile f(printed);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The DOS output has one byte for each letter, ş as 9F and ı as 8D, where UTF-8 would need
        // two, and its lines end with CR LF.
        QVERIFY(f.readAll().startsWith(" Ba\x9Fl\x8Dk"
                                       "\x0F\r\n"));
    }
}

void tst_TextReport::fileOutput()
{
    ReportCompany r(DbKind::File);
    // The Text folder and the file extension are left to the program: it creates the folder and
    // adds .Txt to the chosen name.
    const QString target = r.co.path(u"Text/liste"_s);
    r.co.reply({uR"({"file":"%1"})"_s.arg(target)});
    r.sdm.ListOutputKind = 3;
    r.writeTemplate(u"D.LST"_s, u" Şişli\n{[KODU]}"_s);
    r.sdm.PrintTextReport(u"D.LST"_s, nullptr, r.rows.get());
    QString why;
    QVERIFY2(r.co.promptsClean(&why), qPrintable(why));
    QVERIFY(QFileInfo(r.co.path(u"Text"_s)).isDir());
    QFile f(target + u".Txt"_s);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith(u" Şişli\r\n 100    \r\n 101    \r\n"_s.toUtf8()));
    QVERIFY(bytes.endsWith(u" Listelenen    6\r\n \r\n"_s.toUtf8()));
}

void tst_TextReport::excelOutput()
{
    ReportCompany r(DbKind::File);
    m_urls.urls.clear();
    r.sdm.ListOutputKind = 2;
    r.writeTemplate(u"E.LST"_s, u"{[KODU]}"_s);
    r.sdm.PrintTextReport(u"E.LST"_s, nullptr, r.rows.get());
    QString why;
    QVERIFY2(r.co.promptsClean(&why), qPrintable(why));
    const QString book = r.co.path(u"Temp/E.xlsx"_s);
    // Comparing the whole list proves that the workbook was opened exactly once. It lies in Temp
    // and takes the template's name with the extension replaced.
    QCOMPARE(m_urls.urls, QList<QUrl>{QUrl::fromLocalFile(book)});

    int error = 0;
    zip_t *zip = zip_open(book.toUtf8().constData(), ZIP_RDONLY, &error);
    QVERIFY(zip);
    // Returns the unpacked entry, or nothing if it is not in the archive, so a missing part fails
    // the text checks below instead of reading from a null file.
    const auto entry = [&](const char *name) {
        QByteArray text;
        zip_stat_t st;
        if (zip_stat(zip, name, 0, &st) != 0)
            return text;
        zip_file_t *f = zip_fopen(zip, name, 0);
        text.resize(qsizetype(st.size));
        zip_fread(f, text.data(), st.size);
        zip_fclose(f);
        return text;
    };
    const QString strings = QString::fromUtf8(entry("xl/sharedStrings.xml"));
    const QString workbook = QString::fromUtf8(entry("xl/workbook.xml"));
    zip_close(zip);
    // The template names KODU alone, yet a customer name and the title BORC are expected: the
    // workbook takes its columns from the data set, not from the template.
    for (const char *expected :
         {"Sarvona", "Çınar Turizm Ltd. Şti.", "E.LST", "Çağrı Şişli", "BORC"})
        QVERIFY2(strings.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(workbook.contains("name=\"E.LST\""_L1));
}

// A query's computed amount whose first row is 0, and a date read through a join, printed
// by a text report and written into a workbook: every row's kuruş, dates as dates.
void tst_TextReport::computedColumnsKeepTheirKind()
{
    QFETCH(DbKind, kind);
    ReportCompany r(kind);
    // X1 stays at or below the limit of 15 in the query, so its amount becomes 0. The others keep
    // 600.5 and 1234.25, and the total is 1834.75.
    const struct
    {
        const char *code;
        double debit;
        QDate day;
    } rows[] = {{"X1", 10, QDate(2008, 2, 1)},
                {"X2", 600.5, QDate(2008, 2, 2)},
                {"X3", 1234.25, QDate(2008, 3, 15)}};
    for (const auto &row : rows)
        r.sdm.DB.exec(u"INSERT INTO TRSATIS (KODU,BORC,TARIH) VALUES (?,?,?)"_s,
                      {QString::fromLatin1(row.code), row.debit,
                       r.sdm.DB.toStored(row.day, ColumnType::Date)});
    TDDSet ds(nullptr, u"qComputed"_s);
    ds.SetConnection(&r.sdm.DB);
    // V and T are not plain columns of one table. Were the kind of V taken from its first value,
    // the 0 would make it an integer and the fractions of the later rows would be lost. The join
    // is on the key, so T is each row's own date.
    ds.CommandText = u"SELECT A.KODU, B.TARIH AS T, CASE WHEN A.BORC > 15 THEN A.BORC ELSE 0 "
                     "END AS V FROM TRSATIS A JOIN TRSATIS B ON B.TRSATISID = A.TRSATISID "
                     "WHERE A.KODU LIKE 'X%' ORDER BY A.KODU"_s;
    ds.eNotClrCT = true;
    ds.Open();
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const QStringList lines =
        r.preview(u"HESAP.LST"_s, u"{[KODU] [T         ] [$V          ]}"_s, nullptr, &ds);
    QStringList printed, expected;
    double total = 0;
    for (const QString &line : lines)
        printed << line.simplified();
    for (const auto &row : rows) {
        const double v = row.debit > 15 ? row.debit : 0;
        total += v;
        expected << QString::fromLatin1(row.code) + QLatin1Char(' ') +
                        row.day.toString(u"dd.MM.yyyy"_s) + QLatin1Char(' ') +
                        turkish.toString(v, 'f', 2);
    }
    // Only V is summed, so once squeezed the total line holds nothing but the amount.
    expected << turkish.toString(total, 'f', 2);
    for (const QString &e : expected)
        QVERIFY2(printed.contains(e), qPrintable(e + u"\n"_s + lines.join(u'\n')));

    const QString book = r.co.path(u"computed.xlsx"_s);
    QString why;
    QVERIFY2(DataSetExport::exportVisibleFieldsToXlsx(ds, u"Hesap"_s, r.sdm.CompanyTitle, book,
                                                      QDateTime(QDate(2008, 3, 14), QTime(9, 0)),
                                                      &why),
             qPrintable(why));
    const QByteArray sheet = zipEntry(book, "xl/worksheets/sheet1.xml");
    const QByteArray strings = zipEntry(book, "xl/sharedStrings.xml");
    for (const auto &row : rows) {
        const double v = row.debit > 15 ? row.debit : 0;
        // QByteArray::number() writes six significant digits by default; 1234.25 just fits. Longer
        // amounts in rows would need a precision here.
        QVERIFY2(sheet.contains("<v>" + QByteArray::number(v) + "</v>"), row.code);
        // Workbooks store a date as a count of days from 30.12.1899: 01.02.2008 is 39479. The
        // check after it makes sure that the date was not written as text as well.
        const qint64 serial = QDate(1899, 12, 30).daysTo(row.day);
        QVERIFY2(sheet.contains("<v>" + QByteArray::number(serial) + "</v>"), row.code);
        QVERIFY(!strings.contains(row.day.toString(Qt::ISODate).toLatin1()));
    }
}

void tst_TextReport::reportHost()
{
    ReportCompany r(DbKind::File);
    ListFormatHosts::setFactory([] { return std::make_unique<FakeHost>(); });
    FakeHost::calls.clear();
    r.sdm.ListOutputKind = 1;
    r.writeTemplate(u"H.LST"_s, u"{[KODU]}"_s);
    r.sdm.PrintTextReport(u"H.LST"_s, r.rows.get(), nullptr);
    // The design is saved once, when it is not there yet.
    r.sdm.PrintTextReport(u"H.LST"_s, r.rows.get(), nullptr);
    // Removed before the checks, because a failing QCOMPARE leaves the function and the fake host
    // would then stay installed for the tests that follow.
    ListFormatHosts::setFactory({});
    QCOMPARE(FakeHost::calls, QStringList({u"prepare H.LST data"_s, u"save H.FR3"_s, u"show"_s,
                                           u"prepare H.LST data"_s, u"show"_s}));
    QVERIFY(QFile::exists(r.co.path(u"FR3/H.FR3"_s)));
    QCOMPARE(r.windows.shows, 0);
}

void tst_TextReport::designKindOpensTemplate()
{
    ReportCompany r(DbKind::File);
    // The text editor is a setting; a script stands in for it and says what it was given.
    const QString opened = r.co.path(u"opened.txt"_s);
    // The script writes its first argument to opened.txt without a line break, so the file holds
    // exactly the path that the program passed.
    const QString editor = r.co.path(u"editor.sh"_s);
    QFile script(editor);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(u"#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n"_s.arg(opened).toUtf8());
    // Closed first, so that the whole script is on disk before it is started.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    r.sdm.WriteConfigValue(u"Programlar"_s, u"Metin Editörü"_s, editor);
    r.writeTemplate(u"T.LST"_s, u"{[KODU]}"_s);

    r.sdm.ListOutputKind = 4;
    r.sdm.PrintTextReport(u"T.LST"_s, nullptr, r.rows.get());
    // The editor runs as a process of its own, so the file may appear only after PrintTextReport()
    // has returned.
    QTRY_VERIFY(QFile::exists(opened));
    QFile f(opened);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QFileInfo(QString::fromUtf8(f.readAll())).fileName(), u"T.LST"_s);
    QCOMPARE(r.windows.shows, 0);

    // A refused password renders the template and, for this kind, shows nothing.
    r.sdm.SetSectionPassword(u"Liste Çıktı Tasarımı"_s, u"gizli"_s);
    // Two prompts in this order: the password question, given a wrong answer, then the message
    // that follows it.
    r.co.reply({R"({"input":"yanlış"})", R"({"box":"ok"})"});
    r.sdm.PrintTextReport(u"T.LST"_s, nullptr, r.rows.get());
    QString why;
    QVERIFY2(r.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(r.windows.shows, 0);
}

// ----------------------------------------------------------------------------- list templates

void tst_TextReport::listTemplateForGrid_data()
{
    TestDb::addEngineRows();
}

void tst_TextReport::listTemplateForGrid()
{
    QFETCH(DbKind, kind);
    ReportCompany r(kind);
    std::unique_ptr<TDDSet> data = r.open(QString());
    // Visibility and label are set before refreshColumns(), which builds the columns from the
    // fields. The label is long on purpose, to see how the template deals with a title wider than
    // its column.
    data->FieldByName(u"TRSATISID"_s).Visible = false;
    data->FieldByName(u"KODU"_s).DisplayLabel = u"Müşteri Kodu Uzun"_s;
    TDDSetModel model(data.get());
    model.refreshColumns();
    QTableView grid;
    grid.setModel(&model);
    for (int c = 0; c < model.columnCount(); ++c)
        grid.setColumnWidth(c, 8 * (c + 4));
    // A moved column keeps its place; a hidden one is left out.
    grid.horizontalHeader()->moveSection(model.columnOfField(u"ADI"_s), 0);
    grid.setColumnHidden(model.columnOfField(u"FONT"_s), true);

    // True means that a template was written; the second call below finds the file and returns
    // false.
    QVERIFY(r.sdm.EnsureListTemplateForGrid(&grid, u"GRID.LST"_s, u"Satış Listesi"_s));
    QFile f(ReportCompany::templatePath(u"GRID.LST"_s));
    QVERIFY(f.open(QIODevice::ReadOnly));
    COMPARE_GOLDEN(u"GRID.LST"_s, f.readAll());
    // An existing template is left alone.
    QVERIFY(!r.sdm.EnsureListTemplateForGrid(&grid, u"GRID.LST"_s, u"Başka"_s));

    // The template it wrote renders: every column is found in the dataset.
    r.sdm.UserCode = u"ADMİN"_s;
    r.sdm.PrintTextReport(u"GRID.LST"_s, data.get(), data.get());
    QString why;
    QVERIFY2(r.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(r.windows.shows, 1);
    QVERIFY(r.windows.shown.at(2).contains(u"Çınar Turizm Ltd. Şti."_s));
    // The time comes from the fixed clock of initTestCase(), so the line can be checked to its
    // end.
    QVERIFY(r.windows.shown.at(2).endsWith("     15:45"_L1));
}

// QTableView needs a full application object, which this macro creates. The moc file is included
// because classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(tst_TextReport)
#include "tst_textreport.moc"
