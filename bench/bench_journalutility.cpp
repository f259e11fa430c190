// The journal-numbering program on both kinds: one branch's year of 200,000 vouchers with
// 1,000,000 lines numbered, next to the bare UPDATEs of the same heads and lines (and to the
// same UPDATEs numbering the heads in journal order, and to them with each head's change-log
// row built plainly); its journal book of the year read forward, next to the bare statement
// of the same lines in the same order (and to the fourteen values the book's design reads,
// selected plainly).
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

#include "AllSubsystems.h"
#include "BenchTiming.h"
#include "TestDb.h"
#include "UtilityBooks.h"
#include "UtilityProgram.h"
#include "books/BookQueries.h"
#include "books/JournalNumbering.h"

using namespace Qt::StringLiterals;

namespace {

// OMK_BENCH_LINES makes a smaller (or larger) company, five lines a voucher.
const int kLines = qEnvironmentVariableIsSet("OMK_BENCH_LINES")
                       ? std::max(10, qEnvironmentVariableIntValue("OMK_BENCH_LINES"))
                       : 1000000;
const int kVouchers = kLines / 5;
const QDate kFrom(2024, 1, 1);
const QDate kTo(2024, 12, 31);

// The year's vouchers of branch 01 (and as many of branch 02 beside them), each with five
// lines over four accounts.
void fill(SqlConnection &db)
{
    for (int i = 1; i <= 4; ++i)
        db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,SEVIYE,UCHESAP) VALUES (?,?,?,2,1)"_s,
                {i, u"%1.01"_s.arg(i * 100), u"Hesap %1"_s.arg(i)});
    const QString kinds = u"CASE WHEN i % 10 < 6 THEN 'MAHSUP' WHEN i % 10 < 8 THEN 'TAHSIL' "
                          "ELSE 'TEDIYE' END"_s;
    const int all = kVouchers * 2;
    if (db.kind() == DbKind::File)
        db.exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < %1) "
                "INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,ACIKLAMA,SKODU) SELECT i, "
                "date('2024-01-01', '+' || ((i - 1) %% 366) || ' days'), substr('000000' || i, "
                "-7, 7), %2, 'FIS ' || i, CASE WHEN i %% 2 = 0 THEN '01' ELSE '02' END FROM n"_s
                    .arg(all)
                    .arg(kinds)
                    .replace(u"%%"_s, u"%"_s));
    else
        db.exec(
            u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,ACIKLAMA,SKODU) SELECT i, DATE "
            "'2024-01-01' + ((i - 1) %% 366), lpad(i::text, 7, '0'), %2, 'FIS ' || i, CASE "
            "WHEN i %% 2 = 0 THEN '01' ELSE '02' END FROM generate_series(1, %1) AS g(i)"_s.arg(all)
                .arg(kinds)
                .replace(u"%%"_s, u"%"_s));
    for (int line = 0; line < 5; ++line)
        db.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK) SELECT "
                "[COUNTER], %1, 'SATIR', %2, %3 FROM FIS WHERE SKODU = '01'"_s.arg(line % 4 + 1)
                    .arg(line < 2 ? 30 : 0)
                    .arg(line < 2 ? 0 : 20));
    db.exec(u"ANALYZE"_s);
}

qint64 elapsed(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.elapsed();
}

void run(DbKind kind)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";
    const qint64 built = elapsed([&] { fill(sdm.DB); });
    const SqlDialect &d = sdm.DB.dialect();
    const QString range =
        u"TARIH BETWEEN %1 AND %2 AND SKODU = '01'"_s.arg(d.dateLiteral(kFrom), d.dateLiteral(kTo));

    // The least a numbering writes: every head of the range and every line of those heads
    // once, and one change-log row for each head; the heads' numbers by the statement given.
    const auto bareUpdates = [&](const QString &heads) {
        return BenchTiming::best(3, [&] {
            DbTransaction tx(sdm.DB);
            sdm.DB.exec(heads);
            sdm.DB.exec(u"UPDATE HESAPISL SET YEVNO = FIS.YEVNO FROM FIS WHERE FIS.[COUNTER] = "
                        "HESAPISL.FISCOUNTER AND FIS."_s +
                        range.left(range.indexOf(u" AND SKODU"_s)) + u" AND FIS.SKODU = '01'"_s);
            sdm.DB.exec(
                u"INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) "
                "SELECT TARIH, '12:00:00', 'S', 'YENILE', 'FIS', YEVNO, YEVNO, YEVNO FROM FIS "
                "WHERE "_s +
                range);
            tx.commit();
        });
    };
    const qint64 bare =
        bareUpdates(u"UPDATE FIS SET YEVNO = CAST([COUNTER] AS TEXT) WHERE "_s + range);
    // The numbers the first baseline writes follow the key; a numbering must first put the
    // heads in journal order (date, kind, voucher number): the same UPDATEs, each head
    // numbered by its place in that order.
    const qint64 bareOrdered = bareUpdates(
        u"UPDATE FIS SET YEVNO = O.N FROM (SELECT [COUNTER] AS C, CAST(ROW_NUMBER() OVER (ORDER "
        "BY TARIH, CASE FISTURU WHEN 'ACILIS' THEN 0 WHEN 'TAHSIL' THEN 1 WHEN 'TEDIYE' THEN 2 "
        "ELSE 3 END, FISNO, [COUNTER]) AS TEXT) AS N FROM FIS WHERE "_s +
        range + u") O WHERE FIS.[COUNTER] = O.C"_s);
    // The first baselines log each head with its number alone; a numbering logs the row its
    // post writes. The same UPDATEs with those rows, their texts built plainly from the heads
    // read once and inserted by one prepared statement (on the server 500 rows a statement).
    const qint64 bareLogged = BenchTiming::best(3, [&] {
        DbTransaction tx(sdm.DB);
        sdm.DB.exec(u"UPDATE FIS SET YEVNO = CAST([COUNTER] AS TEXT) WHERE "_s + range);
        sdm.DB.exec(u"UPDATE HESAPISL SET YEVNO = FIS.YEVNO FROM FIS WHERE FIS.[COUNTER] = "
                    "HESAPISL.FISCOUNTER AND FIS."_s +
                    range.left(range.indexOf(u" AND SKODU"_s)) + u" AND FIS.SKODU = '01'"_s);
        static const char16_t *const names[] = {
            u"YEVNO       : ", u"FISNO       : ", u"TARIH       : ", u"FISTURU     : ",
            u"BELGENO     : ", u"ACIKLAMA    : ", u"SKODU       : ", u"COUNTER     : "};
        QSqlQuery heads = sdm.DB.newQuery();
        heads.setForwardOnly(kind == DbKind::File); // the server loses a forward read at a write
        heads.exec(d.adaptSql(u"SELECT YEVNO, FISNO, TARIH, FISTURU, BELGENO, ACIKLAMA, SKODU, "
                              "[COUNTER] FROM FIS WHERE "_s +
                              range + u" ORDER BY [COUNTER]"_s));
        const QString insert =
            u"INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) "
            "VALUES ("_s;
        const QString fixed = d.dateLiteral(kTo) + u", '12:00:00', 'S', 'YENILE', 'FIS', "_s;
        const bool server = kind == DbKind::Server;
        QSqlQuery one = sdm.DB.newQuery();
        if (!server)
            one.prepare(d.adaptSql(insert + fixed + u"?, ?, ?)"_s));
        QStringList rows;
        while (heads.next()) {
            const QString number = heads.value(0).toString();
            QString content;
            for (int i = 0; i < 8; ++i) {
                content += QStringView(names[i]);
                if (i == 0)
                    content += u"\t--> "_s;
                content += i == 2 ? heads.value(i).toDate().toString(u"dd.MM.yyyy"_s)
                                  : heads.value(i).toString();
                content += QLatin1Char('\r');
            }
            const QString change = u"BP : YEVNO:->"_s + number + u" / "_s;
            if (server) {
                rows << fixed + SqlDialect::quote(number) + QLatin1Char(',') +
                            SqlDialect::quote(change) + QLatin1Char(',') +
                            SqlDialect::quote(content);
                if (rows.size() == 500) {
                    sdm.DB.exec(insert + rows.join(u"),("_s) + QLatin1Char(')'));
                    rows.clear();
                }
            } else {
                one.addBindValue(number);
                one.addBindValue(change);
                one.addBindValue(content);
                one.exec();
            }
        }
        if (!rows.isEmpty())
            sdm.DB.exec(insert + rows.join(u"),("_s) + QLatin1Char(')'));
        tx.commit();
    });
    int numbered = 0;
    const qint64 numbering = BenchTiming::best(3, [&] {
        numbered = JournalNumbering::Number(sdm.DB, kFrom, kTo, u"000001"_s, u"S (bench)"_s,
                                            JournalUtility::NumberingPolicy(u"01"_s));
    });
    std::printf(
        "%s: %d vouchers (%d lines) of one branch numbered in %lld ms, the bare "
        "UPDATEs of them %lld ms: ratio %.2f; numbering them in journal order %lld ms: "
        "ratio %.2f; with the change-log rows built plainly %lld ms: ratio %.2f; data written "
        "in %lld ms\n",
        engine, numbered, kLines, (long long)numbering, (long long)bare,
        BenchTiming::ratio(numbering, bare), (long long)bareOrdered,
        BenchTiming::ratio(numbering, bareOrdered), (long long)bareLogged,
        BenchTiming::ratio(numbering, bareLogged), (long long)built);
    BenchTiming::reportRatio(kind, u"journal numbering of a branch / bare UPDATEs"_s,
                             BenchTiming::ratio(numbering, bare));
    BenchTiming::reportRatio(kind,
                             u"journal numbering of a branch / bare UPDATEs in journal order"_s,
                             BenchTiming::ratio(numbering, bareOrdered));
    BenchTiming::reportRatio(kind,
                             u"journal numbering of a branch / bare UPDATEs and change-log rows"_s,
                             BenchTiming::ratio(numbering, bareLogged));
    std::fflush(stdout);

    const JournalUtility::Books::Range r{u"01"_s, kFrom, kTo, u"100"_s, u"999"_s};
    const QString book = JournalUtility::Books::JournalBook(d, r);
    const QString bareBook =
        u"SELECT FIS.FISNO, FIS.TARIH, HESAPISL.BORC, HESAPISL.ALACAK, FIS.YEVNO FROM HESAPISL "
        "INNER JOIN FIS ON FIS.[COUNTER] = HESAPISL.FISCOUNTER WHERE FIS.SKODU = '01' AND "
        "FIS.TARIH BETWEEN "_s +
        d.dateLiteral(kFrom) + u" AND "_s + d.dateLiteral(kTo) +
        u" ORDER BY FIS.YEVNO NULLS FIRST, FIS.FISNO, HESAPISL.[COUNTER]"_s;
    // The bare statement reads five values a line; the book's design needs fourteen, in the
    // book's whole order. The same work written plainly: the lines joined to their heads and
    // accounts, each value by the simplest expression.
    const QString sameWork =
        u"SELECT FIS.FISNO, CASE FIS.FISTURU WHEN 'ACILIS' THEN '1' WHEN 'TAHSIL' THEN '2' WHEN "
        "'TEDIYE' THEN '3' WHEN 'MAHSUP' THEN '4' END, FIS.FISTURU, FIS.TARIH, 1, "_s +
        d.monthOf(u"FIS.TARIH"_s) + u", HESAP.ACIKLAMA, "_s +
        d.concat({BookQueries::DateText(d, u"FIS.TARIH"_s), u"' '"_s, u"COALESCE(FIS.FISNO, '')"_s,
                  u"'  '"_s, u"COALESCE(FIS.FISTURU, '')"_s}) +
        u", HESAP.KODU, HESAPISL.ACIKLAMA, HESAPISL.BORC, HESAPISL.ALACAK, FIS.YEVNO, CASE WHEN "
        "HESAPISL.BORC > 0 THEN 1 ELSE 2 END FROM HESAPISL INNER JOIN FIS ON FIS.[COUNTER] = "
        "HESAPISL.FISCOUNTER INNER JOIN HESAP ON HESAP.HESAPID = HESAPISL.HESAPID WHERE "
        "FIS.SKODU = '01' AND FIS.TARIH BETWEEN "_s +
        d.dateLiteral(kFrom) + u" AND "_s + d.dateLiteral(kTo) +
        u" ORDER BY FIS.YEVNO NULLS FIRST, FIS.FISNO NULLS FIRST, FIS.TARIH, FIS.[COUNTER], "
        "HESAPISL.[COUNTER]"_s;
    int rows = 0;
    int sameRows = 0;
    const qint64 prepared = BenchTiming::best(3, [&] { rows = BenchTiming::rowsOf(sdm, book); });
    const qint64 bareRead = BenchTiming::best(3, [&] { BenchTiming::rowsOf(sdm, bareBook); });
    const qint64 sameRead =
        BenchTiming::best(3, [&] { sameRows = BenchTiming::rowsOf(sdm, sameWork); });
    std::printf("%s: journal book of the year, %d rows read in %lld ms, the bare statement "
                "%lld ms: ratio %.2f; the same fourteen values of %d rows plainly %lld ms: "
                "ratio %.2f\n",
                engine, rows, (long long)prepared, (long long)bareRead,
                BenchTiming::ratio(prepared, bareRead), sameRows, (long long)sameRead,
                BenchTiming::ratio(prepared, sameRead));
    BenchTiming::reportRatio(kind, u"journal book of a year / bare statement"_s,
                             BenchTiming::ratio(prepared, bareRead));
    BenchTiming::reportRatio(kind, u"journal book of a year / same values plainly"_s,
                             BenchTiming::ratio(prepared, sameRead));
    std::fflush(stdout);
}

} // namespace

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
