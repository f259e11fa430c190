// The commercial main road through the built program, headless, on both engines: "Yeni
// Fatura" from the menu, a sale to a customer with two lines, saved; reopened from "Fatura
// Listesi", a free payment of the customer linked in "Fatura Eşleme" and the invoice saved
// again; then what the program wrote, read from the company database.
#include <QTest>

#include "AllSubsystems.h"
#include "ProgramRoad.h"
#include "TestDb.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

class tst_InvoiceRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void road_data() { TestDb::addEngineRows(); }
    void road();
};

void tst_InvoiceRoad::initTestCase()
{
    prepareRoads();
}

void tst_InvoiceRoad::road()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    {
        CompanyDb db(co);
        for (const QString &sql :
             {u"INSERT INTO OMK_CARI (CARIID,KODU,UNVANI,TIP,CGRUBU,KLIMITI) VALUES "
              "(101,'M1','MÜŞTERİ','CARI','ALICI',1000000)"_s,
              u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP,BIRIM,SFIYAT1,SATISKDV) VALUES "
              "(1,'A1','ÇAY','20','Adet',50,18),(2,'A2','KAHVE','20','Kg',10,8)"_s})
            db.exec(sql);
        db.exec(u"INSERT INTO CARIISL (CARIID,TARIH,ISLTUR,ACIKLAMA,BORC,ALACAK,FATCOUNTER,SKODU) "
                "VALUES (101,?,'KASA','PEŞİN',0,40,0,'A')"_s,
                {QDate::currentDate()});
    }
    QStringList r = firstLogin();
    const QJsonArray lines{QJsonObject{{u"STOKID"_s, 1}, {u"ADET"_s, 2}},
                           QJsonObject{{u"STOKID"_s, 2}, {u"ADET"_s, 3}}};
    r << window(u"FMain"_s, u"Fatura>Yeni Fatura"_s)
      << window(u"FSSAFATURA"_s, u"BtnKaydet"_s,
                {{u"ETur"_s, u"SATIŞ"_s}, {u"ECari"_s, u"MÜŞTERİ"_s}, {u"RDBD"_s, lines}})
      << window(u"FMain"_s, u"Fatura>Fatura Listesi"_s) << window(u"FSSAFATURA"_s, u"EditRec"_s)
      << window(u"FSSAFATURA"_s, u"demeListesindenSe1"_s) << window(u"FCARIESLE"_s, u"SelectRec"_s)
      << window(u"FCARIESLE"_s, u"Kapat"_s) << window(u"FSSAFATURA"_s, u"BtnKaydet"_s)
      << window(u"FSSAFATURA"_s, u"BtnPost"_s) << window(u"FMain"_s, u"Sistem>Çıkış"_s)
      << box(u"yes"_s, u"Program Kapanacaktır. Emin misiniz?"_s);
    const Road road = drive(co, r);
    QVERIFY2(road.failure.isEmpty(), qPrintable(traceTail(road.trace, 8)));
    QVERIFY2(road.fault.isEmpty(), qPrintable(road.fault));
    QVERIFY2(road.opened.contains(u"FCARIESLE"_s), qPrintable(road.opened.join(u","_s)));

    CompanyDb db(co);
    // The user's branch; 2 x 50 with 18 % and 3 x 10 with 8 %; the linked 40 paid, 110.40 left.
    QCOMPARE(rows(db, u"SELECT CARIID,TURADI,SKODU,TOPLAM,KDV,GTOPLAM,ONAKIT,VPARA FROM FATURA"_s,
                  "ittmmmmm"),
             QStringList{u"101|SATIŞ|01|130.00|20.40|150.40|40.00|110.40"_s});
    QCOMPARE(rows(db, u"SELECT STOKID,ADET,BFIYAT,KDV FROM FATISL ORDER BY STOKID"_s, "immm"),
             (QStringList{u"1|2.00|50.00|18.00"_s, u"2|3.00|10.00|8.00"_s}));
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM CARIISL WHERE FATCOUNTER=(SELECT FATID FROM "
                       "FATURA)"_s)
                 .toInt(),
             1);
}

QTEST_MAIN(tst_InvoiceRoad)
#include "tst_invoiceroad.moc"
