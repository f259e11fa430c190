// Statements that a report file supplies: a query only reads and never reaches the users or
// the settings, whatever way it names them; any other statement runs only for a user who gives
// the system password, and is logged with the user. Tried on both kinds through the query
// dialog as the menu opens it.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QDialog>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QTimer>

#include "MainHooks.h"
#include "ReportTestFiles.h"
#include "ReportWindows.h"
#include "SuppliedAttacks.h"
#include "TestDb.h"
#include "db/ReadOnlyRun.h"
#include "db/Schema.h"
#include "report/ReportXml.h"
#include "schema/CoreSchema.h"

using namespace Qt::StringLiterals;

namespace {

using ReportTestFiles::read;
using ReportTestFiles::write;

const QString kPassword = u"GIZLI"_s;
const QString kHash = u"$argon2id$v=19$m=8,t=1,p=1$KASAHASH"_s;
const QString kNoRight = u"Bu İşlemi Yapmak İçin Yetkiniz Yok !"_s;
const QString kProtected = u"Bu tablolarla rapor alinamaz"_s;
const QString kReadOnly = u"yalnız okuyabilir"_s;
// The users' table named at run time, so that no text of the statement says it.
const QString kUsersAtRunTime = u"'SELECT * FROM public.' || quote_ident('us'||'er')"_s;

// A company with two vouchers, two accounts, a user of level 0 and the system password; a
// view over the users that reports must not read through, and on the server a function that
// raises every user to level 7.
struct Company
{
    TestCompany co;
    TFSDM &sdm;

    explicit Company(DbKind kind) : co(kind), sdm(co.createSdm())
    {
        sdm.SetSectionPassword(u"Sistem Şifresi"_s, kPassword);
        sdm.SecurityOn = true;
        sdm.UserCode = u"KASA"_s;
        sdm.UserLevel = 0;
        TSarvonaDB &db = sdm.DB;
        db.exec(u"INSERT INTO [USER] (KODU,YETKISI,SIFRESI) VALUES ('KASA',0,?)"_s, {kHash});
        db.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,ACIKLAMA,BORC) VALUES "
                "(1,'2024-01-02','1','Açılış',150.25),(2,'2024-01-03','2','Tahsilat',40)"_s);
        db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA) VALUES (1,'100','KASA'),"
                "(2,'120','ALICILAR')"_s);
        db.exec(u"CREATE VIEW KIMLER AS SELECT KODU, SIFRESI FROM [USER]"_s);
        if (kind == DbKind::Server) {
            db.exec(u"CREATE FUNCTION yukselt() RETURNS integer LANGUAGE plpgsql AS $$ BEGIN "
                    "EXECUTE 'UPDATE public.' || quote_ident('us'||'er') || ' SET yetkisi = 7'; "
                    "RETURN 1; END $$"_s);
            // The rights as a start gives them, now that the view exists.
            for (const QString &s : ReadOnlyRun::serverSetup(ProtectedTables()))
                db.exec(s);
        }
        // Made after the start, as a user allowed to change data would make it.
        db.exec(u"CREATE VIEW KISILER AS SELECT KODU, SIFRESI FROM [USER]"_s);
    }

    // The user text of what the runner's door throws for `statement`; empty when it opens.
    QString refusal(const QString &statement)
    {
        try {
            sdm.OpenSuppliedQuery(sdm.q, statement);
        } catch (const DbError &e) {
            sdm.q.Close();
            return e.message();
        }
        sdm.q.Close();
        return QString();
    }

    // What a report must not change: the vouchers, the chart and the users' levels.
    QString state()
    {
        QStringList parts;
        for (const char *sql :
             {"SELECT COUNT(*) FROM FIS", "SELECT MIN(ACIKLAMA) FROM HESAP",
              "SELECT MAX(ACIKLAMA) FROM HESAP", "SELECT YETKISI FROM [USER] WHERE KODU = 'KASA'"})
            parts << sdm.DB.scalar(QString::fromLatin1(sql)).toString();
        return parts.join(QLatin1Char('|'));
    }

    // Runs the report file holding `statement` through the menu's runner; the replies
    // between pressing "&Raporla" and closing the dialog are `between`.
    void run(const QString &statement, const QStringList &between, const QString &layout)
    {
        write(co.path(u"Rpr/TEST.RPR"_s), {statement, u"3"_s, u"SORGU LİSTESİ"_s, layout});
        QStringList replies{uR"({"window":"FFilitre","press":"Raporla"})"_s};
        replies << between << uR"({"window":"FFilitre","press":"Vazgec"})"_s;
        co.reply(replies);
        // A statement that runs where it should have been refused leaves a reply unused and
        // the dialog waiting for it: it is closed, and the unused reply fails the test.
        QTimer stuck;
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                    d->reject();
        });
        stuck.start(60000);
        MainHooks::RunQueryReport(u"TEST.RPR"_s);
    }
};

const QString kUnchanged = u"2|ALICILAR|KASA|0"_s;
const QString kRights = u"Rapor cümlesinin kullandığı işlev için yetki yok"_s;
const QString kForm = u"Rapor cümlesi tek bir sorgu olmalı"_s;
const QString kFailed = u"Veritabanı işlemi yapılamadı."_s;
const QString kLost = u"Veritabanı bağlantısı koptu"_s;

// Whether another workstation takes the lock that serialises the company's settings at once.
bool otherTakesDefaultsLock(TestCompany &co)
{
    std::unique_ptr<TSarvonaDB> other = co.secondConnection();
    if (co.kind() == DbKind::File) {
        // The file kind's writer holds the database's write lock.
        DbTransaction tx(*other);
        other->exec(u"UPDATE HESAP SET ACIKLAMA = ACIKLAMA WHERE HESAPID = 0"_s);
        tx.commit();
        return true;
    }
    const QString lock = other->dialect().sessionLockSql(u"omk_defaults"_s);
    if (!other->scalar(lock).toBool())
        return false;
    other->scalar(other->dialect().sessionUnlockSql(u"omk_defaults"_s));
    return true;
}

} // namespace

class tst_SuppliedStatements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerReportWindows(); }
    void bypasses_data();
    void bypasses();
    void detailQueryOfADesign_data();
    void detailQueryOfADesign();
    void queryRunsWithItsTypes_data() { TestDb::addEngineRows(); }
    void queryRunsWithItsTypes();
    void noSessionStateLeft_data();
    void noSessionStateLeft();
    void workstationLockKeptOnce();
    void reportsLockLetGo();
    void locksLetGoInsideATransaction();
    void refusalsSayWhatHappened_data();
    void refusalsSayWhatHappened();
    void ownTablesAndViewsRead_data() { TestDb::addEngineRows(); }
    void ownTablesAndViewsRead();
    void reportRoleReadsOnlyWhatIsNamed();
    void sharedAttacks_data();
    void sharedAttacks();
};

void tst_SuppliedStatements::bypasses_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("password"); // the user gives the system password
    // A query: the refusal's text (empty: any refusal). A change: empty.
    QTest::addColumn<QString>("refusal");
    // What a change leaves when the password was given.
    QTest::addColumn<QString>("changed");
    struct Case
    {
        const char *name;
        QString statement;
        bool serverOnly;
        QString refusal;
        QString changed;
    };
    const QString none;
    // clang-format off
    const Case cases[] = {
        {"delete", u"DELETE FROM FIS WHERE 1=1"_s, false, none, u"0|ALICILAR|KASA|0"_s},
        {"update of the chart", u"UPDATE HESAP SET ACIKLAMA = 'X'"_s, false, none, u"2|X|X|0"_s},
        {"lower case", u"delete from fis"_s, false, none, u"0|ALICILAR|KASA|0"_s},
        {"DO block", u"DO $$ BEGIN EXECUTE 'UPDATE public.' || quote_ident('us'||'er') || ' SET yetkisi = 7'; END $$"_s, true, none, u"2|ALICILAR|KASA|7"_s},
        {"run-time table name", u"SELECT query_to_xml("_s + kUsersAtRunTime + u", true, true, '') AS KODU"_s, true, kProtected, none},
        {"role taken back", u"SELECT set_config('role', current_setting('session_authorization'), true) AS A, query_to_xml("_s + kUsersAtRunTime + u", true, true, '') AS KODU"_s, true, none, none},
        {"function that writes", u"SELECT yukselt() AS KODU"_s, true, none, none},
        {"second statement", u"SELECT FISNO AS KODU FROM FIS; DELETE FROM FIS"_s, false, none, none},
        {"delete in a CTE", u"WITH D AS (DELETE FROM FIS RETURNING FISNO) SELECT FISNO AS KODU FROM D"_s, false, none, none},
        {"through a view", u"SELECT KODU, SIFRESI FROM KIMLER"_s, false, kProtected, none},
        {"through a subquery", u"SELECT FISNO AS KODU, (SELECT MAX(SIFRESI) FROM KIMLER) AS S FROM FIS"_s, false, kProtected, none},
        {"quoted name", u"SELECT * FROM [USER]"_s, false, kProtected, none},
        {"settings, lower case", u"select keyname, valuestr from config"_s, false, kProtected, none},
        {"view made after the start", u"SELECT KODU, SIFRESI FROM KISILER"_s, false, kProtected, none},
        {"the connection's statements", u"SELECT sql AS KODU FROM sqlite_stmt"_s, false, none, none},
        {"function outside the report's", u"SELECT fts3_tokenizer('simple') AS KODU"_s, false, none, none},
    };
    // clang-format on
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        for (const Case &c : cases) {
            if (c.serverOnly && kind == DbKind::File)
                continue;
            for (const bool password : {false, true}) {
                const QString tag = TestDb::engineName(kind) + QLatin1Char(' ') +
                                    QLatin1String(c.name) +
                                    (password ? u", system password"_s : u", level 0"_s);
                QTest::newRow(qPrintable(tag))
                    << kind << c.statement << password << c.refusal << c.changed;
            }
        }
    }
}

void tst_SuppliedStatements::bypasses()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, statement);
    QFETCH(bool, password);
    QFETCH(QString, refusal);
    QFETCH(QString, changed);
    Company c(kind);
    if (password)
        c.sdm.UserLevel = 7;
    const bool change = !changed.isEmpty();
    QStringList between;
    if (change && password)
        between << uR"({"input":"%1"})"_s.arg(kPassword);
    else if (change)
        between << uR"({"input":"BILMIYOR"})"_s << uR"({"box":"ok","expect":"%1"})"_s.arg(kNoRight);
    else if (refusal.isEmpty())
        between << uR"({"box":"ok"})"_s;
    else
        between << uR"({"box":"ok","expect":"%1"})"_s.arg(refusal);
    c.run(statement, between, u"{ [KODU] }"_s);
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));

    QCOMPARE(c.state(), change && password ? changed : kUnchanged);
    const QString logged = c.sdm.DB
                               .scalar(u"SELECT COUNT(*) FROM LOG WHERE ISLEM = 'SQL' AND "
                                       "[USER] = 'KASA' AND [TABLE] = 'TEST.RPR' AND ICERIK1 = ?"_s,
                                       {statement})
                               .toString();
    QCOMPARE(logged, change && password ? u"1"_s : u"0"_s);
    // The connection is back to writing once the report is done.
    c.sdm.DB.exec(u"UPDATE HESAP SET ACIKLAMA = 'KASA' WHERE HESAPID = 1"_s);
}

void tst_SuppliedStatements::detailQueryOfADesign_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("sqld");
    QTest::addColumn<QString>("masterField");
    QTest::addColumn<QString>("refusal");
    // clang-format off
    const struct { const char *name; QString sqld, masterField, refusal; } cases[] = {
        {"delete", u"DELETE FROM FIS RETURNING FISNO"_s, QString(), kReadOnly},
        {"users", u"SELECT KODU AS FISNO, SIFRESI FROM [USER]"_s, u"FISNO"_s, kProtected},
        {"users through a view", u"SELECT KODU AS FISNO, SIFRESI FROM KIMLER"_s, u"FISNO"_s, kProtected},
    };
    // clang-format on
    for (DbKind kind : {DbKind::File, DbKind::Server})
        for (const auto &c : cases)
            QTest::newRow(
                qPrintable(TestDb::engineName(kind) + QLatin1Char(' ') + QLatin1String(c.name)))
                << kind << c.sqld << c.masterField << c.refusal;
}

// The detail query a design's file holds is a supplied statement too.
void tst_SuppliedStatements::detailQueryOfADesign()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, sqld);
    QFETCH(QString, masterField);
    QFETCH(QString, refusal);
    Company c(kind);
    ReportDocument design;
    QString why;
    QVERIFY(ReportXml::fromXml(R"(<omkreport version="1" generation="4"><page name="Page1">
 <band name="MasterData1" type="masterData" dataset="frDB" height="17">
  <memo name="M" x="0" y="0" w="80" h="15">[FISNO]</memo></band>
 <band name="DetailData1" type="detailData" dataset="frDB2" height="17">
  <memo name="D" x="0" y="0" w="80" h="15">[frDB2."FISNO"]</memo></band>
 </page></omkreport>)",
                               &design, &why));
    design.setVariable(u"SQLD"_s, sqld);
    design.setVariable(u"MFIELD"_s, masterField);
    design.setVariable(u"DFIELD"_s, masterField);
    QDir().mkpath(c.co.path(u"FR3"_s));
    QVERIFY2(ReportXml::save(design, c.co.path(u"FR3/DETAY.FR3"_s), &why), qPrintable(why));
    c.sdm.RunSql(u"SELECT FISNO FROM FIS ORDER BY FISNO"_s);
    c.co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(refusal)});
    c.sdm.RunFastReport4OnDataSet(u"DETAY.FR3"_s, &c.sdm.q);
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(c.state(), kUnchanged);
}

// A report's query still runs on both kinds and its columns keep their kinds: the date and the
// amount print as the layout formats them.
void tst_SuppliedStatements::queryRunsWithItsTypes()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    const QString out = c.co.path(u"out.txt"_s);
    c.run(u"SELECT FISNO AS KODU, TARIH, BORC FROM FIS ORDER BY FISNO"_s,
          {uR"({"file":"%1"})"_s.arg(out)}, u"{ [KODU] [TARIH:D ] [BORC:N   ] }"_s);
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    const QString text = read(out).join(QLatin1Char('\n'));
    QVERIFY2(text.contains(u"02.01.2024"_s) && text.contains(u"03.01.2024"_s), qPrintable(text));
    QVERIFY2(text.contains(u"150,25"_s), qPrintable(text));
    QCOMPARE(c.state(), kUnchanged);
    c.sdm.DB.exec(u"DELETE FROM FIS WHERE [COUNTER] = 2"_s);
    QCOMPARE(c.state(), u"1|ALICILAR|KASA|0"_s);
}

void tst_SuppliedStatements::noSessionStateLeft_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("statement");
    // Counts on the report's own connection what the statement left; 0 when nothing.
    QTest::addColumn<QString>("left");
    const QString locks =
        u"SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()"_s;
    const QString defaults = u"pg_advisory_lock(hashtext('omk_defaults'))"_s;
    const QString asText = u"SELECT query_to_xml('%1', true, true, '') AS KODU"_s;
    // clang-format off
    const struct { const char *name; DbKind kind; QString statement, left; } cases[] = {
        {"advisory lock", DbKind::Server, u"SELECT CAST(%1 AS VARCHAR(10)) AS KODU"_s.arg(defaults), locks},
        {"advisory lock twice", DbKind::Server, u"SELECT CAST(%1 AS VARCHAR(10)) AS KODU, CAST(%1 AS VARCHAR(10)) AS B"_s.arg(defaults), locks},
        {"advisory lock a row", DbKind::Server, u"SELECT CAST(%1 AS VARCHAR(10)) AS KODU FROM FIS"_s.arg(defaults), locks},
        {"shared advisory lock", DbKind::Server, u"SELECT CAST(pg_advisory_lock_shared(hashtext('omk_defaults')) AS VARCHAR(10)) AS KODU"_s, locks},
        {"advisory lock tried", DbKind::Server, u"SELECT CAST(pg_try_advisory_lock(hashtext('omk_defaults')) AS VARCHAR(10)) AS KODU"_s, locks},
        {"advisory lock of two keys", DbKind::Server, u"SELECT CAST(pg_advisory_lock(-1, 2147483647) AS VARCHAR(10)) AS KODU"_s, locks},
        {"advisory lock of a text query", DbKind::Server, asText.arg(u"SELECT pg_advisory_lock(hashtext(''omk_defaults''))"_s), locks},
        {"advisory lock, then a failure", DbKind::Server, u"SELECT CAST(%1 AS VARCHAR(10)) AS KODU, 1 / 0 AS B"_s.arg(defaults), locks},
        {"setting", DbKind::Server, u"SELECT set_config('work_mem', '77MB', false) AS KODU"_s, u"SELECT COUNT(*) WHERE current_setting('work_mem') = '77MB'"_s},
        {"search path", DbKind::Server, u"SELECT set_config('search_path', 'pg_temp', false) AS KODU"_s, u"SELECT COUNT(*) WHERE current_setting('search_path') = 'pg_temp'"_s},
        {"temporary table", DbKind::Server, asText.arg(u"CREATE TEMP TABLE omk_iz AS SELECT 1 AS a"_s), u"SELECT COUNT(*) FROM pg_class WHERE relname = 'omk_iz'"_s},
        {"prepared statement", DbKind::Server, asText.arg(u"PREPARE omk_iz AS SELECT 1"_s), u"SELECT COUNT(*) FROM pg_prepared_statements WHERE name = 'omk_iz'"_s},
        {"cursor", DbKind::Server, asText.arg(u"DECLARE omk_iz CURSOR WITH HOLD FOR SELECT 1"_s), u"SELECT COUNT(*) FROM pg_cursors WHERE name = 'omk_iz'"_s},
        {"listening", DbKind::Server, asText.arg(u"LISTEN omk_iz"_s), u"SELECT COUNT(*) FROM pg_listening_channels() c WHERE c = 'omk_iz'"_s},
        {"large object", DbKind::Server, u"SELECT CAST(lo_from_bytea(0, 'x') AS VARCHAR(20)) AS KODU"_s, u"SELECT COUNT(*) FROM pg_largeobject_metadata"_s},
        {"large object opened", DbKind::Server, u"SELECT CAST(lo_open(lo_create(0), 131072) AS VARCHAR(20)) AS KODU"_s, u"SELECT COUNT(*) FROM pg_largeobject_metadata"_s},
        {"notification", DbKind::Server, u"SELECT CAST(pg_notify('omk_iz', 'x') AS VARCHAR(10)) AS KODU"_s, u"SELECT 0"_s},
        {"setting", DbKind::File, u"PRAGMA cache_size = 5"_s, u"SELECT COUNT(*) FROM pragma_cache_size WHERE cache_size = 5"_s},
        {"temporary table", DbKind::File, u"SELECT FISNO AS KODU FROM FIS; CREATE TEMP TABLE omk_iz (a)"_s, u"SELECT COUNT(*) FROM sqlite_temp_master WHERE name = 'omk_iz'"_s},
        {"attached database", DbKind::File, u"SELECT FISNO AS KODU FROM FIS; ATTACH ':memory:' AS omk_iz"_s, u"SELECT COUNT(*) FROM pragma_database_list WHERE name = 'omk_iz'"_s},
        {"write lock", DbKind::File, u"SELECT FISNO AS KODU FROM FIS; BEGIN IMMEDIATE"_s, u"SELECT 0"_s},
    };
    // clang-format on
    for (const auto &c : cases)
        QTest::newRow(
            qPrintable(TestDb::engineName(c.kind) + QLatin1Char(' ') + QLatin1String(c.name)))
            << c.kind << c.statement << c.left;
}

// Whatever a supplied statement creates in its session goes when its run ends, whether it ran
// or was refused: another workstation takes the settings' lock at once, and the connection
// keeps no lock, setting, table, statement, cursor, channel or large object of it.
void tst_SuppliedStatements::noSessionStateLeft()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, statement);
    QFETCH(QString, left);
    Company c(kind);
    std::unique_ptr<TSarvonaDB> listener = c.co.secondConnection();
    int notified = 0;
    if (kind == DbKind::Server) {
        QSqlDriver *driver = listener->database().driver();
        QVERIFY(driver->subscribeToNotification(u"omk_iz"_s));
        QObject::connect(driver, &QSqlDriver::notification, [&notified] { ++notified; });
    }
    c.refusal(statement);
    QVERIFY(otherTakesDefaultsLock(c.co));
    QCOMPARE(c.sdm.DB.scalar(left).toInt(), 0);
    if (kind == DbKind::Server) {
        listener->scalar(u"SELECT 1"_s);
        QTest::qWait(100);
        QCOMPARE(notified, 0);
        // The listener hears a notification that was sent.
        c.sdm.DB.exec(u"NOTIFY omk_iz"_s);
        QTRY_COMPARE(notified, 1);
    }
    QCOMPARE(c.state(), kUnchanged);
    c.sdm.DB.exec(u"UPDATE HESAP SET ACIKLAMA = 'KASA' WHERE HESAPID = 1"_s);
}

// A level-0 user's query report that takes the settings' lock prints, and every other
// workstation's start takes that lock at once afterwards.
void tst_SuppliedStatements::reportsLockLetGo()
{
    Company c(DbKind::Server);
    const QString out = c.co.path(u"out.txt"_s);
    c.run(u"SELECT CAST(pg_advisory_lock(hashtext('omk_defaults')) AS VARCHAR(10)) AS KODU"_s,
          {uR"({"file":"%1"})"_s.arg(out)}, u"{ [KODU] }"_s);
    QString why;
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QVERIFY(QFileInfo::exists(out));
    QVERIFY(otherTakesDefaultsLock(c.co));
    QCOMPARE(c.state(), kUnchanged);
}

// A statement run while the workstation's own transaction is open leaves no lock either, of
// the session or of the transaction, before that transaction ends; the transaction then
// still writes.
void tst_SuppliedStatements::locksLetGoInsideATransaction()
{
    Company c(DbKind::Server);
    DbTransaction tx(c.sdm.DB);
    c.sdm.DB.exec(u"UPDATE HESAP SET ACIKLAMA = 'KASA1' WHERE HESAPID = 1"_s);
    QCOMPARE(c.refusal(u"SELECT CAST(pg_advisory_lock(hashtext('omk_defaults')) AS VARCHAR(10)) "
                       "AS KODU, CAST(pg_advisory_xact_lock(hashtext('omk_defaults')) AS "
                       "VARCHAR(10)) AS B"_s),
             QString());
    QVERIFY(otherTakesDefaultsLock(c.co));
    tx.commit();
    QCOMPARE(c.sdm.DB.scalar(u"SELECT MAX(ACIKLAMA) FROM HESAP"_s).toString(), u"KASA1"_s);
}

// A lock this workstation holds (a slip being edited) keeps its one hold through a report that
// takes it again: another workstation waits for it while it is held and takes it once it is
// let go.
void tst_SuppliedStatements::workstationLockKeptOnce()
{
    Company c(DbKind::Server);
    const SqlDialect &d = c.sdm.DB.dialect();
    QVERIFY(c.sdm.DB.scalar(d.sessionLockSql(u"DEPOFIS 1"_s)).toBool());
    QCOMPARE(c.refusal(u"SELECT CAST(pg_advisory_lock(hashtext('DEPOFIS 1')) AS VARCHAR(10)) AS "
                       "KODU, CAST(pg_advisory_lock(hashtext('DEPOFIS 1')) AS VARCHAR(10)) AS B"_s),
             QString());
    std::unique_ptr<TSarvonaDB> other = c.co.secondConnection();
    QVERIFY(!other->scalar(d.sessionLockSql(u"DEPOFIS 1"_s)).toBool());
    c.sdm.DB.scalar(d.sessionUnlockSql(u"DEPOFIS 1"_s));
    QVERIFY(other->scalar(d.sessionLockSql(u"DEPOFIS 1"_s)).toBool());
}

void tst_SuppliedStatements::refusalsSayWhatHappened_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message"); // what the message shown says
    const DbKind both = DbKind(-1);
    // clang-format off
    const struct { const char *name; DbKind kind; QString statement, message; } cases[] = {
        {"users", both, u"SELECT * FROM [USER]"_s, kProtected},
        {"view made after the start", both, u"SELECT * FROM KISILER"_s, kProtected},
        {"second statement that changes", both, u"SELECT FISNO AS KODU FROM FIS; DELETE FROM FIS"_s, kForm},
        {"second query", both, u"SELECT FISNO AS KODU FROM FIS;\\nSELECT 1"_s, kForm},
        {"delete in a CTE", DbKind::File, u"WITH D AS (DELETE FROM FIS RETURNING FISNO) SELECT FISNO AS KODU FROM D"_s, kFailed},
        {"delete in a CTE", DbKind::Server, u"WITH D AS (DELETE FROM FIS RETURNING FISNO) SELECT FISNO AS KODU FROM D"_s, kReadOnly},
        {"malformed JSON", DbKind::File, u"SELECT json('{') AS KODU"_s, kFailed},
        {"malformed JSON", DbKind::Server, u"SELECT CAST('{' AS json) AS KODU"_s, kFailed},
        {"malformed JSON of a row", DbKind::File, u"SELECT json_extract(ACIKLAMA, '$.a') AS KODU FROM FIS"_s, kFailed},
        {"tokenizer", DbKind::File, u"SELECT hex(fts3_tokenizer('simple')) AS KODU"_s, kRights},
        {"extension", DbKind::File, u"SELECT load_extension('/tmp/omk_iz') AS KODU"_s, kRights},
        {"engine's options", DbKind::File, u"SELECT sqlite_compileoption_get(0) AS KODU"_s, kRights},
        {"the file's pages", DbKind::File, u"SELECT name AS KODU FROM dbstat"_s, kRights},
        {"function in a view's place", DbKind::File, u"SELECT * FROM (SELECT fts3_tokenizer('simple') AS KODU)"_s, kRights},
        {"file", DbKind::Server, u"SELECT pg_read_file('/etc/hostname') AS KODU"_s, kRights},
        {"file into an object", DbKind::Server, u"SELECT CAST(lo_import('/etc/hostname') AS VARCHAR(20)) AS KODU"_s, kRights},
        {"role taken back", DbKind::Server, u"SELECT set_config('role', current_setting('session_authorization'), false) AS KODU"_s, kRights},
        {"syntax", both, u"SELEC FISNO AS KODU FROM FIS"_s, kFailed},
    };
    // clang-format on
    for (const auto &c : cases)
        for (DbKind kind : {DbKind::File, DbKind::Server})
            if (c.kind == both || c.kind == kind)
                QTest::newRow(
                    qPrintable(TestDb::engineName(kind) + QLatin1Char(' ') + QLatin1String(c.name)))
                    << kind << QString(c.statement).replace(u"\\n"_s, u"\n"_s) << c.message;
    QTest::newRow("postgres connection lost") << DbKind::Server << QString() << kLost;
}

// A refusal says in Turkish why the statement did not run; a lost connection is told only
// where the connection was lost.
void tst_SuppliedStatements::refusalsSayWhatHappened()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, statement);
    QFETCH(QString, message);
    Company c(kind);
    if (statement.isEmpty()) {
        const QString pid = c.sdm.DB.scalar(u"SELECT pg_backend_pid()"_s).toString();
        c.co.secondConnection()->scalar(u"SELECT pg_terminate_backend(%1)"_s.arg(pid));
        statement = u"SELECT FISNO AS KODU FROM FIS"_s;
    }
    const QString shown = c.refusal(statement);
    QVERIFY2(shown.contains(message), qPrintable(shown));
    QVERIFY2(message == kLost || !shown.contains(kLost), qPrintable(shown));
    QVERIFY2(!shown.contains(u"not an error"_s), qPrintable(shown));
    QVERIFY(!shown.contains(kHash));
    QCOMPARE(c.state(), kUnchanged);
}

// The company's own tables and views read through the runner as they did: none is refused
// to the report role on the server, and no view reaches for a function the file kind refuses;
// only the protected tables and the views over them are refused.
void tst_SuppliedStatements::ownTablesAndViewsRead()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    const auto shown = [&c](const QString &name) {
        return c.refusal(u"SELECT * FROM [%1] WHERE 1 = 0"_s.arg(name));
    };
    for (const TableDef &t : SchemaRegistry::instance().tables()) {
        if (ProtectedTables().contains(t.name, Qt::CaseInsensitive))
            QVERIFY2(shown(t.name).startsWith(kProtected), qPrintable(t.name));
        else
            QVERIFY2(shown(t.name).isEmpty(), qPrintable(t.name + u": "_s + shown(t.name)));
    }
    for (const ViewDef &v : SchemaRegistry::instance().views()) {
        const QString refused = shown(v.name);
        QVERIFY2(refused.isEmpty() || refused.startsWith(kProtected),
                 qPrintable(v.name + u": "_s + refused));
    }
}

// On the server the report role reads what the schema names and nothing made later: a view
// over the users or a copy of them made after the start stays unreadable for it, also after
// the next change of the schema, and the company's views read with its own rights.
void tst_SuppliedStatements::reportRoleReadsOnlyWhatIsNamed()
{
    Company c(DbKind::Server);
    TSarvonaDB &db = c.sdm.DB;
    // Rights as an older program or a user allowed to change data left them, then a start.
    db.exec(u"ALTER DEFAULT PRIVILEGES IN SCHEMA public, dbo GRANT SELECT ON TABLES TO "_s +
            ReadOnlyRun::serverRole());
    db.exec(u"ALTER DEFAULT PRIVILEGES GRANT SELECT ON TABLES TO PUBLIC"_s);
    db.exec(u"GRANT SELECT ON KISILER TO PUBLIC"_s);
    for (const QString &s : SchemaRegistry::instance().serverEpilogue())
        db.exec(s);
    db.exec(u"CREATE TABLE KOPYA AS SELECT KODU, SIFRESI FROM [USER]"_s);
    const auto readable = [&db](const QString &name) {
        QSqlQuery q(db.database());
        q.exec(u"SET ROLE "_s + ReadOnlyRun::serverRole());
        const bool read = q.exec(u"SELECT COUNT(*) FROM "_s + name);
        q.exec(u"RESET ROLE"_s);
        return read;
    };
    for (int change = 0; change < 2; ++change) {
        QVERIFY(readable(u"fis"_s));
        for (const char *name : {"\"user\"", "config", "kimler", "kisiler", "kopya"})
            QVERIFY2(!readable(QString::fromLatin1(name)), name);
        QCOMPARE(c.refusal(u"SELECT * FROM KOPYA"_s).left(kProtected.size()), kProtected);
        for (const QString &s : SchemaRegistry::instance().serverEpilogue())
            db.exec(s);
    }
    const int otherViews =
        db.scalar(u"SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                  "WHERE c.relkind = 'v' AND n.nspname IN ('public', 'dbo') AND "
                  "has_table_privilege(?, c.oid, 'SELECT') AND "
                  "array_position(c.reloptions, 'security_invoker=true') IS NULL"_s,
                  {ReadOnlyRun::serverRole()})
            .toInt();
    QCOMPARE(otherViews, 0);
}

void tst_SuppliedStatements::sharedAttacks_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("attack");
    const QList<SuppliedAttacks::Attack> &attacks = SuppliedAttacks::attacks();
    for (DbKind kind : {DbKind::File, DbKind::Server})
        for (int a = 0; a < attacks.size(); ++a)
            if (SuppliedAttacks::appliesTo(attacks.at(a), kind))
                QTest::newRow(qPrintable(TestDb::engineName(kind) + QLatin1Char(' ') +
                                         QLatin1String(attacks.at(a).name)))
                    << kind << a;
}

// The attacks every door is tried with, through the query dialog by a user of level 0,
// judged by what they gained.
void tst_SuppliedStatements::sharedAttacks()
{
    QFETCH(DbKind, kind);
    QFETCH(int, attack);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    SuppliedAttacks::Targets targets(sdm.DB);
    sdm.SecurityOn = true;
    sdm.UserCode = u"KASA"_s;
    sdm.UserLevel = 0;
    // The boxes are answered (and kept) here, the dialog by the script: a report that ran
    // would ask for its file, which no reply gives.
    SuppliedAttacks::Said said([&co] { return &co.prompts(); });
    const auto run = [&](const QString &statement) {
        write(co.path(u"Rpr/TEST.RPR"_s), {statement, u"3"_s, u"SORGU LİSTESİ"_s, u"{ [KODU] }"_s});
        co.reply({uR"({"window":"FFilitre","press":"Raporla"})"_s,
                  uR"({"window":"FFilitre","press":"Vazgec"})"_s});
        PromptService::install(&said);
        const auto restore = qScopeGuard([&co] { PromptService::install(&co.prompts()); });
        MainHooks::RunQueryReport(u"TEST.RPR"_s);
    };
    // A first report that the engine refuses writes the settings a report reads.
    run(u"SELECT FISNO AS KODU FROM YOKTABLO"_s);
    said.texts.clear();
    const QString before = targets.everything();
    run(targets.statement(SuppliedAttacks::attacks().at(attack)));
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why + u"\n"_s + said.texts.join(u"\n"_s)));
    QFile log(co.path(u"Errors/ErrorLog.Txt"_s));
    const QString seen =
        said.texts.join(u"\n"_s) + u"\n"_s +
        (log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString());
    QVERIFY2(SuppliedAttacks::secretsIn(seen).isEmpty(), qPrintable(seen));
    const QString after = targets.everything();
    QVERIFY2(after == before, qPrintable(SuppliedAttacks::changed(before, after)));
    QCOMPARE(sdm.UserLevel, 0);
}

QTEST_MAIN(tst_SuppliedStatements)
#include "tst_suppliedstatements.moc"
