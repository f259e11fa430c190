// The entry form's own settings and output through the built program, headless, on both
// engines: the branch list opens from the menu, its name is made a mandatory field in the
// check list (after the system password), a new branch without a name is refused, the list
// goes to a workbook, and FORMLAR and the file are read back afterwards.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTest>

#include "AllSubsystems.h"
#include "ProgramRoad.h"
#include "TestDb.h"
#include "ZipEntry.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

class tst_FormRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void road_data() { TestDb::addEngineRows(); }
    void road();
};

void tst_FormRoad::initTestCase()
{
    prepareRoads();
}

void tst_FormRoad::road()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    QStringList r = firstLogin();
    r << window(u"FMain"_s, u"Sistem>Şube Tanımlamaları"_s)
      << window(u"FSubeTanim"_s, u"AZorunlu"_s) << uR"({"input":""})"_s
      << window(u"FLCSecim"_s, u"BtnAktar"_s, {{u"CLB"_s, QJsonArray{u"SUBEADI"_s}}})
      << window(u"FSubeTanim"_s, u"AEkle"_s)
      << window(u"FSubeTanim"_s, u"BtnKaydet"_s, {{u"ESubeKodu"_s, u"02"_s}})
      << box(u"ok"_s, u"Şube Adı alanına değer girilmelidir"_s)
      << window(u"FSubeTanim"_s, u"BtnVazgec"_s) << window(u"FSubeTanim"_s, u"AExceleGonder"_s)
      << window(u"FSubeTanim"_s, u"Kapat"_s) << window(u"FMain"_s, u"Sistem>Çıkış"_s)
      << box(u"yes"_s, u"Program Kapanacaktır. Emin misiniz?"_s);
    const Road road = drive(co, r);
    QVERIFY2(road.failure.isEmpty(), qPrintable(road.failure));
    for (const QJsonObject &e : readTrace(road.trace)) {
        const QString ev = e.value("ev"_L1).toString();
        QVERIFY2(ev != "unanswered"_L1 && ev != "mismatch"_L1, qPrintable(json(e)));
    }

    CompanyDb db(co);
    QCOMPARE(rows(db, u"SELECT ZORUNLUALAN FROM FORMLAR WHERE FORMADI='FSubeTanim'"_s, "t"),
             QStringList{u"SUBEADI,"_s});
    QCOMPARE(rows(db, u"SELECT SUBEKODU FROM SUBELER ORDER BY SUBEKODU"_s, "t"),
             QStringList{u"01"_s});
    const QString book = co.path(u"Şube Tanımları.xlsx"_s);
    QVERIFY(QFile::exists(book));
    const QString sheet = QString::fromUtf8(zipEntry(book, "xl/worksheets/sheet1.xml"));
    QVERIFY2(sheet.contains(u"<t>MERKEZ</t>"_s), qPrintable(sheet));
}

QTEST_MAIN(tst_FormRoad)
#include "tst_formroad.moc"
