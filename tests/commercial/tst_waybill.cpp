// The waybill: its totals (nothing rounded but the VAT, by the money decimals) as a table
// computed by hand, the save's refusals in their order, a line's price from its card, and a
// waybill typed and saved on both engines, read-only once an invoice took it over.
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QSqlQuery>
#include <QTest>
#include <cmath>
#include <memory>

#include "Refusals.h"
#include "CapturedOutput.h"
#include "TFDM.h"
#include "TestDb.h"
#include "money/Money.h"
#include "waybill/WaybillDocument.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "waybill/TFIrsaliye.h"
#include "grid/GridView.h"
#include "text/WorkstationLocale.h"
#include "textreport/TextReportWindows.h"
#include "waybill/WaybillTotals.h"

using namespace Qt::StringLiterals;

// Exercises the waybill at three depths. RecalcWaybillTotals and WaybillRules::CheckBeforeSave get
// plain structs with no database, WaybillDocument fills and saves its head and line datasets on a
// company database, and the TFIrsaliye window drives the same records through its buttons. The
// database tests first make a TestCompany, then its TFSDM and a TFDM, and only then load the
// fixture and build a document or window. Expected amounts are worked out in the tests or written
// as literals, so the product's arithmetic is not checked against itself. The declarations here
// let the structs travel through QFETCH columns.
Q_DECLARE_METATYPE(DocumentHeadValues)
Q_DECLARE_METATYPE(QVector<DocumentLineValues>)
Q_DECLARE_METATYPE(WaybillRules::HeadFacts)

namespace {

// The discount and the VAT are percentages, not amounts: line(3, 33.335, 10, 18) has a gross of
// 100.005 and a discount of 10.0005.
DocumentLineValues line(double adet, double price, double ind = 0, double kdv = 0)
{
    DocumentLineValues l;
    l.adet = adet;
    l.bFiyat = price;
    l.satirInd = ind;
    l.kdv = kdv;
    return l;
}

// Filled by position in the data rows, so the order of the members must stay. ind2 and ek2 are
// amounts, while indOran3 is a rate in percent, worked back from the typed amount ind3.
struct Expected
{
    double toplam, sind, ind2, indOran3, ek2, ntoplam, kdv, gtoplam;
};

// The cards and counterparties differ so that each price rule has its own answer. Counterparty 101
// has FKODU 3 and is priced from SFIYAT3, 102 has none and gets SFIYAT1. Card 1 sells in local
// money at 18 % VAT, card 2 in EUR at 8 % with a 5 % discount. Changing a number here changes the
// expected values of linePrices and of the save tests.
void fixture(TFSDM &sdm)
{
    for (const QString &sql :
         {u"INSERT INTO OMK_CARI (CARIID,KODU,UNVANI,TIP,FKODU,VD,VDNO,SEHIR,ADRES1,ADRES2) VALUES "
          "(101,'M1','MÜŞTERİ','CARI',3,'KADIKÖY','123','İSTANBUL','ÇARŞI 1','KAT 2'),"
          "(102,'M2','TEDARİKÇİ','CARI',NULL,NULL,NULL,NULL,NULL,NULL)"_s,
          u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP,BIRIM,SALISFIYAT,BEKLALISFIYAT,ALISKDV,SFIYAT1,"
          "SFIYAT3,SATISKDV,SATISIND,SDOVIZ) VALUES "
          "(1,'A1','ÇAY','20','Adet',40.123,41,8,50,59,18,0,NULL),"
          "(2,'E1','KAHVE','20','Kg',5,5,8,10,12,8,5,'EUR')"_s,
          u"INSERT INTO DEPO (DEPOID,DEPOADI) VALUES (1,'ANA DEPO'),(2,'BAR')"_s})
        sdm.DB.exec(sql);
    sdm.UserBranchCode = u"A"_s;
    sdm.UserCode = u"ALI"_s;
    sdm.PeriodStart = QDate(QDate::currentDate().year(), 1, 1);
    sdm.PeriodEnd = QDate(QDate::currentDate().year(), 12, 31);
    // A static member, so it outlives the test that set it; every test using the database sets it
    // again through this function.
    TFDM::MainWarehouseId = 1;
}

double cents(double v)
{
    return std::round(v * 100) / 100;
}

// A company with the fixture's counterparties and cards, and a waybill document on a new head.
struct NewWaybill
{
    // Leaves the head appended but not posted, so a test can type into it at once. The fixture
    // runs in the body, when the company and both data modules already exist, and the document
    // follows because it takes the company from FSDM.
    explicit NewWaybill(DbKind kind) : co(kind), sdm(co.createSdm())
    {
        fixture(sdm);
        doc = std::make_unique<WaybillDocument>(nullptr, FSDM->Company());
        TDDSet &h = *doc->Head();
        // No stored waybill has this key, so the dataset opens empty and the appended record is
        // its only one. A test that wants to read the saved waybill back must clear the filter
        // first.
        h.eFilter = u"IRSCOUNTER=-1"_s;
        h.Open();
        h.Append();
    }
    // The order of these members matters: the data modules are built on the company, and
    // destruction runs backwards, so the document goes before the modules and the database it
    // works on.
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;
    std::unique_ptr<WaybillDocument> doc;
};

// Each stored line's code, name and unit, in their order.
QStringList storedLineCards(SqlConnection &db)
{
    // FATSTRID gives the order in which the lines were stored; without it the database could
    // return them in any order and the list comparisons would be unstable.
    QSqlQuery q = db.exec(u"SELECT KODU,ACIKLAMA,IRSBIRIM FROM IRSDETAY ORDER BY FATSTRID"_s);
    QStringList got;
    while (q.next())
        got << q.value(0).toString() + u"|"_s + q.value(1).toString() + u"|"_s +
                   q.value(2).toString();
    return got;
}

} // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template at global
// scope, and after the struct because it needs the complete type.
Q_DECLARE_METATYPE(Expected)

class tst_Waybill : public QObject
{
    Q_OBJECT
private slots:
    void totals_data();
    void totals();
    void saveRefusalsInOrder_data();
    void saveRefusalsInOrder();
    void linePrices_data();
    void linePrices();
    void typedAndSaved_data();
    void typedAndSaved();
    void linesKeepTheirCards_data() { TestDb::addEngineRows(); }
    void linesKeepTheirCards();
    // Borrows the engine rows of typedAndSaved, so both tests run on the same engines.
    void windowShowsInvoicedReadOnly_data() { typedAndSaved_data(); }
    void textPrintOfTheSelected_data() { TestDb::addEngineRows(); }
    void textPrintOfTheSelected();
    void shippedTemplatePrintsTheWaybill_data() { TestDb::addEngineRows(); }
    void shippedTemplatePrintsTheWaybill();
    void windowShowsInvoicedReadOnly();
};

void tst_Waybill::totals_data()
{
    QTest::addColumn<DocumentHeadValues>("h");
    QTest::addColumn<QVector<DocumentLineValues>>("lines");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<Expected>("e");
    // ind1 and ind3 are amounts, indOran2 is a percentage. They apply one after the other: 1000 -
    // 100 = 900, less 10 % = 810, less 81 = 729.
    DocumentHeadValues three;
    three.ind1 = 100;
    three.indOran2 = 10;
    three.ind3 = 81;
    // Again an amount, then a percentage taken on the raised base: 200 + 20 = 220, and 5 % of that
    // is the 11 expected in EK2.
    DocumentHeadValues extras;
    extras.ek1 = 20;
    extras.ekOran2 = 5;
    DocumentHeadValues tooMuch;
    tooMuch.ind1 = 150;
    // clang-format off
    // 1000 after the lines; IND2 = 10 % of 900; INDORAN3 = 81 on the base 810; VAT 18 % of 729.
    QTest::newRow("10 x 100, three discounts") << three << QList{line(10, 100, 0, 18)} << 2 << Expected{1000, 0, 90, 10, 0, 729, 131.22, 860.22};
    // Gross 100.005 and the discount 10.0005 stay as they are; only the VAT is rounded.
    QTest::newRow("amounts unrounded") << DocumentHeadValues{} << QList{line(3, 33.335, 10, 18)} << 2 << Expected{100.005, 10.0005, 0, 0, 0, 90.0045, 16.2, 106.2045};
    // The same line as the row above, with no decimals: the VAT of 16.20081 becomes 16, while the
    // net stays 90.0045, so the grand total still ends in .0045.
    QTest::newRow("VAT to whole units") << DocumentHeadValues{} << QList{line(3, 33.335, 10, 18)} << 0 << Expected{100.005, 10.0005, 0, 0, 0, 90.0045, 16, 106.0045};
    // The net base is zero here, and the rates must still come out as 0. A division by that base
    // would give a NaN, which fails the tolerance check in totals().
    QTest::newRow("fully discounted lines") << DocumentHeadValues{} << QList{line(2, 50, 100, 18)} << 2 << Expected{100, 100, 0, 0, 0, 0, 0, 0};
    // EKORAN1 = 10 on 200; EK2 = 5 % of 220; VAT 8 % of 200 x 1.1 x 1.05.
    QTest::newRow("extras") << extras << QList{line(1, 200, 0, 8)} << 2 << Expected{200, 0, 0, 0, 11, 231, 18.48, 249.48};
    // A discount of 150 on 100 is not cut off at zero: the net is -50, its VAT -9, and the sum
    // -59.
    QTest::newRow("negative is kept") << tooMuch << QList{line(1, 100, 0, 18)} << 2 << Expected{100, 0, 0, 0, 0, -50, -9, -59};
    // clang-format on
}

void tst_Waybill::totals()
{
    QFETCH(DocumentHeadValues, h);
    QFETCH(QVector<DocumentLineValues>, lines);
    QFETCH(int, decimals);
    QFETCH(Expected, e);
    // The rounding goes in as a function, so the calculation needs no company setting and each row
    // can choose its own number of decimals.
    const DocumentTotals t = RecalcWaybillTotals(
        h, lines, [decimals](double v) { return Money::RoundAmount(v, decimals); });
    QVERIFY(!t.refused());
    // Compared by absolute difference, since Qt's own comparison of doubles is relative and too
    // strict where the expected value is 0. The name in each entry tells which total was wrong.
    const struct
    {
        const char *name;
        double got, want;
    } checks[] = {{"TOPLAM", t.toplam, e.toplam}, {"SIND", t.sind, e.sind},
                  {"IND2", t.ind2, e.ind2},       {"INDORAN3", t.indOran3, e.indOran3},
                  {"EK2", t.ek2, e.ek2},          {"NTOPLAM", t.ntoplam, e.ntoplam},
                  {"KDV", t.kdv, e.kdv},          {"GTOPLAM", t.gtoplam, e.gtoplam}};
    for (const auto &c : checks)
        QVERIFY2(std::fabs(c.got - c.want) < 1e-9,
                 qPrintable(u"%1: %2, expected %3"_s.arg(QLatin1String(c.name))
                                .arg(c.got, 0, 'g', 17)
                                .arg(c.want, 0, 'g', 17)));
}

void tst_Waybill::saveRefusalsInOrder_data()
{
    QTest::addColumn<WaybillRules::HeadFacts>("facts");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    // A fixed day will do, because the check works only on the facts it is given.
    const QDate day(2026, 3, 1);
    // A sale that passes every check. Its warehouse 2 is not the main warehouse 1, which shows
    // that the main warehouse rule binds purchases only.
    WaybillRules::HeadFacts ok;
    ok.tur = u"SATIS"_s;
    ok.irsaliyeNo = u"7"_s;
    ok.sKodu = u"A"_s;
    ok.irsTarih = ok.sevkTarih = ok.vadeTarih = day;
    ok.depoId = 2;
    ok.cariId = 101;
    ok.mainWarehouseId = 1;
    // Each row breaks one more rule than the one after it: the first broken rule is named.
    WaybillRules::HeadFacts f = ok;
    // The dates are still equal, so it is the negative number of days that causes the refusal.
    // From here on f keeps its faults and gathers more; each row stores a copy, so later changes
    // do not reach earlier rows. A new rule needs its row at the place where the check tests it.
    f.vadeGun = -1;
    QTest::newRow("sale on any warehouse") << ok << QString() << QString();
    QTest::newRow("due date before")
        << f << u"Vade Tarihi İrsaliye Tarihinden Küçük olamaz.Kontrol Ediniz..."_s
        << u"VADETARIH"_s;
    // Turning the sale into a purchase is enough: warehouse 2 was accepted before and is now
    // refused, and this is named ahead of the due date.
    f.tur = u"ALIS"_s;
    QTest::newRow("purchase off the main warehouse")
        << f << u"Alış İrsaliyesinde Depo Kodu Ana Depo Seçilmelidir.."_s << u"DEPOID"_s;
    // A single space counts as no branch, so the check must not settle for a non-empty string.
    f.sKodu = u" "_s;
    QTest::newRow("branch") << f << u"Şube Bilgisi Girilmelidir.."_s << u"SKODU"_s;
    f.cariId = 0;
    QTest::newRow("counterparty") << f << u"Cari Bilgisi Girilmelidir.."_s << u"CARIID"_s;
    // 0 means no warehouse chosen. It also differs from the main warehouse, yet the missing one
    // has to be reported first.
    f.depoId = 0;
    QTest::newRow("warehouse") << f << u"Depo Bilgisi Girilmelidir.."_s << u"DEPOID"_s;
    f.vadeTarih = {};
    QTest::newRow("due date") << f << u"Irsaliye Vade Tarihi Girilmelidir.."_s << u"VADETARIH"_s;
    f.sevkTarih = {};
    QTest::newRow("dispatch date")
        << f << u"Irsaliye Sevk Tarihi Girilmelidir.."_s << u"SEVKTARIH"_s;
    f.irsTarih = {};
    QTest::newRow("date") << f << u"Irsaliye Tarihi Girilmelidir.."_s << u"IRSTARIH"_s;
    f.irsaliyeNo.clear();
    QTest::newRow("number") << f << u"Irsaliye Numarasi Girilmelidir.."_s << u"IRSALIYENO"_s;
    // Neither of the two allowed kinds. It is the first check, so it wins although all the faults
    // above are still present.
    f.tur = u"FATURA"_s;
    QTest::newRow("kind") << f << u"Irsaliye Türü ALIS veya SATIS seçilmelidir..."_s << u"TUR"_s;
}

// The field is compared along with the message because several refusals share one: DEPOID and
// VADETARIH each belong to two different messages. For the valid row both must be empty.
void tst_Waybill::saveRefusalsInOrder()
{
    QFETCH(WaybillRules::HeadFacts, facts);
    QFETCH(QString, message);
    QFETCH(QString, field);
    const WaybillRules::Refusal r = WaybillRules::CheckBeforeSave(facts);
    QCOMPARE(r.message, message);
    QCOMPARE(r.field, field);
}

void tst_Waybill::linePrices_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("tur");
    QTest::addColumn<qint64>("cariId");
    QTest::addColumn<qint64>("stokId");
    QTest::addColumn<QString>("vatIncluded");
    QTest::addColumn<QString>("expectedPrice");
    QTest::addColumn<double>("bFiyat");
    QTest::addColumn<double>("kdv");
    QTest::addColumn<double>("satirInd");
    const double eur = 35.12345678; // the rate of the waybill's day in KUR2
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + u": "_s;
        // Returns the row with its engine already filled in, so the caller streams the remaining
        // columns in their declared order. The engine in the name keeps the row names unique.
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(e + QLatin1String(name))) << k;
        };
        // clang-format off
        row("purchase, last price rounded") << u"ALIS"_s << qint64(102) << qint64(1) << u"0"_s << u"0"_s << 40.12 << 8.0 << 0.0;
        // The same purchase with the expected price switched on: 41 from BEKLALISFIYAT instead of
        // the last price 40.123, which the row above rounds to 40.12.
        row("purchase, expected price") << u"ALIS"_s << qint64(102) << qint64(1) << u"0"_s << u"1"_s << 41.0 << 8.0 << 0.0;
        row("sale, level 3") << u"SATIS"_s << qint64(101) << qint64(1) << u"0"_s << u"0"_s << 59.0 << 18.0 << 0.0;
        // SFIYAT1 is 50 with VAT inside, so the line gets 50 * 100 / 118, about 42.3729, and this
        // result is not rounded.
        row("sale, level 1 with VAT") << u"SATIS"_s << qint64(102) << qint64(1) << u"1"_s << u"0"_s << 50 * 100 / 118.0 << 18.0 << 0.0;
        // 10 EUR at 35.12345678 is 351.2345678, kept to five decimals as 351.23457. The discount
        // of 5 comes from the card's SATISIND.
        row("sale in EUR at the day's rate") << u"SATIS"_s << qint64(102) << qint64(2) << u"0"_s << u"0"_s << std::round(10 * eur * 1e5) / 1e5 << 8.0 << 5.0;
        // The order of the steps shows in the result: 12 * 35.12345678 is first rounded to
        // 421.48148, and only then is the 8 % taken out, giving about 390.26063 with no second
        // rounding.
        row("EUR level 3, VAT out after the rate") << u"SATIS"_s << qint64(101) << qint64(2) << u"1"_s << u"0"_s << std::round(12 * eur * 1e5) / 1e5 * 100 / 108 << 8.0 << 5.0;
        // clang-format on
    }
}

void tst_Waybill::linePrices()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, tur);
    QFETCH(qint64, cariId);
    QFETCH(qint64, stokId);
    QFETCH(QString, vatIncluded);
    QFETCH(QString, expectedPrice);
    QFETCH(double, bFiyat);
    QFETCH(double, kdv);
    QFETCH(double, satirInd);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    fixture(sdm);
    // Both settings are stored before the document is made and the stock is typed, so they are in
    // force when the line looks up its price.
    sdm.SetSetting(u"Stok"_s, u"Stoktaki Satıs Fiyatlarına KDV Dahil"_s, vatIncluded);
    sdm.SetSetting(u"Irsaliye"_s, u"Alis irsaliyelerinde beklenen alis fiyati kullanilsin"_s,
                   expectedPrice);
    // The fixture's period starts on 1 January, so this is 10 February. The rate and the waybill
    // must share the day.
    const QDate day = sdm.PeriodStart.addDays(40);
    // KUR1 is set to 1 on purpose: taking the wrong rate column would give a price of 10 instead
    // of 351.23457.
    sdm.DB.exec(u"INSERT INTO DOVIZISL (KODU,TARIH,KUR1,KUR2) VALUES ('EUR',?,1,35.12345678)"_s,
                {day});
    // A price agreement of another counterparty or another day is not this line's.
    sdm.DB.exec(
        u"INSERT INTO SFIYATIND (TARIHB,TARIHS,CARIID,SGRUP,INDY) VALUES (?,?,999,'20',7)"_s,
        {day, day});
    WaybillDocument doc(nullptr, FSDM->Company());
    TDDSet &h = *doc.Head();
    h.eFilter = u"IRSCOUNTER=-1"_s;
    h.Open();
    h.Append();
    // Kind, date and counterparty come before the line, because they decide between purchase and
    // sale price, the day's rate and the price level.
    h.FieldByName(u"TUR"_s).SetValue(tur);
    h.FieldByName(u"IRSTARIH"_s).SetValue(day);
    h.FieldByName(u"CARIID"_s).SetValue(cariId);
    TDDSet &l = *doc.Lines();
    l.Open();
    l.Append();
    // Setting the stock is what fills the price, the VAT and the discount; the values are read
    // below while the line is still unposted.
    l.FieldByName(u"STOKID"_s).SetValue(stokId);
    QVERIFY2(std::fabs(l.FieldByName(u"BFIYAT"_s).AsFloat() - bFiyat) < 1e-9,
             qPrintable(QString::number(l.FieldByName(u"BFIYAT"_s).AsFloat(), 'g', 17)));
    QCOMPARE(l.FieldByName(u"KDV"_s).AsFloat(), kdv);
    QCOMPARE(l.FieldByName(u"SATIRIND"_s).AsFloat(), satirInd);
    QVERIFY(co.promptsClean());
}

void tst_Waybill::typedAndSaved_data()
{
    QTest::addColumn<DbKind>("kind");
    for (DbKind k : {DbKind::File, DbKind::Server})
        QTest::newRow(qPrintable(TestDb::engineName(k))) << k;
}

// A purchase typed with two lines and a header discount: refused on a warehouse other than
// the main one, then saved with its counters, the counterparty's address split, the cards'
// copies on the lines and the totals the test sums; once invoiced it is read-only.
void tst_Waybill::typedAndSaved()
{
    // The steps build on one another: the refused save leaves the document open for correction,
    // the second save stores it, and the last part reads that stored waybill again.
    QFETCH(DbKind, kind);
    NewWaybill w(kind);
    TestCompany &co = w.co;
    TFSDM &sdm = w.sdm;
    WaybillDocument &doc = *w.doc;
    TDDSet &h = *doc.Head();
    // The key is there as soon as the head is appended, before any save, and the stored row must
    // later carry the same one.
    const qint64 counter = doc.HeadKey();
    QVERIFY(counter > 0);
    QVERIFY(!h.FieldByName(u"IRSALIYENO"_s).AsString().isEmpty());
    QCOMPARE(h.FieldByName(u"TUR"_s).AsString(), u"ALIS"_s);
    QCOMPARE(h.FieldByName(u"YETKILI"_s).AsString(), u"ALI"_s);
    // Choosing the counterparty copies its address moved down by one: the city goes to ADRES1, the
    // card's ADRES1 to ADRES2 and its ADRES2 to ADRES3.
    h.FieldByName(u"CARIID"_s).SetValue(101);
    QCOMPARE(h.FieldByName(u"ADRES1"_s).AsString(), u"İSTANBUL"_s);
    QCOMPARE(h.FieldByName(u"ADRES2"_s).AsString(), u"ÇARŞI 1"_s);
    QCOMPARE(h.FieldByName(u"ADRES3"_s).AsString(), u"KAT 2"_s);
    QCOMPARE(h.FieldByName(u"VD"_s).AsString(), u"KADIKÖY"_s);
    h.FieldByName(u"IND1"_s).SetValue(5);
    const struct
    {
        qint64 stokId;
        double adet, bFiyat, satirInd;
    } lines[] = {{1, 3, 12.345, 10}, {2, 2.5, 7.1, 0}};
    TDDSet &l = *doc.Lines();
    l.Open();
    // The stock goes first because it fills in the card's price and discount; the values typed
    // after it must replace them.
    for (const auto &x : lines) {
        l.Append();
        l.FieldByName(u"STOKID"_s).SetValue(x.stokId);
        l.FieldByName(u"ADET"_s).SetValue(x.adet);
        l.FieldByName(u"BFIYAT"_s).SetValue(x.bFiyat);
        l.FieldByName(u"SATIRIND"_s).SetValue(x.satirInd);
        l.Post();
    }
    h.FieldByName(u"DEPOID"_s).SetValue(2);
    // The answer is queued before the call, since the message box opens inside Save. promptsClean
    // below then confirms that the dialogue went as scripted.
    co.reply(
        {uR"({"box":"ok","expect":"Alış İrsaliyesinde Depo Kodu Ana Depo Seçilmelidir.."})"_s});
    QVERIFY(!doc.Save());
    QVERIFY(co.promptsClean());
    // A refused save must leave no head behind in the database.
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM IRSALIYE"_s).toInt(), 0);
    // The same document is corrected and saved again, without retyping the lines.
    h.FieldByName(u"DEPOID"_s).SetValue(1);
    QString text;
    QVERIFY2(doc.Save(&text), qPrintable(text));

    // Both cards' purchase VAT is 8; nothing but the VAT is rounded.
    double toplam = 0, sind = 0;
    for (const auto &x : lines) {
        toplam += x.adet * x.bFiyat;
        sind += x.adet * x.bFiyat * x.satirInd / 100;
    }
    // With one VAT rate on both lines the VAT can be taken on the whole net: 54.785 - 3.7035 - 5 =
    // 46.0815, VAT 3.69, grand total 49.7715.
    const double ntoplam = toplam - sind - 5;
    const double kdv = cents(ntoplam * 8 / 100);
    QSqlQuery q = sdm.DB.exec(u"SELECT IRSCOUNTER,TOPLAM,SIND,KDV,GTOPLAM,YETKILI FROM IRSALIYE"_s);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), counter);
    QVERIFY(std::fabs(q.value(1).toDouble() - toplam) < 1e-6);
    QVERIFY(std::fabs(q.value(2).toDouble() - sind) < 1e-6);
    QCOMPARE(q.value(3).toDouble(), kdv);
    QVERIFY(std::fabs(q.value(4).toDouble() - (ntoplam + kdv)) < 1e-6);
    // Closes the result set before the same connection goes on to update this table.
    q.finish();
    QCOMPARE(storedLineCards(sdm.DB), (QStringList{u"A1|ÇAY|Adet"_s, u"E1|KAHVE|Kg"_s}));

    // Taken over by an invoice: neither the head nor a line can change.
    sdm.DB.exec(u"UPDATE IRSALIYE SET FATCOUNTER=55"_s);
    // The filter still asks for key -1 and would hide the saved waybill. The head is read again
    // before its lines, so that both show the invoiced state.
    h.eFilter.clear();
    h.Requery();
    l.Requery();
    QVERIFY(doc.Invoiced());
    QVERIFY(!refusalOf([&] { h.Edit(); }).isEmpty());
    QVERIFY(!refusalOf([&] { l.Edit(); }).isEmpty());
    QVERIFY(!refusalOf([&] { l.Append(); }).isEmpty());
    // A refusal must also leave both datasets out of edit, not merely report an error.
    QVERIFY(!h.IsEditing() && !l.IsEditing());
    QVERIFY(co.promptsClean());
}

// The window saves a new waybill through the document's checks, and opens one an invoice
// took over without putting it into edit.
void tst_Waybill::windowShowsInvoicedReadOnly()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    fixture(sdm);
    TFIrsaliye f;
    QCOMPARE(f.windowTitle(), u"Irsaliye Formu"_s);
    f.show();
    // Only the counterparty and one line are entered below. The new head must therefore bring its
    // own number, dates, branch and main warehouse, or the save checks would refuse it.
    f.NewRecClick();
    QVERIFY(f.tDBG->IsEditing());
    f.tDBG->FieldByName(u"CARIID"_s).SetValue(102);
    f.tIrsdetay->Open();
    f.tIrsdetay->Append();
    f.tIrsdetay->FieldByName(u"STOKID"_s).SetValue(1);
    f.tIrsdetay->FieldByName(u"ADET"_s).SetValue(4);
    f.tIrsdetay->FieldByName(u"BFIYAT"_s).SetValue(2.5);
    f.tIrsdetay->Post();
    // The result tells whether the save went through; the stored totals are read straight from the
    // database afterwards.
    QVERIFY(f.BtnKaydetClick());
    // 4 x 2.50 at the card's purchase VAT of 8.
    QCOMPARE(sdm.DB.scalar(u"SELECT GTOPLAM FROM IRSALIYE"_s).toDouble(), 10 + cents(10 * 0.08));
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM IRSDETAY"_s).toInt(), 1);

    // Marks the waybill as invoiced behind the window's back, so the dataset has to be read again
    // before the edit button can see it.
    sdm.DB.exec(u"UPDATE IRSALIYE SET FATCOUNTER=9"_s);
    f.tDBG->Requery();
    f.EditRecClick();
    // The edit button still opens the detail page for viewing; what it must not do is start an
    // edit or leave the counterparty box enabled.
    QCOMPARE(f.CurrentPage(), 1);
    QVERIFY(!f.tDBG->IsEditing());
    QVERIFY(!f.ECari->isEnabled());
    QVERIFY(co.promptsClean());
}

// Each line keeps its card's code, name and unit: from the open stock list, a card made since
// the list was read from the database, and after the list is read again the card as it is now.
void tst_Waybill::linesKeepTheirCards()
{
    QFETCH(DbKind, kind);
    NewWaybill w(kind);
    WaybillDocument &doc = *w.doc;
    // Reads the stock list now, before card 3 exists and before card 2 is renamed. The rest of the
    // test depends on that list being out of date.
    doc.OpenLists();
    doc.Head()->FieldByName(u"CARIID"_s).SetValue(102);
    TDDSet &l = *doc.Lines();
    l.Open();
    const auto addLine = [&l](qint64 stokId) {
        l.Append();
        l.FieldByName(u"STOKID"_s).SetValue(stokId);
        l.Post();
    };
    addLine(2);
    w.sdm.DB.exec(u"INSERT INTO STOK (STOKID,KODU,ADI,GRUP,BIRIM,ALISKDV) VALUES "
                  "(3,'Ş1','ŞEKER','20','Paket',8)"_s);
    // The first line has already taken its copy, while the open list still holds the old name.
    // Neither may change the other.
    w.sdm.DB.exec(u"UPDATE STOK SET ADI='KAHVE ÇEKİRDEK',BIRIM='Paket' WHERE STOKID=2"_s);
    // Card 3 is not in the open list, so its code, name and unit have to come from the database.
    addLine(3);
    // Only after this does the list know the new name, so the third line differs from the first
    // although both are card 2.
    doc.TSTOK->Requery();
    addLine(2);
    QString text;
    QVERIFY2(doc.Save(&text), qPrintable(text));
    // All lines are saved after the rename, so the old name on the first line also proves that
    // saving does not refresh the copies.
    QCOMPARE(storedLineCards(w.sdm.DB),
             (QStringList{u"E1|KAHVE|Kg"_s, u"Ş1|ŞEKER|Paket"_s, u"E1|KAHVE ÇEKİRDEK|Paket"_s}));
    QVERIFY(w.co.promptsClean());
}

// "Te&xt" prints each selected waybill with its own lines on "IRSALIYE.Rpf", one print a
// waybill; with one row selected, the current one.
void tst_Waybill::textPrintOfTheSelected()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    fixture(sdm);
    // Waybill 1 is dated yesterday with one line of 10, waybill 2 the day before with lines of 10
    // and 20. The different line counts would reveal lines printed under the wrong head.
    for (int id : {1, 2}) {
        sdm.DB.exec(u"INSERT INTO IRSALIYE (IRSCOUNTER,IRSALIYENO,IRSTARIH,TUR,DEPOID,SKODU) "
                    "VALUES (?,?,?,'ALIS',1,'A')"_s,
                    {id, u"I%1"_s.arg(id), QDate::currentDate().addDays(-id)});
        for (int line = 1; line <= id; ++line)
            sdm.DB.exec(u"INSERT INTO IRSDETAY (IRSCOUNTER,STOKID,ADET) VALUES (?,1,?)"_s,
                        {id, line * 10});
    }
    QDir().mkpath(co.path(u"Tsr"_s));
    QFile t(co.path(u"Tsr/IRSALIYE.Rpf"_s));
    QVERIFY(t.open(QIODevice::WriteOnly));
    // A minimal template: one line from the head, then the part in braces repeated for each
    // waybill line. The captured text joins printed lines with a slash, hence "IRS I2/10/20".
    t.write("IRS [IRSALIYENO]\n{[ADET ]}\n");
    t.close();
    CapturedOutputs output;
    TextReportWindows::install(&output);
    TFIrsaliye f;
    f.show();
    f.tDBG->Requery();
    QCOMPARE(f.tDBG->RecordCount(), 2); // the last first: I1, then I2
    // Row 1 is selected first and row 0 then becomes current and selected as well. The prints
    // still have to come in the grid's order, not in the order of selection.
    f.DBG->selectionModel()->select(f.DBG->model()->index(1, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    f.DBG->selectionModel()->setCurrentIndex(
        f.DBG->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QVERIFY(FSDM->RunShowingErrors([&] { f.BtnTextClick(); }));
    QCOMPARE(output.shown, QStringList({u"IRS I1/10"_s, u"IRS I2/10/20"_s}));
    // Printing walks through the selected records, so it must return to the row it started from
    // and leave the lines dataset closed.
    QCOMPARE(f.tDBG->RecNo(), 0);
    QVERIFY(!f.tIrsdetay->Active());
    f.DBG->selectionModel()->clearSelection();
    // NoUpdate moves the current row without selecting it, so nothing is selected at all and the
    // print falls back on the current waybill, I2.
    f.DBG->selectionModel()->setCurrentIndex(f.DBG->model()->index(1, 0),
                                             QItemSelectionModel::NoUpdate);
    output.shown.clear();
    QVERIFY(FSDM->RunShowingErrors([&] { f.BtnTextClick(); }));
    QCOMPARE(output.shown, QStringList({u"IRS I2/10/20"_s}));
    // The captured output is a local object, so the installed pointer is taken back before it goes
    // out of scope.
    TextReportWindows::install(nullptr);
    QVERIFY(co.promptsClean());
}

// The waybill template shipped beside the program, on a company without one of its own: the
// counterparty, each line by its card with quantity, unit and line amount, and the totals the
// test sums from the lines.
void tst_Waybill::shippedTemplatePrintsTheWaybill()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    fixture(sdm);
    struct Line
    {
        int stokId;
        double adet, bFiyat, kdv;
        const char *shown; // code, name, quantity and unit as printed
    };
    const Line lines[] = {{1, 3, 12.40, 18, "A1 ÇAY 3,00 Adet"},
                          {2, 2.5, 7.10, 8, "E1 KAHVE 2,50 Kg"}};
    double toplam = 0, vat = 0;
    for (const Line &l : lines) {
        // Rounded line by line here, because the template prints each line's amount: 37.20 and
        // 17.75, together 54.95.
        const double gross = std::round(l.adet * l.bFiyat * 100) / 100;
        toplam += gross;
        vat += gross * l.kdv / 100;
        sdm.DB.exec(
            u"INSERT INTO IRSDETAY (IRSCOUNTER,STOKID,ADET,BFIYAT,KDV) VALUES (1,?,?,?,?)"_s,
            {l.stokId, l.adet, l.bFiyat, l.kdv});
    }
    // The VAT is summed unrounded and rounded once: 6.696 + 1.42 = 8.116 gives 8.12, and a grand
    // total of 63.07.
    const double kdv = std::round(vat * 100) / 100;
    // The totals are written straight into the head, so this test covers the printing alone and
    // not the calculation.
    sdm.DB.exec(u"INSERT INTO IRSALIYE (IRSCOUNTER,IRSALIYENO,IRSTARIH,TUR,DEPOID,SKODU,CARIID,"
                "UNVANI,TOPLAM,KDV,GTOPLAM) VALUES (1,'I1',?,'SATIS',1,'A',101,'MÜŞTERİ',?,?,?)"_s,
                {QDate::currentDate(), toplam, kdv, toplam + kdv});
    QDir().mkpath(co.path(u"Tsr"_s));
    // The folder must exist first, as QFile::copy does not create it. OMK_DOCUMENT_FILES is joined
    // to the path at compile time and so has to be a string literal.
    QVERIFY(QFile::copy(QStringLiteral(OMK_DOCUMENT_FILES "/Tsr/IRSALIYE.Rpf"),
                        co.path(u"Tsr/IRSALIYE.Rpf"_s)));
    CapturedOutputs output;
    TextReportWindows::install(&output);
    TFIrsaliye f;
    f.show();
    f.tDBG->Requery();
    QVERIFY(FSDM->RunShowingErrors([&] { f.BtnTextClick(); }));
    TextReportWindows::install(nullptr);
    QVERIFY(co.promptsClean());
    QCOMPARE(output.shown.size(), 1);
    const QString printed = output.shown.at(0);
    const auto shown = [](double v) { return WorkstationLocale::numberText(v, u"#,##0.00"_s); };
    QStringList expected{u"MÜŞTERİ İrsaliye No : I1"_s, u"Toplam : "_s + shown(toplam),
                         u"KDV : "_s + shown(kdv), u"Genel Toplam : "_s + shown(toplam + kdv)};
    // The slashes on both sides tie the match to one whole printed line, so extra text before the
    // code or after the amount would fail.
    for (const Line &l : lines)
        expected << u"/"_s + QString::fromUtf8(l.shown) + u" "_s + shown(l.bFiyat) + u" "_s +
                        shown(std::round(l.adet * l.bFiyat * 100) / 100) + u"/"_s;
    // Looks for each piece anywhere in the print, so the template's layout may change while its
    // contents stay checked.
    for (const QString &text : std::as_const(expected))
        QVERIFY2(printed.contains(text), qPrintable(text + u" in "_s + printed));
    QVERIFY2(!printed.contains(u"UNDEFINED"_s), qPrintable(printed));
}

// Creates the application object that the window tests need and runs the slots in the order of
// their declaration. The include after it is required because the Q_OBJECT class is defined in
// this source file.
QTEST_MAIN(tst_Waybill)
#include "tst_waybill.moc"
