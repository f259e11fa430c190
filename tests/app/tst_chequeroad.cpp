// The cheque road through the built program, headless, on both engines: a receipt slip from
// the main menu with two new cheques typed into the cheque window it opens, saved; then the
// cheque list from the menu; what the program wrote, read from the company database: both
// cheques in the portfolio with their plan rows, the slip's total in the customer's balance.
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
    r << window(u"FMain"_s, u"Çek Senet>Çek Senet Giriş Bordrosu"_s)
      << window(u"FCekBordro"_s, u"NewRec"_s)
      << window(u"FCekBordro"_s, u"BtnKaydet"_s, {{u"DBCari"_s, u"MÜŞTERİ A"_s}})
      << window(u"FCekBordro"_s, u"EditRec"_s);
    const struct
    {
        const char *number, *due, *amount;
    } cheques[] = {{"1001", "31.03.2027", "500"}, {"1002", "30.04.2027", "300"}};
    for (const auto &c : cheques)
        r << window(u"FCekBordro"_s, u"BtnCekEkle"_s)
          << window(u"FCek"_s, u"AKaydet"_s,
                    {{u"DBTur"_s, u"MUSTERI CEKI"_s},
                     {u"DBCekNo"_s, QLatin1String(c.number)},
                     {u"DBVade"_s, QLatin1String(c.due)},
                     {u"DBTutar"_s, QLatin1String(c.amount)}});
    r << window(u"FCekBordro"_s, u"BtnKaydet"_s) << window(u"FCekBordro"_s, u"BtnPost"_s);
    r << window(u"FMain"_s, u"Çek Senet>Çek Senet Listesi"_s) << window(u"FCek"_s, u"Kapat"_s);
    r << window(u"FMain"_s, u"Sistem>Çıkış"_s) << box(u"yes"_s, kProgramEnd);
    return r;
}

} // namespace

class tst_ChequeRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void road_data() { TestDb::addEngineRows(); }
    void road();
};

void tst_ChequeRoad::initTestCase()
{
    prepareRoads();
}

void tst_ChequeRoad::road()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    {
        CompanyDb db(co);
        db.exec(u"INSERT INTO OMK_CARI (CARIID, KODU, UNVANI, TIP) VALUES (10,'M1','MÜŞTERİ A',"
                "'CARI')"_s);
    }
    const Road road = drive(co, roadReplies());
    QVERIFY2(road.clean(), qPrintable(road.why()));
    QCOMPARE(road.opened, QStringList({u"FMain"_s, u"FLogin"_s, u"FCekBordro"_s, u"FCek"_s,
                                       u"FCek"_s, u"FCek"_s}));

    CompanyDb db(co);
    QCOMPARE(
        rows(db, u"SELECT CEKNO, TUR, DURUM, SAHIBI, TUTAR FROM CEK ORDER BY CEKNO"_s, "ttttm"),
        QStringList({u"1001|MUSTERI CEKI|PORTFOY|MÜŞTERİ A|500.00"_s,
                     u"1002|MUSTERI CEKI|PORTFOY|MÜŞTERİ A|300.00"_s}));
    QCOMPARE(rows(db, u"SELECT ENO, CARIID, BORC FROM [PLAN] ORDER BY ENO"_s, "tim"),
             QStringList({u"1001|10|500.00"_s, u"1002|10|300.00"_s}));
    QCOMPARE(rows(db, u"SELECT TIP, TOPLAM FROM CEKBORDRO"_s, "tm"),
             QStringList{u"GIRIS|800.00"_s});
    QCOMPARE(rows(db, u"SELECT SUM(ALACAK) FROM CARIISLEM WHERE CARIID=10"_s, "m"),
             QStringList{u"800.00"_s});
}

QTEST_MAIN(tst_ChequeRoad)
#include "tst_chequeroad.moc"
