// The financial statements over a chart of 2,000 accounts (900 three-character ledgers, 1,100
// sub-accounts) and 2,000,000 voucher lines, on both kinds: the balance-row statement's
// balances next to the bare GROUP BY HESAPID of the same lines, the whole computation of a
// statement, the workbook sums, and the MIZAN sheet of a prepared workbook filled for the 900
// ledger codes next to XlsxWriter writing the same cells into a new file, and next to the
// writer making the whole workbook (formulas, heading, names).
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <xlsxwriter.h>

#include "AllSubsystems.h"
#include "BenchTiming.h"
#include "TestDb.h"
#include "data/TDDSet.h"
#include "statements/BalanceRows.h"
#include "statements/StatementWorkbook.h"
#include "text/WorkstationLocale.h"
#include "xlsx/XlsxTemplate.h"
#include "xlsx/XlsxWriter.h"

using namespace Qt::StringLiterals;

namespace {

// OMK_BENCH_LINES makes a smaller run (the workbook figures do not depend on the lines).
const int kLines = qEnvironmentVariableIsSet("OMK_BENCH_LINES")
                       ? qEnvironmentVariableIntValue("OMK_BENCH_LINES")
                       : 2000000;
// Ten lines go to a voucher: 2,000,000 lines make 200,000 vouchers. The floor of one keeps a run
// of fewer than ten lines from having no voucher, since writeLines divides by this number.
const int kVouchers = std::max(1, kLines / 10);

// The ids of the sub-accounts the lines are posted to.
QVector<int> writeChart(TSarvonaDB &db)
{
    // Codes are gathered in the order they will be inserted, and a row's HESAPID is its place in
    // this list counted from one. The size of the list just after an append is therefore the id of
    // the code appended: "100" gets 1, "100.01" gets 2 and "100.02" gets 3, so `posted` begins 2,
    // 3. Inserting in another order would post lines to the wrong accounts.
    QStringList codes;
    QVector<int> posted;
    for (int ledger = 100; ledger <= 999; ++ledger) {
        codes << QString::number(ledger);
        // The 200 ledgers below 300 get two sub-accounts and the other 700 get one: 400 + 700 =
        // 1,100 posted accounts, 2,000 rows with the ledgers.
        const int subs = ledger < 300 ? 2 : 1;
        for (int s = 1; s <= subs; ++s) {
            codes << QString::number(ledger) + u".%1"_s.arg(s, 2, 10, QLatin1Char('0'));
            posted << int(codes.size());
        }
    }
    TestDb::insertInBatches(db, u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,SEVIYE) VALUES "_s,
                            int(codes.size()), [&](int i) {
                                // The code fills both %2 places, and a dot in it marks a
                                // sub-account, which is level 2; a bare ledger is level 1.
                                return u"(%1,'%2','Hesap %2',%3)"_s.arg(i + 1)
                                    .arg(codes.at(i))
                                    .arg(codes.at(i).contains(u'.') ? 2 : 1);
                            });
    return posted;
}

// Posts kLines lines to the given account ids, spread by arithmetic on the line number instead of
// random numbers, so both kinds and repeated runs get the same data. `accounts` must not be empty,
// as its size is a divisor.
void writeLines(TSarvonaDB &db, const QVector<int> &accounts)
{
    const SqlDialect &d = db.dialect();
    TestDb::insertInBatches(db, u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU) VALUES "_s,
                            kVouchers, [&](int i) {
                                // Dates cycle through 540 days from 1 July 2023, so the last is 21
                                // December 2024: 184 of the days fall in 2023 and 356 in 2024. A
                                // sum of 2024 thus leaves lines out, while one up to the end of
                                // 2024 takes them all. One voucher in three gets SKODU 02.
                                return u"(%1,%2,'%1','MAHSUP','%3')"_s.arg(i + 1)
                                    .arg(d.dateLiteral(QDate(2023, 7, 1).addDays(i % 540)))
                                    .arg(i % 3 ? u"01"_s : u"02"_s);
                            });
    TestDb::insertInBatches(
        db, u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES "_s, kLines, [&](int i) {
            const int a = accounts.at(int((qint64(i) * 4111) % accounts.size()));
            // Amounts run from 5 to 71 in steps of 0.75 and repeat every 89 lines.
            const QString v = SqlDialect::numberLiteral(5 + (i % 89) * 0.75);
            return (i % 2 ? u"(%1,%2,0,%3)"_s : u"(%1,%2,%3,0)"_s)
                .arg(i / (kLines / kVouchers) + 1)
                .arg(a)
                .arg(v);
        });
}

// Runs the work three times and returns the middle time in whole milliseconds. Everything `run`
// does happens three times, so work that appends must clear first, and what it leaves in captured
// variables is the result of the last run.
qint64 medianMs(const std::function<void()> &run)
{
    QVector<qint64> times;
    QElapsedTimer t;
    for (int i = 0; i < 3; ++i) {
        t.start();
        run();
        times << t.elapsed();
    }
    // Once sorted, the middle of three is at place 1: times of 900, 410 and 430 give 430, so a
    // slow first run with cold caches does not set the figure.
    std::sort(times.begin(), times.end());
    return times.at(1);
}

// Measures one database kind from seeding to the final comparison. The steps lean on each other:
// the rows left by the workbook sums feed the fill and both writers, and the files those save are
// read back at the end.
void run(DbKind kind)
{
    using BenchTiming::ratio;
    using BenchTiming::reportRatio;
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    {
        // writeChart runs first, as the argument of writeLines, so the accounts exist before lines
        // refer to them. One transaction holds the whole load, which spares a commit for each
        // batch.
        DbTransaction tx(sdm.DB);
        writeLines(sdm.DB, writeChart(sdm.DB));
        tx.commit();
    }
    // Gives the query planner statistics of the freshly loaded tables before anything is timed, so
    // the measured and the bare queries are planned on the real sizes.
    sdm.DB.exec(u"ANALYZE"_s);
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";

    const auto read = [&](const QString &sql) {
        return medianMs([&] { BenchTiming::rowsOf(sdm, sql); });
    };
    // The balances sum every amount, of every line or of a year's: the bare sums of the same.
    const qint64 bare = read(BenchTiming::bareSums());
    const qint64 bareAll = read(BenchTiming::bareSums(true));
    const qint64 bareYear = read(BenchTiming::bareHeadSums(
        sdm.Dialect(), QString(), QDate(2024, 1, 1), QDate(2024, 12, 31), true));
    // The workbook's sums: the lira sums of the lines up to the end of the year.
    const qint64 bareToEnd =
        read(BenchTiming::bareHeadSums(sdm.Dialect(), QString(), QDate(), QDate(2024, 12, 31)));
    QHash<QString, BalanceRows::Balance> balances;
    // The query object is made anew in each call, so the timing takes in building the SQL, opening
    // it and reading the rows. The result replaces `balances`, which the later steps see.
    const auto balanceRun = [&](const QDate &from, const QDate &to) {
        TDDSet q;
        q.CommandText = BalanceRows::BalanceQuery(sdm.Dialect(), from, to);
        q.Open();
        balances = BalanceRows::ReadBalances(q);
    };
    // Null dates set no bounds on the period. The run after this one leaves the balances of 2024
    // in `balances`.
    const qint64 all = medianMs([&] { balanceRun(QDate(), QDate()); });
    const qint64 year = medianMs([&] { balanceRun(QDate(2024, 1, 1), QDate(2024, 12, 31)); });
    std::printf("%s: balance-row statement balances of %lld accounts over %d lines %lld ms, bare "
                "GROUP BY HESAPID %lld ms: ratio %.2f; of every amount %lld ms: ratio %.2f; one "
                "year %lld ms, bare sums of the year's lines %lld ms: ratio %.2f\n",
                engine, (long long)balances.size(), kLines, (long long)all, (long long)bare,
                ratio(all, bare), (long long)bareAll, ratio(all, bareAll), (long long)year,
                (long long)bareYear, ratio(year, bareYear));
    reportRatio(kind, u"balance rows / bare sums of every amount"_s, ratio(all, bareAll));
    reportRatio(kind, u"balance rows of a year / bare sums of its lines"_s, ratio(year, bareYear));

    // A statement of 300 rows: 900 ledgers in ranges of three, groups and totals.
    sdm.DB.exec(u"INSERT INTO MTBL ([NO],ADI) VALUES (2,'GELIR')"_s);
    // Row i covers three ledgers: i = 0 takes 100 to 102 and i = 299 takes 997 to 999, so the 900
    // ledgers are each covered once, without overlap.
    for (int i = 0; i < 300; ++i) {
        const QString first = QString::number(100 + 3 * i), last = QString::number(102 + 3 * i);
        sdm.DB.exec(u"INSERT INTO MTBLSTR ([NO],SATIRNO,KOD,SATIRTIPI,HESAP1,HESAP2,HESAPTUTARI,"
                    "CARPAN) VALUES (2,?,?,'Hesap Ara.',?,?,'Bakiye',1)"_s,
                    {i + 1, u"1."_s + QString::number(i + 1), first, last});
    }
    // The group row is number 0, ahead of the 300 account rows, and the two totals follow as 301
    // and 302, which makes 303 rows.
    sdm.DB.exec(u"INSERT INTO MTBLSTR ([NO],SATIRNO,KOD,SATIRTIPI,CARPAN) VALUES "
                "(2,0,'1','Grup',1),(2,301,'A','Ara Toplam',1),(2,302,'G','Genel Toplam',1)"_s);
    // The chart is read once, outside the timing, so the figure below does not include it.
    const QStringList chart = BalanceRows::ChartCodes(sdm.DB);
    // The balances are read again inside the timed work, both to count their cost and because
    // `balances` still holds only the year 2024 from the measurement above.
    const qint64 compute = medianMs([&] {
        balanceRun(QDate(), QDate());
        BalanceRows::Compute(sdm.DB, 2, balances, chart);
    });
    std::printf("%s: computation of a 303-row statement (balances included) %lld ms (ratio %.2f "
                "to the bare GROUP BY, %.2f to the bare sums of every amount)\n",
                engine, (long long)compute, ratio(compute, bare), ratio(compute, bareAll));
    reportRatio(kind, u"303-row statement / bare sums of every amount"_s, ratio(compute, bareAll));

    QVector<StatementWorkbook::SumsRow> rows;
    // Clearing first matters because the work runs three times; otherwise `rows` would end with
    // every row threefold and the workbook steps would fill three times the sheet. The fields are
    // read by position, so the order of columns in SumsQuery must match that of SumsRow.
    const qint64 sums = medianMs([&] {
        rows.clear();
        QSqlQuery q = sdm.DB.exec(StatementWorkbook::SumsQuery(
            sdm.Dialect(), QString(), QDate(2024, 1, 1), QDate(2024, 12, 31)));
        while (q.next())
            rows.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(),
                         q.value(3).toDouble(), q.value(4).toDouble()});
    });
    std::printf("%s: workbook sums, %lld rows over %d lines %lld ms (ratio %.2f to the bare "
                "GROUP BY; the bare sums of the lines up to the year's end %lld ms: ratio %.2f)\n",
                engine, (long long)rows.size(), kLines, (long long)sums, ratio(sums, bare),
                (long long)bareToEnd, ratio(sums, bareToEnd));
    reportRatio(kind, u"workbook sums / bare sums up to the year's end"_s, ratio(sums, bareToEnd));

    // The prepared workbook: a statement sheet of formulas over MIZAN.
    QTemporaryDir dir;
    const QString source = dir.filePath(u"MTBilanco.xlsx"_s);
    {
        lxw_workbook *book = workbook_new(QFile::encodeName(source).constData());
        lxw_worksheet *tablo = workbook_add_worksheet(book, "BILANCO");
        workbook_add_worksheet(book, "MIZAN");
        // The library counts rows and columns from zero, so these land in B1 to B300, while the
        // row numbers inside the formula text count from one. Sheet names in formulas ignore case,
        // so Mizan finds MIZAN.
        for (int r = 0; r < 300; ++r)
            worksheet_write_formula(
                tablo, lxw_row_t(r), 1,
                qPrintable(u"=Mizan!C%1-Mizan!D%1"_s.arg(r + StatementWorkbook::kFirstRow)),
                nullptr);
        // Closing is what writes the file and frees the workbook, so it must come before the fill
        // opens the source.
        workbook_close(book);
    }
    StatementWorkbook::Heading h;
    h.companyTitle = u"DENEME"_s;
    // The time is taken once, so the filled workbook and the one written whole carry the same date
    // and minute and can be compared cell by cell.
    h.now = QDateTime::currentDateTime();
    h.workStart = h.from = QDate(2024, 1, 1);
    h.to = QDate(2024, 12, 31);
    h.names = true;
    // Each run opens the source again and saves under another name, so all three start from the
    // unfilled sheet.
    const qint64 fill = medianMs([&] {
        XlsxTemplate book;
        book.open(source);
        StatementWorkbook::Fill(book, rows, h);
        book.saveAs(dir.filePath(u"filled.xlsx"_s));
    });
    const qint64 writer = medianMs([&] {
        XlsxWriter w(dir.filePath(u"written.xlsx"_s));
        w.addSheet(u"MIZAN"_s);
        w.writeText(0, 0, u"Sarvona"_s);
        w.writeText(1, 0, h.companyTitle);
        for (int i = 0; i < rows.size(); ++i) {
            // kFirstRow counts from one and the writer from zero, hence the minus one. Column 1 is
            // left empty, as the figures sit in C to F.
            const int r = i + StatementWorkbook::kFirstRow - 1;
            w.writeText(r, 0, rows.at(i).key);
            w.writeNumber(r, 2, rows.at(i).debit);
            w.writeNumber(r, 3, rows.at(i).credit);
            w.writeNumber(r, 4, rows.at(i).debitBalance);
            w.writeNumber(r, 5, rows.at(i).creditBalance);
        }
        w.close();
    });
    // The line above writes the rows alone; the filled workbook also holds the statement
    // sheet's formulas, the heading with its formats and the names of the ledger rows.
    const qint64 whole = medianMs([&] {
        lxw_workbook *book =
            workbook_new(QFile::encodeName(dir.filePath(u"whole.xlsx"_s)).constData());
        lxw_worksheet *tablo = workbook_add_worksheet(book, "BILANCO");
        lxw_worksheet *mizan = workbook_add_worksheet(book, "MIZAN");
        for (int r = 0; r < 300; ++r)
            worksheet_write_formula(
                tablo, lxw_row_t(r), 1,
                qPrintable(u"=Mizan!C%1-Mizan!D%1"_s.arg(r + StatementWorkbook::kFirstRow)),
                nullptr);
        lxw_format *small = workbook_add_format(book);
        format_set_font_size(small, 8);
        lxw_format *right = workbook_add_format(book);
        format_set_font_size(right, 8);
        format_set_align(right, LXW_ALIGN_RIGHT);
        lxw_format *title = workbook_add_format(book);
        format_set_font_size(title, 14);
        format_set_font_color(title, 0x000080);
        lxw_format *centred = workbook_add_format(book);
        format_set_font_size(centred, 14);
        format_set_font_color(centred, 0x000080);
        format_set_align(centred, LXW_ALIGN_CENTER);
        // The formats are laid over 26 columns as blank cells first, and the texts below then
        // replace some of them; in the opposite order the blanks would wipe the texts. Column 4 is
        // right-aligned for the date and time, and the first five cells of the third row match the
        // range merged below.
        for (int c = 0; c < 26; ++c) {
            worksheet_write_blank(mizan, 0, lxw_col_t(c), c == 4 ? right : small);
            worksheet_write_blank(mizan, 1, lxw_col_t(c), c == 4 ? right : small);
            worksheet_write_blank(mizan, 2, lxw_col_t(c), c < 5 ? centred : title);
        }
        worksheet_write_string(mizan, 0, 0, "Sarvona", small);
        worksheet_write_string(mizan, 1, 0, h.companyTitle.toUtf8().constData(), small);
        worksheet_write_string(
            mizan, 0, 4, WorkstationLocale::dateText(h.now.date()).toUtf8().constData(), right);
        worksheet_write_string(mizan, 1, 4, h.now.time().toString(u"HH:mm"_s).toUtf8().constData(),
                               right);
        worksheet_merge_range(mizan, 2, 0, 2, 4, "", centred);
        const char *titles[] = {"HKODU", "BORC", "ALACAK", "BORCB", "ALACAKB"};
        const int columns[] = {0, 2, 3, 4, 5};
        for (int i = 0; i < 5; ++i)
            worksheet_write_string(mizan, StatementWorkbook::kFirstRow - 2, lxw_col_t(columns[i]),
                                   titles[i], nullptr);
        // These go to H10 to H13: the start of work, the day before the period, its first day and
        // its last, here 01.01, 31.12 of the year before, 01.01 and 31.12 in day and month.
        const QDate dates[] = {h.workStart, h.from.addDays(-1), h.from, h.to};
        for (int i = 0; i < 4; ++i)
            worksheet_write_string(mizan, lxw_row_t(9 + i), 7,
                                   WorkstationLocale::dateText(dates[i]).toUtf8().constData(),
                                   nullptr);
        for (int i = 0; i < rows.size(); ++i) {
            const StatementWorkbook::SumsRow &s = rows.at(i);
            // `row` counts from one, for the references in the names, and `r` from zero, for the
            // cell calls.
            const int row = i + StatementWorkbook::kFirstRow;
            const lxw_row_t r = lxw_row_t(row - 1);
            const QByteArray key = s.key.toUtf8();
            worksheet_write_string(mizan, r, 0, key.constData(), nullptr);
            worksheet_write_number(mizan, r, 2, s.debit, nullptr);
            worksheet_write_number(mizan, r, 3, s.credit, nullptr);
            worksheet_write_number(mizan, r, 4, s.debitBalance, nullptr);
            worksheet_write_number(mizan, r, 5, s.creditBalance, nullptr);
            // The key is compared as text, not as a number. Rows outside the bounds or below the
            // last named row keep their cells, already written above, and only go without names.
            if (row > StatementWorkbook::kLastNamedRow || s.key < "100"_L1 || s.key > "999"_L1)
                continue;
            // Each row gets four names, for columns C to F in turn: ledger 100 on row n has H100B
            // for $C$n, H100A for $D$n, H100BB for $E$n and H100AB for $F$n.
            const char *suffixes[] = {"B", "A", "BB", "AB"};
            for (int k = 0; k < 4; ++k)
                workbook_define_name(book, ("H" + key + suffixes[k]).constData(),
                                     ("=Mizan!$" + XlsxTemplate::columnName(3 + k).toLatin1() +
                                      "$" + QByteArray::number(row))
                                         .constData());
        }
        workbook_close(book);
    });
    // Both files hold the same MIZAN cells and the same names.
    XlsxTemplate filled, written;
    filled.open(dir.filePath(u"filled.xlsx"_s));
    written.open(dir.filePath(u"whole.xlsx"_s));
    // The counts are compared as well because the loop walks only the filled workbook's names and
    // would miss one that only the written workbook has.
    QStringList names = filled.names();
    bool same = names.size() == written.names().size();
    for (const QString &n : std::as_const(names))
        same = same && filled.nameReference(n) == written.nameReference(n);
    // Rows and columns count from one here. The loop ends on the last data row, kFirstRow + rows -
    // 1, and takes columns A to H so that the dates in H are compared too. The formulas of the
    // other sheet are not.
    for (int r = 1; r < int(rows.size()) + StatementWorkbook::kFirstRow; ++r)
        for (int c = 1; c <= 8; ++c)
            same = same && filled.cell(u"MIZAN"_s, XlsxTemplate::refOf(r, c)) ==
                               written.cell(u"MIZAN"_s, XlsxTemplate::refOf(r, c));
    // A difference is only printed: the ratios are still reported and the exit code stays 0.
    if (!same)
        std::printf("%s: the written workbook differs from the filled one\n", engine);
    std::printf("%s: MIZAN sheet of %lld rows (900 ledger codes) filled with names %lld ms, "
                "XlsxWriter writing the same cells %lld ms: ratio %.2f; the whole workbook with "
                "its formulas, heading and names %lld ms: ratio %.2f\n",
                engine, (long long)rows.size(), (long long)fill, (long long)writer,
                ratio(fill, writer), (long long)whole, ratio(fill, whole));
    reportRatio(kind, u"MIZAN sheet filled / XlsxWriter"_s, ratio(fill, writer));
    reportRatio(kind, u"MIZAN sheet filled / the same workbook written, names included"_s,
                ratio(fill, whole));
}

} // namespace

// The schema is registered before either run creates its company. OMK_BENCH_KIND picks one kind;
// unset or empty runs both, the file kind first, and any other word runs neither and still returns
// 0.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerCompanySchema();
    const QByteArray only = qgetenv("OMK_BENCH_KIND");
    if (only.isEmpty() || only == "sqlite")
        run(DbKind::File);
    if (only.isEmpty() || only == "postgres")
        run(DbKind::Server);
    return 0;
}
