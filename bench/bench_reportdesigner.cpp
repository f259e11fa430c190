// The report designer over a statement of 100,000 rows on both kinds: F2 run and the grid's
// first screen drawn (with the count of the rows), next to the same statement opened as a
// dataset reading its first rows and nothing else, as a ratio.
#include <QApplication>
#include <QPlainTextEdit>

#include "BenchTiming.h"
#include "TFRaporTas.h"
#include "TestDb.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 100000;
constexpr int kRepeats = 10; // each timing repeats the work, for a figure above the clock's step
const QString kStatement = u"SELECT KODU, TARIH, TUTAR, ACIKLAMA FROM RDBENCH ORDER BY KODU"_s;

void run(DbKind kind)
{
    const char *kindName = kind == DbKind::File ? "sqlite" : "postgres";
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"CREATE TABLE RDBENCH (KODU VARCHAR(10), TARIH DATE, TUTAR NUMERIC(19,4), "
                "ACIKLAMA VARCHAR(40))"_s);
    sdm.DB.exec(u"CREATE INDEX RDBENCH_KODU ON RDBENCH (KODU)"_s);
    sdm.DB.begin();
    for (int i = 0; i < kRows; ++i)
        sdm.DB.exec(u"INSERT INTO RDBENCH VALUES (?, ?, ?, ?)"_s,
                    {u"K%1"_s.arg(i, 6, 10, QLatin1Char('0')), QDate(2026, 1, 1).addDays(i % 365),
                     i * 1.25, u"Satır %1"_s.arg(i)});
    sdm.DB.commit();

    int bareRows = 0;
    const qint64 bare = BenchTiming::best(3, [&] {
        for (int i = 0; i < kRepeats; ++i) {
            TDDSet alone;
            sdm.OpenSuppliedQuery(alone, kStatement);
            bareRows = alone.FetchedCount();
            alone.Close();
        }
    });
    QString counted;
    TFRaporTas w;
    w.resize(1000, 700);
    w.show();
    QApplication::processEvents();
    const qint64 designer = BenchTiming::best(3, [&] {
        for (int i = 0; i < kRepeats; ++i) {
            w.MM->setPlainText(kStatement);
            w.N2RaporuYkle1Click();
            w.DBG->viewport()->repaint();
            QApplication::processEvents();
            counted = w.RCLABEL->text();
        }
    });
    std::printf("%s: %d rows (%s), first block %d rows; %d runs: statement alone %lld ms, "
                "designer's grid %lld ms\n",
                kindName, kRows, qPrintable(counted.trimmed()), bareRows, kRepeats, (long long)bare,
                (long long)designer);
    BenchTiming::reportRatio(kindName,
                             u"designer's first screen of 100,000 rows / the statement alone"_s,
                             BenchTiming::ratio(designer, bare));
    w.close();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    run(DbKind::File);
    run(DbKind::Server);
    return 0;
}
