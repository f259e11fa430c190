// The report road through the built program, headless, on both engines: a query report of
// the ledger's menu opens "Sorgu", its condition narrows the rows, the report built from its
// layout is previewed and saved as PDF from the preview, and the program ends.
#include <QDir>
#include <QFile>
#include <QTest>

#include "AllSubsystems.h"
#include "ProgramRoad.h"
#include "TestDb.h"
#include "report/PreparedReport.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

namespace {

// Puts a small branch-list layout in the company's folder, prints it through the program and
// judges the outcome from the trace and two saved files. road() must write these lines to disk
// before it drives the program. The preview is saved twice: the PDF shows only that an export came
// out, while the prepared report is loaded again and its text searched for the heading, the row
// and the condition.
const QStringList kDefinition = {
    u"SELECT S.SUBEKODU AS SUBEKODU, S.SUBEADI AS SUBEADI FROM SUBELER S WHERE 1=1 "
    "ORDER BY S.SUBEKODU"_s,
    u"          ŞUBE LİSTESİ"_s,
    u""_s,
    u"  Kodu   Adı"_s,
    u"  ------ --------------------"_s,
    u"{ [SUBEKODU] [SUBEADI           ]}"_s,
};

} // namespace

class tst_ReportRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void road_data() { TestDb::addEngineRows(); }
    void road();
};

void tst_ReportRoad::initTestCase()
{
    prepareRoads();
}

void tst_ReportRoad::road()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    // QFile creates a file but not its folder, so the Rpr folder has to be there before the open
    // below.
    QDir().mkpath(co.path(u"Rpr"_s));
    {
        // The inner block destroys the QFile, which flushes and closes it, before the program
        // starts.
        QFile file(co.path(u"Rpr/FISKONTROL.RPR"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kDefinition.join(u"\r\n"_s).toUtf8() + "\r\n");
    }
    const QString pdf = co.path(u"subeler.pdf"_s);
    const QString prepared = co.path(u"subeler.omkp"_s);
    QStringList r = firstLogin();
    // Each of the two save buttons is followed by a reply naming its target file. The preview is
    // closed before the query window beneath it, and only then can the main menu end the program.
    r << window(u"FMain"_s, u"Muhasebe>Servis>Fiş Borç Alacak Kontrol Raporu"_s)
      << window(
             u"FFilitre"_s, u"Raporla"_s,
             {{u"TableCB0"_s, u"SUBEKODU"_s}, {u"EDeger0"_s, u"01"_s}, {u"RGCiktiTuru1"_s, true}})
      << window(u"FRaporPrev"_s, u"frSpeedButton12"_s) << json({{u"file"_s, pdf}})
      << window(u"FRaporPrev"_s, u"frSpeedButton9"_s) << json({{u"file"_s, prepared}})
      << window(u"FRaporPrev"_s, u"frSpeedButton11"_s) << window(u"FFilitre"_s, u"Vazgec"_s)
      << window(u"FMain"_s, u"Sistem>Çıkış"_s)
      << box(u"yes"_s, u"Program Kapanacaktır. Emin misiniz?"_s);
    const Road road = drive(co, r);
    QVERIFY2(road.failure.isEmpty(), qPrintable(road.failure));

    QStringList opened;
    // An unanswered or mismatched reply, or an error box, fails the test with the trace entry
    // itself as the message; the names of opened windows are gathered on the way.
    for (const QJsonObject &e : readTrace(road.trace)) {
        const QString ev = e.value("ev"_L1).toString();
        QVERIFY2(ev != "unanswered"_L1 && ev != "mismatch"_L1, qPrintable(json(e)));
        QVERIFY2(!(ev == "box"_L1 && e.value("kind"_L1).toString() == "error"_L1),
                 qPrintable(json(e)));
        if (ev == "open"_L1)
            opened << e.value("name"_L1).toString();
    }
    QCOMPARE(opened, QStringList({"FMain", "FLogin", "FFilitre", "FRaporPrev"}));
    // QFileInfo gives size 0 for a file that does not exist, so this catches a missing PDF as well
    // as an empty one.
    QVERIFY(QFileInfo(pdf).size() > 0);
    PreparedReport report;
    QString why;
    QVERIFY2(report.load(prepared, &why), qPrintable(why));
    const QString text = report.dumpText();
    QVERIFY2(text.contains(u"|MERKEZ|"_s), qPrintable(text));
    // This heading comes from kDefinition, not from the menu item's name, so it shows that the
    // layout written above was the one printed.
    QVERIFY2(text.contains(u"ŞUBE LİSTESİ"_s), qPrintable(text));
    // The field chosen in TableCB0 and the value typed in EDeger0 must both reach the printed
    // condition line.
    QVERIFY2(text.contains(u"Koşullar : SUBEKODU: 01 .. "_s), qPrintable(text));
}

QTEST_MAIN(tst_ReportRoad)
#include "tst_reportroad.moc"
