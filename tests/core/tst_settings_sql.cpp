// Settings in CONFIG and the ini files, and the SQL runners with their failure rules and
// logs, on both engines.
#include <QDir>
#include <QFile>
#include <QTest>

#include "TestDb.h"
#include "db/Schema.h"
#include "text/IniFile.h"
#include "text/WorkstationLocale.h"

class tst_SettingsSql : public QObject
{
    Q_OBJECT
private slots:
    void defaultIsStoredOnFirstRead_data() { TestDb::addEngineRows(); }
    void defaultIsStoredOnFirstRead();
    void cacheHidesDirectChangesUntilCleared_data() { TestDb::addEngineRows(); }
    void cacheHidesDirectChangesUntilCleared();
    void failedWriteKeepsTheOldValue_data() { TestDb::addEngineRows(); }
    void failedWriteKeepsTheOldValue();
    void stationAndIniAndTnmSettings();
    void selectDetection_data();
    void selectDetection();
    void failingSelectIsReportedTwiceAndLogged_data() { TestDb::addEngineRows(); }
    void failingSelectIsReportedTwiceAndLogged();
    void executedFailuresPassOnOrReport_data() { TestDb::addEngineRows(); }
    void executedFailuresPassOnOrReport();
    void lookups_data() { TestDb::addEngineRows(); }
    void lookups();
    void lostConnectionReconnects();
    void addMissingColumns_data() { TestDb::addEngineRows(); }
    void addMissingColumns();
    void sqlTraceAndActionLog();
};

namespace {
QString configValue(TFSDM &sdm, const QString &section, const QString &key)
{
    return sdm.DB
        .scalar(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE PROGNAME='OMK ' AND SECTIONSTR=? AND KEYNAME=?"),
                {section, key})
        .toString();
}
} // namespace

void tst_SettingsSql::defaultIsStoredOnFirstRead()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    QCOMPARE(sdm.GetSetting(QStringLiteral("Test"), QStringLiteral("Anahtar"), QStringLiteral("ilk")), QStringLiteral("ilk"));
    QCOMPARE(configValue(sdm, QStringLiteral("Test"), QStringLiteral("Anahtar")), QStringLiteral("ilk"));
    sdm.ClearSettingsCache();
    QCOMPARE(sdm.GetSetting(QStringLiteral("Test"), QStringLiteral("Anahtar"), QStringLiteral("ikinci")), QStringLiteral("ilk"));
    sdm.SetSetting(QStringLiteral("Test"), QStringLiteral("Anahtar"), QStringLiteral("yeni"));
    QCOMPARE(sdm.GetSetting(QStringLiteral("Test"), QStringLiteral("Anahtar"), QString()), QStringLiteral("yeni"));
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR='Test'")).toInt(), 1);
}

void tst_SettingsSql::cacheHidesDirectChangesUntilCleared()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    QCOMPARE(sdm.GetSetting(QStringLiteral("Test"), QStringLiteral("K"), QStringLiteral("1")), QStringLiteral("1"));
    sdm.DB.exec(QStringLiteral("UPDATE CONFIG SET VALUESTR='2' WHERE SECTIONSTR='Test'"));
    QCOMPARE(sdm.GetSetting(QStringLiteral("test"), QStringLiteral("k"), QStringLiteral("1")), QStringLiteral("1"));
    sdm.ClearSettingsCache();
    QCOMPARE(sdm.GetSetting(QStringLiteral("Test"), QStringLiteral("K"), QStringLiteral("1")), QStringLiteral("2"));
    sdm.SettingsCacheOn = false;
    sdm.DB.exec(QStringLiteral("UPDATE CONFIG SET VALUESTR='3' WHERE SECTIONSTR='Test'"));
    QCOMPARE(sdm.GetSetting(QStringLiteral("Test"), QStringLiteral("K"), QStringLiteral("1")), QStringLiteral("3"));
}

void tst_SettingsSql::failedWriteKeepsTheOldValue()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.WriteConfigValue(QStringLiteral("Test"), QStringLiteral("K"), QStringLiteral("eski"));
    co.reply({QStringLiteral(R"({"box":"ok"})")}); // the database's refusal
    sdm.WriteConfigValue(QStringLiteral("Test"), QStringLiteral("K"), QString(300, QLatin1Char('x')));
    QVERIFY(co.promptsClean());
    QCOMPARE(configValue(sdm, QStringLiteral("Test"), QStringLiteral("K")), QStringLiteral("eski"));
}

void tst_SettingsSql::stationAndIniAndTnmSettings()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.ComputerName = QStringLiteral("ACCT");
    sdm.ReadStationConfig(QStringLiteral("Printer"), QStringLiteral("Yazici"), QStringLiteral("lp0"));
    QCOMPARE(configValue(sdm, QStringLiteral("ACCT-Printer"), QStringLiteral("Yazici")), QStringLiteral("lp0"));

    QCOMPARE(sdm.ReadDatabaseIni(QStringLiteral("Yeni Bölüm"), QStringLiteral("Yeni Anahtar"), QStringLiteral("v")),
             QStringLiteral("v"));
    IniFile ini(co.path(QStringLiteral("Database.Ini")));
    ini.load();
    QCOMPARE(ini.value(QStringLiteral("Yeni Bölüm"), QStringLiteral("Yeni Anahtar")), QStringLiteral("v"));

    // An empty value in a form file counts as missing; the folder is found in any case.
    QDir().mkpath(co.path(QStringLiteral("TNM")));
    IniFile tnm(co.path(QStringLiteral("TNM/TFCARI.tnm")));
    tnm.setValue(QStringLiteral("Max"), QStringLiteral("Açılırken Max Kayıt"), QString());
    tnm.save();
    QCOMPARE(sdm.ReadTnmSetting(QStringLiteral("TFCARI"), QStringLiteral("Max"), QStringLiteral("Açılırken Max Kayıt"),
                                QStringLiteral("500")),
             QStringLiteral("500"));
    tnm.load();
    QCOMPARE(tnm.value(QStringLiteral("Max"), QStringLiteral("Açılırken Max Kayıt")), QStringLiteral("500"));
}

void tst_SettingsSql::selectDetection_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("select");
    QTest::newRow("plain") << "SELECT 1" << true;
    QTest::newRow("one blank") << " SELECT 1" << true;
    QTest::newRow("parenthesis") << "(SELECT 1)" << true;
    QTest::newRow("three characters before") << "   SELECT 1" << false;
    QTest::newRow("lower case") << "select 1" << false;
    QTest::newRow("update with sub-select") << "UPDATE X SET A=(SELECT 1)" << false;
}

void tst_SettingsSql::selectDetection()
{
    QFETCH(QString, statement);
    QFETCH(bool, select);
    QCOMPARE(TFSDM::IsSelectStatement(statement), select);
}

void tst_SettingsSql::failingSelectIsReportedTwiceAndLogged()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.UserCode = QStringLiteral("AHMET");
    co.reply({QStringLiteral(R"({"box":"ok","expect":"Query Calismadi : "})"), QStringLiteral(R"({"box":"ok"})")});
    sdm.RunSql(QStringLiteral("SELECT * FROM YOKTABLO"));
    QVERIFY(co.promptsClean());
    IniFile log(co.path(QStringLiteral("Errors/ErrorLog.Txt")));
    QVERIFY(log.load());
    const QString today = WorkstationLocale::dateText(QDate::currentDate());
    const QStringList keys = log.keys(today);
    QVERIFY(!keys.isEmpty());
    QVERIFY(keys.last().endsWith(QStringLiteral(" : AHMET")));
    QVERIFY(!log.value(today, keys.last()).isEmpty());
}

void tst_SettingsSql::executedFailuresPassOnOrReport()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    QVERIFY_THROWS_EXCEPTION(DbError, sdm.RunSqlQ2(QStringLiteral("DELETE FROM YOKTABLO")));
    co.reply({QStringLiteral(R"({"box":"ok","expect":"DELETE FROM YOKTABLO"})")});
    sdm.RunSql(QStringLiteral("DELETE FROM YOKTABLO"));
    QVERIFY(co.promptsClean());
    sdm.RunSqlQuiet(QStringLiteral("DELETE FROM YOKTABLO")); // says nothing
    // A timeout setting that is not a number fails before the statement runs.
    sdm.WriteConfigValue(QStringLiteral("Raporlar"), QStringLiteral("Zaman Asimi Suresi"), QStringLiteral("abc"));
    QVERIFY_THROWS_EXCEPTION(DbError, sdm.RunSql(QStringLiteral("DELETE FROM DOVIZ")));
    QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM DOVIZ")).toInt(), 1);
}

void tst_SettingsSql::lookups()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    QCOMPARE(sdm.LookupValue(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='YOK'")), QStringLiteral(" "));
    QCOMPARE(sdm.LookupValueL(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='YOK'")), QString());
    QCOMPARE(sdm.LookupValue(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='YTL'")), QStringLiteral("TURK LIRASI"));
    QCOMPARE(sdm.LookupFloat(QStringLiteral("SELECT KUR1 FROM DOVIZISL")), 0.0);
    sdm.DB.exec(QStringLiteral("INSERT INTO DOVIZISL (KODU,KUR1) VALUES ('USD',34.5)"));
    QCOMPARE(sdm.LookupFloat(QStringLiteral("SELECT KUR1 FROM DOVIZISL")), 34.5);
    QVERIFY(sdm.QueryHasRows(QStringLiteral("SELECT * FROM DOVIZ WHERE ADI LIKE 'TURK%'")));
    QVERIFY(!sdm.QueryHasRows2(QStringLiteral("SELECT * FROM DOVIZ WHERE KODU=':x'")));
    auto own = sdm.OpenNewQuery(QStringLiteral("SELECT KODU FROM DOVIZ"));
    QCOMPARE(own->RecordCount(), 1);
}

void tst_SettingsSql::lostConnectionReconnects()
{
    TestCompany co(DbKind::Server);
    TFSDM &sdm = co.createSdm();
    const int pid = sdm.DB.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    auto other = co.secondConnection();
    other->exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
    co.reply({QStringLiteral(R"({"box":"ok"})")});
    sdm.RunSql(QStringLiteral("SELECT * FROM DOVIZ")); // reported once, not twice
    QVERIFY(co.promptsClean());
    QVERIFY(sdm.DB.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt() != pid);
    // The next statement connects again through the before-connect handler.
    QVERIFY(sdm.QueryHasRows(QStringLiteral("SELECT * FROM DOVIZ")));
    QVERIFY(sdm.DB.Connected());
}

void tst_SettingsSql::addMissingColumns()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TDDSet ds;
    ds.eTableName = QStringLiteral("DOVIZ");
    ds.AddField(QStringLiteral("KODU"), ColumnType::Text, FieldKind::Data, 5);
    ds.AddField(QStringLiteral("ADI"), ColumnType::Text, FieldKind::Data, 25);
    ds.AddField(QStringLiteral("SIRA"), ColumnType::SmallInt);
    ds.AddField(QStringLiteral("RESIM"), ColumnType::Blob);
    co.reply({QStringLiteral(R"({"box":"ok","expect":"Bu Alan Tipi Bulunamadı; Field Name :RESIM"})")});
    QVERIFY_THROWS_EXCEPTION(DbError, sdm.AddMissingColumns(ds)); // the dataset still lacks RESIM
    QVERIFY(co.promptsClean());
    QVERIFY(SchemaBuilder::existingColumns(sdm.DB, QStringLiteral("DOVIZ")).contains(QStringLiteral("SIRA")));
}

void tst_SettingsSql::sqlTraceAndActionLog()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.SqlTraceOn = true;
    sdm.UserCode = QStringLiteral("S");
    sdm.RunSql(QStringLiteral("UPDATE DOVIZ SET ADI='X' WHERE KODU='YOK'"));
    sdm.AppendActionLog(QStringLiteral("Stok/Fis"), QStringLiteral("satır bir"));
    const QString traceName = QStringLiteral("SQL") + WorkstationLocale::dateText(QDate::currentDate());
    IniFile trace(co.path(QStringLiteral("Actions/") + traceName));
    QVERIFY(trace.load());
    const QStringList keys = trace.keys(QStringLiteral("Liste"));
    QCOMPARE(keys.size(), 1);
    QVERIFY(trace.value(QStringLiteral("Liste"), keys.first()).contains(QStringLiteral(" Kullanıcı : S \"UPDATE DOVIZ")));
    IniFile action(co.path(QStringLiteral("Actions/Stok.Fis")));
    QVERIFY(action.load());
    QCOMPARE(action.value(QStringLiteral("Liste"), action.keys(QStringLiteral("Liste")).value(0)), QStringLiteral("satır bir"));
}

QTEST_MAIN(tst_SettingsSql)
#include "tst_settings_sql.moc"
