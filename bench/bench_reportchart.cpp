// The report chart over 10,000 rows on both kinds: the window shown over the open query and
// its pie prepared from every row, next to the bare query (the rows read and nothing else), as
// a ratio; next to the same work done bare (the rows read with their labels and values, and
// a plain window of the same controls shown); and the summary per label.
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QTabBar>
#include <QVBoxLayout>

#include "BenchTiming.h"
#include "query/TFGrafik.h"
#include "TestDb.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 10000;
const QString kQuery = u"SELECT KODU, TARIH, TUTAR FROM GRBENCH ORDER BY TARIH"_s;

// The chart's work done bare: every row read with its label's text and its value, the two
// field boxes filled, and a plain window of the chart's controls shown.
qint64 bareChart(TFSDM &sdm)
{
    QSqlQuery q = sdm.DB.exec(kQuery);
    QStringList labels;
    QList<double> values;
    while (q.next()) {
        labels << q.value(0).toString();
        values << q.value(2).toDouble();
    }
    QWidget w;
    auto *layout = new QVBoxLayout(&w);
    auto *fields = new QHBoxLayout;
    auto *x = new QComboBox(&w);
    auto *y = new QComboBox(&w);
    x->addItems({u"KODU"_s, u"TARIH"_s});
    y->addItem(u"TUTAR"_s);
    fields->addWidget(x);
    fields->addWidget(y);
    layout->addLayout(fields);
    auto *tabs = new QTabBar(&w);
    tabs->addTab(u"DETAY"_s);
    tabs->addTab(u"ÖZET"_s);
    layout->addWidget(tabs);
    auto *chart = new QWidget(&w);
    chart->setMinimumSize(400, 300);
    layout->addWidget(chart, 1);
    w.setWindowState(Qt::WindowMaximized);
    w.show();
    w.close();
    return values.size() + labels.size();
}

void run(DbKind kind)
{
    const char *kindName = kind == DbKind::File ? "sqlite" : "postgres";
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"CREATE TABLE GRBENCH (KODU VARCHAR(10), TARIH DATE, TUTAR NUMERIC(19,4))"_s);
    TestDb::readableForReports(sdm.DB, {u"GRBENCH"_s});
    sdm.DB.begin();
    for (int i = 0; i < kRows; ++i)
        sdm.DB.exec(u"INSERT INTO GRBENCH VALUES (?, ?, ?)"_s,
                    {u"K%1"_s.arg(i % 50), QDate(2026, 1, 1).addDays(i % 365), i * 1.25});
    sdm.DB.commit();

    int rows = 0;
    const qint64 bare = BenchTiming::bestNs(5, [&] { rows = BenchTiming::rowsOf(sdm, kQuery); });
    const qint64 sameWork = BenchTiming::bestNs(5, [&] { (void)bareChart(sdm); });
    qint64 points = 0;
    const qint64 chart = BenchTiming::bestNs(5, [&] {
        sdm.q.Close();
        sdm.q.CommandText = kQuery;
        sdm.q.Open();
        TFGrafik g;
        g.show();
        points = g.GChart->points.values.size();
        g.close();
    });
    const qint64 summary = BenchTiming::bestNs(5, [&] {
        sdm.q.Close();
        sdm.q.CommandText = kQuery;
        sdm.q.Open();
        TFGrafik g;
        g.show();
        g.tcDetayOzet->setCurrentIndex(1);
        g.close();
    });
    std::printf("%s: %d rows, %lld points; bare query %.1f ms, chart prepared %.1f ms, with its "
                "summary %.1f ms (best of 5)\n",
                kindName, rows, (long long)points, bare / 1e6, chart / 1e6, summary / 1e6);
    BenchTiming::reportRatio(kindName, u"chart of 10,000 rows prepared / bare query"_s,
                             BenchTiming::ratio(chart, bare));
    std::printf("%s: the rows read with their labels and values, a plain window shown %.1f ms\n",
                kindName, sameWork / 1e6);
    BenchTiming::reportRatio(kindName,
                             u"chart of 10,000 rows prepared / rows, labels and a plain window"_s,
                             BenchTiming::ratio(chart, sameWork));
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
