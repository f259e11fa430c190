// Small services of the main data module: the deletion log, the day table and the
// connections to the integration databases.
#include <QDir>
#include <QFile>
#include <QTest>

#include "TfdmFixture.h"
#include "text/IniFile.h"

using namespace Qt::StringLiterals;

class tst_TfdmServices : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerLedgerTablesOnce(); }
    void deletionLog_data() { TestDb::addEngineRows(); }
    void deletionLog();
    void calendarDays_data() { TestDb::addEngineRows(); }
    void calendarDays();
    void integrationFileDatabase();
    void integrationServerDatabase();
};

// The log row lists the fields as the old log did, leaves out empty ones and never holds the
// password field.
void tst_TfdmServices::deletionLog()
{
    QFETCH(DbKind, kind);
    LedgerCompany c(kind);
    c.sdm.UserCode = u"AHMET"_s;
    TDDSet grid;
    grid.CommandText = u"SELECT 'K7' AS KODU, 'Ayşe' AS ADI, 'gizli' AS SIFRESI, '' AS BOS, "
                       "'x' AS NOTU"_s;
    grid.Open();

    c.dm.LogRecordDeletion(grid); // logging is off by default
    QCOMPARE(c.count(u"LOG"_s), 0);

    c.sdm.SetSetting(u"Sistem"_s, u"Log Tutma Aktif"_s, u"1"_s);
    c.dm.LogRecordDeletion(grid);
    QCOMPARE(c.count(u"LOG WHERE ISLEM = 'SILME' AND [USER] = 'AHMET' AND KAYITNO = 'K7'"_s), 1);
    const QString content = c.value(u"SELECT ICERIK1 FROM LOG"_s).toString();
    QCOMPARE(content,
             u"KODU        \t:\"K7\"\r\nADI         \t: \"Ayşe\"\r\nNOTU        \t: \"x\""_s);
    QVERIFY(!content.contains("gizli"_L1));
    QVERIFY(c.co.promptsClean());
}

void tst_TfdmServices::calendarDays()
{
    QFETCH(DbKind, kind);
    LedgerCompany c(kind);
    c.sdm.DB.exec(u"INSERT INTO GUNLER (GUN) VALUES ('2026-02-27')"_s);
    c.dm.EnsureCalendarDays(QDate(2026, 2, 25), QDate(2026, 3, 2));
    c.dm.EnsureCalendarDays(QDate(2026, 2, 25), QDate(2026, 3, 2));
    QCOMPARE(c.count(u"GUNLER"_s), 6);
    QCOMPARE(c.count(u"GUNLER WHERE GUN = '2026-03-01'"_s), 1);
    c.dm.EnsureCalendarDays(QDate(2026, 3, 2), QDate(2026, 2, 25)); // an empty range adds nothing
    QCOMPARE(c.count(u"GUNLER"_s), 6);
}

// A file integration database lies in DB\ of the program folder; a missing one is refused
// with its path, and only ".MDB" files can be chosen.
void tst_TfdmServices::integrationFileDatabase()
{
    LedgerCompany c(DbKind::File);
    c.sdm.WriteDatabaseIni(u"Entegrasyon Database"_s, u"SQL Server 2000"_s, u"0"_s);
    QVERIFY(QFile::copy(c.co.settings().filePath, c.co.path(u"DB/OTEL.MDB"_s)));
    TSarvonaDB dbEnt;
    c.dm.ConnectIntegrationDb(dbEnt, u"C:\\eski\\OTEL.MDB"_s);
    QVERIFY(dbEnt.Connected());
    QCOMPARE(dbEnt.settings().filePath, c.co.path(u"DB/OTEL.MDB"_s));
    QCOMPARE(c.dm.tkontrol.Connection(), &dbEnt);

    QString failure;
    try {
        c.dm.ConnectIntegrationDb(dbEnt, u"YOK.MDB"_s);
    } catch (const DbError &e) {
        failure = e.userText();
    }
    QCOMPARE(failure, u"Belirtilen Dizin ve DataBase Hatalı : "_s + c.co.path(u"DB/YOK.MDB"_s));
    QVERIFY(!dbEnt.Connected());

    c.co.reply({uR"({"file":"%1"})"_s.arg(c.co.path(u"DB/X.DAT"_s))});
    failure.clear();
    try {
        c.dm.ChooseIntegrationDb(dbEnt);
    } catch (const DbError &e) {
        failure = e.userText();
    }
    QCOMPARE(failure, u"MDB Uzantılı Database Dosyası Seçmelisiniz"_s);

    c.co.reply({uR"({"file":"%1"})"_s.arg(c.co.path(u"DB/OTEL.MDB"_s))});
    c.dm.ChooseIntegrationDb(dbEnt);
    QVERIFY(dbEnt.Connected());
    QVERIFY(c.co.promptsClean());
}

// A server integration database is reached with the branch's own server and login; a
// database that does not open is reported and leaves the connection closed. The hotel
// connection reads its database from a connection text.
void tst_TfdmServices::integrationServerDatabase()
{
    LedgerCompany c(DbKind::Server);
    const ConnectionSettings &s = c.co.settings();
    c.sdm.UserBranchCode = u"03"_s;
    c.sdm.WriteDatabaseIni(u"Entegrasyon SQL Server Params"_s, u"03 Nolu Sube Server Name"_s,
                           u"%1:%2"_s.arg(s.host).arg(s.port));
    c.sdm.WriteDatabaseIni(u"Entegrasyon SQL Server Params"_s, u"03 Nolu Sube Login Name"_s,
                           s.user);
    TSarvonaDB dbEnt;
    c.dm.ConnectIntegrationDb(dbEnt, s.database);
    QVERIFY(dbEnt.Connected());
    QCOMPARE(dbEnt.settings().database, s.database);
    QCOMPARE(dbEnt.scalar(u"SELECT COUNT(*) FROM FIS"_s).toInt(), 0);

    // The hotel connection takes its database from the setting's connection text.
    c.sdm.SetSetting(
        u"Otel"_s, u"Connection String"_s,
        u"Provider=SQLOLEDB;Data Source=%1:%2;Initial Catalog=%3;User ID=%4"_s.arg(s.host)
            .arg(s.port)
            .arg(s.database, s.user));
    c.dm.q.CommandText = u"SELECT COUNT(*) AS N FROM HESAP"_s;
    c.dm.q.Open();
    QVERIFY(c.dm.DBOTEL.Connected());
    QCOMPARE(c.dm.q.FieldByName(u"N"_s).AsInteger(), qint64(0));
    c.dm.q.Close();

    c.co.reply({uR"({"box":"ok","expect":" : Entegrasyon VeriTabanı Dosyasını Belirleyiniz."})"_s});
    c.dm.ConnectIntegrationDb(dbEnt, u"olmayan_veritabani"_s);
    QVERIFY(!dbEnt.Connected());
    QVERIFY(c.co.promptsClean());
}

QTEST_MAIN(tst_TfdmServices)
#include "tst_tfdm_services.moc"
