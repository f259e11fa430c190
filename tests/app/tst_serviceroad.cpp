// The accountant's repair road, headless, on both engines: the counters repaired and the
// missing parent accounts made from the "Servis" menus, a deleted voucher put back, an
// account's lines moved to another and the source account deleted, and the vouchers of a
// branch renumbered, each window opened from its menu item.
#include <QJsonObject>
#include <QTest>

#include "AllSubsystems.h"
#include "ProgramRoad.h"
#include "TestDb.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

namespace {

QStringList roadReplies()
{
    QStringList r = firstLogin();
    // Two repairs, each after the system password (none is set).
    r << window(u"FMain"_s, u"Sistem>Servis>Sayaç Bakımı"_s) << uR"({"input":""})"_s
      << box(u"yes"_s, u"Sayaç Bakımı"_s);
    r << window(u"FMain"_s, u"Muhasebe>Servis>Üst Hesap Kontrol"_s) << uR"({"input":""})"_s
      << box(u"yes"_s, u"Üst Hesaplar Kontrol"_s)
      << box(u"ok"_s, u"1 adet üst hesap kaydı yaratıldı."_s);
    // The deleted voucher comes back.
    r << window(u"FMain"_s, u"Muhasebe>Servis>Silinmiş Fişler Listesi"_s)
      << window(u"FFisSil"_s, u"BtnGeriAl"_s) << box(u"yes"_s, u"Geri Aktarılacaktır"_s)
      << box(u"ok"_s, u"Başarı ile Fiş Listesine Aktarıldı"_s) << window(u"FFisSil"_s, u"Kapat"_s);
    // The first account by name (120) moved to the first by code (100), 120 deleted.
    r << window(u"FMain"_s, u"Muhasebe>Servis>İşlemleri Başka Hesaba Transfer"_s)
      << window(u"FKodDegistir"_s, u"BtnPost"_s) << box(u"yes"_s, u"Eklensin mi?"_s)
      << box(u"yes"_s, u"Silinsin mi?"_s) << box(u"ok"_s, u"Başarıyla Tamamlandı"_s)
      << window(u"FKodDegistir"_s, u"BtnVazgec"_s);
    // The vouchers of branch 02 and kind MAHSUP renumbered.
    r << window(u"FMain"_s, u"Muhasebe>Servis>Fiş Numaralarını Düzenleme"_s)
      << window(u"FFisnoDuzelt"_s, u"BtnPost"_s,
                {{u"CBSube"_s, u"İKİNCİ"_s}, {u"CBFisTuru"_s, u"MAHSUP"_s}})
      << box(u"yes"_s, u"Düzenlenecektir"_s) << box(u"ok"_s, u"Tekrar Almayı"_s)
      << box(u"ok"_s, u"Başarı Ile Düzenlendi"_s) << window(u"FFisnoDuzelt"_s, u"BtnVazgec"_s);
    r << window(u"FMain"_s, u"Sistem>Çıkış"_s) << box(u"yes"_s, kProgramEnd);
    return r;
}

void prepareCompany(TestCompany &co)
{
    CompanyDb db(co);
    db.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ'),"
            "(2,'02','İKİNCİ')"_s);
    db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,SEVIYE,UCHESAP) VALUES "
            "(1,'100','Kasa',1,1),(2,'120','Alıcılar',1,1),(3,'600.01','Yurtiçi',2,1)"_s);
    db.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU,BORC,ALACAK) VALUES "
            "(1,'2024-02-01','A','MAHSUP','02',40,40),(2,'2024-01-01','B','MAHSUP','02',0,0)"_s);
    db.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES (1,2,40,0),"
            "(1,3,0,40)"_s);
    db.exec(u"INSERT INTO FISSIL ([COUNTER],TARIH,FISNO,FISTURU,SKODU,BORC,ALACAK) VALUES "
            "(7,'2024-03-01','S','TAHSIL','01',15,15)"_s);
    db.exec(u"INSERT INTO HESAPISLSIL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES (7,1,15,0),"
            "(7,2,0,15)"_s);
}

} // namespace

class tst_ServiceRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { prepareRoads(); }
    void road_data() { TestDb::addEngineRows(); }
    void road();
};

void tst_ServiceRoad::road()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    prepareCompany(co);
    const Road road = drive(co, roadReplies());
    QVERIFY2(road.failure.isEmpty(), qPrintable(road.failure));
    QStringList opened;
    for (const QJsonObject &e : readTrace(road.trace)) {
        const QString ev = e.value("ev"_L1).toString();
        QVERIFY2(ev != "unanswered"_L1 && ev != "mismatch"_L1, qPrintable(json(e)));
        if (ev == "open"_L1)
            opened << e.value("name"_L1).toString();
        if (ev == "box"_L1)
            QVERIFY2(e.value("kind"_L1).toString() != "error"_L1, qPrintable(json(e)));
    }
    QCOMPARE(opened, QStringList({"FMain", "FLogin", "FFisSil", "FKodDegistir", "FFisnoDuzelt"}));

    CompanyDb db(co);
    QCOMPARE(rows(db, u"SELECT KODU FROM HESAP ORDER BY KODU"_s, "t"),
             QStringList({u"100"_s, u"600"_s, u"600.01"_s}));
    // Every line of 120, those of the restored voucher too, is on 100 now.
    QCOMPARE(rows(db,
                  u"SELECT FISCOUNTER,HESAPID,BORC,ALACAK FROM HESAPISL ORDER BY "
                  "FISCOUNTER,HESAPID,BORC"_s,
                  "iiff"),
             QStringList({u"1|1|40|0"_s, u"1|3|0|40"_s, u"7|1|0|15"_s, u"7|1|15|0"_s}));
    QCOMPARE(rows(db, u"SELECT [COUNTER],FISNO,KULLANAN FROM FIS ORDER BY [COUNTER]"_s, "itt"),
             QStringList({u"1|2300001|A"_s, u"2|2300000|B"_s, u"7|S|"_s}));
    QCOMPARE(rows(db, u"SELECT COUNT(*) FROM FISSIL"_s, "i"), QStringList{u"0"_s});
}

QTEST_MAIN(tst_ServiceRoad)
#include "tst_serviceroad.moc"
