// The list export to a workbook on both kinds: 200,000 rows of 8 columns from the list's
// SELECT into .xlsx, next to libxlsxwriter alone writing the same values in constant-memory
// mode, as a ratio, with the peak memory each takes.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cstdio>
#include <malloc.h>

#include <xlsxwriter.h>

#include "BenchTiming.h"
#include "TestDb.h"
#include "db/Schema.h"
#include "textreport/ListExport.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 200000;

// The resident set's peak since the last reset, in MB (Linux: VmHWM, reset by clear_refs).
// Memory freed earlier goes back to the system first, so that what a step allocates shows.
void resetPeak()
{
    malloc_trim(0);
    QFile f(u"/proc/self/clear_refs"_s);
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double peakMb()
{
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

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

QString code(int i)
{
    return u"K%1"_s.arg(i + 1, 6, 10, QLatin1Char('0'));
}

// The same values, written by the library alone.
qint64 writeBare(const QString &path, const QString &tmp)
{
    QElapsedTimer t;
    t.start();
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    QByteArray tmpdir = tmp.toUtf8();
    options.tmpdir = tmpdir.data();
    lxw_workbook *book = workbook_new_opt(path.toUtf8().constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Liste");
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_format *amount = workbook_add_format(book);
    format_set_num_format(amount, "#,##0.00");
    const char *heads[] = {"ID", "KODU", "ADI", "TUTAR", "MIKTAR", "TARIH", "ACIKLAMA", "ADET"};
    for (int c = 0; c < 8; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), heads[c], nullptr);
    for (int i = 0; i < kRows; ++i) {
        const lxw_row_t r = lxw_row_t(i + 1);
        worksheet_write_number(sheet, r, 0, i + 1, nullptr);
        worksheet_write_string(sheet, r, 1, code(i).toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, r, 2, u"Müşteri %1"_s.arg(i % 997).toUtf8().constData(),
                               nullptr);
        worksheet_write_number(sheet, r, 3, i * 1.25, amount);
        worksheet_write_number(sheet, r, 4, (i % 100) / 4.0, amount);
        const QDate d = QDate(2026, 1, 1).addDays(i % 365);
        lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0};
        worksheet_write_datetime(sheet, r, 5, &dt, date);
        worksheet_write_string(sheet, r, 6, "Açıklama satırı", nullptr);
        worksheet_write_number(sheet, r, 7, i % 50, nullptr);
    }
    workbook_close(book);
    return t.elapsed();
}

void run(DbKind kind)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";
    {
        DbTransaction tx(sdm.DB);
        TestDb::insertInBatches(
            sdm.DB,
            u"INSERT INTO TSTEXPORT (ID,KODU,ADI,TUTAR,MIKTAR,TARIH,ACIKLAMA,ADET) VALUES "_s,
            kRows, [](int i) {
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
    const QList<ListExport::Column> columns = {{u"ID"_s, u"ID"_s, ColumnType::Integer},
                                               {u"KODU"_s, u"KODU"_s, ColumnType::Text},
                                               {u"ADI"_s, u"ADI"_s, ColumnType::Text},
                                               {u"TUTAR"_s, u"TUTAR"_s, ColumnType::Money},
                                               {u"MIKTAR"_s, u"MIKTAR"_s, ColumnType::Float},
                                               {u"TARIH"_s, u"TARIH"_s, ColumnType::Date},
                                               {u"ACIKLAMA"_s, u"ACIKLAMA"_s, ColumnType::Text},
                                               {u"ADET"_s, u"ADET"_s, ColumnType::Integer}};
    QTemporaryDir dir;
    resetPeak();
    const double before = rssMb();
    QElapsedTimer t;
    t.start();
    ListExport::write(sdm.DB, u"SELECT * FROM TSTEXPORT ORDER BY ID"_s, columns,
                      ListExport::Kind::Excel, u"Liste"_s, dir.path() + u"/liste.xlsx"_s);
    const qint64 exportMs = t.elapsed();
    const double exportPeak = peakMb() - before;

    resetPeak();
    const double bareBefore = rssMb();
    const qint64 bareMs = writeBare(dir.path() + u"/bare.xlsx"_s, dir.path());
    const double barePeak = peakMb() - bareBefore;
    std::printf("%s: export %d rows x 8 columns to xlsx: %lld ms, peak +%.1f MB; "
                "libxlsxwriter alone (constant memory): %lld ms, peak +%.1f MB; ratio %.2f\n",
                engine, kRows, (long long)exportMs, exportPeak, (long long)bareMs, barePeak,
                bareMs > 0 ? double(exportMs) / double(bareMs) : 0.0);
    BenchTiming::reportRatio(kind, u"xlsx export / libxlsxwriter alone"_s,
                             BenchTiming::ratio(exportMs, bareMs));
    std::fflush(stdout);
}

} // namespace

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
