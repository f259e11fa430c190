// The current-account road through the built program, headless, on both engines: a new
// counterparty card and a new cash box from their menus, "Cari İşlem Girişi" collecting from
// the card into the box, the card's statement and the box's daily summary opened; then what the
// program wrote, read from the company database: the movement on both accounts and the box's
// summary of the day.
#include <QTest>

#include "AllSubsystems.h"
#include "ProgramRoad.h"
#include "TestDb.h"
#include "accounts/AccountsSchema.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

namespace {

QStringList roadReplies()
{
    QStringList r = firstLogin();
    // A new card saved (the window goes back to its list), then closed.
    r << window(u"FMain"_s, u"Cari>Cari Kart Listesi"_s) << window(u"FCari"_s, u"NewRec"_s)
      << window(u"FCari"_s, u"BtnKaydet"_s,
                {{u"EUnvani"_s, u"YENİ MÜŞTERİ"_s}, {u"EKodu"_s, u"C-001"_s}})
      << window(u"FCari"_s, u"BtnPost"_s);
    r << window(u"FMain"_s, u"Kasa>Kasa Kartları"_s) << window(u"FSKasa"_s, u"NewRec"_s)
      << window(u"FSKasa"_s, u"BtnKaydet"_s, {{u"EUnvani"_s, u"ÖN KASA"_s}})
      << window(u"FSKasa"_s, u"BtnPost"_s);
    // 250 collected in cash from the new card into the new box. The currency amount is typed
    // before the description, as a user goes through the fields: leaving it fills the local
    // amount, without which the save only moves the focus back to the amounts and the dialog
    // stays open over the menu.
    r << window(u"FMain"_s, u"Cari>Cari İşlem Girişi"_s)
      << window(u"FCariIsl2"_s, u"BtnPost"_s,
                {{u"CBIslem"_s, u"1-Cari Hesaptan Nakit Tahsilat"_s},
                 {u"CCari"_s, u"YENİ MÜŞTERİ"_s},
                 {u"CKarsi"_s, u"ÖN KASA"_s},
                 {u"EDAlacak"_s, u"250"_s},
                 {u"EAciklama"_s, u"PEŞİN TAHSİLAT"_s}});
    // The card's statement, the box's daily summary.
    r << window(u"FMain"_s, u"Cari>Cari Kart Listesi"_s) << window(u"FCari"_s, u"BtnDetay"_s)
      << window(u"FCari"_s, u"BitBtn1"_s) << window(u"FCari"_s, u"BtnPost"_s);
    r << window(u"FMain"_s, u"Kasa>Kasa Kartları"_s) << window(u"FSKasa"_s, u"BtnDetay"_s)
      << window(u"FSKasa"_s, QString(), {{u"RGDurumOzet"_s, true}})
      << window(u"FSKasa"_s, u"BitBtn1"_s) << window(u"FSKasa"_s, u"BtnPost"_s);
    r << window(u"FMain"_s, u"Sistem>Çıkış"_s) << box(u"yes"_s, kProgramEnd);
    return r;
}

} // namespace

class tst_CariRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void road_data() { TestDb::addEngineRows(); }
    void road();
};

void tst_CariRoad::initTestCase()
{
    prepareRoads();
}

void tst_CariRoad::road()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    const Road road = drive(co, roadReplies());
    QVERIFY2(road.clean(), qPrintable(road.why()));
    QCOMPARE(road.opened, QStringList({u"FMain"_s, u"FLogin"_s, u"FCari"_s, u"FSKasa"_s,
                                       u"FCariIsl2"_s, u"FCari"_s, u"FSKasa"_s}));

    CompanyDb db(co);
    QCOMPARE(
        rows(db, u"SELECT UNVANI, KODU, TIP FROM OMK_CARI WHERE CARIID > 0 ORDER BY TIP"_s, "ttt"),
        QStringList({u"YENİ MÜŞTERİ|C-001|CARI"_s, u"ÖN KASA||KASA"_s}));
    const qint64 card =
        db.scalar(u"SELECT CARIID FROM OMK_CARI WHERE UNVANI = 'YENİ MÜŞTERİ'"_s).toLongLong();
    const qint64 box =
        db.scalar(u"SELECT CARIID FROM OMK_CARI WHERE UNVANI = 'ÖN KASA'"_s).toLongLong();
    QCOMPARE(
        rows(db,
             u"SELECT ISLTUR, ACIKLAMA, BORC, ALACAK FROM CARIISLEM WHERE CARIID = %1"_s.arg(card),
             "ttmm"),
        QStringList{u"KASA|PEŞİN TAHSİLAT|0.00|250.00"_s});
    QCOMPARE(
        rows(db,
             u"SELECT ISLTUR, ACIKLAMA, BORC, ALACAK FROM CARIISLEM WHERE CARIID = %1"_s.arg(box),
             "ttmm"),
        QStringList{u"KASA|PEŞİN TAHSİLAT|250.00|0.00"_s});
    // The day the summary opened on: nothing before it, 250 in, 250 after.
    const QDate today = QDate::currentDate();
    QCOMPARE(
        rows(db, KasaOzet::Sql(db, box, today, today), "tmmmm").mid(0, 1).value(0).section(u'|', 1),
        u"0.00|250.00|0.00|250.00"_s);
}

QTEST_MAIN(tst_CariRoad)
#include "tst_cariroad.moc"
