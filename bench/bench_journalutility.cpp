// The journal-numbering program on both kinds: one branch's year of 200,000 vouchers with
// 1,000,000 lines numbered, next to the bare UPDATEs of the same heads and lines; its journal
// book of the year read forward, next to the bare statement of the same lines in the same
// order.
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
    // once, and one change-log row for each head.
    const qint64 bare = BenchTiming::best(2, [&] {
        DbTransaction tx(sdm.DB);
        sdm.DB.exec(u"UPDATE FIS SET YEVNO = CAST([COUNTER] AS TEXT) WHERE "_s + range);
        sdm.DB.exec(u"UPDATE HESAPISL SET YEVNO = FIS.YEVNO FROM FIS WHERE FIS.[COUNTER] = "
                    "HESAPISL.FISCOUNTER AND FIS."_s +
                    range.left(range.indexOf(u" AND SKODU"_s)) + u" AND FIS.SKODU = '01'"_s);
        sdm.DB.exec(u"INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) "
                    "SELECT TARIH, '12:00:00', 'S', 'YENILE', 'FIS', YEVNO, YEVNO, YEVNO FROM FIS "
                    "WHERE "_s +
                    range);
        tx.commit();
    });
    int numbered = 0;
    const qint64 numbering = BenchTiming::best(2, [&] {
        numbered = JournalNumbering::Number(sdm.DB, kFrom, kTo, u"000001"_s, u"S (bench)"_s,
                                            JournalUtility::NumberingPolicy(u"01"_s));
    });
    std::printf("%s: %d vouchers (%d lines) of one branch numbered in %lld ms, the bare "
                "UPDATEs of them %lld ms: ratio %.2f; data written in %lld ms\n",
                engine, numbered, kLines, (long long)numbering, (long long)bare,
                BenchTiming::ratio(numbering, bare), (long long)built);
    BenchTiming::reportRatio(kind, u"journal numbering of a branch / bare UPDATEs"_s,
                             BenchTiming::ratio(numbering, bare));
    std::fflush(stdout);

    const JournalUtility::Books::Range r{u"01"_s, kFrom, kTo, u"100"_s, u"999"_s};
    const QString book = JournalUtility::Books::JournalBook(d, r);
    const QString bareBook =
        u"SELECT FIS.FISNO, FIS.TARIH, HESAPISL.BORC, HESAPISL.ALACAK, FIS.YEVNO FROM HESAPISL "
        "INNER JOIN FIS ON FIS.[COUNTER] = HESAPISL.FISCOUNTER WHERE FIS.SKODU = '01' AND "
        "FIS.TARIH BETWEEN "_s +
        d.dateLiteral(kFrom) + u" AND "_s + d.dateLiteral(kTo) +
        u" ORDER BY FIS.YEVNO NULLS FIRST, FIS.FISNO, HESAPISL.[COUNTER]"_s;
    int rows = 0;
    const qint64 prepared = BenchTiming::best(2, [&] { rows = BenchTiming::rowsOf(sdm, book); });
    const qint64 bareRead = BenchTiming::best(2, [&] { BenchTiming::rowsOf(sdm, bareBook); });
    std::printf("%s: journal book of the year, %d rows read in %lld ms, the bare statement "
                "%lld ms: ratio %.2f\n",
                engine, rows, (long long)prepared, (long long)bareRead,
                BenchTiming::ratio(prepared, bareRead));
    BenchTiming::reportRatio(kind, u"journal book of a year / bare statement"_s,
                             BenchTiming::ratio(prepared, bareRead));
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
