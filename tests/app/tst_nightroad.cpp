// The accountant's road to a posted night report, headless through the built program: the
// login, "Entegrasyon>Hotel Gece Raporları Entegrasyonu", a day picked and posted, the new
// voucher opened and closed, the program ended; then the company holds the day's voucher.
// The company and the hotel database are of different kinds.
#include <QJsonObject>
#include <QSqlQuery>
#include <QTest>

#include "AllSubsystems.h"
#include "HotelDb.h"
#include "ProgramRoad.h"
#include "TestDb.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

class tst_NightRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { prepareRoads(); }
    void road_data();
    void road();
    void startCheckTold_data() { road_data(); }
    void startCheckTold();
};

void tst_NightRoad::road_data()
{
    QTest::addColumn<DbKind>("company");
    QTest::addColumn<DbKind>("hotel");
    QTest::newRow("sqlite company, postgres hotel") << DbKind::File << DbKind::Server;
    QTest::newRow("postgres company, sqlite hotel") << DbKind::Server << DbKind::File;
}

void tst_NightRoad::road()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    TestCompany co(company);
    HotelDb h(co, hotel);
    const QDate day(2024, 3, 15);
    h.department(u"01"_s, u"B"_s, 8, u"600.01"_s);
    h.department(u"10"_s, u"T"_s, QVariant(), u"100.01"_s);
    h.day(day, u"01"_s, 1080);
    h.day(day, u"10"_s, -1080);
    {
        auto db = co.secondConnection();
        const QString config = u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                               "('OMK ',?,?,?)"_s;
        db->exec(config, {u"Sistem"_s, u"Ini Config e Aktarıldı"_s, u"1"_s});
        db->exec(config, {u"Entegrasyon"_s, u"Gelir Ent. Yeni Aktif"_s, u"0"_s});
        int id = 0;
        for (const char *code : {"100.01", "600.01", "391.01.001", "181.10.04"})
            db->exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (?,?,?,1)"_s,
                     {++id, QLatin1String(code), QLatin1String(code)});
    }
    const QStringList replies{
        window(u"FLogin"_s, u"BitBtn1"_s, {{u"EUserKodu"_s, u"S"_s}, {u"ESifre"_s, QString()}}),
        box(u"ok"_s, u"İlk Kullanıcı Kodu S"_s),
        uR"({"input":"gizli"})"_s,
        uR"({"input":"gizli"})"_s,
        window(u"FMain"_s, u"Entegrasyon>Hotel Gece Raporları Entegrasyonu"_s),
        window(u"FOnburoEnt"_s, u"BitBtn2"_s, {{u"TarihSec"_s, u"15.03.2024"_s}}),
        window(u"FMUHFIS"_s, u"Kapat"_s),
        box(u"ok"_s, u"Önbüro Gelir Entegrasyonu Başarıyla Tamamlandı."_s),
        window(u"FOnburoEnt"_s, u"BitBtn13"_s),
        window(u"FMain"_s, u"Sistem>Çıkış"_s),
        box(u"yes"_s, u"Program Kapanacaktır"_s)};
    const Road road = drive(co, replies);
    QVERIFY2(road.clean(), qPrintable(road.why()));
    QCOMPARE(road.opened, QStringList({u"FMain"_s, u"FLogin"_s, u"FOnburoEnt"_s, u"FMUHFIS"_s}));
    // The new voucher opens on its record (start mode 1).
    for (const QJsonObject &e : readTrace(road.trace))
        if (e.value("ev"_L1).toString() == "open"_L1 &&
            e.value("name"_L1).toString() == "FMUHFIS"_L1)
            QCOMPARE(e.value("mode"_L1).toInt(), 1);

    auto db = co.secondConnection();
    QSqlQuery head = db->exec(u"SELECT [COUNTER],OZELKOD,BORC,ALACAK FROM FIS"_s);
    QVERIFY(head.next());
    const QVariant counter = head.value(0);
    QCOMPARE(head.value(1).toString(), u"01 OBGeceEnt"_s);
    QCOMPARE(head.value(2).toDouble(), 1080.0);
    QCOMPARE(head.value(3).toDouble(), 1080.0);
    QVERIFY(!head.next());
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM HESAPISL WHERE FISCOUNTER = ?"_s, {counter}).toInt(),
             3);
}

// The posting by revenue group checks its settings while it opens: the hotel database it names
// by default is not there. The box is answered first, then the window's own reply closes it.
void tst_NightRoad::startCheckTold()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    TestCompany co(company);
    HotelDb h(co, hotel);
    {
        auto db = co.secondConnection();
        db->exec(u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                 "('OMK ','Sistem','Ini Config e Aktarıldı','1')"_s);
    }
    const QString login =
        window(u"FLogin"_s, u"BitBtn1"_s, {{u"EUserKodu"_s, u"S"_s}, {u"ESifre"_s, QString()}});
    const QStringList exit{window(u"FMain"_s, u"Sistem>Çıkış"_s),
                           box(u"yes"_s, u"Program Kapanacaktır"_s)};
    const Road first = drive(co, QStringList{login, box(u"ok"_s, u"İlk Kullanıcı Kodu S"_s),
                                             uR"({"input":"gizli"})"_s, uR"({"input":"gizli"})"_s} +
                                     exit);
    QVERIFY2(first.clean(), qPrintable(first.why()));
    co.secondConnection()->exec(u"UPDATE [USER] SET SKODU='01' WHERE KODU='S'"_s);
    const Road road = drive(
        co, QStringList{window(u"FLogin"_s, u"BitBtn1"_s,
                               {{u"EUserKodu"_s, u"S"_s}, {u"ESifre"_s, u"gizli"_s}}),
                        window(u"FMain"_s,
                               u"Entegrasyon>Hotel Gece Raporları Entegrasyonu (Gelir Gruplu)"_s),
                        box(u"ok"_s, u"Parametrelerden Hotel Database adını kontrol ediniz.."_s),
                        window(u"FGelirEntegrasyon"_s, u"Kapat"_s)} +
                exit);
    // The run ends by itself with 0; the refusal it told is the only error box.
    QVERIFY2(road.failure.isEmpty(), qPrintable(road.why()));
    QVERIFY2(road.fault.contains(u"Parametrelerden Hotel Database"_s), qPrintable(road.why()));
    // The trace holds the first run's windows too.
    QCOMPARE(road.opened, QStringList({"FMain", "FLogin", "FMain", "FLogin", "FGelirEntegrasyon"}));
}

QTEST_MAIN(tst_NightRoad)
#include "tst_nightroad.moc"
