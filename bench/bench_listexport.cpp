// The list export to a workbook on both kinds: 200,000 rows of 8 columns from the list's
// SELECT into .xlsx, next to libxlsxwriter alone writing the same values in constant-memory
// mode, and next to the SELECT read bare into it (the same work), as ratios, with the peak
// memory each takes.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>

#include <xlsxwriter.h>

#include "BenchTiming.h"
#include "TestDb.h"
#include "db/Schema.h"
#include "textreport/ListExport.h"

using namespace Qt::StringLiterals;

namespace {

// Both the insert into TSTEXPORT and the made rows count up to this, so the export and the library
// alone write the same number of rows. A sheet holds 1,048,576 rows, heads included.
constexpr int kRows = 200000;

// The resident set's peak since the last reset, in MB (Linux: VmHWM, reset by clear_refs).
// Memory freed earlier goes back to the system first, so that what a step allocates shows.
void resetPeak()
{
    malloc_trim(0);
    QFile f(u"/proc/self/clear_refs"_s);
    // Writing 5 sets the peak back to the present resident size. If the file can't be opened
    // nothing is reset, and the next peakMb() still gives the highest figure reached earlier in
    // the process.
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The kernel's line is a six-character label, spaces, then a number in kB: once the label is cut
// and the rest trimmed, the first piece is the number, so 204800 kB gives 200 MB. An unreadable
// file or an absent line gives 0.
double peakMb()
{
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // Files under /proc report a size of zero, so a loop on atEnd() would stop at once; readAll()
    // goes on until no more data comes.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Parsed as in peakMb(), the label again being six characters. Read right after resetPeak(), it is
// the base that is taken off the peak.
double rssMb()
{
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Padded to six digits: code(0) is K000001 and code(199999) is K200000. The seven characters fit
// the 10 of KODU.
QString code(int i)
{
    return u"K%1"_s.arg(i + 1, 6, 10, QLatin1Char('0'));
}

// One row of the list as the workbook gets it.
struct ExportRow
{
    // Rows are filled by position in braces, so this order counts: four numbers, three texts, the
    // date. It isn't the order of the columns; moving a member means changing both row sources.
    double id = 0, amount = 0, quantity = 0, count = 0;
    QString code, name, text;
    QDate date;
};

// The rows, written by the library alone in constant-memory mode; next() gives the next row.
qint64 writeBare(const QString &path, const QString &tmp,
                 const std::function<bool(ExportRow &)> &next)
{
    QElapsedTimer t;
    t.start();
    lxw_workbook_options options = {};
    // In this mode the library keeps only the current row and flushes it when a later one begins,
    // so cells must be written row by row downwards.
    options.constant_memory = LXW_TRUE;
    // Held in a variable because options.tmpdir is a bare pointer into it; a temporary would be
    // gone at the end of the statement.
    QByteArray tmpdir = tmp.toUtf8();
    options.tmpdir = tmpdir.data();
    lxw_workbook *book = workbook_new_opt(path.toUtf8().constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Liste");
    lxw_format *date = workbook_add_format(book);
    // A date is stored in the sheet as a plain number; without this format the cell would show
    // that number.
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_format *amount = workbook_add_format(book);
    format_set_num_format(amount, "#,##0.00");
    const char *heads[] = {"ID", "KODU", "ADI", "TUTAR", "MIKTAR", "TARIH", "ACIKLAMA", "ADET"};
    for (int c = 0; c < 8; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), heads[c], nullptr);
    ExportRow row;
    // Row 0 has the heads, so the data begins at 1. The one row object is filled anew by each call
    // of next(), and the first false ends the sheet.
    for (lxw_row_t r = 1; next(row); ++r) {
        worksheet_write_number(sheet, r, 0, row.id, nullptr);
        worksheet_write_string(sheet, r, 1, row.code.toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, r, 2, row.name.toUtf8().constData(), nullptr);
        worksheet_write_number(sheet, r, 3, row.amount, amount);
        worksheet_write_number(sheet, r, 4, row.quantity, amount);
        // Year, month, day, then a zero time, so the cell holds a whole day.
        lxw_datetime dt = {row.date.year(), row.date.month(), row.date.day(), 0, 0, 0};
        worksheet_write_datetime(sheet, r, 5, &dt, date);
        worksheet_write_string(sheet, r, 6, row.text.toUtf8().constData(), nullptr);
        worksheet_write_number(sheet, r, 7, row.count, nullptr);
    }
    // Closing puts the .xlsx together and frees the book with its sheet and formats. It comes
    // before the elapsed time is read, so this work is counted.
    workbook_close(book);
    return t.elapsed();
}

// The same values made in memory: the library's own cost.
qint64 writeMadeRows(const QString &path, const QString &tmp)
{
    int i = 0;
    return writeBare(path, tmp, [&i](ExportRow &row) {
        if (i == kRows)
            return false;
        // For i = 101 this gives ID 102, amount 126.25, quantity 0.25, count 1, code K000102,
        // customer 101 and the date 2026-04-12.
        row = {double(i + 1),
               i * 1.25,
               (i % 100) / 4.0,
               double(i % 50),
               code(i),
               u"Müşteri %1"_s.arg(i % 997),
               u"Açıklama satırı"_s,
               QDate(2026, 1, 1).addDays(i % 365)};
        ++i;
        return true;
    });
}

// The same work as the export: the list's SELECT read forward, bare, into the library.
qint64 writeReadRows(SqlConnection &db, const QString &sql, const QString &path, const QString &tmp)
{
    // Started before the query, so the time of running the SELECT counts too; the timer inside
    // writeBare() starts only after it.
    QElapsedTimer t;
    t.start();
    QSqlQuery q = db.newQuery();
    // Has to be set before exec(). It lets the driver drop rows already passed instead of keeping
    // them for moving back.
    q.setForwardOnly(true);
    q.exec(db.dialect().adaptSql(sql));
    const qint64 written = writeBare(path, tmp, [&q](ExportRow &row) {
        if (!q.next())
            return false;
        // The indexes follow the table's column order (0 ID to 7 ADET), picked here in the order
        // of ExportRow's members: 0, 3, 4, 7, then 1, 2, 6, then 5.
        row = {q.value(0).toDouble(), q.value(3).toDouble(), q.value(4).toDouble(),
               q.value(7).toDouble(), q.value(1).toString(), q.value(2).toString(),
               q.value(6).toString(), q.value(5).toDate()};
        return true;
    });
    return std::max(written, t.elapsed());
}

void run(DbKind kind)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";
    {
        // All rows go in under one transaction, committed before the first timer starts, so
        // filling the table is in none of the figures.
        DbTransaction tx(sdm.DB);
        TestDb::insertInBatches(
            sdm.DB,
            u"INSERT INTO TSTEXPORT (ID,KODU,ADI,TUTAR,MIKTAR,TARIH,ACIKLAMA,ADET) VALUES "_s,
            kRows, [](int i) {
                // Each arg() fills the lowest marker left, so the values must stand in the order
                // %1 to %7. None of them holds a percent sign that a later arg() could take for a
                // marker.
                return u"(%1,'%2','Müşteri %3',%4,%5,'%6','Açıklama satırı',%7)"_s.arg(i + 1)
                    .arg(code(i))
                    .arg(i % 997)
                    .arg(i * 1.25)
                    .arg((i % 100) / 4.0)
                    .arg(QDate(2026, 1, 1).addDays(i % 365).toString(Qt::ISODate))
                    .arg(i % 50);
            });
        tx.commit();
    }
    // Names, order and types agree with the TSTEXPORT declared in main(); a column added there
    // needs its entry here, in the insert and in both bare writers.
    const QList<ListExport::Column> columns = {{u"ID"_s, u"ID"_s, ColumnType::Integer},
                                               {u"KODU"_s, u"KODU"_s, ColumnType::Text},
                                               {u"ADI"_s, u"ADI"_s, ColumnType::Text},
                                               {u"TUTAR"_s, u"TUTAR"_s, ColumnType::Money},
                                               {u"MIKTAR"_s, u"MIKTAR"_s, ColumnType::Float},
                                               {u"TARIH"_s, u"TARIH"_s, ColumnType::Date},
                                               {u"ACIKLAMA"_s, u"ACIKLAMA"_s, ColumnType::Text},
                                               {u"ADET"_s, u"ADET"_s, ColumnType::Integer}};
    // Also the library's own temporary directory in the bare runs. It is removed with the
    // workbooks when run() ends.
    QTemporaryDir dir;
    const QString select = u"SELECT * FROM TSTEXPORT ORDER BY ID"_s;
    // Each figure the best of a few runs taken in turns (the machine may be shared); the peak
    // memory from the first.
    qint64 exportMs = -1, bareMs = -1, readMs = -1;
    double exportPeak = 0, barePeak = 0;
    // -1 means no run yet: 900 replaces it, 850 then replaces 900, and a later 870 leaves 850.
    auto keepBest = [](qint64 &best, qint64 ms) { best = best < 0 ? ms : std::min(best, ms); };
    for (int run = 0; run < 3; ++run) {
        // The order matters: reset the peak, read the base, and only then start the clock, so that
        // reading /proc isn't timed.
        resetPeak();
        const double before = rssMb();
        QElapsedTimer t;
        t.start();
        ListExport::write(sdm.DB, select, columns, ListExport::Kind::Excel, u"Liste"_s,
                          dir.path() + u"/liste.xlsx"_s);
        keepBest(exportMs, t.elapsed());
        if (run == 0)
            exportPeak = peakMb() - before;
        // Reset again, or the export's peak would still stand and be counted as the library's.
        resetPeak();
        const double bareBefore = rssMb();
        keepBest(bareMs, writeMadeRows(dir.path() + u"/bare.xlsx"_s, dir.path()));
        if (run == 0)
            barePeak = peakMb() - bareBefore;
        // Only timed: no peak is reported for this one, so nothing is reset before it.
        keepBest(readMs, writeReadRows(sdm.DB, select, dir.path() + u"/read.xlsx"_s, dir.path()));
    }
    std::printf("%s: export %d rows x 8 columns to xlsx: %lld ms, peak +%.1f MB; "
                "libxlsxwriter alone (constant memory): %lld ms, peak +%.1f MB; ratio %.2f; "
                "the rows read bare into it: %lld ms, ratio %.2f\n",
                engine, kRows, (long long)exportMs, exportPeak, (long long)bareMs, barePeak,
                BenchTiming::ratio(exportMs, bareMs), (long long)readMs,
                BenchTiming::ratio(exportMs, readMs));
    BenchTiming::reportRatio(kind, u"xlsx export / libxlsxwriter alone"_s,
                             BenchTiming::ratio(exportMs, bareMs));
    BenchTiming::reportRatio(kind, u"xlsx export / the rows read bare into libxlsxwriter"_s,
                             BenchTiming::ratio(exportMs, readMs));
    std::fflush(stdout);
}

} // namespace

// TSTEXPORT is declared to the registry before the first run(), which inserts into the table
// without creating it itself.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    SchemaRegistry::instance().addTable(Table(u"TSTEXPORT"_s)
                                            .integer(u"ID"_s)
                                            .notNull()
                                            .text(u"KODU"_s, 10)
                                            .text(u"ADI"_s, 40)
                                            .money(u"TUTAR"_s)
                                            .floating(u"MIKTAR"_s)
                                            .date(u"TARIH"_s)
                                            .text(u"ACIKLAMA"_s, 40)
                                            .integer(u"ADET"_s)
                                            .key({u"ID"_s}));
    run(DbKind::File);
    run(DbKind::Server);
    return 0;
}
