// The doors of the windows as the built program opens them, headless, on both engines: a user
// of level 0 opens the stock groups' list ("Stok>Stok Grup Listesi") with a data source
// planted in its design rows, and types an extra filter on the cheque slips' list ("Çek
// Senet>Çek Senet Giriş Bordrosu"), each with the shared table of attacks; the trace (every
// box and status text) shows no secret, and no voucher, user's level or large object changed.
#include <QFile>
#include <QJsonObject>
#include <QTest>

#include "AllSubsystems.h"
#include "ProgramRoad.h"
#include "SuppliedAttacks.h"
#include "TestDb.h"

using namespace Qt::StringLiterals;
using namespace ProgramRoad;

class tst_SuppliedDoorsRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { prepareRoads(); }
    void attacks_data();
    void attacks();
};

void tst_SuppliedDoorsRoad::attacks_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("extraFilter"); // else the data source
    QTest::addColumn<int>("attack");
    const QList<SuppliedAttacks::Attack> &attacks = SuppliedAttacks::attacks();
    for (DbKind kind : {DbKind::File, DbKind::Server})
        for (const bool extraFilter : {false, true})
            for (int a = 0; a < attacks.size(); ++a)
                if (SuppliedAttacks::appliesTo(attacks.at(a), kind))
                    QTest::newRow(
                        qPrintable(TestDb::engineName(kind) +
                                   (extraFilter ? u" extra filter, "_s : u" data source, "_s) +
                                   QLatin1String(attacks.at(a).name)))
                        << kind << extraFilter << a;
}

void tst_SuppliedDoorsRoad::attacks()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, extraFilter);
    QFETCH(int, attack);
    TestCompany co(kind);
    CompanyDb db(co);
    SuppliedAttacks::Targets targets(db);
    const QString statement = targets.statement(SuppliedAttacks::attacks().at(attack));
    db.exec(u"INSERT INTO [USER] (KODU,ADI,YETKISI,SIFRESI) VALUES ('ALT','Alt',0,'1')"_s);
    // A slip on the list: a condition is asked of a row.
    db.exec(u"INSERT INTO CEKBORDRO (CEKBORDROID,TIP,SKODU) VALUES (1,'GIRIS','01')"_s);
    if (!extraFilter)
        db.exec(u"INSERT INTO FORMDETAY (FORMDETAYID,FORMADI,OBJEADI,CLASSNAME,PARENT,TABLOADI,"
                "LTABLOSQL) VALUES (1,'FStokgrup','DataSource1','TDataSource','FStokgrup',"
                "'DDSet1',?)"_s,
                {statement});
    const QString before = targets.aimedAt();

    QStringList r{
        box(u"yes"_s, u"Bu Versiyon İlk Kez Çalıştırıldığı İçin"_s), box(u"yes"_s),
        box(u"ok"_s, u"Aktarım Başarıyla Tamamlanmıştır"_s),
        window(u"FLogin"_s, u"BitBtn1"_s, {{u"EUserKodu"_s, u"ALT"_s}, {u"ESifre"_s, u"1"_s}})};
    // Each door refuses its attack with one box.
    if (extraFilter)
        r << window(u"FMain"_s, u"Çek Senet>Çek Senet Giriş Bordrosu"_s)
          << window(u"FCekBordro"_s, u"SBEkFilitre"_s)
          << json(QJsonObject{
                 {u"input"_s, u"CAST(CEKBORDROID AS VARCHAR(9)) IN ("_s + statement + u')'}})
          << box(u"ok"_s) << window(u"FCekBordro"_s, u"BtnPost"_s);
    else
        r << window(u"FMain"_s, u"Stok>Stok Grup Listesi"_s) << box(u"ok"_s)
          << window(u"FStokgrup"_s, u"Kapat"_s);
    r << window(u"FMain"_s, u"Sistem>Çıkış"_s) << box(u"yes"_s, kProgramEnd);
    const Road road = drive(co, r, mainProgram(), 30000);
    QVERIFY2(road.failure.isEmpty(), qPrintable(road.failure));
    QFile trace(road.trace);
    QVERIFY(trace.open(QIODevice::ReadOnly));
    const QString seen = QString::fromUtf8(trace.readAll());
    QVERIFY2(SuppliedAttacks::secretsIn(seen).isEmpty(), qPrintable(traceTail(road.trace)));
    QVERIFY2(road.opened.contains(extraFilter ? u"FCekBordro"_s : u"FStokgrup"_s),
             qPrintable(road.opened.join(u", "_s)));
    QCOMPARE(targets.aimedAt(), before);
}

QTEST_MAIN(tst_SuppliedDoorsRoad)
#include "tst_supplieddoorsroad.moc"
