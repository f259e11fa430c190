// The accountant's road through the hotel's stock and invoice postings, headless through the
// built program: the login, "Entegrasyon>Hotel Stok Fişleri Entegrasyonlari" with a slip
// posted and its voucher shown, "Entegrasyon>Hotel Sayım Entegrasyonu" with the count posted,
// "Entegrasyon>Hotel Acenta Faturaları Entegrasyonu" with an invoice posted, the program
// ended; then the company holds the three vouchers and the hotel the marks.
#include <QSqlQuery>
#include <QTest>

#include "AllSubsystems.h"
#include "HotelDb.h"
#include "ProgramRoad.h"
#include "TestDb.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

// Posts a goods slip, a stock count and an agency invoice from a hotel database into a company
// database kept on the other engine. The single road seeds both sides through the test helpers,
// hands the program one ordered list of replies, and reads both databases once it has ended. The
// order of the replies matters, since each one answers the window or box that the step before it
// brings up. Every posting follows the same pattern: press the button, confirm, close the voucher
// shown, acknowledge the end.
class tst_StockPostRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { prepareRoads(); }
    void road_data();
    void road();
};

void tst_StockPostRoad::road_data()
{
    // The two databases get separate columns so that each row can mix engines; the two rows cover
    // both directions.
    QTest::addColumn<DbKind>("company");
    QTest::addColumn<DbKind>("hotel");
    QTest::newRow("sqlite company, postgres hotel") << DbKind::File << DbKind::Server;
    QTest::newRow("postgres company, sqlite hotel") << DbKind::Server << DbKind::File;
}

void tst_StockPostRoad::road()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    TestCompany co(company);
    // Declared after the company it is built on, so it is destroyed first.
    HotelDb h(co, hotel);
    const QDate day = QDate::currentDate();
    h.stockGroup(u"G1"_s, u"150.01"_s);
    h.stock(u"S1"_s, u"G1"_s);
    h.store(u"02"_s, u"157"_s, u"740"_s);
    h.supplier(u"SAT1"_s, u"ANADOLU GIDA"_s, u"320.01"_s, 30);
    HotelSlip slip;
    slip.date = day;
    slip.no = u"A1"_s;
    slip.supplier = u"SAT1"_s;
    slip.total = 100;
    // The key ties the line below to this slip; the line's 10 and 10 multiply to the slip's total
    // of 100.
    const QVariant key = h.slip(slip);
    h.slipLine(key, u"S1"_s, 10, 10);
    h.count(day, u"02"_s, u"S1"_s, 2, 10, 0, 4);
    h.storeGroupAccounts(u"02"_s, u"G1"_s, u"157"_s, u"740"_s);
    h.party(u"ACENTA"_s, 7, u"AC1"_s, u"120.01"_s);
    HotelInvoice invoice;
    invoice.code = u"AC1"_s;
    invoice.name = u"GEZI TUR"_s;
    invoice.date = day;
    invoice.no = u"F1"_s;
    // The same number as the party ACENTA above, whose code AC1 the invoice also carries.
    invoice.account = 7;
    invoice.net = 100.0;
    invoice.vat = 18;
    h.invoice(invoice);
    {
        auto db = co.secondConnection();
        const QString config = u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                               "('OMK ',?,?,?)"_s;
        // Marks the ini settings as already moved into CONFIG. The replies below accordingly start
        // at the login, with no first-start boxes before it.
        db->exec(config, {u"Sistem"_s, u"Ini Config e Aktarıldı"_s, u"1"_s});
        int id = 0;
        // Puts into the company's chart the account codes that the hotel's records above name, and
        // 120.10.02 besides.
        for (const char *code : {"150.01", "320.01", "157", "740", "120.01", "120.10.02"})
            db->exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (?,?,?,1)"_s,
                     {++id, QLatin1String(code), QLatin1String(code)});
    }
    // Only part of the box's text: a reply need not quote the whole message, as the shortened
    // closing question at the end of the list also shows.
    const QString sure = u"Emin misiniz"_s;
    const QString done = u"Entegrasyon İşlemi Tamamlandi."_s;
    // S logs in with an empty password and is then asked for a new one, typed twice. In each
    // posting the voucher window FMUHFIS must be closed before the completion box can be answered.
    const QStringList replies{
        window(u"FLogin"_s, u"BitBtn1"_s, {{u"EUserKodu"_s, u"S"_s}, {u"ESifre"_s, QString()}}),
        box(u"ok"_s, u"İlk Kullanıcı Kodu S"_s),
        uR"({"input":"gizli"})"_s,
        uR"({"input":"gizli"})"_s,
        window(u"FMain"_s, u"Entegrasyon>Hotel Stok Fişleri Entegrasyonlari"_s),
        window(u"FStokFisEnt"_s, u"BitBtn13"_s),
        box(u"yes"_s, sure),
        window(u"FMUHFIS"_s, u"Kapat"_s),
        box(u"ok"_s, done),
        window(u"FStokFisEnt"_s, u"BitBtn1"_s),
        window(u"FMain"_s, u"Entegrasyon>Hotel Sayım Entegrasyonu"_s),
        window(u"FSayimEnt"_s, u"BitBtn2"_s),
        box(u"yes"_s, sure),
        window(u"FMUHFIS"_s, u"Kapat"_s),
        box(u"ok"_s, done),
        window(u"FSayimEnt"_s, u"Kapat"_s),
        window(u"FMain"_s, u"Entegrasyon>Hotel Acenta Faturaları Entegrasyonu"_s),
        window(u"FAcentaFatEnt"_s, u"BitBtn2"_s),
        box(u"yes"_s, sure),
        window(u"FMUHFIS"_s, u"Kapat"_s),
        box(u"ok"_s, done),
        window(u"FAcentaFatEnt"_s, u"Kapat"_s),
        window(u"FMain"_s, u"Sistem>Çıkış"_s),
        box(u"yes"_s, u"Program Kapanacaktır"_s)};
    const Road road = drive(co, replies);
    QVERIFY2(road.clean(), qPrintable(road.why()));

    auto db = co.secondConnection();
    QSqlQuery heads = db->exec(u"SELECT OZELKOD, BORC FROM FIS ORDER BY OZELKOD"_s);
    QStringList found;
    while (heads.next())
        found << heads.value(0).toString() + u" "_s + QString::number(heads.value(1).toDouble());
    // Sorted by OZELKOD, so the order does not depend on which posting ran first. The slip gives
    // its total of 100, and the invoice gives 100 net plus 18, which is 118.
    QCOMPARE(found,
             (QStringList{u"01 EntSatAl 100"_s, u"01 EntSatFat 118"_s, u"01 EntSayim 12"_s}));
    // No WHERE is needed while the test seeds a single slip and a single invoice; a second one
    // would make the row read here uncertain.
    QCOMPARE(h.db().scalar(u"SELECT MUHASEBE FROM STOKFIS"_s).toString(), u"M"_s);
    QCOMPARE(h.db().scalar(u"SELECT MUHASEBE FROM FATURA"_s).toString(), u"M"_s);
}

QTEST_MAIN(tst_StockPostRoad)
#include "tst_stockpostroad.moc"
