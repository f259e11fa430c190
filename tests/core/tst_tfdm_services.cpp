// Small services of the main data module: the deletion log, the day table and the
// connections to the integration databases.
#include <QDir>
#include <QFile>
#include <QTest>

#include "TfdmFixture.h"
#include "text/IniFile.h"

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
    c.sdm.UserCode = QStringLiteral("AHMET");
    TDDSet grid;
    grid.CommandText = QStringLiteral("SELECT 'K7' AS KODU, 'Ayşe' AS ADI, 'gizli' AS SIFRESI, '' AS BOS, "
                                      "'x' AS NOTU");
    grid.Open();

    c.dm.LogRecordDeletion(grid); // logging is off by default
    QCOMPARE(c.count(QStringLiteral("LOG")), 0);

    c.sdm.SetSetting(QStringLiteral("Sistem"), QStringLiteral("Log Tutma Aktif"), QStringLiteral("1"));
    c.dm.LogRecordDeletion(grid);
    QCOMPARE(c.count(QStringLiteral("LOG WHERE ISLEM = 'SILME' AND [USER] = 'AHMET' AND KAYITNO = 'K7'")), 1);
    const QString content = c.value(QStringLiteral("SELECT ICERIK1 FROM LOG")).toString();
    QCOMPARE(content, QStringLiteral("KODU        \t:\"K7\"\r\nADI         \t: \"Ayşe\"\r\nNOTU        \t: \"x\""));
    QVERIFY(!content.contains(QLatin1String("gizli")));
    QVERIFY(c.co.promptsClean());
}

void tst_TfdmServices::calendarDays()
{
    QFETCH(DbKind, kind);
    LedgerCompany c(kind);
    c.sdm.DB.exec(QStringLiteral("INSERT INTO GUNLER (GUN) VALUES ('2026-02-27')"));
    c.dm.EnsureCalendarDays(QDate(2026, 2, 25), QDate(2026, 3, 2));
    c.dm.EnsureCalendarDays(QDate(2026, 2, 25), QDate(2026, 3, 2));
    QCOMPARE(c.count(QStringLiteral("GUNLER")), 6);
    QCOMPARE(c.count(QStringLiteral("GUNLER WHERE GUN = '2026-03-01'")), 1);
    c.dm.EnsureCalendarDays(QDate(2026, 3, 2), QDate(2026, 2, 25)); // an empty range adds nothing
    QCOMPARE(c.count(QStringLiteral("GUNLER")), 6);
}

// A file integration database lies in DB\ of the program folder; a missing one is refused
// with its path, and only ".MDB" files can be chosen.
void tst_TfdmServices::integrationFileDatabase()
{
    LedgerCompany c(DbKind::File);
    c.sdm.WriteDatabaseIni(QStringLiteral("Entegrasyon Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("0"));
    QVERIFY(QFile::copy(c.co.settings().filePath, c.co.path(QStringLiteral("DB/OTEL.MDB"))));
    TSarvonaDB dbEnt;
    c.dm.ConnectIntegrationDb(dbEnt, QStringLiteral("C:\\eski\\OTEL.MDB"));
    QVERIFY(dbEnt.Connected());
    QCOMPARE(dbEnt.settings().filePath, c.co.path(QStringLiteral("DB/OTEL.MDB")));
    QCOMPARE(c.dm.tkontrol.Connection(), &dbEnt);

    QString failure;
    try {
        c.dm.ConnectIntegrationDb(dbEnt, QStringLiteral("YOK.MDB"));
    } catch (const DbError &e) {
        failure = e.userText();
    }
    QCOMPARE(failure, QStringLiteral("Belirtilen Dizin ve DataBase Hatalı : ") + c.co.path(QStringLiteral("DB/YOK.MDB")));
    QVERIFY(!dbEnt.Connected());

    c.co.reply({QStringLiteral(R"({"file":"%1"})").arg(c.co.path(QStringLiteral("DB/X.DAT")))});
    failure.clear();
    try {
        c.dm.ChooseIntegrationDb(dbEnt);
    } catch (const DbError &e) {
        failure = e.userText();
    }
    QCOMPARE(failure, QStringLiteral("MDB Uzantılı Database Dosyası Seçmelisiniz"));

    c.co.reply({QStringLiteral(R"({"file":"%1"})").arg(c.co.path(QStringLiteral("DB/OTEL.MDB")))});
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
    c.sdm.UserBranchCode = QStringLiteral("03");
    c.sdm.WriteDatabaseIni(QStringLiteral("Entegrasyon SQL Server Params"), QStringLiteral("03 Nolu Sube Server Name"),
                           QStringLiteral("%1:%2").arg(s.host).arg(s.port));
    c.sdm.WriteDatabaseIni(QStringLiteral("Entegrasyon SQL Server Params"), QStringLiteral("03 Nolu Sube Login Name"),
                           s.user);
    TSarvonaDB dbEnt;
    c.dm.ConnectIntegrationDb(dbEnt, s.database);
    QVERIFY(dbEnt.Connected());
    QCOMPARE(dbEnt.settings().database, s.database);
    QCOMPARE(dbEnt.scalar(QStringLiteral("SELECT COUNT(*) FROM FIS")).toInt(), 0);

    // The hotel connection takes its database from the setting's connection text.
    c.sdm.SetSetting(QStringLiteral("Otel"), QStringLiteral("Connection String"),
                     QStringLiteral("Provider=SQLOLEDB;Data Source=%1:%2;Initial Catalog=%3;User ID=%4")
                         .arg(s.host)
                         .arg(s.port)
                         .arg(s.database, s.user));
    c.dm.q.CommandText = QStringLiteral("SELECT COUNT(*) AS N FROM HESAP");
    c.dm.q.Open();
    QVERIFY(c.dm.DBOTEL.Connected());
    QCOMPARE(c.dm.q.FieldByName(QStringLiteral("N")).AsInteger(), qint64(0));
    c.dm.q.Close();

    c.co.reply({QStringLiteral(R"({"box":"ok","expect":" : Entegrasyon VeriTabanı Dosyasını Belirleyiniz."})")});
    c.dm.ConnectIntegrationDb(dbEnt, QStringLiteral("olmayan_veritabani"));
    QVERIFY(!dbEnt.Connected());
    QVERIFY(c.co.promptsClean());
}

QTEST_MAIN(tst_TfdmServices)
#include "tst_tfdm_services.moc"
