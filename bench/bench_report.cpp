// A list report of 10,000 rows on both kinds: prepared by the report engine and exported to
// PDF, next to its bare query (the rows read and nothing else) and its lines drawn on a bare
// QPdfWriter (the same texts at the same places, page for page), as ratios.
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "BenchTiming.h"
#include "TestDb.h"
#include "db/SqlConnection.h"
#include "report/PainterRenderer.h"
#include "report/ReportEngine.h"
#include "report/ReportXml.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 10000;
const QString kQuery = u"SELECT KODU, ADI, TARIH, TUTAR FROM RPT ORDER BY KODU"_s;

// The dataset name frDB here must match the name run gives to setDataset, and the XML escapes &lt;
// and &gt; stand for the angle brackets inside the expressions. The D memos' x positions and
// widths and the 17-unit height of MasterData1 are repeated by hand in barePdf, so a change to one
// needs the same change in the other.
const char listDesign[] = R"(<omkreport version="1" generation="4">
 <page name="Page1" paper="A4" orientation="portrait" margins="10,10,10,10">
  <band name="ReportTitle1" type="reportTitle" height="30">
   <memo name="Memo1" x="0" y="0" w="718" h="24" align="center" size="12" bold="1">Liste</memo></band>
  <band name="Header1" type="header" height="18" reprint="1">
   <memo name="H1" x="0" y="1" w="80" h="16">Kodu</memo>
   <memo name="H2" x="83" y="1" w="200" h="16">Adı</memo>
   <memo name="H3" x="286" y="1" w="90" h="16">Tarih</memo>
   <memo name="H4" x="379" y="1" w="120" h="16" align="right">Tutar</memo></band>
  <band name="MasterData1" type="masterData" dataset="frDB" height="17" highlight="&lt;Line#&gt; mod 2">
   <memo name="D1" x="0" y="2" w="80" h="15" size="8">[frDB."KODU"]</memo>
   <memo name="D2" x="83" y="2" w="200" h="15" size="8">[frDB."ADI"]</memo>
   <memo name="D3" x="286" y="2" w="90" h="15" size="8">[frDB."TARIH"]</memo>
   <memo name="D4" x="379" y="2" w="120" h="15" size="8" align="right" format="###,###.##">[frDB."TUTAR"]</memo></band>
  <band name="Footer1" type="footer" height="20">
   <memo name="T4" x="379" y="2" w="120" h="16" size="8" align="right" format="%2.2f">[SUM(&lt;frDB."TUTAR"&gt;,MasterData1)]</memo></band>
  <band name="PageFooter1" type="pageFooter" height="20">
   <memo name="Sayfa" x="518" y="2" w="200" h="16" align="right">[Page#]</memo></band>
 </page></omkreport>)";

// Takes its own copy because it sorts. The list must not be empty, and an even count would give
// the upper of the two middle values; run passes three timings, so index 1 is the middle one.
qint64 median(QVector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// The rows, read as the report reads them, with nothing done to them. (Not inlined, so that
// a profile names it and the next beside the prepare.)
[[gnu::noinline]] qint64 bareQuery(SqlConnection &db, int *rows)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q = db.newQuery();
    // Qt wants the forward-only mode set before exec. It is asked for on the file kind only, and
    // the three bare functions do the same so that their reads are alike.
    q.setForwardOnly(db.kind() == DbKind::File);
    q.exec(db.dialect().adaptSql(kQuery));
    *rows = 0;
    while (q.next()) {
        // QSqlQuery hands a column over only when value() is called, so each of the four columns
        // of kQuery is fetched even though the result is dropped. A column added to kQuery needs
        // this bound raised too.
        for (int c = 0; c < 4; ++c)
            (void)q.value(c);
        ++*rows;
    }
    return t.elapsed();
}

// The rows read and each value written as the report's texts, the least a list report does
// beyond its query.
[[gnu::noinline]] qint64 bareTexts(SqlConnection &db)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q = db.newQuery();
    q.setForwardOnly(db.kind() == DbKind::File);
    q.exec(db.dialect().adaptSql(kQuery));
    QStringList texts;
    while (q.next()) {
        const QVariant date = q.value(2);
        // The date column may arrive as ISO text or as a real date, depending on the driver, so
        // the type is looked at before the text is made. The list keeps four texts a row, 40,000
        // in all, until the function returns.
        texts << q.value(0).toString() << q.value(1).toString()
              << WorkstationLocale::dateText(date.typeId() == QMetaType::QString
                                                 ? QDate::fromString(date.toString(), Qt::ISODate)
                                                 : date.toDate())
              << WorkstationLocale::numberText(q.value(3).toDouble(), u"###,###.##"_s);
    }
    return t.elapsed();
}

// The same lines drawn straight on a PDF: the query's texts at the report's places.
qint64 barePdf(SqlConnection &db, const QString &path, int pages, int rowsPerPage)
{
    QElapsedTimer t;
    t.start();
    QPdfWriter pdf(path);
    pdf.setResolution(300);
    // Page size and margins are set before the painter begins, so that they hold from the first
    // page on. With no margins, pdf.width() below is the width of the whole sheet.
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&pdf);
    // Turns the writer's 300 dpi dots into units of 1/96 inch, in which the report's design is
    // laid out. A4 is 210 mm or about 793.7 units wide and about 2480 dots, so the scale is near
    // 3.125.
    const double scale = pdf.width() / (210.0 * 96 / 25.4);
    p.scale(scale, scale);
    QFont f(u"Arial"_s);
    // The pixel size is in the scaled units too: the design's 8 points are 8 * 96 / 72 = 10.67
    // units, taken as 11.
    f.setPixelSize(11);
    p.setFont(f);
    QSqlQuery q = db.newQuery();
    q.setForwardOnly(db.kind() == DbKind::File);
    q.exec(db.dialect().adaptSql(kQuery));
    int row = 0;
    // The design's x positions 0, 83, 286 and 379, each moved right by its 10 mm page margin,
    // which is 37.8 units. The widths are those of memos D1 to D4.
    const QList<double> xs{37.8, 120.8, 323.8, 416.8};
    const QList<double> ws{80, 200, 90, 120};
    while (q.next()) {
        // The painter starts on page one, so row 0 asks for no page and a new one comes at each
        // multiple of rowsPerPage. At 63 rows a page, row 63 opens page two and is drawn at y =
        // 100 again.
        if (row > 0 && row % rowsPerPage == 0 && pdf.newPage())
            --pages;
        const double y = 100 + (row % rowsPerPage) * 17;
        for (int c = 0; c < 4; ++c)
            p.drawText(QRectF(xs[c], y, ws[c], 15), Qt::AlignVCenter, q.value(c).toString());
        ++row;
    }
    // Ending the painter finishes the PDF, so it has to come before the clock is read.
    p.end();
    return t.elapsed();
}

void run(DbKind kind)
{
    QTemporaryDir dir;
    SqlConnection db;
    db.setSettings(TestDb::newEmptyDatabase(kind, dir.path() + u"/r.db"_s));
    db.open();
    db.exec(u"CREATE TABLE RPT (KODU VARCHAR(10), ADI VARCHAR(40), TARIH DATE, "
            "TUTAR NUMERIC(19,4))"_s);
    {
        DbTransaction tx(db);
        TestDb::insertInBatches(
            db, u"INSERT INTO RPT (KODU, ADI, TARIH, TUTAR) VALUES "_s, kRows, [](int i) {
                // Row 41 becomes 'K00041', 'Müşteri 00041', '2024-06-14', 502.25. Days stop at 28
                // so that every month is valid, and the padding to five digits makes the text
                // order of KODU the same as the number order.
                return u"('K%1', 'Müşteri %1', '2024-%2-%3', %4)"_s.arg(i, 5, 10, QLatin1Char('0'))
                    .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                    .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                    .arg((i % 997) * 12.25, 0, 'f', 2);
            });
        tx.commit();
    }
    ReportDocument doc;
    QString error;
    if (!ReportXml::fromXml(QByteArray(listDesign), &doc, &error))
        qFatal("%s", qPrintable(error));

    QVector<qint64> query, texts, prepare, pdf, bare;
    int rows = 0, pages = 0;
    for (int i = 0; i < 3; ++i) {
        query << bareQuery(db, &rows);
        texts << bareTexts(db);
        QElapsedTimer t;
        t.start();
        SqlQueryDataset data(db, kQuery);
        ReportEngine engine;
        engine.setDocument(doc);
        // The engine is given the address of data, which is declared before it and so outlives it.
        // Building both counts towards the prepare time.
        engine.setDataset(u"frDB"_s, &data);
        PreparedReport out;
        if (!engine.prepare(out, &error))
            qFatal("%s", qPrintable(error));
        prepare << t.elapsed();
        t.restart();
        if (!PainterRenderer::exportPdf(out, dir.path() + u"/r.pdf"_s, &error))
            qFatal("%s", qPrintable(error));
        pdf << t.elapsed();
        pages = out.pageCount();
        // The division rounds up, so the bare PDF never needs more pages than the report: 10,000
        // rows on 160 pages give 63 a page. It relies on the prepared report having at least one
        // page.
        bare << barePdf(db, dir.path() + u"/bare.pdf"_s, pages, (rows + pages - 1) / pages);
    }
    // The timings are whole milliseconds and may be 0, so those used as divisors are raised to at
    // least 1. The prepare and export times are only ever divided, and stay as measured.
    const qint64 q = std::max<qint64>(1, median(query));
    const qint64 b = std::max<qint64>(1, median(bare));
    const qint64 p = median(prepare), e = median(pdf);
    const qint64 w = std::max<qint64>(1, median(texts));
    std::printf("%s: list report of %d rows, %d pages: prepare %lld ms (bare query %lld ms, "
                "x%.1f); PDF export %lld ms; prepare + PDF %lld ms (bare QPdfWriter lines %lld "
                "ms, x%.2f) (medians of 3)\n",
                kind == DbKind::File ? "sqlite" : "postgres", rows, pages, (long long)p,
                (long long)q, double(p) / double(q), (long long)e, (long long)(p + e), (long long)b,
                double(p + e) / double(b));
    BenchTiming::reportRatio(kind, u"list report prepare / bare query"_s, BenchTiming::ratio(p, q));
    std::printf("%s: prepare beside the rows read and their texts written %lld ms: x%.1f\n",
                kind == DbKind::File ? "sqlite" : "postgres", (long long)w, double(p) / double(w));
    BenchTiming::reportRatio(kind, u"list report prepare / bare query and texts"_s,
                             BenchTiming::ratio(p, w));
    // barePdf runs the query itself, so it is set against prepare and export together, not against
    // the export alone.
    BenchTiming::reportRatio(kind, u"prepare + PDF / bare QPdfWriter"_s,
                             BenchTiming::ratio(p + e, b));
    std::fflush(stdout);
    // The connection is closed first, because PostgreSQL refuses to drop a database that is still
    // in use.
    db.close();
    TestDb::dropDatabase(db.settings());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // OMK_BENCH_KIND=sqlite or postgres runs one kind (for a profile).
    const QByteArray only = qgetenv("OMK_BENCH_KIND");
    // An unset or empty variable runs both kinds; a value other than the two names runs neither
    // and still returns 0.
    if (only.isEmpty() || only == "sqlite")
        run(DbKind::File);
    if (only.isEmpty() || only == "postgres")
        run(DbKind::Server);
    return 0;
}
