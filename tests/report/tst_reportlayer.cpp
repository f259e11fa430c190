/*
 * Runs a list report from an XML design through to a PDF, once for each database kind in the
 * test's data rows. A Fixture fills a table, a query dataset reads it, and the engine lays design
 * and rows out into a PreparedReport. That one prepared result is checked three ways: by its page
 * count, by its text dump against a golden file, and by the pages of the PDF exported from it.
 * Clock and locale are fixed so that the dump can be repeated.
 */
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

// Has to stand before the include of GoldenFile.h so that the header sees the folder name.
#define OMK_GOLDEN_FOLDER "golden"
#include "../core/GoldenFile.h"
#include "TestDb.h"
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

// The list design prints [Date] [Time] in its page header, so a running clock would change the
// golden text with every run.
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

// Parses a design into a document. A design that doesn't parse ends the whole run through qFatal,
// because the QtTest check macros can't return from a function that has a result.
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
    // Declared before the connection and so destroyed after it: the folder goes only when nothing
    // holds a file in it open.
    QTemporaryDir dir;
    SqlConnection db;

    Fixture(DbKind kind, int rows)
    {
        db.setSettings(TestDb::newEmptyDatabase(kind, dir.path() + u"/r.db"_s));
        db.open();
        db.exec(u"CREATE TABLE RPT (ID INTEGER, KODU VARCHAR(10), ADI VARCHAR(40), "
                "GRUP VARCHAR(10), TUTAR NUMERIC(19,4), TARIH DATE)"_s);
        TestDb::insertInBatches(
            db, u"INSERT INTO RPT (ID, KODU, ADI, GRUP, TUTAR, TARIH) VALUES "_s, rows, [](int i) {
                // For i = 3 this gives 'K003', 'Ürün 3', 'G0', 3703.50 and '2024-01-04'. The day
                // is i % 28 + 1, so it stays within 1 to 28 however many rows are asked for.
                return u"(%1, 'K%2', 'Ürün %1', 'G%3', %4, '2024-01-%5')"_s.arg(i)
                    .arg(i, 3, 10, QLatin1Char('0'))
                    .arg(i % 3)
                    .arg(i * 1234.5, 0, 'f', 2)
                    .arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
            });
    }
    // Closes the connection before dropping the database, so that the fixture itself is no longer
    // using it; the settings are still read after the close.
    ~Fixture()
    {
        db.close();
        TestDb::dropDatabase(db.settings());
    }
};

// Prepares the report into `out` and returns an empty string on success, otherwise the error, so
// callers compare with QString() and see the message on failure. The engine lives only for this
// call, while `out` is used after it.
QString prepareWith(const ReportDocument &doc, ReportDataset &data, PreparedReport &out,
                    const QHash<QString, QVariant> &variables = {})
{
    ReportEngine engine;
    engine.setDocument(doc);
    // The name has to match dataset="frDB" and the [frDB."..."] expressions of the designs.
    engine.setDataset(u"frDB"_s, &data);
    engine.setNow(fixedNow);
    for (auto it = variables.begin(); it != variables.end(); ++it)
        engine.setVariable(it.key(), it.value());
    QString error;
    // A failure without a message still returns some text; an empty string would read as success.
    if (!engine.prepare(out, &error))
        return error.isEmpty() ? u"failed"_s : error;
    return {};
}

// Counts the pages with the external pdfinfo tool, independently of the exporter. Gives -1 if the
// tool doesn't start, takes over 30 seconds, exits with an error or prints no "Pages:" line, and
// -1 never equals a real page count.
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

} // namespace

class tst_ReportLayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Set once before the first data row, so that the locale isn't left to the machine that
        // runs the test.
        WorkstationLocale::setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    }

    // The rows have to supply a column "kind", which listReport() fetches.
    void listReport_data() { TestDb::addEngineRows(); }
    void listReport();
};

// Both database kinds are held to the same golden file, so a difference in how an engine returns
// amounts, dates or Turkish letters shows up as a failure.
void tst_ReportLayer::listReport()
{
    QFETCH(DbKind, kind);
    Fixture f(kind, 30);
    // The codes are padded to three digits, so sorting them as text is also numeric order; without
    // ORDER BY the rows could come in a different order on each engine. Declared after the
    // fixture, the dataset is destroyed before the connection it reads from.
    SqlQueryDataset data(f.db, u"SELECT KODU, ADI, TUTAR, TARIH FROM RPT ORDER BY KODU"_s);
    PreparedReport out;
    // KOSUL has no default in the design's variables; its value goes into the page header.
    QCOMPARE(prepareWith(design(listDesign), data, out, {{u"KOSUL"_s, u"Tümü"_s}}), QString());
    QCOMPARE(out.pageCount(), 2);
    COMPARE_GOLDEN(u"list.txt"_s, out.dumpText().toUtf8());

    QTemporaryDir dir;
    const QString pdf = dir.path() + u"/list.pdf"_s;
    QString error;
    // Exports the same prepared pages that were dumped above, without running the query again.
    QVERIFY2(PainterRenderer::exportPdf(out, pdf, &error), qPrintable(error));
    QCOMPARE(pdfPages(pdf), out.pageCount());
}

QTEST_MAIN(tst_ReportLayer)
#include "tst_reportlayer.moc"
