// The accountant's road to a posted night report, headless through the built program: the
// login, "Entegrasyon>Hotel Gece Raporları Entegrasyonu", a day picked and posted, the new
// voucher opened and closed, the program ended; then the company holds the day's voucher.
// The company and the hotel database are of different kinds.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

#include "AllSubsystems.h"
#include "HotelDb.h"
#include "TestDb.h"

using namespace Qt::StringLiterals;

class tst_NightRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCompanySchema(); }
    void road_data();
    void road();
};

void tst_NightRoad::road_data()
{
    QTest::addColumn<DbKind>("company");
    QTest::addColumn<DbKind>("hotel");
    QTest::newRow("sqlite company, postgres hotel") << DbKind::File << DbKind::Server;
    QTest::newRow("postgres company, sqlite hotel") << DbKind::Server << DbKind::File;
}

void tst_NightRoad::road()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    TestCompany co(company);
    HotelDb h(co, hotel);
    const QDate day(2024, 3, 15);
    h.department(u"01"_s, u"B"_s, 8, u"600.01"_s);
    h.department(u"10"_s, u"T"_s, QVariant(), u"100.01"_s);
    h.day(day, u"01"_s, 1080);
    h.day(day, u"10"_s, -1080);
    {
        auto db = co.secondConnection();
        const QString config = u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                               "('OMK ',?,?,?)"_s;
        db->exec(config, {u"Sistem"_s, u"Ini Config e Aktarıldı"_s, u"1"_s});
        db->exec(config, {u"Entegrasyon"_s, u"Gelir Ent. Yeni Aktif"_s, u"0"_s});
        int id = 0;
        for (const char *code : {"100.01", "600.01", "391.01.001", "181.10.04"})
            db->exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (?,?,?,1)"_s,
                     {++id, QLatin1String(code), QLatin1String(code)});
    }
    const QStringList replies{
        uR"({"window":"FLogin","set":{"EUserKodu":"S","ESifre":""},"press":"BitBtn1"})"_s,
        uR"({"box":"ok","expect":"İlk Kullanıcı Kodu S"})"_s,
        uR"({"input":"gizli"})"_s,
        uR"({"input":"gizli"})"_s,
        uR"({"window":"FMain","press":"Entegrasyon>Hotel Gece Raporları Entegrasyonu"})"_s,
        uR"({"window":"FOnburoEnt","set":{"TarihSec":"15.03.2024"},"press":"BitBtn2"})"_s,
        uR"({"window":"FMUHFIS","press":"Kapat"})"_s,
        uR"({"box":"ok","expect":"Önbüro Gelir Entegrasyonu Başarıyla Tamamlandı."})"_s,
        uR"({"window":"FOnburoEnt","press":"BitBtn13"})"_s,
        uR"({"window":"FMain","press":"Sistem>Çıkış"})"_s,
        uR"({"box":"yes","expect":"Program Kapanacaktır"})"_s};
    const QString replyFile = co.path(u"replies.jsonl"_s);
    const QString traceFile = co.path(u"trace.jsonl"_s);
    {
        QFile file(replyFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(replies.join(QLatin1Char('\n')).toUtf8() + '\n');
    }
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"OMK_HOME"_s, co.home());
    env.insert(u"OMK_UI_REPLIES"_s, replyFile);
    env.insert(u"OMK_UI_TRACE"_s, traceFile);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(co.home());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(OMK2008_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    const bool ended = program.waitForFinished(120000);
    if (!ended)
        program.kill();
    QFile trace(traceFile);
    QVERIFY(trace.open(QIODevice::ReadOnly));
    QStringList opened;
    for (const QByteArray &line : trace.readAll().split('\n')) {
        const QJsonObject e = QJsonDocument::fromJson(line).object();
        const QString ev = e.value("ev"_L1).toString();
        QVERIFY2(ev != "unanswered"_L1 && ev != "mismatch"_L1, line.constData());
        if (ev == "open"_L1)
            opened << e.value("name"_L1).toString() + QLatin1Char(' ') +
                          QString::number(e.value("mode"_L1).toInt());
    }
    QVERIFY(ended);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(opened, QStringList({u"FMain 0"_s, u"FLogin 0"_s, u"FOnburoEnt 0"_s, u"FMUHFIS 1"_s}));

    auto db = co.secondConnection();
    QSqlQuery head = db->exec(u"SELECT [COUNTER],OZELKOD,BORC,ALACAK FROM FIS"_s);
    QVERIFY(head.next());
    const QVariant counter = head.value(0);
    QCOMPARE(head.value(1).toString(), u"01 OBGeceEnt"_s);
    QCOMPARE(head.value(2).toDouble(), 1080.0);
    QCOMPARE(head.value(3).toDouble(), 1080.0);
    QVERIFY(!head.next());
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM HESAPISL WHERE FISCOUNTER = ?"_s, {counter}).toInt(),
             3);
}

QTEST_MAIN(tst_NightRoad)
#include "tst_nightroad.moc"
