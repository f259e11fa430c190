// The stock road through the built program, headless, on both engines: a stock group, a
// card in it with two units (its code drawn from the group), its barcodes made from the
// card on its barcode page, all from the main menu; then what the program wrote, read from the company database.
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
    r << window(u"FMain"_s, u"Stok>Stok Grup Listesi"_s) << window(u"FStokgrup"_s, u"AEkle"_s)
      << window(u"FStokgrup"_s, u"AKaydet"_s, {{u"EKodu"_s, u"15"_s}, {u"EAdi"_s, u"İÇECEKLER"_s}})
      << window(u"FStokgrup"_s, u"Kapat"_s);
    // The group gives the new card its code; a second unit of twelve.
    r << window(u"FMain"_s, u"Stok>Stok Kart Listesi"_s) << window(u"FSStok"_s, u"AEkle"_s)
      << window(u"FSStok"_s, u"AKaydet"_s,
                {{u"EGrup"_s, u"15"_s},
                 {u"EAdi"_s, u"ÇAY"_s},
                 {u"EBirim2"_s, u"Koli"_s},
                 {u"EKatsayi2"_s, u"12"_s}})
      << window(u"FSStok"_s, u"AYenile"_s) << window(u"FSStok"_s, u"F3BarkodTanmlar1"_s)
      << window(u"FSStok"_s, u"BtnBarkodOlustur"_s) << window(u"FSStok"_s, u"BtnBarkodOlustur"_s);
    // Closing the barcode page goes back to the card being edited, the record page back to
    // the list; from there the window closes.
    r << window(u"FSStok"_s, u"Kapat"_s) << window(u"FSStok"_s, u"Kapat"_s)
      << window(u"FSStok"_s, u"Kapat"_s);
    r << window(u"FMain"_s, u"Sistem>Çıkış"_s) << box(u"yes"_s, kProgramEnd);
    return r;
}

} // namespace

class tst_StockRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void road_data() { TestDb::addEngineRows(); }
    void road();
};

void tst_StockRoad::initTestCase()
{
    prepareRoads();
}

void tst_StockRoad::road()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    const Road road = drive(co, roadReplies());
    QVERIFY2(road.clean(), qPrintable(road.why()));
    QCOMPARE(road.opened, QStringList({u"FMain"_s, u"FLogin"_s, u"FStokgrup"_s, u"FSStok"_s}));

    CompanyDb db(co);
    QCOMPARE(rows(db, u"SELECT KODU,ADI FROM STOKGRUP"_s, "tt"), QStringList{u"15|İÇECEKLER"_s});
    QCOMPARE(rows(db, u"SELECT STOKID,KODU,BARKOD,ADI,GRUP,BIRIM,BIRIM2,KATSAYI2 FROM STOK"_s,
                  "itttttti"),
             QStringList{u"1|15001|15001|ÇAY|15|Adet|Koli|12"_s});
    // Each key drawn once: the card took the counter's first number and nothing more.
    QCOMPARE(db.scalar(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME='STOK'"_s).toInt(), 2);
    // Pressed twice, the barcodes are made once.
    QCOMPARE(rows(db, u"SELECT STOKID,BARKOD,BIRIM,ADET FROM BARKOD ORDER BY BARKOD"_s, "ittm"),
             QStringList({u"1|1500101|Adet|1.00"_s, u"1|1500102|Koli|1.00"_s}));
}

QTEST_MAIN(tst_StockRoad)
#include "tst_stockroad.moc"
