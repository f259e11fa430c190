// The report chart over 10,000 rows on both kinds: the window shown over the open query and
// its pie prepared from every row, next to the bare query (the rows read and nothing else), as
// a ratio; and the summary per label.
#include <QApplication>
#include <QComboBox>
#include <QTabBar>

#include "BenchTiming.h"
#include "TFGrafik.h"
#include "TestDb.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 10000;
const QString kQuery = u"SELECT KODU, TARIH, TUTAR FROM GRBENCH ORDER BY TARIH"_s;

void run(DbKind kind)
{
    const char *kindName = kind == DbKind::File ? "sqlite" : "postgres";
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"CREATE TABLE GRBENCH (KODU VARCHAR(10), TARIH DATE, TUTAR NUMERIC(19,4))"_s);
    sdm.DB.begin();
    for (int i = 0; i < kRows; ++i)
        sdm.DB.exec(u"INSERT INTO GRBENCH VALUES (?, ?, ?)"_s,
                    {u"K%1"_s.arg(i % 50), QDate(2026, 1, 1).addDays(i % 365), i * 1.25});
    sdm.DB.commit();

    int rows = 0;
    const qint64 bare = BenchTiming::best(3, [&] { rows = BenchTiming::rowsOf(sdm, kQuery); });
    qint64 points = 0;
    const qint64 chart = BenchTiming::best(3, [&] {
        sdm.q.Close();
        sdm.q.CommandText = kQuery;
        sdm.q.Open();
        TFGrafik g;
        g.show();
        points = g.GChart->points.values.size();
        g.close();
    });
    const qint64 summary = BenchTiming::best(3, [&] {
        sdm.q.Close();
        sdm.q.CommandText = kQuery;
        sdm.q.Open();
        TFGrafik g;
        g.show();
        g.tcDetayOzet->setCurrentIndex(1);
        g.close();
    });
    std::printf("%s: %d rows, %lld points; bare query %lld ms, chart prepared %lld ms, with its "
                "summary %lld ms\n",
                kindName, rows, (long long)points, (long long)bare, (long long)chart,
                (long long)summary);
    BenchTiming::reportRatio(kindName, u"chart of 10,000 rows prepared / bare query"_s,
                             BenchTiming::ratio(chart, bare));
    sdm.q.Close();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    run(DbKind::File);
    run(DbKind::Server);
    return 0;
}
