// The two voucher transfers through the built program, headless, each from its menu item
// behind the finance password: "Seçenek Sunulmadan Muhasebe Fiş Aktarımı" transfers this
// month's B voucher as an A voucher; "Seçenekli Muhasebe Fiş Aktarımı" copies every listed
// voucher of the transfer company (of the other kind) into the company.
#include <QDate>
#include <QSqlQuery>
#include <QTest>

#include "AllSubsystems.h"
#include "ProgramRoad.h"
#include "TestDb.h"
#include "secrets/Secrets.h"
#include "text/IniFile.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

namespace {

// Read once at load, so every engine row of a run seeds its voucher with the same day.
const QDate kDay = QDate::currentDate();

// A user of branch 01, the finance password "MALI", two accounts and a B voucher of today.
void seedTransferCompany(SqlConnection &db, bool user)
{
    // False leaves out the login user, branch and finance password: nobody logs into the source
    // company, it only has to supply accounts and a voucher.
    if (user) {
        db.exec(u"INSERT INTO [USER] (KODU,ADI,YETKISI,SIFRESI,SKODU) VALUES "
                "('MUH','Muhasebe',7,'1','01')"_s);
        db.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ')"_s);
        // The table holds the hash, while the roads type the plain "MALI" into the prompt.
        db.exec(u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                "('OMK ','Sistem','Mali Kontrol Şifresi',?)"_s,
                {PasswordHash::hash(u"MALI"_s)});
    }
    db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES "
            "(1,'100.01','Kasa',1),(2,'600.01','Satışlar',1)"_s);
    // The counter is fixed at 7 because the lines below refer to it and both tests compare against
    // it.
    db.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU,ACIKLAMA,OZELKOD,BORC,ALACAK) "
            "VALUES (7,?,'0000007','MAHSUP','01','Satış','B',250.5,250.5)"_s,
            {db.toStored(kDay, ColumnType::Date)});
    // One debit line and one credit line of 250.5 each, so the lines agree with the head's BORC
    // and ALACAK.
    db.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES "
            "(7,1,250.5,0),(7,2,0,250.5)"_s);
}

// Wraps a test's own steps between the start-up boxes with the login and the exit from the menu,
// so a road finishes by closing the program itself.
QStringList loginThen(const QStringList &steps)
{
    QStringList r{
        box(u"yes"_s, u"Bu Versiyon İlk Kez Çalıştırıldığı İçin"_s), box(u"yes"_s),
        box(u"ok"_s, u"Aktarım Başarıyla Tamamlanmıştır"_s),
        window(u"FLogin"_s, u"BitBtn1"_s, {{u"EUserKodu"_s, u"MUH"_s}, {u"ESifre"_s, u"1"_s}})};
    r << steps << window(u"FMain"_s, u"Sistem>Çıkış"_s) << box(u"yes"_s, u"Program Kapanacaktır"_s);
    return r;
}

} // namespace

class tst_VoucherTransferRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { prepareRoads(); }
    // The engine rows make each test run once per database kind, fetched as `kind`.
    void transferByDate_data() { TestDb::addEngineRows(); }
    void transferByDate();
    void copyFromCompany_data() { TestDb::addEngineRows(); }
    void copyFromCompany();
};

void tst_VoucherTransferRoad::transferByDate()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    {
        // The block ends this connection before the program is driven on the same company.
        CompanyDb db(co);
        seedTransferCompany(db, true);
    }
    const Road road = drive(
        co, loginThen({window(u"FMain"_s, u"Muhasebe>Servis>Seçenek Sunulmadan Muhasebe Fiş "
                                          "Aktarımı"_s),
                       uR"({"input":"MALI"})"_s, window(u"FAktarTarih"_s, u"BtnPost"_s),
                       box(u"ok"_s, u"Aktardı."_s), window(u"FAktarTarih"_s, u"BtnVazgec"_s)}));
    QVERIFY2(road.clean(), qPrintable(road.why()));
    // FAktarTarih is answered twice, to post and then to leave, but is listed once because it is
    // the same window still open.
    QCOMPARE(road.opened, QStringList({u"FMain"_s, u"FLogin"_s, u"FAktarTarih"_s}));
    CompanyDb db(co);
    QSqlQuery a = db.exec(u"SELECT [COUNTER],FISNO,BORC,ALACAK FROM FIS WHERE OZELKOD = 'A'"_s);
    QVERIFY(a.next());
    // The seed has only a B voucher on counter 7, so another counter proves a new voucher was
    // written and not the old one relabelled.
    QVERIFY(a.value(0).toLongLong() != 7);
    QCOMPARE(a.value(1).toString(), u"0000007"_s);
    QCOMPARE(a.value(2).toDouble(), 250.5);
    QCOMPARE(a.value(3).toDouble(), 250.5);
    QVERIFY(!a.next());
}

void tst_VoucherTransferRoad::copyFromCompany()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    {
        CompanyDb db(co);
        seedTransferCompany(db, true);
        // The accounts, user and password stay, but the target starts without vouchers, so
        // whatever is found later came from the copy.
        db.exec(u"DELETE FROM HESAPISL"_s);
        db.exec(u"DELETE FROM FIS"_s);
    }
    // The source is on the other engine than the company: a file company copies from a server and
    // a server company from a file, so both directions are covered.
    const DbKind sourceKind = kind == DbKind::File ? DbKind::Server : DbKind::File;
    const ConnectionSettings source =
        TestDb::newCompanyDatabase(sourceKind, co.path(u"DB/KAYNAK.MDB"_s));
    {
        SqlConnection db;
        db.setSettings(source);
        db.open();
        seedTransferCompany(db, false);
    }
    IniFile ini(co.path(u"Database.Ini"_s));
    ini.load();
    const bool server = sourceKind == DbKind::Server;
    ini.setValue(u"Aktarim Database"_s, u"SQL Server 2000"_s, server ? u"1"_s : u"0"_s);
    // A server source is named by its database, a file source by its bare file name, though it was
    // created under the company's DB folder.
    ini.setValue(u"Aktarim Database"_s, u"Fisleri Aktarılacak Sirketin Dosya Adi"_s,
                 server ? source.database : u"KAYNAK.MDB"_s);
    if (server) {
        ini.setValue(u"Aktarim SQL Server Params"_s, u"Server Name"_s,
                     u"%1:%2"_s.arg(source.host).arg(source.port));
        ini.setValue(u"Aktarim SQL Server Params"_s, u"Login Name"_s, source.user);
        ini.setValue(u"Aktarim SQL Server Params"_s, u"Numeric Pswd Encrypted"_s, source.password);
    }
    // Saved before the drive, since these entries are how the program is told which company to
    // copy from.
    ini.save();

    const Road road = drive(
        co,
        loginThen({window(u"FMain"_s, u"Muhasebe>Servis>Seçenekli Muhasebe Fiş Aktarımı"_s),
                   uR"({"input":"MALI"})"_s, window(u"FMuhFisAktarim"_s, u"RBTumu"_s),
                   window(u"FMuhFisAktarim"_s, u"BitBtn11"_s),
                   box(u"yes"_s, u"Ekranda Bulunan Tüm Fişler Aktarılacaktır. Emin misiniz ?"_s),
                   box(u"ok"_s, u"Başarı ile Tamamlandı."_s),
                   window(u"FMuhFisAktarim"_s, u"Kapat"_s)}));
    // Dropped before the checks, because a failing QVERIFY2 or QCOMPARE returns at once and would
    // leave the source database behind.
    TestDb::dropDatabase(source);
    QVERIFY2(road.clean(), qPrintable(road.why()));
    QCOMPARE(road.opened, QStringList({u"FMain"_s, u"FLogin"_s, u"FMuhFisAktarim"_s}));
    CompanyDb db(co);
    QSqlQuery h = db.exec(u"SELECT [COUNTER],BORC,ALACAK FROM FIS"_s);
    QVERIFY(h.next());
    // Unlike the transfer by date, the copy is expected to keep the source's counter.
    QCOMPARE(h.value(0).toLongLong(), 7);
    QCOMPARE(h.value(1).toDouble(), 250.5);
    QCOMPARE(h.value(2).toDouble(), 250.5);
    QVERIFY(!h.next());
    // Both the debit and the credit line must arrive under that same counter.
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM HESAPISL WHERE FISCOUNTER = 7"_s).toInt(), 2);
}

QTEST_MAIN(tst_VoucherTransferRoad)
#include "tst_vouchertransferroad.moc"
