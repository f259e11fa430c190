// The budget, the statistics and the cash-flow table through the built program, headless, on
// both engines: a user of branch 01 opens "Hızlı Bütçe Giriş Formu" from the menu and copies a
// January budget row into the other months with F2, keeps May's actual statistics in
// "İstatistiki Bilgiler", and types a payment (its side asked) and a collection into "Nakit
// Akış ve Pozisyon".
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QTest>

#include "AllSubsystems.h"
#include "ProgramRoad.h"
#include "TestDb.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

namespace {

// Builds the answers in the order the program will ask for them. Each entry names the window or
// box it is meant for, so a step added to the program's path needs its reply inserted at the same
// place here.
QStringList roadReplies()
{
    QStringList r;
    // The login uses the user written by seed() instead of firstLogin(), because the budget rows
    // looked up later belong to that user's branch 01.
    r << box(u"yes"_s, u"Bu Versiyon İlk Kez Çalıştırıldığı İçin"_s) << box(u"yes"_s)
      << box(u"ok"_s, u"Aktarım Başarıyla Tamamlanmıştır"_s)
      << window(u"FLogin"_s, u"BitBtn1"_s, {{u"EUserKodu"_s, u"MUH"_s}, {u"ESifre"_s, u"1"_s}});
    r << window(u"FMain"_s, u"Muhasebe>Bütçeleme İşlemleri>Hızlı Bütçe Giriş Formu"_s)
      << window(u"FButceGiris"_s, u"F2OtomatikCogalt1"_s) << window(u"FButceGiris"_s, u"Kapat"_s);
    // The rate is typed with a decimal comma, "1,85", and is read back from the table as 1.85. The
    // choice "Gerçekleşen" is stored as the single letter G.
    r << window(u"FMain"_s, u"Muhasebe>Bütçeleme İşlemleri>İstatistiki Bilgiler"_s)
      << window(u"FButceDeger"_s, u"AEkle"_s)
      << window(u"FButceDeger"_s, u"AKaydet"_s,
                {{u"ESube"_s, u"01"_s},
                 {u"RGTipi"_s, u"Gerçekleşen"_s},
                 {u"EAY"_s, u"5"_s},
                 {u"EYIL"_s, u"2008"_s},
                 {u"EEUR"_s, u"1,85"_s}})
      << window(u"FButceDeger"_s, u"Kapat"_s);
    // Kira carries no DURUM, so its side is asked in one box, and yes stores it as B. Tahsilat
    // brings ALACAK with it, is stored as A and needs no reply; giving both rows a side would
    // leave the box reply unused.
    r << window(u"FMain"_s, u"Muhasebe>Raporlar>Nakit Akış ve Pozisyon"_s)
      << window(u"FFINANSTMP"_s, u"BtnPost"_s,
                {{u"DBG"_s, QJsonArray{QJsonObject{{u"ACIKLAMA"_s, u"Kira"_s}, {u"TUTAR"_s, 1500}},
                                       QJsonObject{{u"ACIKLAMA"_s, u"Tahsilat"_s},
                                                   {u"DURUM"_s, u"ALACAK"_s},
                                                   {u"TUTAR"_s, 800}}}}})
      << box(u"yes"_s, u"<Borç> için Evet, <Alacak> için Hayıra basınız."_s);
    r << window(u"FMain"_s, u"Sistem>Çıkış"_s)
      << box(u"yes"_s, u"Program Kapanacaktır. Emin misiniz?"_s);
    return r;
}

// Everything here hangs on branch 01 and account 5: the user, the account and the budget row must
// agree on them for the window to find the row.
void seed(SqlConnection &db)
{
    db.exec(u"INSERT INTO [USER] (KODU,ADI,YETKISI,SIFRESI,SKODU) VALUES "
            "('MUH','Muhasebe',7,'1','01')"_s);
    db.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ')"_s);
    db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP,SKODU) VALUES "
            "(5,'770.01','Genel Giderler',1,'01')"_s);
    // January is the only month present, so the other eleven found after the run come from the F2
    // copy.
    db.exec(u"INSERT INTO BUTCE (HESAPID,SUBEKODU,AY,YIL,TLTUTAR) VALUES (5,'01',1,2008,900)"_s);
}

} // namespace

class tst_BudgetRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void road_data() { TestDb::addEngineRows(); }
    void road();
};

void tst_BudgetRoad::initTestCase()
{
    prepareRoads();
}

// Seeds, drives the program once, then reads the tables through a new connection.
void tst_BudgetRoad::road()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    {
        CompanyDb db(co);
        seed(db);
    }
    const Road road = drive(co, roadReplies());
    QVERIFY2(road.clean(), qPrintable(road.why()));
    QCOMPARE(road.opened,
             QStringList({"FMain", "FLogin", "FButceGiris", "FButceDeger", "FFINANSTMP"}));

    CompanyDb db(co);
    // Ordering is by number: months kept as text would sort 1, 10, 11, 12, 2 and fail the
    // comparison.
    QCOMPARE(rows(db, u"SELECT AY FROM BUTCE WHERE HESAPID=5 AND SUBEKODU='01' ORDER BY AY"_s, "t"),
             (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s,
                          u"10"_s, u"11"_s, u"12"_s}));
    QCOMPARE(rows(db, u"SELECT SUBEKODU,TIPI,AY,YIL,EUR FROM BUTCEDEGER"_s, "ttiim"),
             QStringList{u"01|G|5|2008|1.85"_s});
    // Both rows dated today, with today's week and year.
    const QDate today = QDate::currentDate();
    // The AY column of this table holds the week, not the month. In week 20 of 2024 the suffix is
    // "|20|2024".
    const QString when = u"|%1|%2"_s.arg(today.weekNumber()).arg(today.year());
    // Sorted by amount, the collection of 800 comes before the payment of 1500, the reverse of the
    // order they were typed in.
    QCOMPARE(rows(db, u"SELECT ACIKLAMA,DURUM,TUTAR,AY,YIL FROM FINANSTABLOSU ORDER BY TUTAR"_s,
                  "ttmtt"),
             (QStringList{u"Tahsilat|A|800.00"_s + when, u"Kira|B|1500.00"_s + when}));
    QCOMPARE(rows(db, u"SELECT COUNT(*) FROM FINANSTABLOSU WHERE TARIH IS NOT NULL"_s, "i"),
             QStringList{u"2"_s});
}

QTEST_MAIN(tst_BudgetRoad)
#include "tst_budgetroad.moc"
