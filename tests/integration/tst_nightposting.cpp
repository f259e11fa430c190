// The night-report posting and the posting frame under it, on every pair of company and hotel
// database kinds: the net amounts of the department rows, a hand-computed day with every line
// kind, the refusals that leave nothing behind, the window's run with its second press, the
// connection of the hotel database, the hand marks behind their password and the check report.
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTest>

#include "AllSubsystems.h"
#include "NightDay.h"
#include "nightreport/NightReportPosting.h"
#include "TFDM.h"
#include "frame/TFDMEnt.h"
#include "nightreport/TFOnburoEnt.h"
#include "TestDb.h"
#include "frame/PostingContext.h"
#include "frame/PostingSteps.h"
#include "secrets/Secrets.h"
#include "text/IniFile.h"

using namespace Qt::StringLiterals;

namespace {

const QDate kDay(2024, 3, 15);

qint64 post(const QString &typedRate = u"1"_s, const QDate &day = kDay)
{
    const PostingContext context =
        PostingContext::ForSection(NightReportPosting::SectionName, &FDMEnt->DBEnt);
    NightReportPosting posting(context, *FDMEnt);
    posting.LoadSettings();
    return posting.Post(day, posting.multiplier(typedRate));
}

} // namespace

class tst_NightPosting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCompanyForms(); }
    void netAmounts_data();
    void netAmounts();
    void handComputedDay_data();
    void handComputedDay();
    void refusalLeavesNothing_data();
    void refusalLeavesNothing();
    void windowPostsOncePerDay_data();
    void windowPostsOncePerDay();
    void hotelDatabaseConnection_data();
    void hotelDatabaseConnection();
    void handMarksBehindPassword_data();
    void handMarksBehindPassword();
    void checkReportKeepsEveryFinding();
    void selectionRunVisitsInSelectionOrder_data();
    void selectionRunVisitsInSelectionOrder();
    void payrollModuleStoresItsAccounts_data() { TestDb::addEngineRows(); }
    void payrollModuleStoresItsAccounts();
};

void tst_NightPosting::netAmounts_data()
{
    QTest::addColumn<DbKind>("hotel");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("kdv");
    QTest::addColumn<QList<double>>("amounts"); // GUNB, YIYECEK, ICECEK
    QTest::addColumn<bool>("board");            // the board department at 30 %
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QVariantList>("nets"); // NETYIYECEK, NETICECEK, NETDIGER, NETKDV
    QTest::addColumn<QString>("message");
    const QVariantList none{QVariant(), QVariant(), QVariant(), QVariant()};
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(k).toLatin1();
        // clang-format off
        QTest::newRow(e + " other revenue at 8%") << k << "B" << QVariant(8) << QList<double>{1080, 0, 0} << false << 2 << QVariantList{0.0, 0.0, 1000.0, 80.0} << "";
        QTest::newRow(e + " food and drink") << k << "B" << QVariant(18) << QList<double>{236, 118, 118} << false << 2 << QVariantList{100.0, 100.0, 0.0, 36.0} << "";
        QTest::newRow(e + " board split") << k << "B" << QVariant(18) << QList<double>{1180, 0, 0} << true << 2 << QVariantList{300.0, 700.0, 0.0, 180.0} << "";
        QTest::newRow(e + " food and drink above the total") << k << "B" << QVariant(0) << QList<double>{100, 100, 50} << false << 2 << QVariantList{67.0, 33.0, 0.0, 0.0} << "";
        QTest::newRow(e + " the same share at no decimals") << k << "B" << QVariant(0) << QList<double>{100, 100, 50} << false << 0 << QVariantList{67.0, 33.0, 0.0, 0.0} << "";
        QTest::newRow(e + " no VAT rate") << k << "B" << QVariant() << QList<double>{100, 0, 0} << false << 2 << none << "03 kodlu departmanın KDV değeri girilmemiştir.";
        QTest::newRow(e + " no VAT rate, negative") << k << "B" << QVariant() << QList<double>{-100, 0, 0} << false << 2 << none << "03 kodlu departmanın geliri (-)negatif oldugu için entegre edilen fişi düzeltiniz.";
        QTest::newRow(e + " collection department") << k << "T" << QVariant(18) << QList<double>{-500, 0, 0} << false << 2 << none << "";
        // clang-format on
    }
}

void tst_NightPosting::netAmounts()
{
    QFETCH(DbKind, hotel);
    QFETCH(QString, kind);
    QFETCH(QVariant, kdv);
    QFETCH(QList<double>, amounts);
    QFETCH(bool, board);
    QFETCH(int, decimals);
    QFETCH(QVariantList, nets);
    QFETCH(QString, message);
    Night n(DbKind::File, hotel);
    n.sdm.AmountDecimals = decimals;
    n.hotel.department(u"03"_s, kind, kdv, u"600.01"_s, u"600.02"_s, u"600.03"_s);
    n.hotel.day(kDay, u"03"_s, amounts[0], amounts[1], amounts[2]);
    n.hotel.day(kDay.addDays(1), u"03"_s, 999);
    if (board) {
        FDMEnt->BoardDepartmentCode = u"03"_s;
        FDMEnt->BoardFoodRatio = 30;
    }
    if (!message.isEmpty())
        n.co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(message)});
    FDMEnt->OpenDayRows(kDay);
    TDDSet &rows = FDMEnt->tDepIsl;
    QCOMPARE(rows.RecordCount(), 1);
    QCOMPARE(rows.FieldByName(u"DEPARTTUR"_s).AsString(), kind);
    const char *names[] = {"NETYIYECEK", "NETICECEK", "NETDIGER", "NETKDV"};
    for (int i = 0; i < 4; ++i) {
        const TField &f = rows.FieldByName(QLatin1String(names[i]));
        QCOMPARE(f.IsNull(), nets[i].isNull());
        if (!f.IsNull())
            QCOMPARE(f.AsFloat(), nets[i].toDouble());
    }
    QVERIFY(n.co.promptsClean());
}

void tst_NightPosting::handComputedDay_data()
{
    addPairColumns();
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("typedRate");
    QTest::addColumn<QStringList>("lines");
    const QStringList tail{u"100.01 B 1500"_s, u"108.01 B 1000"_s, u"611.01 B 100"_s};
    const QStringList base =
        QStringList{u"600.01 A 1000"_s, u"600.02 A 100"_s, u"600.03 A 100"_s, u"600.02 A 300"_s,
                    u"600.03 A 700"_s} +
        tail + QStringList{u"600.02 B 50"_s, u"391.01.001 A 269"_s, u"181.10.04 A 181"_s};
    QStringList split = base;
    split.replace(0, u"600.01 A 400"_s);
    split.insert(1, u"600.05 A 400"_s);
    split.insert(2, u"600.06 A 200"_s);
    QStringList discountVat = base;
    discountVat.replace(9, u"391.01.001 A 287"_s);
    discountVat.insert(10, u"391.01.001 B 18"_s);
    QStringList negativeKept = base;
    negativeKept.replace(8, u"600.02 0"_s);
    negativeKept.replace(9, u"120.10.05 A 269"_s);
    negativeKept.replace(10, u"181.10.04 A 131"_s);
    const QStringList doubled{u"600.01 A 2000 DA 1000"_s, u"600.02 A 200"_s,   u"600.03 A 200"_s,
                              u"600.02 A 600"_s,          u"600.03 A 1400"_s,  u"100.01 B 3000"_s,
                              u"108.01 B 2000"_s,         u"611.01 B 200"_s,   u"600.02 B 100"_s,
                              u"391.01.001 A 538"_s,      u"181.10.04 A 362"_s};
    const QString rateOn = u"Kur Carpani Kullan=1"_s;
    const QString split1 = u"Oda Gelirlerini Entegrede Pansiyonu Ayir=1"_s;
    const QString food = u"Pansiyon Yiyecek Muhasebe Kodu=600.05"_s;
    const QString drink = u"Pansiyon Icecek Muhasebe Kodu=600.06"_s;
    const QString vatDebit = u"Indirimin KDV sini 391 in BORC una yaz=1"_s;
    const QString keepNegative = u"Negatif Gelirleri 600 hesabin borcuna yaz=0"_s;
    const QString temporaryVat = u"Gecici KDV Hesabi Kullan=1"_s;
    const QString currency = u"Gelirler Doviz Hesaplara Isleniyor=1"_s;
    for (const auto &[c, h] : pairs()) {
        // clang-format off
        pairRow("defaults, a rate typed but not used", c, h) << QStringList{} << "2" << base;
        pairRow("board split", c, h) << QStringList{split1, food, drink} << "1" << split;
        pairRow("discount VAT as a debit", c, h) << QStringList{vatDebit} << "1" << discountVat;
        pairRow("negative kept, temporary VAT", c, h) << QStringList{keepNegative, temporaryVat} << "1" << negativeKept;
        pairRow("multiplier with currency", c, h) << QStringList{rateOn, currency} << "2" << doubled;
        pairRow("multiplier no number", c, h) << QStringList{rateOn} << "iki" << base;
        // clang-format on
    }
}

void tst_NightPosting::handComputedDay()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    QFETCH(QStringList, settings);
    QFETCH(QString, typedRate);
    QFETCH(QStringList, lines);
    Night n(company, hotel);
    n.accounts(kNightChart);
    standardDay(n, kDay);
    n.hotel.day(kDay.addDays(1), u"01"_s, 5000); // another day stays out
    n.set(settings);
    n.sdm.DB.exec(u"UPDATE SAYACLAR SET SIRANO = 41 WHERE [TABLENAME]='MUHFIS'"_s);
    if (n.count(u"SAYACLAR WHERE [TABLENAME]='MUHFIS'"_s) == 0)
        n.sdm.DB.exec(u"INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES ('MUHFIS',41)"_s);

    const qint64 counter = post(typedRate);
    QCOMPARE(n.lines(counter), lines);
    QCOMPARE(n.count(u"FIS"_s), 1);
    QSqlQuery head = n.sdm.DB.exec(
        u"SELECT [COUNTER],TARIH,SKODU,ACIKLAMA,OZELKOD,FISTURU,BORC,ALACAK FROM FIS"_s);
    QVERIFY(head.next());
    QCOMPARE(head.value(0).toLongLong(), counter);
    QVERIFY(counter > 1000000000);
    QCOMPARE(head.value(1).toDate(), kDay);
    QCOMPARE(head.value(2).toString(), u"01"_s);
    QCOMPARE(head.value(3).toString(), u"15.03.2024 Tarihli Önbüro Gece Raporu Enteg."_s);
    QCOMPARE(head.value(4).toString(), u"01 OBGeceEnt"_s);
    QCOMPARE(head.value(5).toString(), u"MAHSUP"_s);
    QVERIFY(head.value(6).toDouble() > 0);
    QCOMPARE(head.value(6).toDouble(), head.value(7).toDouble());
    QCOMPARE(n.sdm.DB.scalar(u"SELECT COUNT(DISTINCT ACIKLAMA) FROM OMK_HESAPISL"_s).toInt(), 1);
    QVERIFY(n.co.promptsClean());
}

void tst_NightPosting::refusalLeavesNothing_data()
{
    addPairColumns();
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("missing"); // an account taken out of the chart
    QTest::addColumn<QString>("message");
    const QString failed = u" Kodlu Departman Geliri Muhasebeleştirilemedi.\n\r"_s;
    for (const auto &[c, h] : pairs()) {
        // clang-format off
        pairRow("revenue account", c, h) << QStringList{} << "600.02" << u"02"_s + failed + u"600.02 Kodlu Hesap Kartı Tanımlanmamış."_s;
        pairRow("collection account", c, h) << QStringList{} << "108.01" << u"11"_s + failed + u"108.01 Kodlu Hesap Kartı Tanımlanmamış."_s;
        pairRow("VAT account", c, h) << QStringList{} << "391.01.001" << "391.01.001 Kodlu Hesap Kartı Tanımlanmamış.";
        pairRow("control account", c, h) << QStringList{} << "181.10.04" << "181.10.04 Kodlu Hesap Kartı Tanımlanmamış.";
        pairRow("board split without accounts", c, h) << QStringList{u"Oda Gelirlerini Entegrede Pansiyonu Ayir=1"_s} << "" << u"01"_s + failed + u"Pansiyon Ayir Parametresi Aktif Durumda Olmasına Rağmen  \rPansiyon Muhasebe Kodları Tanımlanmamış.Kontrol Ediniz..."_s;
        pairRow("board account not in the chart", c, h) << QStringList{u"Oda Gelirlerini Entegrede Pansiyonu Ayir=1"_s, u"Pansiyon Diger Muhasebe Kodu=600.99"_s} << "" << u"01"_s + failed + u"600.99 Kodlu Pansiyon Diger Hesap Kartı Tanımlanmamış.Kontrol Ediniz..."_s;
        // clang-format on
    }
}

void tst_NightPosting::refusalLeavesNothing()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    QFETCH(QStringList, settings);
    QFETCH(QString, missing);
    QFETCH(QString, message);
    Night n(company, hotel);
    QStringList chart = kNightChart;
    chart.removeAll(missing);
    n.accounts(chart);
    standardDay(n, kDay);
    n.set(settings);
    try {
        post();
        QFAIL("posted");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(n.count(u"FIS"_s), 0);
    QCOMPARE(n.count(u"HESAPISL"_s), 0);
    QCOMPARE(n.sdm.DB.transactionDepth(), 0);
    QVERIFY(n.co.promptsClean());
}

void tst_NightPosting::windowPostsOncePerDay_data()
{
    addPairColumns();
    pairRow("window", DbKind::File, DbKind::Server);
    pairRow("window", DbKind::Server, DbKind::File);
}

void tst_NightPosting::windowPostsOncePerDay()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    Night n(company, hotel);
    n.accounts(kNightChart);
    standardDay(n, kDay);
    // The next day was posted by the revenue-group posting (same tag); the one after has
    // only departments without turnover; on the fourth the tagged voucher has no debit.
    n.hotel.day(kDay.addDays(1), u"01"_s, 100);
    n.sdm.DB.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISTURU,OZELKOD,BORC,ALACAK) VALUES "
                  "(7,?,'MAHSUP','01 OBGeceEnt',100,100), (8,?,'MAHSUP','01 OBGeceEnt',0,0)"_s,
                  {n.sdm.DB.toStored(kDay.addDays(1), ColumnType::Date),
                   n.sdm.DB.toStored(kDay.addDays(3), ColumnType::Date)});
    n.hotel.day(kDay.addDays(2), u"01"_s, 0);
    n.hotel.day(kDay.addDays(2), u"10"_s, 0);

    TFOnburoEnt form;
    form.CMuhfisiGoster->setChecked(false);
    form.show();
    QCOMPARE(form.TarihSec->date(), QDate::currentDate().addDays(-1));
    QCOMPARE(form.LblSirket->text(), u"Entegre Edilecek Şirket : "_s + n.hotel.name());
    QVERIFY(!form.EKur->isVisible());
    form.TarihSec->setDate(kDay);
    QCOMPARE(form.LCount->text(), u"Toplam : 8"_s);
    QCOMPARE(form.LEntDurumu->text(), u"Muhasebeye Aktarımı Yapılmamış.."_s);

    n.co.reply({uR"({"box":"ok","expect":"Önbüro Gelir Entegrasyonu Başarıyla Tamamlandı."})"_s});
    form.BitBtn2->click();
    QCOMPARE(form.LDurum->text(), u"Muhasebeleştirme İşlemi Tamamlandı"_s);
    QCOMPARE(form.LEntDurumu->text(), u"Muhasebeye Aktarılmış.."_s);
    QVERIFY(form.Animate1->isHidden());
    QCOMPARE(n.count(u"FIS WHERE OZELKOD = '01 OBGeceEnt'"_s), 3);
    QVERIFY(n.co.promptsClean());

    // A second press only offers the voucher, and opens it on yes.
    n.co.reply({uR"({"box":"yes","expect":"Seçilen Tarih için Önceden Yapılmış"})"_s,
                uR"({"window":"FMUHFIS","press":"Kapat"})"_s});
    form.BitBtn2->click();
    QCOMPARE(n.count(u"FIS"_s), 3);
    QVERIFY(n.co.promptsClean());

    // The other posting's voucher counts; a day of zeros writes nothing.
    form.TarihSec->setDate(kDay.addDays(1));
    QCOMPARE(form.LEntDurumu->text(), u"Muhasebeye Aktarılmış.."_s);
    form.TarihSec->setDate(kDay.addDays(3));
    QCOMPARE(form.LEntDurumu->text(), u"Muhasebeye Aktarımı Yapılmamış.."_s);
    form.TarihSec->setDate(kDay.addDays(2));
    form.BitBtn2->click();
    QCOMPARE(form.LDurum->text(), u"İşlem İptal Edildi...."_s);
    QCOMPARE(n.count(u"FIS"_s), 3);

    // A failure names the department and leaves the state as it was.
    n.sdm.DB.exec(u"DELETE FROM HESAPISL"_s);
    n.sdm.DB.exec(u"DELETE FROM FIS"_s);
    n.sdm.DB.exec(u"DELETE FROM HESAP WHERE KODU = '100.01'"_s);
    form.TarihSec->setDate(kDay);
    n.co.reply({uR"({"box":"ok","expect":"10 Kodlu Departman Geliri Muhasebeleştirilemedi."})"_s});
    form.BitBtn2->click();
    QCOMPARE(form.LDurum->text(), u"İşlem İptal Edildi...."_s);
    QCOMPARE(form.LEntDurumu->text(), u"Muhasebeye Aktarımı Yapılmamış.."_s);
    QCOMPARE(n.count(u"FIS"_s), 0);
    QVERIFY(n.co.promptsClean());

    // "Parametreler" opens the section's settings and reads them again.
    n.set({u"Kur Carpani Kullan=1"_s, u"Kur=2,5"_s});
    n.co.reply({uR"({"window":"FConfig","press":"Kapat"})"_s});
    form.BitBtn12->click();
    QVERIFY(form.EKur->isVisible());
    QCOMPARE(form.EKur->text(), u"2,5"_s);
    QVERIFY(n.co.promptsClean());
}

void tst_NightPosting::hotelDatabaseConnection_data()
{
    QTest::addColumn<DbKind>("hotel");
    QTest::addColumn<QString>("name"); // in Database.Ini; "*" keeps the fixture's
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<bool>("connected");
    // Told when the module is made and again when the database is opened.
    const QString notOpened = uR"({"box":"ok","expect":"Entegrasyon Sirketi Acilamadi."})"_s;
    const QString refused =
        uR"({"box":"ok","expect":": Entegrasyon VeriTabanı Dosyasını Belirleyiniz."})"_s;
    // clang-format off
    QTest::newRow("sqlite named") << DbKind::File << "*" << "01" << QStringList{} << true;
    QTest::newRow("postgres named, user without a branch") << DbKind::Server << "*" << "" << QStringList{} << true;
    QTest::newRow("sqlite file missing") << DbKind::File << "YOK.MDB" << "01" << QStringList{notOpened, notOpened} << false;
    QTest::newRow("postgres database missing") << DbKind::Server << "omk_yok" << "01" << QStringList{refused, refused} << false;
    QTest::newRow("sqlite none named, none picked") << DbKind::File << "" << "01" << QStringList{uR"({"box":"ok","expect":"Lütfen Hedef Şirketi Seçiniz..."})"_s, uR"({"file":""})"_s} << false;
    // clang-format on
}

void tst_NightPosting::hotelDatabaseConnection()
{
    QFETCH(DbKind, hotel);
    QFETCH(QString, name);
    QFETCH(QString, branch);
    QFETCH(QStringList, replies);
    QFETCH(bool, connected);
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    HotelDb h(co, hotel);
    if (name != "*"_L1) {
        IniFile ini(co.path(u"Database.Ini"_s));
        ini.load();
        ini.setValue(u"Entegrasyon Database"_s,
                     u"01 Nolu Sube Entegre Edilecek Sirketin Dosya Adi"_s, name);
        ini.save();
    }
    sdm.UserBranchCode = branch;
    co.reply(replies);
    // Made without a branch, the module stays closed until the database is opened.
    new TFDMEnt(&dm);
    QCOMPARE(FDMEnt->DBEnt.Connected(), !branch.isEmpty() && connected);
    OpenIntegrationDatabase();
    QCOMPARE(sdm.UserBranchCode, u"01"_s);
    QCOMPARE(FDMEnt->DBEnt.Connected(), connected);
    if (connected) {
        h.department(u"01"_s, u"B"_s, 8, u"600.01"_s);
        QCOMPARE(FDMEnt->DBEnt.scalar(u"SELECT COUNT(*) FROM DEPART"_s).toInt(), 1);
    }
    delete FDMEnt;
    QVERIFY(co.promptsClean());
}

void tst_NightPosting::handMarksBehindPassword_data()
{
    QTest::addColumn<DbKind>("hotel");
    QTest::addColumn<QString>("stored"); // "#" + text: kept as its hash
    QTest::addColumn<bool>("removing");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QString>("marks"); // MUHASEBE/MUHENTSAYAC of the two rows afterwards
    const QString reminder = uR"({"box":"no","expect":"Fişlerini Sildinizmi"})"_s;
    const QString sure = uR"({"box":"yes","expect":"Emin misiniz"})"_s;
    const QString notSure = uR"({"box":"no","expect":"Emin misiniz"})"_s;
    const QString right = uR"({"input":"gizli"})"_s;
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(k).toLatin1();
        // clang-format off
        QTest::newRow(e + " set, right password") << k << "#gizli" << false << QStringList{right, sure} << "M/-1422 M/-1422";
        QTest::newRow(e + " set, not confirmed") << k << "#gizli" << false << QStringList{right, notSure} << "-/- M/55";
        QTest::newRow(e + " set, wrong password") << k << "#gizli" << false << QStringList{uR"({"input":"yanlis"})"_s} << "-/- M/55";
        QTest::newRow(e + " set, no password kept") << k << "" << false << QStringList{right} << "-/- M/55";
        QTest::newRow(e + " set, cancelled") << k << "#gizli" << false << QStringList{uR"({"input":null})"_s} << "-/- M/55";
        QTest::newRow(e + " set, plain value of an older program") << k << "gizli" << false << QStringList{right, sure} << "M/-1422 M/-1422";
        QTest::newRow(e + " removed") << k << "#gizli" << true << QStringList{reminder, right, sure} << "-/- -/-";
        QTest::newRow(e + " removed, wrong password") << k << "#gizli" << true << QStringList{reminder, uR"({"input":"x"})"_s} << "-/- M/55";
        // clang-format on
    }
}

void tst_NightPosting::handMarksBehindPassword()
{
    QFETCH(DbKind, hotel);
    QFETCH(QString, stored);
    QFETCH(bool, removing);
    QFETCH(QStringList, replies);
    QFETCH(QString, marks);
    Night n(DbKind::File, hotel);
    SqlConnection &db = n.hotel.db();
    db.exec(u"INSERT INTO STOKFIS (TARIH,MUHASEBE,MUHENTSAYAC) VALUES (?,NULL,NULL)"_s,
            {db.toStored(kDay, ColumnType::Date)});
    db.exec(u"INSERT INTO STOKFIS (TARIH,MUHASEBE,MUHENTSAYAC) VALUES (?,'M',55)"_s,
            {db.toStored(kDay, ColumnType::Date)});
    const QString section = u"01 Stok Fis Entegrasyonu"_s;
    if (!stored.isEmpty())
        n.sdm.WriteConfigValue(
            section, MarkPasswordGate::PasswordKey(),
            stored.startsWith(QLatin1Char('#')) ? PasswordHash::hash(stored.mid(1)) : stored);
    n.co.reply(replies);
    const PostingContext context =
        PostingContext::ForSection(u"Stok Fis Entegrasyonu"_s, &FDMEnt->DBEnt);
    SourceMarker marker(context, db, u"STOKFIS"_s, u"COUNTER"_s);
    const QVariantList keys{1, 2};
    if (removing) {
        if (MarkPasswordGate::confirmUnmark(section, u"Entegrasyon"_s, true))
            marker.unmark(keys);
    } else if (MarkPasswordGate::confirmHandMark(section, u"Entegrasyon"_s, true)) {
        marker.markByHand(keys);
    }
    QStringList found;
    QSqlQuery q = db.exec(u"SELECT MUHASEBE, MUHENTSAYAC FROM STOKFIS ORDER BY [COUNTER]"_s);
    while (q.next())
        found << (q.value(0).isNull() ? u"-"_s : q.value(0).toString()) + QLatin1Char('/') +
                     (q.value(1).isNull() ? u"-"_s : QString::number(q.value(1).toLongLong()));
    QCOMPARE(found.join(QLatin1Char(' ')), marks);
    if (!stored.isEmpty())
        QVERIFY(PasswordHash::isHash(
            n.sdm.ReadConfigValue(section, MarkPasswordGate::PasswordKey(), QString())));
    QVERIFY(n.co.promptsClean());
}

void tst_NightPosting::checkReportKeepsEveryFinding()
{
    TestCompany co(DbKind::File);
    co.createSdm();
    const CheckReport report(u"Stok"_s, u"01"_s);
    QCOMPARE(report.fileName(), u"StokEntegre01.Txt"_s);
    co.reply({uR"({"box":"ok","expect":"Önce kontrol işlemini çalıştırınız."})"_s});
    report.view();
    QVERIFY(co.promptsClean());
    // Findings of one second, each under a key of its own.
    CheckReport writer(u"Stok"_s, u"01"_s);
    for (int i = 0; i < 40; ++i)
        writer.add(u"bulgu %1"_s.arg(i));
    IniFile ini(report.path());
    QVERIFY(ini.load());
    QCOMPARE(ini.keys(u"Liste"_s).size(), 40);
}

void tst_NightPosting::selectionRunVisitsInSelectionOrder_data()
{
    QTest::addColumn<DbKind>("hotel");
    QTest::addColumn<QList<int>>("selected"); // rows selected one after the other
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("visited");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(k).toLatin1();
        // clang-format off
        QTest::newRow(e + " current row added last") << k << QList<int>{2, 0} << 1 << QStringList{"30", "10", "20"};
        QTest::newRow(e + " current row among them") << k << QList<int>{1, 2} << 2 << QStringList{"20", "30"};
        QTest::newRow(e + " nothing selected") << k << QList<int>{} << 0 << QStringList{"10"};
        // clang-format on
    }
}

void tst_NightPosting::selectionRunVisitsInSelectionOrder()
{
    QFETCH(DbKind, hotel);
    QFETCH(QList<int>, selected);
    QFETCH(int, current);
    QFETCH(QStringList, visited);
    Night n(DbKind::File, hotel);
    for (const char *code : {"10", "20", "30"})
        n.hotel.day(kDay, QLatin1String(code), 1);
    FDMEnt->OpenDayRows(kDay);
    QStandardItemModel grid(3, 1);
    QItemSelectionModel selection(&grid);
    selection.setCurrentIndex(grid.index(current, 0), QItemSelectionModel::NoUpdate);
    for (int row : selected)
        selection.select(grid.index(row, 0),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QStringList codes, progress;
    SelectionRun::run(
        FDMEnt->tDepIsl, SelectionRun::rows(&selection),
        [&] { codes << FDMEnt->tDepIsl.FieldByName(u"KODU"_s).AsString(); },
        [&](int done, int total) { progress << u"%1/%2"_s.arg(done).arg(total); });
    QCOMPARE(codes, visited);
    QCOMPARE(progress.size(), visited.size());
    QCOMPARE(progress.last(), u"%1/%1"_s.arg(visited.size()));
}

void tst_NightPosting::payrollModuleStoresItsAccounts()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    sdm.UserBranchCode = u"02"_s;
    // A payroll database already chosen keeps its own account; the missing ones are stored.
    sdm.WriteConfigValue(u"02 PersonelEnt"_s, u"SSK Hesap Kodu"_s, u"361.99"_s);
    new TFDMPersEnt(&dm);
    QVERIFY(!FDMPersEnt->DBEnt.Connected());
    QCOMPARE(sdm.ReadConfigValue(u"02 PersonelEnt"_s, u"SSK Hesap Kodu"_s, QString()), u"361.99"_s);
    QCOMPARE(sdm.ReadConfigValue(u"02 PersonelEnt"_s, u"Net Ucretler Hesap Kodu"_s, QString()),
             u"335.06.01.01.001"_s);
    QCOMPARE(
        sdm.DB.scalar(u"SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR = '02 PersonelEnt'"_s).toInt(),
        6);
    delete FDMPersEnt;
    QVERIFY(co.promptsClean());
}

QTEST_MAIN(tst_NightPosting)
#include "tst_nightposting.moc"
