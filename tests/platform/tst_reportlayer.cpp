/*
 * Sends report designs through ReportEngine or ReportHost and checks the PreparedReport that comes
 * out: its texts, page breaks, files, print jobs, preview and edits in the designer. The helpers
 * build designs from XML or code, fill table RPT or an item model, and hand the data over under
 * the name frDB. prepareWith() answers with an empty text on success and with the error otherwise,
 * so tests compare its result directly. A fixed clock and the Turkish locale set in initTestCase()
 * keep the printed dates and numbers the same on every run.
 */
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTreeWidget>
#include <QApplication>
#include <QBuffer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

// Defined ahead of GoldenFile.h, so that the header already sees it when it is included.
#define OMK_GOLDEN_FOLDER "golden"
#include "GoldenFile.h"
#include "TestDb.h"
#include "db/ReadOnlyRun.h"
#include "db/Schema.h"
#include "db/SqlConnection.h"
#include "report/PainterRenderer.h"
#include "report/ReportDesigner.h"
#include "report/ReportEngine.h"
#include "report/ReportExporters.h"
#include "report/ReportExpression.h"
#include "report/ReportHost.h"
#include "report/ReportPreview.h"
#include "report/ReportXml.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

// Given to the engine as its clock, so [Date] [Time] prints 05.03.2024 14:07:09 whenever the tests
// run.
const QDateTime fixedNow(QDate(2024, 3, 5), QTime(14, 7, 9));

// A list: title, page header, repeated column header, rows with every second one
// highlighted, a total and the page numbers; A5 landscape so that 30 rows take two pages.
const char listDesign[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<omkreport version="1" generation="4">
 <variables><var name="BASLIK">Ürün Listesi</var></variables>
 <styles><style name="Title" font="Arial" size="12" bold="1" color="#FFFFFF" fill="#000080"/></styles>
 <page name="Page1" paper="A5" orientation="landscape" margins="10,10,10,10">
  <band name="ReportTitle1" type="reportTitle" height="30">
   <memo name="Memo1" x="0" y="0" w="718" h="24" align="center" style="Title">[BASLIK]</memo></band>
  <band name="PageHeader1" type="pageHeader" height="20">
   <memo name="Kosullar" x="0" y="0" w="400" h="16">[KOSUL]</memo>
   <memo name="Tarih" x="518" y="0" w="200" h="16" align="right">[Date] [Time]</memo></band>
  <band name="Header1" type="header" height="18" reprint="1">
   <memo name="H1" x="0" y="1" w="80" h="16" bold="1">Kodu</memo>
   <memo name="H2" x="83" y="1" w="200" h="16" bold="1">Adı</memo>
   <memo name="H3" x="286" y="1" w="90" h="16" bold="1">Tarih</memo>
   <memo name="H4" x="379" y="1" w="120" h="16" bold="1" align="right">Tutar</memo></band>
  <band name="MasterData1" type="masterData" dataset="frDB" height="17" highlight="&lt;Line#&gt; mod 2">
   <memo name="D1" x="0" y="2" w="80" h="15">[frDB."KODU"]</memo>
   <memo name="D2" x="83" y="2" w="200" h="15">[ADI]</memo>
   <memo name="D3" x="286" y="2" w="90" h="15">[frDB."TARIH"]</memo>
   <memo name="D4" x="379" y="2" w="120" h="15" align="right" format="###,###.##" hideZeros="1">[frDB."TUTAR"]</memo></band>
  <band name="Footer1" type="footer" height="20">
   <memo name="T4" x="379" y="2" w="120" h="16" align="right" format="%2.2f" frame="t">[SUM(&lt;frDB."TUTAR"&gt;,MasterData1)]</memo></band>
  <band name="PageFooter1" type="pageFooter" height="20">
   <memo name="Sayfa" x="518" y="2" w="200" h="16" align="right">Sayfa [Page#] / [TotalPages#]</memo></band>
 </page></omkreport>
)";

// Groups on GRUP with the group's sum and count in its footer and a grand total.
const char groupDesign[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<omkreport version="1" generation="4">
 <page name="Page1" paper="A4" orientation="portrait" margins="10,10,10,10">
  <band name="GroupHeader1" type="groupHeader" condition='frDB."GRUP"' height="18">
   <memo name="GMemo" x="0" y="0" w="718" h="16" fill="#D3D3D3">Grup: [frDB."GRUP"]</memo></band>
  <band name="MasterData1" type="masterData" dataset="frDB" height="17">
   <memo name="D0" x="0" y="2" w="30" h="15" align="right">[Line#]</memo>
   <memo name="D1" x="33" y="2" w="80" h="15">[KODU]</memo>
   <memo name="D4" x="379" y="2" w="120" h="15" align="right" format="%2.2f">[TUTAR]</memo></band>
  <band name="GroupFooter1" type="groupFooter" height="20">
   <memo name="GF1" x="33" y="2" w="300" h="16">[GRUP] toplamı ([COUNT(MasterData1)] satır)</memo>
   <memo name="GF4" x="379" y="2" w="120" h="16" align="right" format="###,###.##" frame="t">[SUM(&lt;frDB."TUTAR"&gt;,MasterData1)]</memo></band>
  <band name="ReportSummary1" type="reportSummary" height="20">
   <memo name="S4" x="379" y="2" w="120" h="16" align="right" format="###,###.##" bold="1">[SUM(&lt;frDB."TUTAR"&gt;,MasterData1)]</memo></band>
 </page></omkreport>
)";

// Ends the whole run when the XML cannot be read, so callers may use the result without checking
// it. For designs expected to fail, call ReportXml::fromXml directly.
ReportDocument design(const char *xml)
{
    ReportDocument d;
    QString error;
    if (!ReportXml::fromXml(QByteArray(xml), &d, &error))
        qFatal("design: %s", qPrintable(error));
    return d;
}

// A database of the given kind with the table RPT of `rows` rows: codes K001..., three
// groups, amounts of 1234.5 a step (the first one zero), dates in January 2024.
struct Fixture
{
    // Declared before db and so destroyed after it: the folder that may hold the database file
    // outlives the connection.
    QTemporaryDir dir;
    SqlConnection db;

    Fixture(DbKind kind, int rows)
    {
        db.setSettings(TestDb::newEmptyDatabase(kind, dir.path() + u"/r.db"_s));
        db.open();
        db.exec(u"CREATE TABLE RPT (ID INTEGER, KODU VARCHAR(10), ADI VARCHAR(40), "
                "GRUP VARCHAR(10), TUTAR NUMERIC(19,4), TARIH DATE)"_s);
        // Rows are numbered from 0, so 7 rows run from K000 to K006, and the row with amount 0 is
        // ID 0.
        TestDb::insertInBatches(
            db, u"INSERT INTO RPT (ID, KODU, ADI, GRUP, TUTAR, TARIH) VALUES "_s, rows, [](int i) {
                // For i = 4 this gives (4, 'K004', 'Ürün 4', 'G1', 4938.00, '2024-01-05'). The day
                // is i mod 28 plus 1, which stays within 1 to 28 and so is a real date for any
                // number of rows.
                return u"(%1, 'K%2', 'Ürün %1', 'G%3', %4, '2024-01-%5')"_s.arg(i)
                    .arg(i, 3, 10, QLatin1Char('0'))
                    .arg(i % 3)
                    .arg(i * 1234.5, 0, 'f', 2)
                    .arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
            });
    }
    // Reports may run supplied statements here: on the server the report role and its
    // function, which a company database has from its schema, reading the tables and views
    // named as the company's own.
    void allowSuppliedStatements(const QStringList &protectedTables, const QStringList &own)
    {
        // The file engine needs no setup, so tests may call this for both kinds.
        if (db.kind() != DbKind::Server)
            return;
        db.exec(u"CREATE SCHEMA IF NOT EXISTS dbo"_s);
        SchemaRegistry registry;
        // Only the name of each table is filled in; the registry serves here as a list of names.
        for (const QString &name : own) {
            TableDef table;
            table.name = name;
            registry.addTable(table);
        }
        for (const QString &s : ReadOnlyRun::serverSetup(protectedTables, registry))
            db.exec(s);
    }
    // Closes first, so that this connection does not hold the database while it is dropped.
    ~Fixture()
    {
        db.close();
        TestDb::dropDatabase(db.settings());
    }
};

QString prepareWith(const ReportDocument &doc, ReportDataset &data, PreparedReport &out,
                    const QHash<QString, QVariant> &variables = {})
{
    // A new engine for every call, so no variable or dataset of an earlier report remains.
    ReportEngine engine;
    engine.setDocument(doc);
    engine.setDataset(u"frDB"_s, &data);
    engine.setNow(fixedNow);
    // Set after the document: a variable that the design defines as well takes the value given
    // here, as memoText() checks with KOSUL.
    for (auto it = variables.begin(); it != variables.end(); ++it)
        engine.setVariable(it.key(), it.value());
    QString error;
    // A failure without a message is reported as "failed"; an empty text would read as success.
    if (!engine.prepare(out, &error))
        return error.isEmpty() ? u"failed"_s : error;
    return {};
}

// Counts pages by asking the pdfinfo program. A missing program, a run over 30 seconds, a bad exit
// code or output without a page count all give -1, which matches no real page count.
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

// A band of the given kind; data bands read frDB.
ReportBand newBand(const QString &name, ReportBand::Type type, double height)
{
    ReportBand b;
    b.name = name;
    b.type = type;
    b.height = height;
    if (type == ReportBand::Type::MasterData)
        b.dataset = u"frDB"_s;
    return b;
}

// One row of every kind of value, for the expression and format cases.
std::unique_ptr<QStandardItemModel> valuesModel()
{
    // The column labels are the field names that memos use, so [F] and [frDB."F"] both read column
    // 0.
    auto m = std::make_unique<QStandardItemModel>(1, 6);
    const QStringList names{u"F"_s, u"Z"_s, u"D"_s, u"T"_s, u"S"_s, u"N"_s};
    m->setHorizontalHeaderLabels(names);
    // Seven whole digits and three decimals, so that grouping and rounding both show:
    // 1.234.567,89.
    m->setData(m->index(0, 0), 1234567.891);
    m->setData(m->index(0, 1), 0.0);
    m->setData(m->index(0, 2), QDate(2024, 3, 5));
    m->setData(m->index(0, 3), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    m->setData(m->index(0, 4), u"Çiğdem"_s);
    m->setData(m->index(0, 5), 7);
    return m;
}

// A design of one data band over frDB with one memo.
ReportDocument oneMemo(const QString &text, const QString &format = {}, bool hideZeros = false)
{
    ReportDocument d = ReportDocument::blank();
    // An empty title band. It prints nothing itself, but gives one test a band that is not a data
    // band and another a place for its pictures.
    ReportBand title = newBand(u"ReportTitle1"_s, ReportBand::Type::ReportTitle, 10);
    ReportBand band = newBand(u"MasterData1"_s, ReportBand::Type::MasterData, 20);
    ReportObject memo;
    memo.name = u"M"_s;
    memo.w = 200;
    memo.h = 16;
    memo.text = text;
    memo.format = format;
    memo.hideZeros = hideZeros;
    band.objects.append(memo);
    d.pages[0].bands << title << band;
    return d;
}

// A small list over a model for the outputs: a header line, three rows and a total.
ReportDocument smallList()
{
    // Header, data and footer are added in this order, and datasetsAcrossPages() counts on it when
    // it removes the first and the last band. Header and data memos share their x positions, so
    // they line up as columns.
    ReportDocument d = ReportDocument::blank();
    const auto memo = [](const QString &name, double x, double w, const QString &text,
                         ReportObject::Align align = ReportObject::Align::Left) {
        ReportObject o;
        o.name = name;
        o.x = x;
        o.y = 1;
        o.w = w;
        o.h = 15;
        o.text = text;
        o.align = align;
        return o;
    };
    ReportBand header = newBand(u"Header1"_s, ReportBand::Type::Header, 18);
    header.objects << memo(u"H1"_s, 0, 70, u"Kodu"_s) << memo(u"H2"_s, 77, 140, u"Adı"_s)
                   << memo(u"H3"_s, 224, 70, u"Tutar"_s, ReportObject::Align::Right);
    ReportBand data = newBand(u"MasterData1"_s, ReportBand::Type::MasterData, 17);
    data.objects << memo(u"D1"_s, 0, 70, u"[KODU]"_s) << memo(u"D2"_s, 77, 140, u"[ADI]"_s)
                 << memo(u"D3"_s, 224, 70, u"[TUTAR]"_s, ReportObject::Align::Right);
    // Formats the memo added last, the amount. This mask has no place for a leading zero, so 0.25
    // prints as ",25".
    data.objects.last().format = u"###,###.00"_s;
    ReportBand footer = newBand(u"Footer1"_s, ReportBand::Type::Footer, 18);
    footer.objects << memo(u"T3"_s, 224, 70, u"[SUM(<frDB.\"TUTAR\">,MasterData1)]"_s,
                           ReportObject::Align::Right);
    footer.objects.last().format = u"###,###.00"_s;
    d.pages[0].bands << header << data << footer;
    return d;
}

std::unique_ptr<QStandardItemModel> smallModel()
{
    auto m = std::make_unique<QStandardItemModel>(3, 3);
    m->setHorizontalHeaderLabels({u"KODU"_s, u"ADI"_s, u"TUTAR"_s});
    // Values picked to strain the exports: one name holds the CSV separator, one holds quotes, one
    // amount has no whole part and one is negative. Together the amounts give -10499.25.
    const QVariantList rows[] = {{u"100"_s, u"Kasa; merkez"_s, 1500.5},
                                 {u"102"_s, u"Banka \"A\""_s, 0.25},
                                 {u"320"_s, u"Satıcılar"_s, -12000.0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m->setData(m->index(r, c), rows[r][c]);
    return m;
}

// The texts of a prepared report in order, one "name=text" each.
QStringList texts(const PreparedReport &report)
{
    // Pages and items are taken in their stored order and pictures are left out, so tests can
    // compare the list or count positions in it.
    QStringList out;
    for (const PreparedPage &p : report.pages)
        for (const PreparedItem &i : p.items)
            if (i.kind == PreparedItem::Kind::Text)
                out << i.name + u"="_s + i.text;
    return out;
}

// Prints through a PDF file of its own and keeps what was asked of it.
class RecordingPrinters : public ReportPrinters
{
public:
    explicit RecordingPrinters(const QString &folder) : m_folder(folder) {}
    QStringList printerNames() const override { return {u"Muhasebe"_s, u"Depo"_s}; }
    QString defaultPrinterName() const override { return u"Depo"_s; }
    std::unique_ptr<QPagedPaintDevice> open(const QString &name, int copies,
                                            QString *error) override
    {
        // An unknown name opens nothing and is not recorded; the caller gets null and the error
        // text.
        if (!printerNames().contains(name)) {
            *error = u"%1 adlı yazıcı bulunamadı"_s.arg(name);
            return nullptr;
        }
        asked << u"%1 x%2"_s.arg(name).arg(copies);
        // Named after the request was added to the list, so the first job writes job1.pdf and the
        // second job2.pdf.
        lastFile = m_folder + u"/job%1.pdf"_s.arg(asked.size());
        // The caller owns the device; only the path stays here, for reading the file after the
        // job.
        return std::make_unique<QPdfWriter>(lastFile);
    }
    void finished(QPagedPaintDevice &) override { ++done; }

    QStringList asked;
    QString lastFile;
    int done = 0;

private:
    QString m_folder;
};

} // namespace

class tst_ReportLayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Runs once before all tests. The expected texts rely on it for the comma before decimals
        // and the dot between thousands.
        WorkstationLocale::setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    }

    void listReport_data() { TestDb::addEngineRows(); }
    void listReport();
    void groupedReport_data() { TestDb::addEngineRows(); }
    void unprintedFields_data() { TestDb::addEngineRows(); }
    void unprintedFields();
    void groupedReport();
    void detailQuery_data() { TestDb::addEngineRows(); }
    void detailQuery();
    void detailQueryRefused_data();
    void detailQueryRefused();
    void memoText_data();
    void memoText();
    void refusals_data();
    void refusals();
    void datasetsAcrossPages();
    void repeatedHeadersOfTheirRows_data();
    void repeatedHeadersOfTheirRows();
    void designFileRoundTrip();
    void olderDesignConverted();
    void preparedFileAndExports();
    void namedPrinter();
    void preview();
    void designer();
};

// Both engines are held to the same golden file, so a difference in the values they return shows
// as a difference in the dump.
void tst_ReportLayer::listReport()
{
    QFETCH(DbKind, kind);
    Fixture f(kind, 30);
    SqlQueryDataset data(f.db, u"SELECT KODU, ADI, TUTAR, TARIH FROM RPT ORDER BY KODU"_s);
    PreparedReport out;
    QCOMPARE(prepareWith(design(listDesign), data, out, {{u"KOSUL"_s, u"Tümü"_s}}), QString());
    QCOMPARE(out.pageCount(), 2);
    // The dump holds the text form of the prepared pages. A wanted change in layout therefore
    // needs a new golden file.
    COMPARE_GOLDEN(u"list.txt"_s, out.dumpText().toUtf8());

    QTemporaryDir dir;
    const QString pdf = dir.path() + u"/list.pdf"_s;
    QString error;
    QVERIFY2(PainterRenderer::exportPdf(out, pdf, &error), qPrintable(error));
    // Counts the pages in the written PDF itself, not in the object it came from.
    QCOMPARE(pdfPages(pdf), out.pageCount());
}

void tst_ReportLayer::groupedReport()
{
    QFETCH(DbKind, kind);
    Fixture f(kind, 12);
    // Sorted by GRUP first, so that the rows of a group stand together and each group prints once.
    SqlQueryDataset data(f.db, u"SELECT GRUP, KODU, TUTAR FROM RPT ORDER BY GRUP, KODU"_s);
    PreparedReport out;
    QCOMPARE(prepareWith(design(groupDesign), data, out), QString());
    COMPARE_GOLDEN(u"grouped.txt"_s, out.dumpText().toUtf8());
}

// Fields no memo prints, read only by the group condition, an aggregate and the highlight,
// out of a statement of every column: the groups still break on GRUP and sum TUTAR.
const char unprintedDesign[] = R"(<omkreport version="1" generation="4">
 <page name="Page1" paper="A4" orientation="portrait" margins="10,10,10,10">
  <band name="GroupHeader1" type="groupHeader" condition='frDB."GRUP"' height="18">
   <memo name="GH" x="0" y="0" w="200" h="16">Grup</memo></band>
  <band name="MasterData1" type="masterData" dataset="frDB" height="17" highlight='&lt;frDB."ID"&gt; mod 2'>
   <memo name="D1" x="0" y="2" w="80" h="15">[frDB."KODU"]</memo></band>
  <band name="GroupFooter1" type="groupFooter" height="20">
   <memo name="GF4" x="0" y="2" w="120" h="16" format="%2.2f">[SUM(&lt;frDB."TUTAR"&gt;,MasterData1)]</memo>
   <memo name="GF5" x="130" y="2" w="60" h="16">[COUNT(MasterData1)]</memo></band>
 </page></omkreport>)";

void tst_ReportLayer::unprintedFields()
{
    QFETCH(DbKind, kind);
    constexpr int rows = 12;
    Fixture f(kind, rows);
    // Asks for every column, while the design prints only KODU; GRUP, TUTAR and ID still have to
    // reach the condition, the sum and the highlight.
    SqlQueryDataset data(f.db, u"SELECT * FROM RPT ORDER BY GRUP, KODU"_s);
    PreparedReport out;
    QCOMPARE(prepareWith(design(unprintedDesign), data, out), QString());
    // The fixture's groups: row i in G(i mod 3) with 1234.5 * i.
    QStringList sums, counts;
    // Works the totals out apart from the report. G0 has rows 0, 3, 6 and 9, so 18 times 1234.5
    // gives 22221.00 with a count of 4.
    for (int g = 0; g < 3; ++g) {
        double sum = 0;
        int count = 0;
        for (int i = 0; i < rows; ++i) {
            if (i % 3 == g) {
                sum += i * 1234.5;
                ++count;
            }
        }
        // QString::number writes a dot, while the report prints the workstation's decimal
        // separator.
        sums << QString::number(sum, 'f', 2)
                    .replace(QLatin1Char('.'), WorkstationLocale::decimalSeparator());
        counts << QString::number(count);
    }
    QStringList printedSums, printedCounts;
    QList<bool> filled;
    for (const PreparedPage &page : out.pages) {
        for (const PreparedItem &item : page.items) {
            // Memos are told apart by name. For a data row the sign of the highlight is that its
            // item has a valid fill colour.
            if (item.name == "GF4"_L1)
                printedSums << item.text;
            else if (item.name == "GF5"_L1)
                printedCounts << item.text;
            else if (item.name == "D1"_L1)
                filled << item.fill.isValid();
        }
    }
    QCOMPARE(printedSums, sums);
    QCOMPARE(printedCounts, counts);
    // Odd IDs are highlighted: G0 holds 0, 3, 6, 9, then G1 1, 4, 7, 10, then G2 2, 5, 8, 11.
    QList<bool> odd;
    for (int g = 0; g < 3; ++g)
        for (int i = g; i < rows; i += 3)
            odd << (i % 2 == 1);
    QCOMPARE(filled, odd);
}

namespace {
// The group list over RPT with a detail band on frDB2, the design's detail query `sqld` bound
// by GRUP when `bound`.
void bindDetailReport(ReportHost &host, Fixture &f, const QString &sqld, bool bound,
                      const QStringList &protectedTables)
{
    // Starts from the grouped design and strips it down to its master band.
    ReportDocument doc = design(groupDesign);
    doc.removeBand(u"GroupFooter1"_s);
    doc.removeBand(u"ReportSummary1"_s);
    doc.removeBand(u"GroupHeader1"_s);
    ReportBand *master = doc.band(u"MasterData1"_s);
    // Keeps only the second memo, D1; the text below turns it into the group's name.
    master->objects = {master->objects[1]};
    master->objects[0].text = u"[GRUP]"_s;
    // A copy of the reduced master band, so it brings one memo along, which gets its own name and
    // text.
    ReportBand detail = *master;
    detail.name = u"DetailData1"_s;
    detail.type = ReportBand::Type::DetailData;
    detail.dataset = u"frDB2"_s;
    detail.objects[0].name = u"DD"_s;
    // The master selects GRUP alone, so KODU without a dataset name can only come from the detail
    // query.
    detail.objects[0].text = u"[Line#]. [KODU] [frDB2.\"TUTAR\"]"_s;
    // Appending may move the bands in memory, so master must not be used after this line.
    doc.pages[0].bands.append(detail);
    doc.setVariable(u"SQLD"_s, sqld);
    // MFIELD names the master's field and DFIELD the detail's. Both are empty for an unbound
    // query.
    doc.setVariable(u"MFIELD"_s, bound ? u"GRUP"_s : QString());
    doc.setVariable(u"DFIELD"_s, bound ? u"GRUP"_s : QString());
    host.setDocument(doc);
    // The host takes over the dataset, while f with its connection stays the caller's and must
    // live until the report is prepared.
    host.bindDataset(u"frDB"_s, std::make_unique<SqlQueryDataset>(
                                    f.db, u"SELECT DISTINCT GRUP FROM RPT ORDER BY GRUP"_s));
    QVERIFY(host.bindDetailQuery(f.db, protectedTables));
}
} // namespace

// The master's values reach the detail query written into its text, an apostrophe and a
// backslash among them.
void tst_ReportLayer::detailQuery()
{
    QFETCH(DbKind, kind);
    Fixture f(kind, 7);
    // Called once the table exists. On the file engine it returns at once.
    f.allowSuppliedStatements({}, {u"RPT"_s});
    // After the escapes of C++ and SQL the stored group is G'\3, with one apostrophe and one
    // backslash. Written badly into the detail query, it would break the statement or find no row.
    f.db.exec(u"INSERT INTO RPT (ID, KODU, GRUP, TUTAR) VALUES (99, 'K099', 'G''\\3', 5)"_s);
    ReportHost host;
    // The query has a WHERE and an ORDER BY of its own, and both must survive the binding. ID > 0
    // leaves out K000, so G0 lists K003 and K006, and Line# starts again at 1 for each group.
    bindDetailReport(host, f, u"SELECT GRUP, KODU, TUTAR FROM RPT WHERE ID > 0 ORDER BY KODU"_s,
                     true, {});
    QString error;
    QVERIFY2(host.prepare(&error), qPrintable(error));
    // clang-format off
    const QStringList expected{
        u"D1=G'\\3"_s, u"DD=1. K099 5"_s,
        u"D1=G0"_s, u"DD=1. K003 3703,5"_s, u"DD=2. K006 7407"_s,
        u"D1=G1"_s, u"DD=1. K001 1234,5"_s, u"DD=2. K004 4938"_s,
        u"D1=G2"_s, u"DD=1. K002 2469"_s, u"DD=2. K005 6172,5"_s};
    // clang-format on
    QCOMPARE(texts(host.prepared()), expected);
}

void tst_ReportLayer::detailQueryRefused_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("sqld");
    QTest::addColumn<bool>("bound");
    QTest::addColumn<QString>("refusal");
    // Cases are written once and added below for each engine. The statements return the GRUP, KODU
    // and TUTAR that the design reads, so a missing field cannot be what stops the report; DELETE
    // with RETURNING gives rows just as a SELECT does.
    struct Case
    {
        const char *name;
        QString sqld;
        bool bound;
        QString refusal;
    };
    const QString readOnly = u"Rapor cümlesi yalnız okuyabilir; veri değiştiremez."_s;
    // The same message is expected however the table is reached: by name, in lower case or through
    // a view.
    const QString hidden = u"Bu tablolarla rapor alinamaz"_s;
    // clang-format off
    const Case cases[] = {
        {"delete", u"DELETE FROM RPT RETURNING GRUP, KODU, TUTAR"_s, false, readOnly},
        {"protected table", u"SELECT GRUP, SIR AS KODU, 0 AS TUTAR FROM GIZLI"_s, true, hidden},
        {"through a view", u"SELECT GRUP, SIR AS KODU, 0 AS TUTAR FROM GIZLILER"_s, true, hidden},
        {"lower case, unbound", u"select grup, sir as kodu, 0 as tutar from gizli"_s, false, hidden},
    };
    // clang-format on
    for (DbKind kind : {DbKind::File, DbKind::Server})
        for (const Case &c : cases)
            QTest::newRow(
                qPrintable(TestDb::engineName(kind) + QLatin1Char(' ') + QLatin1String(c.name)))
                << kind << c.sqld << c.bound << c.refusal;
}

// A design's detail query comes from its file: it may only read, and never a protected table.
void tst_ReportLayer::detailQueryRefused()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, sqld);
    QFETCH(bool, bound);
    QFETCH(QString, refusal);
    Fixture f(kind, 7);
    f.db.exec(u"CREATE TABLE GIZLI (GRUP VARCHAR(10), SIR VARCHAR(10))"_s);
    // The value parola marks the hidden data. It belongs to G0, a group the master does list, so a
    // bound query that ran would print it.
    f.db.exec(u"INSERT INTO GIZLI (GRUP, SIR) VALUES ('G0', 'parola')"_s);
    // Only GIZLI is on the protected list, so the view has to be refused for what it reads, not
    // for its own name.
    f.db.exec(u"CREATE VIEW GIZLILER AS SELECT GRUP, SIR FROM GIZLI"_s);
    f.allowSuppliedStatements({u"GIZLI"_s}, {u"RPT"_s, u"GIZLI"_s, u"GIZLILER"_s});
    ReportHost host;
    bindDetailReport(host, f, sqld, bound, {u"GIZLI"_s});
    QString error;
    QVERIFY(!host.prepare(&error));
    // Only the start is compared, so more text may follow the refusal.
    QVERIFY2(error.startsWith(refusal), qPrintable(error));
    // Looks at whatever was prepared, since a refusal that comes after some output would still
    // show the value.
    QVERIFY(!texts(host.prepared()).join(QLatin1Char(' ')).contains(u"parola"_s));
    // All seven rows are still there, so the DELETE case removed nothing before it was refused.
    QCOMPARE(f.db.scalar(u"SELECT COUNT(*) FROM RPT"_s).toInt(), 7);
    // The connection writes again once the report is done.
    f.db.exec(u"DELETE FROM RPT WHERE ID = 1"_s);
    QCOMPARE(f.db.scalar(u"SELECT COUNT(*) FROM RPT"_s).toInt(), 6);
}

// The row of valuesModel() gives F, Z, D, T, S and N their values. Except where noted, the
// expected text is the whole memo after its expressions are replaced.
void tst_ReportLayer::memoText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("hideZeros");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("fixed decimals") << u"[F]"_s << u"%2.2f"_s << false << u"1234567,89"_s;
    // Rounded, not cut: 1234567.891 without decimals is 1234568.
    QTest::newRow("no decimals") << u"[frDB.\"F\"]"_s << u"%2.0f"_s << false << u"1234568"_s;
    // In the mask the comma groups and the dot starts the decimals; the output uses the locale's
    // signs, so the two change places.
    QTest::newRow("grouped") << u"[F]"_s << u"###,###.##"_s << false << u"1.234.567,89"_s;
    // Angle brackets outside square ones are plain text, so neither the field nor the format
    // applies.
    QTest::newRow("grouped whole") << u"<frDB.\"N\">"_s << u"###,###.##"_s << false << u"<frDB.\"N\">"_s;
    // The zero gives an empty text, but the memo itself is still printed, as "M=" in the list of
    // texts.
    QTest::newRow("zero hidden") << u"[Z]"_s << u"%2.2f"_s << true << QString();
    QTest::newRow("zero shown") << u"[Z]"_s << u"%2.2f"_s << false << u"0,00"_s;
    QTest::newRow("plain number") << u"Tutar: [F]"_s << QString() << false << u"Tutar: 1234567,891"_s;
    // MM behind HH means minutes; in the next row mm between day and year means the month.
    QTest::newRow("hours and minutes") << u"[T]"_s << u"HH:MM"_s << false << u"14:07"_s;
    QTest::newRow("day month year") << u"[D]"_s << u"dd.mm.yyyy"_s << false << u"05.03.2024"_s;
    QTest::newRow("plain date") << u"[D]"_s << QString() << false << u"05.03.2024"_s;
    // The division leaves 1234.567891, which the mask rounds to two decimals and groups.
    QTest::newRow("formatfloat") << u"[FORMATFLOAT('###,###.##', F / 1000)]"_s << QString() << false << u"1.234,57"_s;
    // Here nn gives the minutes, and mm in the date part gives the month.
    QTest::newRow("formatdatetime") << u"[FORMATDATETIME('yyyy-mm-dd hh:nn', T)]"_s << QString() << false << u"2024-03-05 14:07"_s;
    // N is 7: (7 + 3) * 2 is 20, less 7 mod 4, which is 3, gives 17. Then 7 div 2 drops the rest
    // and gives 3. One memo may hold several expressions.
    QTest::newRow("arithmetic") << u"[(N + 3) * 2 - N mod 4] [N div 2]"_s << QString() << false << u"17 3"_s;
    QTest::newRow("comparison") << u"[IIF(N >= 7 and not (S = 'x'), 'evet', 'hayır')]"_s << QString() << false << u"evet"_s;
    QTest::newRow("texts") << u"[UPPERCASE(S) + '/' + COPY(S, 2, 3)] [LENGTH(S)]"_s << QString() << false << u"ÇIĞDEM/iğd 6"_s;
    QTest::newRow("quote in text") << u"['O''nun']"_s << QString() << false << u"O'nun"_s;
    // The design sets KOSUL to another text; the value given to the engine wins, while BASLIK
    // keeps the design's own.
    QTest::newRow("variable") << u"[BASLIK]-[KOSUL]"_s << QString() << false << u"Mizan-Tümü"_s;
    QTest::newRow("line and page") << u"[Line#]/[Page#]/[TotalPages#]"_s << QString() << false << u"1/1/1"_s;
    QTest::newRow("date and time") << u"[Date] [Time]"_s << QString() << false << u"05.03.2024 14:07:09"_s;
    QTest::newRow("running sum") << u"[SUM(N, MasterData1)] [COUNT(MasterData1)]"_s << QString() << false << u"7 1"_s;
    // The inner brackets are worked out as part of the outer expression: 7 + 1 gives 8, not the
    // text "7 + 1".
    QTest::newRow("nested brackets") << u"[[N] + 1]"_s << QString() << false << u"8"_s;
    // A format works on the value of an expression and leaves a memo of plain text alone.
    QTest::newRow("no expression") << u"Sadece metin"_s << u"%2.2f"_s << false << u"Sadece metin"_s;
    // clang-format on
}

void tst_ReportLayer::memoText()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(bool, hideZeros);
    QFETCH(QString, expected);
    ReportDocument doc = oneMemo(text, format, hideZeros);
    doc.setVariable(u"BASLIK"_s, u"Mizan"_s);
    doc.setVariable(u"KOSUL"_s, u"tasarımdaki"_s);
    const auto model = valuesModel();
    // The dataset gets a plain pointer, so the model has to stay alive beside it until the report
    // is prepared.
    ModelDataset data(model.get());
    PreparedReport out;
    QCOMPARE(prepareWith(doc, data, out, {{u"KOSUL"_s, u"Tümü"_s}}), QString());
    // Exactly one text is expected: one row with one memo, and nothing from the empty title band.
    QCOMPARE(texts(out), QStringList{u"M="_s + expected});
}

// Each message starts with M, the name of the memo at fault. The syntax errors also quote the
// expression as it was read.
void tst_ReportLayer::refusals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("unknown field") << u"[frDB.\"YOK\"]"_s << u"M: frDB verisinde YOK alanı yok"_s;
    QTest::newRow("unknown name") << u"[YOK]"_s << u"M: Bilinmeyen ad: YOK"_s;
    QTest::newRow("unbound dataset") << u"[frDB3.\"A\"]"_s << u"M: frDB3 adlı veri bağlanmamış"_s;
    QTest::newRow("unknown function") << u"[HESAPLA(1)]"_s << u"M: Bilinmeyen işlev: HESAPLA"_s;
    // The band exists in the design but is a title, so it has no rows to sum.
    QTest::newRow("not a data band") << u"[SUM(F, ReportTitle1)]"_s << u"M: SUM(ReportTitle1): ReportTitle1 bir veri bandı değil"_s;
    QTest::newRow("aggregate without band") << u"[SUM(F)]"_s << u"M: İfade hatalı: SUM(F) (SUM için veri bandı bekleniyor)"_s;
    // The open quote swallows the closing bracket as well, which is why the quoted expression ends
    // in ].
    QTest::newRow("open quote") << u"['abc]"_s << u"M: İfade hatalı: 'abc] (kapanmayan tırnak)"_s;
    QTest::newRow("operand missing") << u"[1 +]"_s << u"M: İfade hatalı: 1 + (ifade eksik)"_s;
    // After the first F the expression is complete, so the second one is refused rather than
    // ignored.
    QTest::newRow("trailing text") << u"[F F]"_s << u"M: İfade hatalı: F F (beklenmeyen 'F')"_s;
    // clang-format on
}

void tst_ReportLayer::refusals()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const auto model = valuesModel();
    ModelDataset data(model.get());
    PreparedReport out;
    // A page is put in beforehand, to show that a refused report clears the output and leaves no
    // page of an earlier run.
    out.pages.append(PreparedPage());
    QCOMPARE(prepareWith(oneMemo(text), data, out), expected);
    QCOMPARE(out.pageCount(), 0);
}

void tst_ReportLayer::datasetsAcrossPages()
{
    // Page 1 names a second dataset in its title; page 2 of the design lists frDB again.
    ReportDocument doc = smallList();
    // Takes away the header and then the footer, so the data band is all that remains of the list.
    doc.pages[0].bands.removeAt(0);
    doc.pages[0].bands.removeLast();
    ReportBand title = newBand(u"ReportTitle1"_s, ReportBand::Type::ReportTitle, 20);
    ReportObject memo;
    memo.name = u"Baslik"_s;
    memo.w = 300;
    memo.h = 16;
    memo.text = u"[frDB2.\"S\"] [frDB2.\"N\"]"_s;
    title.objects << memo;
    doc.pages[0].bands.prepend(title);
    // Copied after the title was added, so the copy's own title has to be removed.
    ReportPage second = doc.pages[0];
    second.name = u"Page2"_s;
    second.bands.removeFirst();
    // The suffix b keeps names on the two pages apart, so the texts below show which page they
    // came from.
    for (ReportBand &b : second.bands) {
        b.name += u"b"_s;
        for (ReportObject &o : b.objects)
            o.name += u"b"_s;
    }
    // Keeps the first memo only, so the second page prints one text per row.
    second.bands[0].objects = {second.bands[0].objects[0]};
    doc.pages << second;

    const auto rows = smallModel();
    const auto values = valuesModel();
    ReportHost host;
    host.setDocument(doc);
    host.bindDataset(u"frDB"_s, std::make_unique<ModelDataset>(rows.get()));
    host.bindDataset(u"frDB2"_s, std::make_unique<ModelDataset>(values.get()));
    QString error;
    QVERIFY2(host.prepare(&error), qPrintable(error));
    QCOMPARE(host.prepared().pageCount(), 2);
    QCOMPARE(texts(host.prepared()).first(), u"Baslik=Çiğdem 7"_s);
    // Page 1 gives one title and three rows of three memos, ten texts in all, so page 2 starts at
    // index 10. It lists all rows again, so frDB has to start over for it.
    QCOMPARE(texts(host.prepared()).mid(10),
             (QStringList{u"D1b=100"_s, u"D1b=102"_s, u"D1b=320"_s}));
}

// Groups of GRUP under a repeated column header and a repeated group header, each closed by
// its total; small A5 pages, so that every kind of band comes to stand at a page top.
const char repeatedGroupsDesign[] = R"(<omkreport version="1" generation="4">
 <page name="Page1" paper="A5" orientation="landscape" margins="10,10,10,10">
  <band name="Header1" type="header" height="18" reprint="1">
   <memo name="H" x="0" y="0" w="200" h="16">Kodu</memo></band>
  <band name="GroupHeader1" type="groupHeader" condition='&lt;frDB."GRUP"&gt;' height="HH" reprint="1">
   <memo name="GH" x="0" y="0" w="200" h="16">[frDB."GRUP"]</memo></band>
  <band name="MasterData1" type="masterData" dataset="frDB" height="17">
   <memo name="D" x="0" y="0" w="200" h="15">[frDB."GRUP"]/[frDB."KODU"]</memo></band>
  <band name="GroupFooter1" type="groupFooter" height="FH">
   <memo name="GF" x="0" y="0" w="200" h="16">[frDB."GRUP"]</memo>
   <memo name="GS" x="300" y="0" w="120" h="16" format="#,##0.00">[SUM(&lt;frDB."TUTAR"&gt;,MasterData1)]</memo></band>
 </page></omkreport>)";

void tst_ReportLayer::repeatedHeadersOfTheirRows_data()
{
    // The heights are put into the design as text. Along with the group sizes they shift where
    // pages break, so that different bands land at a page top.
    QTest::addColumn<int>("headerHeight");
    QTest::addColumn<int>("footerHeight");
    QTest::addColumn<QList<int>>("groupSizes"); // repeated until 300 rows
    // With the data band also 17 high, headers, lines and footers all take the same room.
    QTest::newRow("bands of one height") << 17 << 17 << QList<int>{1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("tall footers") << 18 << 40 << QList<int>{3, 1, 4, 1, 5, 9, 2, 6};
    QTest::newRow("tall headers") << 45 << 20 << QList<int>{4, 2, 6, 3};
}

// At a page top the repeated headers are those of the row that follows: a total that begins
// a page stands under no header of the next group, and a group's lines are always under their
// own group's header. Each group prints once with its lines' sum.
void tst_ReportLayer::repeatedHeadersOfTheirRows()
{
    QFETCH(int, headerHeight);
    QFETCH(int, footerHeight);
    QFETCH(QList<int>, groupSizes);
    auto rows = std::make_unique<QStandardItemModel>(0, 3);
    rows->setHorizontalHeaderLabels({u"GRUP"_s, u"KODU"_s, u"TUTAR"_s});
    QStringList groups;
    QHash<QString, double> sums;
    // The limit is tested between groups only, so the last group is never cut short. Sizes 1 to 7
    // reach 295 after 33 groups, and the next one, of 6, ends at 301 rows.
    for (int g = 0, line = 0; line < 300; ++g) {
        const QString group = u"G%1"_s.arg(g, 3, 10, QLatin1Char('0'));
        groups << group;
        for (int i = 0; i < groupSizes.at(g % groupSizes.size()); ++i, ++line) {
            // Every line has its own amount, so a line counted in the wrong group changes the
            // sums.
            const double amount = line * 12.25 + 0.5;
            sums[group] += amount;
            // appendRow() hands the items to the model, which deletes them. The amount is then set
            // as a number, not as text, so that SUM has a number to add.
            rows->appendRow({new QStandardItem(group), new QStandardItem(u"K%1"_s.arg(line)),
                             new QStandardItem});
            rows->setData(rows->index(rows->rowCount() - 1, 2), amount);
        }
    }
    ModelDataset data(rows.get());
    PreparedReport out;
    // The quotes belong to the text replaced, so only the two height attributes match.
    const QString xml = QString::fromUtf8(repeatedGroupsDesign)
                            .replace(u"\"HH\""_s, u"\"%1\""_s.arg(headerHeight))
                            .replace(u"\"FH\""_s, u"\"%1\""_s.arg(footerHeight));
    QCOMPARE(prepareWith(design(xml.toUtf8().constData()), data, out), QString());
    QStringList headed, totalled;
    int footersOnTop = 0, linesOnTop = 0;
    for (int p = 0; p < out.pageCount(); ++p) {
        // Begins anew on each page: a header on the page before does not count for lines on this
        // one.
        QString heading, first;
        bool headingHasLines = true;
        const PreparedPage &page = out.pages.at(p);
        for (int i = 0; i < page.items.size(); ++i) {
            const PreparedItem &item = page.items.at(i);
            const QString where = u"page %1: %2=%3"_s.arg(p + 1).arg(item.name, item.text);
            if (item.name == "GH"_L1) {
                // A second header before any line means that the first one was printed for a group
                // with no lines here.
                QVERIFY2(headingHasLines, qPrintable(where + u" follows a header without lines"_s));
                heading = item.text;
                headingHasLines = false;
                // A header repeated on the next page for the same group is not listed again.
                if (headed.isEmpty() || headed.last() != item.text)
                    headed << item.text;
            } else if (item.name == "D"_L1 || item.name == "GF"_L1) {
                // A line reads "G000/K0" and a footer only "G000"; the part ahead of the slash is
                // the group in both.
                const QString group = item.text.section(u'/', 0, 0);
                // Only a footer may stand without a group header above it, when it begins the
                // page. A line always needs the header of its own group.
                QVERIFY2(heading == group || (heading.isEmpty() && item.name == "GF"_L1),
                         qPrintable(where + u" under the header "_s + heading));
                if (item.name == "D"_L1)
                    headingHasLines = true;
                else {
                    totalled << group;
                    // GS comes right behind GF because it is the next memo of the same band.
                    QCOMPARE(page.items.at(i + 1).name, u"GS"_s);
                    QCOMPARE(page.items.at(i + 1).text,
                             WorkstationLocale::numberText(sums.value(group), u"#,##0.00"_s));
                }
            } else {
                // The column header H and the sum GS are passed over, so they never count as what
                // begins the page.
                continue;
            }
            if (first.isEmpty())
                first = item.name;
        }
        // Adds 1 when the condition holds, so these count pages, not bands.
        footersOnTop += first == "GF"_L1;
        linesOnTop += first == "D"_L1;
    }
    // Every group is headed and totalled once, in order, so none is lost or doubled at a page
    // break.
    QCOMPARE(headed, groups);
    QCOMPARE(totalled, groups);
    // Some page begins with a total; none with lines under no header.
    QVERIFY2(footersOnTop > 0 && linesOnTop == 0,
             qPrintable(u"%1 %2"_s.arg(footersOnTop).arg(linesOnTop)));
}

void tst_ReportLayer::designFileRoundTrip()
{
    const ReportDocument doc = design(listDesign);
    QTemporaryDir dir;
    const QString path = dir.path() + u"/Liste.xml"_s;
    QString error;
    QVERIFY2(ReportXml::save(doc, path, &error), qPrintable(error));
    ReportDocument again;
    QVERIFY2(ReportXml::load(path, &again, &error), qPrintable(error));
    // Compares the two documents by the XML written from them, which covers whatever toXml()
    // writes.
    QCOMPARE(ReportXml::toXml(again), ReportXml::toXml(doc));
    // The design spells the name BASLIK, so variables are found in any case.
    QCOMPARE(again.variable(u"baslik"_s), u"Ürün Listesi"_s);
    QCOMPARE(again.style(u"Title"_s)->fill, QColor(0, 0, 128));
    // The file holds &lt; and &gt;, since a bare < may not stand in an XML attribute; in memory
    // the signs are plain again.
    QCOMPARE(again.band(u"MasterData1"_s)->highlight, u"<Line#> mod 2"_s);
    QCOMPARE(again.object(u"D4"_s)->format, u"###,###.##"_s);
    QVERIFY(again.object(u"D4"_s)->hideZeros);
    QVERIFY(again.pages[0].landscape);

    // A picture kept in the design comes back whole, and one named by a variable is drawn.
    QImage logo(4, 2, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    logo.save(&buffer, "PNG");
    ReportDocument pictured = oneMemo(u"x"_s);
    ReportObject stored;
    stored.kind = ReportObject::Kind::Picture;
    stored.name = u"LOGO"_s;
    stored.w = 100;
    stored.h = 40;
    stored.imageData = png;
    ReportObject named = stored;
    // The copy loses its stored bytes, so its picture can only come from the file that the
    // variable names.
    named.name = u"RESIM"_s;
    named.imageData.clear();
    named.text = u"[RESIMDOSYASI]"_s;
    pictured.band(u"ReportTitle1"_s)->objects << stored << named;
    QVERIFY(ReportXml::fromXml(ReportXml::toXml(pictured), &again, &error));
    QCOMPARE(again.object(u"LOGO"_s)->imageData, png);
    const QString logoPath = dir.path() + u"/logo.png"_s;
    // Saved as 8 by 8 while the stored one is 4 by 2, so the size tells below which picture was
    // drawn.
    QVERIFY(logo.scaled(8, 8).save(logoPath));
    const auto model = valuesModel();
    ModelDataset data(model.get());
    PreparedReport out;
    QCOMPARE(prepareWith(again, data, out, {{u"RESIMDOSYASI"_s, logoPath}}), QString());
    // The title band comes before the data, so its two pictures are the first items on the page.
    QCOMPARE(out.pages[0].items[0].kind, PreparedItem::Kind::Image);
    QCOMPARE(out.pages[0].items[0].image.size(), QSize(4, 2));
    QCOMPARE(out.pages[0].items[1].image.size(), QSize(8, 8));

    // A wrong root element, an unknown band type and a missing file each fail with a message of
    // their own.
    QVERIFY(!ReportXml::fromXml("<report/>", &again, &error));
    QCOMPARE(error, u"Rapor tasarımı değil (omkreport bulunamadı)"_s);
    QVERIFY(!ReportXml::fromXml(
        "<omkreport><page><band name=\"B\" type=\"yan\"/></page></omkreport>", &again, &error));
    QCOMPARE(error, u"B bandının türü tanınmıyor: yan"_s);
    QVERIFY(!ReportXml::load(dir.path() + u"/yok.xml"_s, &again, &error));
    QVERIFY(error.startsWith(u"Rapor dosyası açılamadı"_s));
    QCOMPARE(again.object(u"LOGO"_s)->name, u"LOGO"_s); // left as it was
}

void tst_ReportLayer::olderDesignConverted()
{
    // Objects placed on the page: the title's memo at 5, the data memo at 45 and one below
    // every band, which stays on the page.
    const QByteArray older = R"(<omkreport version="1" generation="2.5">
 <page name="Page1" paper="A4" orientation="portrait" margins="10,10,10,10">
  <band name="ReportTitle1" type="reportTitle" height="30" top="0"/>
  <band name="MasterData1" type="masterData" dataset="frDB" height="20" top="40">
   <memo name="Inside" x="200" y="42" w="50" h="15">[N]</memo></band>
  <memo name="Title" x="0" y="5" w="100" h="16">Başlık</memo>
  <memo name="Data" x="0" y="45" w="100" h="15">[S]</memo>
  <memo name="Loose" x="0" y="500" w="100" h="15">Not</memo>
 </page></omkreport>)";
    QTemporaryDir dir;
    const QString from = dir.path() + u"/eski.xml"_s, to = dir.path() + u"/yeni.xml"_s;
    QFile file(from);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(older);
    // Closed before the conversion, so that all bytes are on disk when convertFile() opens the
    // path.
    file.close();
    QString error;
    QVERIFY2(ReportXml::convertFile(from, to, &error), qPrintable(error));
    ReportDocument doc;
    QVERIFY2(ReportXml::load(to, &doc, &error), qPrintable(error));
    QCOMPARE(doc.generation, u"4"_s);
    // object() sets this to the band that holds the object, or to null when it stands on the page
    // itself.
    ReportBand *owner = nullptr;
    QCOMPARE(doc.object(u"Title"_s, &owner)->y, 5.0);
    QCOMPARE(owner->name, u"ReportTitle1"_s);
    // The band starts at 40, so 45 on the page becomes 5 inside the band.
    QCOMPARE(doc.object(u"Data"_s, &owner)->y, 5.0);
    QCOMPARE(owner->name, u"MasterData1"_s);
    // Written inside its band in the old file, but still measured from the page: 42 less 40 gives
    // 2.
    QCOMPARE(doc.object(u"Inside"_s)->y, 2.0);
    // The last band ends at 60 and this memo is at 500, so no band takes it. The pointer still
    // held MasterData1, so the null was set by this call.
    QVERIFY(doc.object(u"Loose"_s, &owner) && !owner);

    // The older design prepares as its converted form does.
    ReportDocument unconverted;
    QVERIFY(ReportXml::fromXml(older, &unconverted, &error));
    const auto model = valuesModel();
    PreparedReport a, b;
    // One dataset for each report over the same model, so the second does not depend on where the
    // first stopped reading.
    ModelDataset da(model.get()), db(model.get());
    QCOMPARE(prepareWith(unconverted, da, a), QString());
    QCOMPARE(prepareWith(doc, db, b), QString());
    QCOMPARE(a.dumpText(), b.dumpText());
    QVERIFY(texts(a).contains(u"Data=Çiğdem"_s));
}

void tst_ReportLayer::preparedFileAndExports()
{
    const auto model = smallModel();
    ReportHost host;
    host.setDocument(smallList());
    host.bindDataset(u"frDB"_s, std::make_unique<ModelDataset>(model.get()));
    QString error;
    QVERIFY2(host.prepare(&error), qPrintable(error));
    QTemporaryDir dir;
    const QString omkp = dir.path() + u"/r.omkp"_s;
    // The ending of the file name picks the format; .omkp keeps the prepared report itself.
    QVERIFY2(host.exportByName(omkp, &error), qPrintable(error));
    // This host has neither a design nor data, so what it shows comes from the file alone.
    ReportHost loaded;
    QVERIFY2(loaded.loadPrepared(omkp, &error), qPrintable(error));
    QCOMPARE(loaded.prepared().dumpText(), host.prepared().dumpText());
    QVERIFY(!loaded.loadPrepared(dir.path() + u"/yok.omkp"_s, &error));
    PreparedReport notOne;
    QVERIFY(!notOne.fromBytes("PK\x03\x04", &error));
    QCOMPARE(error, u"Hazırlanmış rapor dosyası değil"_s);

    // A text with the separator or a quote is put in quotes, and its own quotes are doubled. The
    // total's line holds a single field, with no empty ones before it.
    QCOMPARE(CsvExporter::toBytes(host.prepared()),
             QByteArray("Kodu;Adı;Tutar\r\n100;\"Kasa; merkez\";1.500,50\r\n"
                        "102;\"Banka \"\"A\"\"\";,25\r\n320;Satıcılar;-12.000,00\r\n"
                        "-10.499,25\r\n"));
    // Here position counts: the total stands under the amounts, with blanks in place of the empty
    // columns.
    QCOMPARE(TextExporter::toText(host.prepared()),
             u"Kodu       Adı                       Tutar\n"
             "100        Kasa; merkez           1.500,50\n"
             "102        Banka \"A\"                   ,25\n"
             "320        Satıcılar            -12.000,00\n"
             "                                -10.499,25\n"_s);

    const QString xlsx = dir.path() + u"/r.xlsx"_s;
    QVERIFY2(host.exportByName(xlsx, &error), qPrintable(error));
    QProcess unzip;
    // An xlsx file is a zip archive, and Python reads one sheet out of it. The path goes in as an
    // argument, so it needs no quoting inside the script.
    unzip.start(u"python3"_s, {u"-c"_s,
                               u"import zipfile,sys; sys.stdout.write(zipfile.ZipFile("
                               "sys.argv[1]).read('xl/worksheets/sheet1.xml').decode())"_s,
                               xlsx});
    QVERIFY(unzip.waitForFinished(30000));
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    // Cells hold the number itself, with a dot and no grouping, not the printed "1.500,50".
    QVERIFY2(sheet.contains(u"<v>1500.5</v>"_s), qPrintable(sheet));
    QVERIFY(sheet.contains(u"<v>-10499.25</v>"_s));
    QVERIFY(!host.exportByName(dir.path() + u"/r.doc"_s, &error));
    QCOMPARE(error, u"Bu dosya türüne aktarılamaz: %1/r.doc"_s.arg(dir.path()));
}

void tst_ReportLayer::namedPrinter()
{
    QTemporaryDir dir;
    RecordingPrinters printers(dir.path());
    // Installed as a plain pointer to a local object; install(nullptr) below takes it out before
    // the system's printers are asked.
    ReportPrinters::install(&printers);
    const auto model = valuesModel();
    ReportHost host;
    host.setDocument(design(listDesign));
    // document() gives access to the host's own design, so these changes count as long as they
    // come before prepare().
    host.document().pages[0].paper = u"A4"_s;
    host.bindDataset(u"frDB"_s, std::make_unique<ModelDataset>(model.get()));
    // The page header prints [KOSUL], and a name that nobody defined would refuse the report, so
    // it is set even though it stays empty.
    host.setVariable(u"KOSUL"_s, QString());
    QString error;
    // The model has other fields than the design asks for, so every memo that reads data, the
    // total included, is pointed at one it does have.
    host.document().object(u"D2"_s)->text = u"[S]"_s;
    host.document().object(u"D1"_s)->text = u"[N]"_s;
    host.document().object(u"D3"_s)->text = u"[D]"_s;
    host.document().object(u"D4"_s)->text = u"[F]"_s;
    host.document().object(u"T4"_s)->text = u"[SUM(F,MasterData1)]"_s;
    QVERIFY2(host.prepare(&error), qPrintable(error));

    QVERIFY2(host.print(u"Muhasebe"_s, 2, &error), qPrintable(error));
    // An empty name goes to the default printer, which is Depo here.
    QVERIFY2(host.print(QString(), 1, &error), qPrintable(error));
    QCOMPARE(printers.asked, (QStringList{u"Muhasebe x2"_s, u"Depo x1"_s}));
    // Each job that was opened is also reported as finished, once.
    QCOMPARE(printers.done, 2);
    QCOMPARE(pdfPages(printers.lastFile), host.prepared().pageCount());
    // The refusal comes from open(), and its message reaches the caller unchanged.
    QVERIFY(!host.print(u"Yok"_s, 1, &error));
    QCOMPARE(error, u"Yok adlı yazıcı bulunamadı"_s);
    ReportPrinters::install(nullptr);

    // The system's printers: a name that no queue has is refused before anything prints.
    QVERIFY(!host.print(u"OMK Olmayan Yazıcı"_s, 1, &error));
    QCOMPARE(error, u"OMK Olmayan Yazıcı adlı yazıcı bulunamadı"_s);
}

void tst_ReportLayer::preview()
{
    // The file engine is enough here; 30 rows give the two pages that paging needs.
    Fixture f(DbKind::File, 30);
    SqlQueryDataset data(f.db, u"SELECT KODU, ADI, TUTAR, TARIH FROM RPT ORDER BY KODU"_s);
    PreparedReport out;
    QCOMPARE(prepareWith(design(listDesign), data, out, {{u"KOSUL"_s, QString()}}), QString());
    ReportPreview preview;
    preview.resize(600, 400);
    preview.show();
    // Connected before setReport(), so that no page change is missed.
    QSignalSpy pages(&preview, &ReportPreview::pageChanged);
    preview.setReport(out);
    QCOMPARE(preview.currentPage(), 1);
    QCOMPARE(preview.zoom(), 1.0);
    QWidget *canvas = preview.findChild<QWidget *>(u"PreviewCanvas"_s);
    QVERIFY(canvas);
    // The size at 100 percent, kept to measure the zoom against.
    const QSize atFull = canvas->size();

    preview.nextPage();
    QCOMPARE(preview.currentPage(), 2);
    preview.nextPage(); // past the last page it stays
    QCOMPARE(preview.currentPage(), 2);
    preview.firstPage();
    QCOMPARE(preview.currentPage(), 1);
    preview.lastPage();
    // The signal carries the current page and the number of pages.
    QCOMPARE(pages.last(), (QVariantList{2, 2}));

    preview.setZoom(2.0);
    // 20 pixels of the width do not grow with the zoom, so they are taken off before comparing; 2
    // pixels are left for rounding.
    QVERIFY(qAbs((canvas->width() - 20) - 2 * (atFull.width() - 20)) <= 2);
    QCOMPARE(preview.currentPage(), 2);
    preview.zoomToFit();
    // A whole A5 page is higher than this 400 pixel window at full size, so fitting it must shrink
    // it.
    QVERIFY(preview.zoom() < 0.8);
    QCOMPARE(preview.zoomMode(), ReportPreview::ZoomMode::WholePage);
    preview.zoomToPageWidth();
    QVERIFY(preview.zoom() > preview.zoom() * 0 && canvas->width() <= preview.width());
    preview.zoomTo100();
    QCOMPARE(preview.zoom(), 1.0);
    canvas->repaint(); // the pages in view are drawn without a fault
}

void tst_ReportLayer::designer()
{
    ReportDesigner designer;
    designer.resize(1000, 700);
    designer.setDocument(smallList());
    designer.show();
    // Mouse and key events need a window that is really shown, so the test waits for it.
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    QSignalSpy modified(&designer, &ReportDesigner::modified);

    // A memo added on the footer is selected, and moved and sized with the mouse.
    const QString name = designer.addMemo(u"Footer1"_s, QPointF(10, 1), u"Toplam"_s);
    QCOMPARE(name, u"Memo1"_s);
    QCOMPARE(designer.selected(), name);
    QWidget *canvas = designer.canvas();
    // 10 to the right and 4 below the memo's corner at (10, 1): well inside it, so the drag moves
    // the memo and does not size it.
    QPoint at = designer.canvasPoint(u"Footer1"_s, QPointF(20, 5));
    QTest::mousePress(canvas, Qt::LeftButton, {}, at);
    QTest::mouseMove(canvas, at + QPoint(30, 0));
    // Built by hand so that it states the left button as held, which is what makes the move a
    // drag.
    QMouseEvent move(QEvent::MouseMove, at + QPoint(40, 0), canvas->mapToGlobal(at + QPoint(40, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, at + QPoint(40, 0));
    // The moves end 40 pixels from the press, so x goes from 10 to 50; at this scale a pixel is
    // one unit.
    QCOMPARE(designer.objectProperty(name, u"x"_s), u"50"_s);
    // The memo now spans x 50 to 150 and y 1 to 17. Two units inside its lower right corner, at
    // (148, 15), a drag sizes it.
    const QPoint corner = designer.canvasPoint(u"Footer1"_s, QPointF(50 + 100 - 2, 1 + 16 - 2));
    QTest::mousePress(canvas, Qt::LeftButton, {}, corner);
    QMouseEvent grow(QEvent::MouseMove, corner + QPoint(20, 0), canvas->mapToGlobal(corner),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &grow);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, corner + QPoint(20, 0));
    // 100 and 20 give 120, and x stays at 50, so the drag did not move the memo as well.
    QCOMPARE(designer.objectProperty(name, u"w"_s), u"120"_s);
    QCOMPARE(designer.objectProperty(name, u"x"_s), u"50"_s);

    // Properties: through the list, and refused when they make no sense.
    auto *properties = designer.findChild<QTableWidget *>(u"Properties"_s);
    QVERIFY(properties);
    // The row is searched by its label, so the test does not depend on the order of the list.
    int textRow = -1;
    for (int r = 0; r < properties->rowCount(); ++r)
        if (properties->item(r, 0)->text() == "text"_L1)
            textRow = r;
    QVERIFY(textRow >= 0);
    // Changing the cell makes the table signal a change as typing into it would, and the design
    // has to follow.
    properties->item(textRow, 1)->setText(u"Toplam: [COUNT(MasterData1)]"_s);
    QCOMPARE(designer.document().object(name)->text, u"Toplam: [COUNT(MasterData1)]"_s);
    QVERIFY(designer.setObjectProperty(name, u"align"_s, u"right"_s));
    // Refused are a width of zero, a name that another memo has, and a colour that does not exist.
    QVERIFY(!designer.setObjectProperty(name, u"w"_s, u"0"_s));
    QVERIFY(!designer.setObjectProperty(name, u"name"_s, u"D1"_s));
    QVERIFY(!designer.setObjectProperty(name, u"fill"_s, u"mavimsi"_s));
    QVERIFY(designer.isModified());
    // By now the memo was added, moved, sized, given a new text and aligned.
    QVERIFY(modified.count() >= 4);

    // The tree names every object; deleting takes the memo out of both.
    auto *tree = designer.findChild<QTreeWidget *>(u"ObjectTree"_s);
    QVERIFY(tree);
    // The recursive match looks below the top level too, where an object hangs under its parent.
    QCOMPARE(tree->findItems(name, Qt::MatchFixedString | Qt::MatchRecursive).size(), 1);
    // The keys are meant for the canvas: an arrow moves the selected memo by one unit, and with
    // Shift it changes the size, hence y 2 and width 121.
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Down);
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(designer.objectProperty(name, u"y"_s), u"2"_s);
    QCOMPARE(designer.objectProperty(name, u"w"_s), u"121"_s);
    designer.select(u"D2"_s);
    QTest::keyClick(canvas, Qt::Key_Delete);
    QVERIFY(!designer.document().object(u"D2"_s));
    // The tree is built from the same design, so a deleted memo must not stay listed there.
    QVERIFY(tree->findItems(u"D2"_s, Qt::MatchFixedString | Qt::MatchRecursive).isEmpty());

    // The edited design prepares with the new memo where it was dragged.
    const auto model = smallModel();
    ModelDataset data(model.get());
    PreparedReport out;
    QCOMPARE(prepareWith(designer.document(), data, out), QString());
    const QStringList all = texts(out);
    // The model has three rows, so the count in the footer reads 3.
    QVERIFY2(all.contains(u"Memo1=Toplam: 3"_s), qPrintable(all.join(u", "_s)));
    // D2 was the memo that printed the names, so none of them may appear after it was deleted.
    QVERIFY(!all.join(u" "_s).contains(u"Kasa"_s));
    // Memo1 was added last, to the last band, so it is the last item and has the width set by
    // mouse and key.
    QCOMPARE(out.pages[0].items.last().rect.width(), 121.0);
}

// The preview and the designer are widgets, so this program needs the full application object,
// unlike tests that start with QTEST_GUILESS_MAIN.
QTEST_MAIN(tst_ReportLayer)
#include "tst_reportlayer.moc"
