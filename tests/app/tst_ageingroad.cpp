// The customer ageing through the built program, headless, on both engines: "Yaşlandırma"
// from the menu, "&Alıcılara ait Yaşlandırma Raporu" pressed, the query report shown on the
// text preview. The matching marks the items, and the template keeps the report's title.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTest>

#include "AllSubsystems.h"
#include "ProgramRoad.h"
#include "TestDb.h"
#include "text/TextCodecs.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

namespace {

void prepareCompany(TestCompany &co)
{
    CompanyDb db(co);
    db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES "
            "(1,'120.01','Müşteri',1),(2,'600.01','Satışlar',1)"_s);
    const QDate day = QDate::currentDate();
    int counter = 1;
    // An invoice of 300 forty days ago, a payment of 100 ten days ago.
    for (const auto &[days, amount, item] : {std::tuple{40, 300, true}, {10, 100, false}}) {
        db.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU) VALUES "
                "(?,?,?,'MAHSUP','01')"_s,
                {counter, db.toStored(day.addDays(-days), ColumnType::Date),
                 QString::number(counter).rightJustified(7, u'0')});
        db.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES (?,1,?,?)"_s,
                {counter, item ? amount : 0, item ? 0 : amount});
        ++counter;
    }
    QDir().mkpath(co.path(u"RPR"_s));
    const QDir source(QString::fromUtf8(OMK_AGEING_FILES) + u"/RPR"_s);
    for (const QString &f : source.entryList(QDir::Files))
        QFile::copy(source.filePath(f), co.path(u"RPR/"_s + f));
}

} // namespace

class tst_AgeingRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void road_data() { TestDb::addEngineRows(); }
    void road();
};

void tst_AgeingRoad::initTestCase()
{
    prepareRoads();
}

void tst_AgeingRoad::road()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    prepareCompany(co);
    QStringList r = firstLogin();
    r << window(u"FMain"_s, u"Muhasebe>Raporlar>Yaşlandırma"_s)
      << window(u"FYaslan"_s, u"btnAlici"_s)
      << window(u"FFilitre"_s, u"Raporla"_s, {{u"RGCiktiTuru0"_s, true}})
      << window(u"FCikti"_s, u"ToolButton2"_s) << window(u"FFilitre"_s, u"Vazgec"_s)
      << window(u"FYaslan"_s, u"BtnVazgec"_s) << window(u"FMain"_s, u"Sistem>Çıkış"_s)
      << box(u"yes"_s, u"Program Kapanacaktır. Emin misiniz?"_s);
    const Road road = drive(co, r);
    QVERIFY2(road.clean(), qPrintable(road.why()));
    QCOMPARE(road.opened, QStringList({"FMain", "FLogin", "FYaslan", "FFilitre", "FCikti"}));

    CompanyDb db(co);
    QCOMPARE(rows(db, u"SELECT KAPANAN FROM HESAPISL ORDER BY FISCOUNTER"_s, "m"),
             (QStringList{u"100.00"_s, u"0.00"_s}));
    // The run writes its report into the work folder, not into the template.
    QFile report(co.path(u"Temp/YASLANA.RPR"_s));
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QStringList lines = TextCodecs::decodeText(report.readAll()).split(u"\r\n"_s);
    QCOMPARE(lines.value(5), u"                   MERKEZ  Alıcılar Yaşlandırma Raporu ("_s +
                                 QDate::currentDate().toString(u"dd.MM.yyyy"_s) + u")"_s);
}

QTEST_MAIN(tst_AgeingRoad)
#include "tst_ageingroad.moc"
