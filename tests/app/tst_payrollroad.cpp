// The accountant's road to the month's payroll voucher, headless through the built program: a
// user of branch 01 opens "Entegrasyon>Personel Modülü Entegrasyonu", posts the month, sees
// the new voucher and closes both; then the company holds the voucher. The company and the
// payroll database are of different kinds.
#include <QDate>
#include <QSqlQuery>
#include <QTest>

#include "AllSubsystems.h"
#include "PayrollDb.h"
#include "ProgramRoad.h"
#include "TestDb.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

class tst_PayrollRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { prepareRoads(); }
    void road_data();
    void road();
};

void tst_PayrollRoad::road_data()
{
    QTest::addColumn<DbKind>("company");
    QTest::addColumn<DbKind>("payroll");
    QTest::newRow("sqlite company, postgres payroll") << DbKind::File << DbKind::Server;
    QTest::newRow("postgres company, sqlite payroll") << DbKind::Server << DbKind::File;
}

void tst_PayrollRoad::road()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, payroll);
    TestCompany co(company);
    PayrollDb p(co, payroll);
    // January of this year lies in the default work period.
    const int year = QDate::currentDate().year();
    p.firm(1, u"OTEL"_s);
    p.department(u"01"_s, u"MUTFAK"_s, u"770.01"_s, u"770.02"_s);
    p.period(1, year);
    p.employee(1, u"01"_s);
    p.payroll(1, 1, year, {1000, 140, 195, 10, 20, 7.59, 120.50});
    {
        CompanyDb db(co);
        db.exec(u"INSERT INTO [USER] (KODU,ADI,YETKISI,SIFRESI,SKODU) VALUES "
                "('MUH','Muhasebe',7,'1','01')"_s);
        db.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ')"_s);
        int id = 0;
        for (const char *code :
             {"770.01", "770.02", "361.06.01.01.001", "361.06.02.01.001", "361.06.03.01.001",
              "360.06.02.01.001", "360.06.01.01.001", "335.06.01.01.001"})
            db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (?,?,?,1)"_s,
                    {++id, QLatin1String(code), QLatin1String(code)});
    }
    const QStringList replies{
        box(u"yes"_s, u"Bu Versiyon İlk Kez Çalıştırıldığı İçin"_s),
        box(u"yes"_s),
        box(u"ok"_s, u"Aktarım Başarıyla Tamamlanmıştır"_s),
        window(u"FLogin"_s, u"BitBtn1"_s, {{u"EUserKodu"_s, u"MUH"_s}, {u"ESifre"_s, u"1"_s}}),
        window(u"FMain"_s, u"Entegrasyon>Personel Modülü Entegrasyonu"_s),
        window(u"FPersEnt"_s, u"BitBtn2"_s),
        window(u"FMUHFIS"_s, u"Kapat"_s),
        box(u"ok"_s, u"Entegrasyon İşlemi Tamamlandı..."_s),
        window(u"FPersEnt"_s, u"BitBtn13"_s),
        window(u"FMain"_s, u"Sistem>Çıkış"_s),
        box(u"yes"_s, u"Program Kapanacaktır"_s)};
    const Road road = drive(co, replies);
    QVERIFY2(road.clean(), qPrintable(road.why()));
    QCOMPARE(road.opened, QStringList({u"FMain"_s, u"FLogin"_s, u"FPersEnt"_s, u"FMUHFIS"_s}));

    // Debits: gross pay 1000 and the employer's 195 + 20; the credits sum to the same.
    CompanyDb db(co);
    QSqlQuery head = db.exec(u"SELECT [COUNTER],OZELKOD,BORC,ALACAK FROM FIS"_s);
    QVERIFY(head.next());
    const QVariant counter = head.value(0);
    QCOMPARE(head.value(1).toString(), u"01 EntPers"_s);
    QCOMPARE(head.value(2).toDouble(), 1215.0);
    QCOMPARE(head.value(3).toDouble(),
             140 + 195 + 30 + 7.59 + 120.50 + (1000 - 140 - 10 - 7.59 - 120.50));
    QVERIFY(!head.next());
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM HESAPISL WHERE FISCOUNTER = ?"_s, {counter}).toInt(),
             8);
}

QTEST_MAIN(tst_PayrollRoad)
#include "tst_payrollroad.moc"
