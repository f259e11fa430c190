// The report chart over the shared query on both engines: which fields are labels and which
// values (the server's 64-bit counts and numeric sums too), bars over dates with Turkish day
// and month labels, a pie otherwise, and the summary per label.
#include <QComboBox>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>

#include "AllSubsystems.h"
#include "hosts/ReportHostWindow.h"
#include "query/TFGrafik.h"
#include "TestDb.h"

using namespace Qt::StringLiterals;

class tst_ReportChart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCompanyForms(); }
    // Qt Test pairs this slot with chart() by the _data suffix. Its rows carry the "kind" column
    // that chart() fetches, so the whole test runs once per engine.
    void chart_data() { TestDb::addEngineRows(); }
    void chart();
    void summaryStatement();
};

void tst_ReportChart::chart()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"CREATE TABLE GRTEST (KODU VARCHAR(10), TARIH DATE, TUTAR NUMERIC(19,4))"_s);
    TestDb::readableForReports(sdm.DB, {u"GRTEST"_s});
    const struct
    {
        const char *code;
        const char *date;
        double amount;
    } rows[] = {{"A", "2026-01-05", 10.5}, {"B", "2026-02-14", 20.25}, {"A", "2026-03-01", 4}};
    // The expected summary, built from the same rows that are inserted: A is 10.5 + 4 = 14.5 and B
    // is 20.25. These amounts have exact binary forms, so the doubles can be compared for equality
    // below.
    QMap<QString, double> sums;
    for (const auto &r : rows) {
        sdm.DB.exec(u"INSERT INTO GRTEST VALUES ('%1', '%2', %3)"_s
                        .arg(QLatin1String(r.code), QLatin1String(r.date))
                        .arg(r.amount));
        sums[QLatin1String(r.code)] += r.amount;
    }
    sdm.q.Close();
    // The three dates differ, so each row is its own group and ADET is 1 throughout. The count is
    // selected to put an integer count field beside the numeric amount.
    sdm.q.CommandText = u"SELECT KODU, TARIH, TUTAR, COUNT(*) AS ADET FROM GRTEST "
                        "GROUP BY KODU, TARIH, TUTAR ORDER BY TARIH"_s;
    sdm.q.Open();
    TFGrafik g;
    g.show();
    QTRY_VERIFY(g.isVisible());
    QStringList xs, ys;
    for (int i = 0; i < g.cbXFields->count(); ++i)
        xs << g.cbXFields->itemText(i);
    for (int i = 0; i < g.cbYFields->count(); ++i)
        ys << g.cbYFields->itemText(i);
    QCOMPARE(xs, QStringList({u"KODU"_s, u"TARIH"_s}));
    QCOMPARE(ys, QStringList({u"TUTAR"_s, u"ADET"_s}));
    QVERIFY(!g.GChart->points.bars);
    // The detail tab draws one point per record, so A appears twice, in the query's date order.
    QCOMPARE(g.GChart->points.labels, QStringList({u"A"_s, u"B"_s, u"A"_s}));
    g.cbXFields->setCurrentIndex(1);
    QVERIFY(g.GChart->points.bars);
    QCOMPARE(g.GChart->points.labels, QStringList({u"05 Oca"_s, u"14 Şub"_s, u"01 Mar"_s}));
    QCOMPARE(g.GChart->points.values, QList<double>({10.5, 20.25, 4.0}));
    g.cbXFields->setCurrentIndex(0);
    g.tcDetayOzet->setCurrentIndex(1);
    // A map makes the drawing order irrelevant but still catches a missing sum: if A were drawn
    // twice, the later 4 would replace 10.5 and differ from 14.5.
    QMap<QString, double> drawn;
    for (int i = 0; i < g.GChart->points.labels.size(); ++i)
        drawn[g.GChart->points.labels.at(i)] = g.GChart->points.values.at(i);
    QCOMPARE(drawn, sums);
    g.tcDetayOzet->setCurrentIndex(0);
    QCOMPARE(g.GChart->points.values.size(), 3);

    // "&Yazdır" asks first, then prints what is drawn.
    int printed = 0;
    // A copy of the shared dialog function, put back by the guard even when a failed check leaves
    // the test early. The replacement refers to the local counter and must not outlive it.
    const std::function<bool(QPrinter &)> kept = ReportHostWindow::printDialog();
    const auto restore = qScopeGuard([&] { ReportHostWindow::printDialog() = kept; });
    ReportHostWindow::printDialog() = [&printed](QPrinter &) {
        ++printed;
        return false;
    };
    // Replies are used in order: the first click meets "no" and never reaches the print dialog,
    // the second meets "yes" and reaches it once.
    co.reply({uR"({"box":"no","expect":"Grafik Yazdırılacaktır. Emin misiniz ?"})"_s,
              uR"({"box":"yes","expect":"Grafik Yazdırılacaktır. Emin misiniz ?"})"_s});
    g.BtnReport->click();
    QCOMPARE(printed, 0);
    g.BtnReport->click();
    QCOMPARE(printed, 1);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    g.close();

    // Without a number the Y list stays empty and nothing is drawn.
    sdm.q.Close();
    sdm.q.CommandText = u"SELECT KODU FROM GRTEST"_s;
    sdm.q.Open();
    TFGrafik none;
    none.show();
    QTRY_VERIFY(none.isVisible());
    QCOMPARE(none.cbYFields->count(), 0);
    QVERIFY(none.GChart->points.values.isEmpty());
    sdm.q.Close();
}

void tst_ReportChart::summaryStatement()
{
    // The trailing order is cut although it is in lower case, and the blank before it stays. The
    // sum keeps the name of the summed field, so both columns are still found by their old names.
    QCOMPARE(TFGrafik::SummaryStatement(u"SELECT KODU,TUTAR FROM T order by KODU"_s, u"KODU"_s,
                                        u"TUTAR"_s),
             u"SELECT KODU,SUM(TUTAR) AS TUTAR FROM (SELECT KODU,TUTAR FROM T ) AS TBL1 GROUP BY "
             "KODU"_s);
}

QTEST_MAIN(tst_ReportChart)
#include "tst_reportchart.moc"
