// The journal-numbering program's list outputs on both kinds: a list report of 100,000 rows
// built from its list format and prepared on the older report host, next to the newer host's
// list report of the same format over the same rows; and the Excel output of a text report
// (200,000 rows, every field, the older exporter's heading) next to libxlsxwriter's writer
// alone writing the same cells. Each as a ratio.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchTiming.h"
#include "ProgramProfile.h"
#include "hosts/TFFastReport.h"
#include "hosts/TFFastReport3.h"
#include "TestDb.h"
#include "UtilityProgram.h"
#include "data/TDDSet.h"
#include "fs/ProgramFolder.h"
#include "textreport/TextReportEngine.h"
#include "xlsx/XlsxWriter.h"

using namespace Qt::StringLiterals;

namespace {

// Smaller than kExportRows because both reports read one table: the list query in run() takes the
// first 100,000 of its 200,000 rows by code.
constexpr int kReportRows = 100000;
constexpr int kExportRows = 200000;

// Row i follows from its index alone, so both database kinds hold the same data. Row 1234 becomes
// ('G1', 'K001234', 'Kalem 001234', 2, 234.25), and 200,000 rows give 200 groups of 1,000.
void fill(TFSDM &sdm, int rows)
{
    sdm.DB.exec(u"CREATE TABLE BLIST (GRUP VARCHAR(5), KODU VARCHAR(10), ADI VARCHAR(40), "
                "ADET INTEGER, TUTAR NUMERIC(19,4))"_s);
    TestDb::insertInBatches(sdm.DB, u"INSERT INTO BLIST VALUES "_s, rows, [](int i) {
        return u"('G%1', 'K%2', 'Kalem %2', %3, %4.25)"_s.arg(i / 1000)
            .arg(i, 6, 10, QLatin1Char('0'))
            .arg(i % 7)
            .arg(i % 1000);
    });
    TestDb::readableForReports(sdm.DB, {u"BLIST"_s});
}

// The names in brackets must match the columns fill() creates. The text holds Turkish letters and
// is written as UTF-8 with CRLF line ends.
void writeFormat(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(u"          STOK LİSTESİ\r\n\r\n Grup   Kodu       Adı                   Adet   "
            "Tutar\r\n\r\n{[^GRUP] [KODU    ] [ADI                ] [+ADET ] [$TUTAR       ]}\r\n"_s
                .toUtf8());
}

void run(DbKind kind)
{
    const char *name = kind == DbKind::File ? "sqlite" : "postgres";
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    fill(sdm, kExportRows);
    QDir().mkpath(co.path(u"FRF"_s));
    // OMK_UTILITY_FILES must be a string literal macro, since it is joined to the path at compile
    // time.
    QFile::copy(QStringLiteral(OMK_UTILITY_FILES "/FRF/Sablon.FRF"), co.path(u"FRF/Sablon.FRF"_s));
    writeFormat(co.path(u"Tsr/BLIST.Lst"_s));

    TDDSet rows;
    rows.SetConnection(&sdm.DB);
    // The bound is 'K100000', so K000000 to K099999 qualify: exactly kReportRows rows.
    rows.CommandText = u"SELECT * FROM BLIST WHERE KODU < 'K%1' ORDER BY GRUP, KODU"_s.arg(
        kReportRows, 6, 10, QLatin1Char('0'));
    rows.Open();
    // Fetching before the timing starts keeps the query out of both hosts' figures.
    rows.FetchAll();
    // Each pass builds a new host, so its construction and destruction are timed too and no pass
    // reuses an earlier host's state.
    const qint64 older = BenchTiming::best(2, [&] {
        TFFastReport host;
        if (!host.prepare(u"BLIST.Lst"_s, &rows))
            std::printf("older host: not prepared\n");
    });
    const qint64 newer = BenchTiming::best(2, [&] {
        TFFastReport3 host;
        if (!host.prepare(u"BLIST.Lst"_s, &rows))
            std::printf("newer host: not prepared\n");
    });
    std::printf("%s: list report of %d rows: older host %lld ms, newer host %lld ms\n", name,
                kReportRows, older, newer);
    BenchTiming::reportRatio(kind, u"older host's list report / newer host's"_s,
                             BenchTiming::ratio(older, newer));

    TDDSet all;
    all.SetConnection(&sdm.DB);
    all.CommandText = u"SELECT * FROM BLIST ORDER BY KODU"_s;
    all.Open();
    all.FetchAll();
    sdm.ListOutputKind = 2;
    sdm.WriteConfigValue(u"Excel"_s, u"Exceli Açmadan Kaydet"_s, u"1"_s);
    const qint64 output = BenchTiming::best(2, [&] {
        // Set again in each pass, so every pass starts from the same output kind whatever the one
        // before left.
        sdm.ListOutputKind = 2;
        sdm.PrintTextReport(u"BLIST.RPR"_s, &all, &all);
    });
    // The writer alone: the same heading and cells, values taken from the rows already read.
    QTemporaryDir dir;
    const qint64 bare = BenchTiming::best(2, [&] {
        XlsxWriter book(dir.filePath(u"bare.xlsx"_s));
        book.addSheet(u"BLIST.RPR"_s);
        book.writeText(0, 0, u"Sarvona"_s);
        // Columns 0 to 4 span the table's five fields.
        book.merge(2, 0, 2, 4, QString());
        for (int c = 0; c < all.FieldCount(); ++c)
            book.writeText(4, c, all.Fields(c).FieldName);
        // Rows count from 0: field names stand in row 4 and data fills rows 5 to 200004, within
        // the sheet limit of 1,048,576 rows.
        int row = 5;
        // First() is needed in each pass, as the previous one leaves the set at its end.
        for (all.First(); !all.Eof(); all.Next(), ++row) {
            book.writeText(row, 0, all.Fields(0).AsString());
            book.writeText(row, 1, all.Fields(1).AsString());
            book.writeText(row, 2, all.Fields(2).AsString());
            // The indexes follow the column order of CREATE TABLE through SELECT *; ADET and TUTAR
            // go in as numbers, the other three as text.
            book.writeNumber(row, 3, all.Fields(3).AsInteger());
            book.writeNumber(row, 4, all.Fields(4).AsFloat());
        }
        // Closing inside the timed part counts the finishing of the workbook as well.
        book.close();
    });
    std::printf("%s: Excel output of %d rows: %lld ms, the writer alone %lld ms\n", name,
                kExportRows, output, bare);
    BenchTiming::reportRatio(kind, u"Excel output / xlsx writer alone"_s,
                             BenchTiming::ratio(output, bare));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramProfile::use(JournalUtility::Profile());
    // A fixed clock keeps anything the report engine derives from the time equal between runs.
    TextReportEngine::clock() = [] { return QDateTime(QDate(2024, 3, 1), QTime(9, 30)); };
    run(DbKind::File);
    run(DbKind::Server);
    return 0;
}
