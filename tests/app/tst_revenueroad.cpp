// The accountant's road through the revenue-group windows, headless through the built
// program: the login, the department revenue window and each mapping window from its menu
// item and closed, the night's folio listed and posted by revenue group, the agency invoices
// posted by revenue group, the program ended; then the company holds both vouchers. The
// company and the hotel database are of different kinds.
#include <QSqlQuery>
#include <QTest>

#include "AllSubsystems.h"
#include "HotelDb.h"
#include "ProgramRoad.h"
#include "TestDb.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

// Checks two postings that share one set of seeded accounts, the night's folio and an agency
// invoice, and a menu item that must stay out of reach. road() fills the hotel and company
// databases, drives one long session, then compares the opened windows and the voucher totals. The
// account ids tie the mapping rows to the chart of accounts, and the replies depend on the
// settings inserted before the run. hiddenMenuNotPressed() leaves one of those settings out and
// expects the session to break off.
class tst_RevenueRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { prepareRoads(); }
    void road_data();
    void road();
    // This case creates no hotel database, so one engine column is enough.
    void hiddenMenuNotPressed_data() { TestDb::addEngineRows(); }
    void hiddenMenuNotPressed();
};

// The column names are the ones QFETCH reads in road(). The two rows swap the engines, so each
// serves once as the company and once as the hotel.
void tst_RevenueRoad::road_data()
{
    QTest::addColumn<DbKind>("company");
    QTest::addColumn<DbKind>("hotel");
    QTest::newRow("sqlite company, postgres hotel") << DbKind::File << DbKind::Server;
    QTest::newRow("postgres company, sqlite hotel") << DbKind::Server << DbKind::File;
}

void tst_RevenueRoad::road()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    TestCompany co(company);
    HotelDb h(co, hotel);
    const QDate day(2024, 3, 15);
    h.revenueDepartment(u"01"_s, u"B"_s);
    h.revenueDepartment(u"90"_s, u"A"_s);
    h.revenueGroup(u"10"_s, 8, 3);
    // The two folio lines cancel out: 1080 in department 01 under revenue group 10, and -1080 in
    // department 90 without a group. The 1080 contains 8 percent VAT, 1000 + 80.
    h.folio(day, u"01"_s, u"10"_s, 1080);
    h.folio(day, u"90"_s, QString(), -1080);
    // The 500s belong to windows the session only opens and closes; they must not show up in the
    // voucher totals compared at the end.
    h.departmentRevenue(day, u"01"_s, u"10"_s, u"600.01"_s, 500);
    h.dailySales(day, u"01"_s, 500, 500, 0);
    {
        auto db = co.secondConnection();
        const QString config = u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                               "('OMK ',?,?,?)"_s;
        // With this flag set the session starts straight at the login window, and the reply list
        // has no answer for a settings transfer before it.
        db->exec(config, {u"Sistem"_s, u"Ini Config e Aktarıldı"_s, u"1"_s});
        // The department revenue and daily sales items are shown by this setting.
        db->exec(config, {u"Entegrasyon"_s, u"Askeri Entegrasyon Aktif"_s, u"1"_s});
        // The section name begins with the branch code 01, the same branch the DEPGGMUH rows below
        // carry.
        const QString night = u"01 Onburo Gece Entegrasyonu GG"_s;
        db->exec(config, {night, u"Onburo Kontrol Hesabi FARK"_s, u"397.99"_s});
        // The hotel database gets its name from the helper, so it has to be stored here. When the
        // name in the settings leads to no database, this posting window opens with a warning box,
        // for which the replies have no answer.
        db->exec(config, {night, u"HOTEL VERITABANI ADI"_s, h.name()});
        // Ids follow the order of the list, and the rows below refer to them by number: 100.01 is
        // 1, 600.01 is 2 and 120.01 is 5. Add new codes at the end, or those references move to
        // other accounts.
        int id = 0;
        for (const char *code : {"100.01", "600.01", "391.01.008", "397.99", "120.01", "391.01.018",
                                 "100.01.001", "108.01.001"})
            db->exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (?,?,?,1)"_s,
                     {++id, QLatin1String(code), QLatin1String(code)});
        // Maps the two folio lines to accounts: department 01 with group 10 goes to id 2, 600.01,
        // and department 90 without a group goes to id 1, 100.01.
        db->exec(u"INSERT INTO DEPGGMUH (DEPT,GELIRGRUBU,HESAPID,SKODU) VALUES "
                 "('01','10',2,'01'),('90','',1,'01')"_s);
        // CARIID 7 links this agency to the invoice below, and HESAPID 5 makes 120.01 its account.
        db->exec(u"INSERT INTO OMK_CARI (CARIID,KODU,UNVANI,HESAPID) VALUES (7,'AC','TUR',5)"_s);
        db->exec(u"INSERT INTO FATURA (FATID,FATNO,TARIH,TURADI,CARIID,GTOPLAM,DOVIZKURU) "
                 "VALUES (1,'A1',?,'ACENTA',7,108,1)"_s,
                 {db->toStored(day, ColumnType::Date)});
        // One unit at 100 with 8 percent VAT gives the 108 stored as the invoice's GTOPLAM; change
        // one and the other must follow.
        db->exec(u"INSERT INTO FATISL (FATID,BFIYAT,ADET,KDV,DEPT,GELIRGRUP) "
                 "VALUES (1,100,1,8,'01','10')"_s);
    }
    // The order is part of the test: each window is closed before the next menu item is pressed.
    // The date is given once, with the listing, and the posting reply after it sets no field. In
    // both postings the new voucher's window is closed before the completion box is answered. The
    // 1 in the agency question is the single invoice inserted above.
    const QStringList replies{
        window(u"FLogin"_s, u"BitBtn1"_s, {{u"EUserKodu"_s, u"S"_s}, {u"ESifre"_s, QString()}}),
        box(u"ok"_s, u"İlk Kullanıcı Kodu S"_s),
        uR"({"input":"gizli"})"_s,
        uR"({"input":"gizli"})"_s,
        window(u"FMain"_s, u"Entegrasyon>Departman Gelirleri Entegrasyonu"_s),
        window(u"FGelirEnt"_s, u"Kapat"_s),
        window(u"FMain"_s, u"Muhasebe>Gelir Grup Entegrasyonu Muhasebe Kodları Tanımları"_s),
        window(u"FGelirMuhTanim"_s, u"Kapat"_s),
        window(u"FMain"_s, u"Muhasebe>Gelir Grup KDV Muhasebe Kodları Tanımları"_s),
        window(u"FGelirKDV"_s, u"Kapat"_s),
        window(u"FMain"_s, u"Muhasebe>Gelir Grup Entegrasyonu Pansiyon Oranları Tanımlama"_s),
        window(u"FPanGelir"_s, u"Kapat"_s),
        window(u"FMain"_s, u"Günlük Gelirler>Departmanlara Göre Günlük Satışlar"_s),
        window(u"FGunlukSatislar"_s, u"Kapat"_s),
        window(u"FMain"_s, u"Entegrasyon>Hotel Gece Raporları Entegrasyonu (Gelir Gruplu)"_s),
        window(u"FGelirEntegrasyon"_s, u"BitBtn3"_s, {{u"TarihSec"_s, u"15.03.2024"_s}}),
        window(u"FGelirEntegrasyon"_s, u"BitBtn2"_s),
        window(u"FMUHFIS"_s, u"Kapat"_s),
        box(u"ok"_s, u"Önbüro Gelir Entegrasyonu Başarıyla Tamamlandı."_s),
        window(u"FGelirEntegrasyon"_s, u"Kapat"_s),
        window(u"FMain"_s, u"Entegrasyon>Hotel Acenta Faturaları Entegrasyonu (Gelir Gruplu)"_s),
        window(u"FAcentaFatEntGG"_s, u"BitBtn2"_s),
        box(u"yes"_s, u"1 Adet Kayıt Entegre Edilecektir."_s),
        window(u"FMUHFIS"_s, u"Kapat"_s),
        box(u"ok"_s, u"Acenta Faturaları Entegrasyonu Başarıyla Tamamlandı."_s),
        window(u"FAcentaFatEntGG"_s, u"Kapat"_s),
        window(u"FMain"_s, u"Sistem>Çıkış"_s),
        box(u"yes"_s, u"Program Kapanacaktır"_s)};
    const Road road = drive(co, replies);
    QVERIFY2(road.clean(), qPrintable(road.why()));
    // FMUHFIS stands twice because each of the two postings opens its own new voucher.
    QCOMPARE(road.opened, QStringList({u"FMain"_s, u"FLogin"_s, u"FGelirEnt"_s, u"FGelirMuhTanim"_s,
                                       u"FGelirKDV"_s, u"FPanGelir"_s, u"FGunlukSatislar"_s,
                                       u"FGelirEntegrasyon"_s, u"FMUHFIS"_s, u"FAcentaFatEntGG"_s,
                                       u"FMUHFIS"_s}));
    auto db = co.secondConnection();
    QSqlQuery heads = db->exec(u"SELECT OZELKOD,BORC,ALACAK FROM FIS ORDER BY OZELKOD"_s);
    QStringList found;
    // Both sides are formatted with two decimals, so the comparison is of fixed text such as
    // 1080.00.
    while (heads.next())
        found << u"%1 %2 %3"_s.arg(heads.value(0).toString())
                     .arg(heads.value(1).toDouble(), 0, 'f', 2)
                     .arg(heads.value(2).toDouble(), 0, 'f', 2);
    // The night: 1,080 collected against 1,000 revenue and 80 VAT; the invoice: 108 owed
    // against 100 revenue and 8 VAT.
    QCOMPARE(found, QStringList({u"01 OBGeceEnt %1 %1"_s.arg(1080.0, 0, 'f', 2),
                                 u"01AcFatEntG %1 %1"_s.arg(108.0, 0, 'f', 2)}));
}

// Without its setting the daily revenue menu is hidden: a reply cannot press its item, as a
// person cannot; the run stops there and the window never opens.
void tst_RevenueRoad::hiddenMenuNotPressed()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    // Only the transfer flag is inserted. The setting that shows the daily revenue items in road()
    // is left out on purpose.
    co.secondConnection()->exec(u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) "
                                "VALUES ('OMK ','Sistem','Ini Config e Aktarıldı','1')"_s);
    // The menu item is the last reply and no exit follows, since the run is expected to stop
    // there.
    const Road road = drive(
        co,
        {window(u"FLogin"_s, u"BitBtn1"_s, {{u"EUserKodu"_s, u"S"_s}, {u"ESifre"_s, QString()}}),
         box(u"ok"_s, u"İlk Kullanıcı Kodu S"_s), uR"({"input":"gizli"})"_s,
         uR"({"input":"gizli"})"_s,
         window(u"FMain"_s, u"Günlük Gelirler>Departmanlara Göre Günlük Satışlar"_s)});
    // A failed run alone would prove little, as a broken login fails too. The failure must name
    // the menu path, and the trace must show that the login window was reached and nothing opened
    // after it.
    QVERIFY(!road.clean());
    QVERIFY2(road.failure.contains(u"Günlük Gelirler>Departmanlara Göre Günlük Satışlar"_s),
             qPrintable(road.why()));
    QCOMPARE(road.opened, QStringList({"FMain", "FLogin"}));
}

QTEST_MAIN(tst_RevenueRoad)
#include "tst_revenueroad.moc"
