// The budget through the built program, headless, on both engines: a
// user of branch 01 opens "Hızlı Bütçe Giriş Formu" from the menu and copies a January budget
// row into the other months with F2.
#include <QFile>
#include <QTest>

#include "AllSubsystems.h"
#include "ProgramRoad.h"
#include "TestDb.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

namespace {

QStringList roadReplies()
{
    QStringList r;
    r << box(u"yes"_s, u"Bu Versiyon İlk Kez Çalıştırıldığı İçin"_s) << box(u"yes"_s)
      << box(u"ok"_s, u"Aktarım Başarıyla Tamamlanmıştır"_s)
      << window(u"FLogin"_s, u"BitBtn1"_s, {{u"EUserKodu"_s, u"MUH"_s}, {u"ESifre"_s, u"1"_s}});
    r << window(u"FMain"_s, u"Muhasebe>Bütçeleme İşlemleri>Hızlı Bütçe Giriş Formu"_s)
      << window(u"FButceGiris"_s, u"F2OtomatikCogalt1"_s) << window(u"FButceGiris"_s, u"Kapat"_s);
    r << window(u"FMain"_s, u"Sistem>Çıkış"_s)
      << box(u"yes"_s, u"Program Kapanacaktır. Emin misiniz?"_s);
    return r;
}

void seed(SqlConnection &db)
{
    db.exec(u"INSERT INTO [USER] (KODU,ADI,YETKISI,SIFRESI,SKODU) VALUES "
            "('MUH','Muhasebe',7,'1','01')"_s);
    db.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ')"_s);
    db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP,SKODU) VALUES "
            "(5,'770.01','Genel Giderler',1,'01')"_s);
    db.exec(u"INSERT INTO BUTCE (HESAPID,SUBEKODU,AY,YIL,TLTUTAR) VALUES (5,'01',1,2008,900)"_s);
}

} // namespace

class tst_BudgetRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void road_data() { TestDb::addEngineRows(); }
    void road();
};

void tst_BudgetRoad::initTestCase()
{
    registerCompanySchema();
    QVERIFY2(QFile::exists(QStringLiteral(OMK2008_PROGRAM)), OMK2008_PROGRAM);
}

void tst_BudgetRoad::road()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    {
        SqlConnection db;
        db.setSettings(co.settings());
        db.open();
        seed(db);
    }
    const QString trace = co.path(u"trace.jsonl"_s);
    const QString failed =
        ProgramRoad::run(QStringLiteral(OMK2008_PROGRAM), co, roadReplies(), trace);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QString fault;
    const QStringList opened = openedWindows(trace, &fault);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(opened, QStringList({"FMain", "FLogin", "FButceGiris"}));

    SqlConnection db;
    db.setSettings(co.settings());
    db.open();
    QCOMPARE(rows(db, u"SELECT AY FROM BUTCE WHERE HESAPID=5 AND SUBEKODU='01' ORDER BY AY"_s, "t"),
             (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s,
                          u"10"_s, u"11"_s, u"12"_s}));
}

QTEST_MAIN(tst_BudgetRoad)
#include "tst_budgetroad.moc"
