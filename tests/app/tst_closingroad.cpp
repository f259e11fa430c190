// The year-end closing through the built program, headless, on both engines: a user of branch
// 01 opens "Açılış ve Kapanış Fişi Servisi" from the menu, takes the closing parameters and
// makes the closing voucher, then opens the voucher from "Fiş Listesi". The user, the chart
// and a voucher of the year are written into the new company beforehand.
#include <QDate>
#include <QFile>
#include <QTest>

#include "AllSubsystems.h"
#include "ProgramRoad.h"
#include "TestDb.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

namespace {

// Replies for one whole run, from the questions of the first start to the exit. They are used in
// sequence, so the parameters are taken before the voucher is made, and the list is opened only
// after that.
QStringList roadReplies()
{
    QStringList r;
    r << box(u"yes"_s, u"Bu Versiyon İlk Kez Çalıştırıldığı İçin"_s) << box(u"yes"_s)
      << box(u"ok"_s, u"Aktarım Başarıyla Tamamlanmıştır"_s)
      << window(u"FLogin"_s, u"BitBtn1"_s, {{u"EUserKodu"_s, u"MUH"_s}, {u"ESifre"_s, u"1"_s}});
    // BitBtn2 takes the parameters and is answered by a notice to acknowledge. BitBtn4 makes the
    // voucher and raises two boxes, a confirmation and then the success message, each needing its
    // own reply.
    r << window(u"FMain"_s, u"Muhasebe>Servis>Açılış ve Kapanış Fişi Servisi"_s)
      << window(u"FAcKapanis"_s, u"BitBtn2"_s)
      << box(u"ok"_s, u"<Dovizli hesaplara Döviz Girisi Zorunlu> parametresini <0> yapınız"_s)
      << window(u"FAcKapanis"_s, u"BitBtn4"_s)
      << box(u"yes"_s, u"Kapanış Fişi Otomatik Olarak Hazırlanacaktır.Eminmisiniz?"_s)
      << box(u"ok"_s, u"Kapanış Fişi Başarıyla Hazırlandı."_s)
      << window(u"FAcKapanis"_s, u"BtnVazgec"_s);
    // The closing voucher, the last of the list, opened and left.
    r << window(u"FMain"_s, u"Muhasebe>Fiş Listesi"_s) << window(u"FMUHFIS"_s, u"AYenile"_s)
      << window(u"FMUHFIS"_s, u"Kapat"_s) << window(u"FMUHFIS"_s, u"Kapat"_s);
    r << window(u"FMain"_s, u"Sistem>Çıkış"_s) << box(u"yes"_s, kProgramEnd);
    return r;
}

// Writes the smallest books that can be closed: two accounts and one balanced voucher, 250 debit
// on 100.01 against 250 credit on 600.01. The user's code and password must match the login reply.
void seed(SqlConnection &db)
{
    db.exec(u"INSERT INTO [USER] (KODU,ADI,YETKISI,SIFRESI,SKODU) VALUES "
            "('MUH','Muhasebe',7,'1','01')"_s);
    db.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ')"_s);
    db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES "
            "(1,'100.01','Kasa',1),(2,'600.01','Satışlar',1)"_s);
    // The date is in January of the current year, so the voucher falls inside the year being
    // closed whenever the test runs. It is bound through toStored because the two engines may keep
    // dates differently.
    db.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU,ACIKLAMA,BORC,ALACAK) "
            "VALUES (1,?,'0000001','MAHSUP','01','Satış',250,250)"_s,
            {db.toStored(QDate(QDate::currentDate().year(), 1, 15), ColumnType::Date)});
    // Both lines point to voucher 1 by FISCOUNTER, and their sums equal the totals in its header.
    db.exec(
        u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES (1,1,250,0),(1,2,0,250)"_s);
}

} // namespace

class tst_ClosingRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void road_data() { TestDb::addEngineRows(); }
    void road();
};

void tst_ClosingRoad::initTestCase()
{
    prepareRoads();
}

void tst_ClosingRoad::road()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    {
        // The block ends this connection before the program opens the same database.
        CompanyDb db(co);
        seed(db);
    }
    const Road road = drive(co, roadReplies());
    QVERIFY2(road.clean(), qPrintable(road.why()));
    // FMUHFIS appears once although three replies go to it: the voucher is shown in the window
    // that holds the list.
    QCOMPARE(road.opened, QStringList({"FMain", "FLogin", "FAcKapanis", "FMUHFIS"}));

    CompanyDb db(co);
    const QString year = QString::number(QDate::currentDate().year());
    // The description picks out the closing voucher, since the seeded one is called "Satış". Its
    // totals repeat the 250 that each side of the books carried.
    QCOMPARE(rows(db,
                  u"SELECT FISTURU,SKODU,ACIKLAMA,BORC,ALACAK FROM FIS WHERE ACIKLAMA "
                  "LIKE '%KAPANIS%'"_s,
                  "tttmm"),
             QStringList{u"MAHSUP|01|01 NOLU SUBE KAPANIS FISI|250.00|250.00"_s});
    // The raw value is turned back into a date before comparing, so one expectation, the last day
    // of the year, serves both engines.
    QCOMPARE(
        SqlConnection::fromStored(
            db.scalar(u"SELECT TARIH FROM FIS WHERE ACIKLAMA LIKE '%KAPANIS%'"_s), ColumnType::Date)
            .toDate(),
        QDate(QDate::currentDate().year(), 12, 31));
    // Each account is closed by the opposite of its balance: 100.01 stood at 250 debit and gets
    // 250 credit, 600.01 stood at 250 credit and gets 250 debit, which leaves both at zero.
    QCOMPARE(rows(db,
                  u"SELECT H.KODU,L.BORC,L.ALACAK,L.ACIKLAMA FROM HESAPISL L JOIN HESAP H ON "
                  "H.HESAPID=L.HESAPID JOIN FIS F ON F.COUNTER=L.FISCOUNTER WHERE F.ACIKLAMA "
                  "LIKE '%KAPANIS%' ORDER BY H.KODU"_s,
                  "tmmt"),
             (QStringList{u"100.01|0.00|250.00|%1 Yili Kapanis Fisi"_s.arg(year),
                          u"600.01|250.00|0.00|%1 Yili Kapanis Fisi"_s.arg(year)}));
}

QTEST_MAIN(tst_ClosingRoad)
#include "tst_closingroad.moc"
