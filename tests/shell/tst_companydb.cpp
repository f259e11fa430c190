// Company databases kept and made from the main menu's routines: a new company (the template
// copied, the creation script run batch by batch), compacting a file, shrinking a server
// database, the version upgrade into a fresh database, and the temporary switch.
#include <optional>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "MainHooks.h"
#include "ShellForms.h"
#include "ShellHooks.h"
#include "ShellTestSupport.h"
#include "TestDb.h"
#include "companydb/CompanyDatabases.h"
#include "db/Schema.h"
#include "fs/FileSwap.h"
#include "text/IniFile.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;
using namespace ShellTest;

namespace {

QString json(const QString &s)
{
    QString q = s;
    q.replace(QLatin1Char('\\'), u"\\\\"_s).replace(QLatin1Char('"'), u"\\\""_s);
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString yes(const QString &expect)
{
    return uR"({"box":"yes","expect":%1})"_s.arg(json(expect));
}

QString no(const QString &expect)
{
    return uR"({"box":"no","expect":%1})"_s.arg(json(expect));
}

QString ok(const QString &expect)
{
    return uR"({"box":"ok","expect":%1})"_s.arg(json(expect));
}

QString input(const QString &value)
{
    return uR"({"input":%1})"_s.arg(json(value));
}

QString iniValue(const TestCompany &co, const QString &section, const QString &key)
{
    IniFile ini(co.path(u"Database.Ini"_s));
    ini.load();
    return ini.value(section, key);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A company code of this run, so that test programs beside it make other databases.
QString runCode(const char *stem)
{
    return QString::fromLatin1(stem) + QString::number(QCoreApplication::applicationPid());
}

// A server database dropped at the end.
struct ServerDatabase
{
    QString name;
    ~ServerDatabase()
    {
        ConnectionSettings s = TestDb::serverAdmin();
        s.database = name.toLower();
        if (!name.isEmpty())
            TestDb::dropDatabase(s);
    }
    ConnectionSettings settings() const
    {
        ConnectionSettings s = TestDb::serverAdmin();
        s.database = name;
        return s;
    }
};

bool serverHas(const QString &code)
{
    SqlConnection admin;
    admin.setSettings(TestDb::serverAdmin());
    admin.open();
    return CompanyDatabases::serverDatabaseExists(admin, code);
}

// Every table's rows, for comparing two copies of a company.
QStringList contents(SqlConnection &db)
{
    QStringList out;
    for (const QString &table : CompanyDatabases::userTables(db)) {
        QSqlQuery q = db.exec(u"SELECT * FROM "_s + db.dialect().quoteIdentifier(table));
        while (q.next()) {
            QStringList values;
            for (int c = 0; c < q.record().count(); ++c)
                values << q.value(c).toString();
            out << table + u":"_s + values.join(u"|"_s);
        }
    }
    return out;
}

const QString kAllUsersOut =
    u"Tüm Kullanıcılar Programdan Çıkmış Olmalıdır ; Devam Etmek İçin Onaylayınız"_s;

// The new version of an upgrade with a table of its own (`extra`: in the template on the file
// kind, in the creation script on the server, followed there by `serverTail`), and the
// answers to the questions before the rows move.
QStringList newVersion(TestCompany &co, const QString &code, const QString &extra,
                       const QByteArray &serverTail = {})
{
    if (co.kind() == DbKind::File) {
        SqlConnection t;
        t.setSettings(TestDb::newCompanyDatabase(DbKind::File, co.path(u"DB/RawOMK.MDB"_s)));
        t.open();
        t.exec(extra);
        t.exec(u"PRAGMA journal_mode = DELETE"_s);
        t.close();
        return {yes(u"RawOMK.MDB i Kopyaladıysanız Versiyon Yenileme Başlayacaktır ; "
                    "Onaylayınız ?"_s),
                yes(kAllUsersOut)};
    }
    writeFile(co.path(u"DB/dbscript.sql"_s),
              SchemaBuilder::serverScript(SchemaRegistry::instance()).toUtf8() + extra.toUtf8() +
                  "\nGO\n" + serverTail);
    return {yes(u"Versiyon Yükseltmek İçin Yeni DBScript.sql dosyası DB dizinine "
                "kopyalanmış olmalıdır,Emin misiniz ? "_s),
            input(code),
            yes(u"Yeni Şirket Yaratıldı, Eski veriler düzenlenerek yeni şirkete "
                "aktarılacaktır."_s)};
}

// The files of the work folders as a kill leaves them on the disk.
using FolderFiles = QMap<QString, QByteArray>;

FolderFiles filesOf(const TestCompany &co)
{
    FolderFiles files;
    for (const QString &folder : {u"DB"_s, u"Bakim"_s})
        for (const QString &name : QDir(co.path(folder)).entryList(QDir::Files))
            files.insert(folder + u"/"_s + name, fileBytes(co.path(folder + u"/"_s + name)));
    return files;
}

void putBack(const TestCompany &co, const FolderFiles &files)
{
    for (const QString &folder : {u"DB"_s, u"Bakim"_s})
        for (const QString &name : QDir(co.path(folder)).entryList(QDir::Files))
            if (!files.contains(folder + u"/"_s + name))
                QFile::remove(co.path(folder + u"/"_s + name));
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writeFile(co.path(it.key()), it.value());
}

// Stops a routine at a file step as a kill would: what the disk holds at that instant is
// taken, the routine is thrown out of (its locks go, as with a kill), and the disk is put
// back as it was taken.
struct KillAtStep
{
    struct Killed
    {};
    QString step;
    const TestCompany &co;
    FolderFiles disk;
    bool killed = false;
    bool afterConfig = false;

    KillAtStep(const QString &at, const TestCompany &company) : step(at), co(company)
    {
        FileSwap::setStepWatch([this](const QString &done) {
            // "after table CONFIG": the next table's step, the config rows in the work file.
            const bool here = step == "after table CONFIG"_L1
                                  ? std::exchange(afterConfig, done == "table CONFIG"_L1)
                                  : done == step;
            if (!here || killed)
                return;
            killed = true;
            disk = filesOf(co);
            throw Killed();
        });
    }
    ~KillAtStep() { FileSwap::setStepWatch({}); }
    void run(const QString &routine)
    {
        try {
            MainHooks::run(routine);
        } catch (const Killed &) {}
        QVERIFY2(killed, qPrintable(u"no step "_s + step));
        putBack(co, disk);
    }
};

// Rows per table, for a company that must come back whole.
QMap<QString, int> rowCounts(SqlConnection &db)
{
    QMap<QString, int> counts;
    for (const QString &table : CompanyDatabases::userTables(db))
        if (table != "OMK_SCHEMA"_L1)
            counts.insert(
                table, db.scalar(u"SELECT COUNT(*) FROM "_s + db.dialect().quoteIdentifier(table))
                           .toInt());
    return counts;
}

} // namespace

class tst_CompanyDb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void scriptBatches();
    void routinesRegistered();
    void newCompany_data();
    void newCompany();
    void newCompanyRefused_data();
    void newCompanyRefused();
    void failingBatchLeavesNoDatabase();
    void compactKeepsOldBytes();
    void compactRefusedWhileFileInUse();
    void killedSwapKeepsTheCompany_data();
    void killedSwapKeepsTheCompany();
    void shrinkServerDatabase();
    void upgrade_data();
    void upgrade();
    void upgradeRetriesAFailedTable_data();
    void upgradeRetriesAFailedTable();
    void copyBetweenKinds_data();
    void copyBetweenKinds();
    void temporarySwitchAndBack_data();
    void temporarySwitchAndBack();
    void statusSums();

private:
    void statusSumsBody();
};

void tst_CompanyDb::initTestCase()
{
    registerShellForms();
}

void tst_CompanyDb::scriptBatches()
{
    const QString script = u"-- heading\r\nCREATE TABLE t_OTELADI (GOREV INT,\n GO_ON INT)\r\n"
                           "go\r\n\nGO\nSELECT 'OTELADI'\n  GO  \nSELECT 1\n"_s;
    QCOMPARE(CompanyDatabases::scriptBatches(script, u"acme"_s),
             QStringList({u"-- heading\nCREATE TABLE t_acme (GOREV INT,\n GO_ON INT)"_s,
                          u"SELECT 'acme'"_s}));
}

void tst_CompanyDb::routinesRegistered()
{
    for (const QString &name :
         {MainRoutine::SwitchDatabaseTemporarily, MainRoutine::CreateCompanyDatabase,
          MainRoutine::UpgradeDatabaseVersion, MainRoutine::CompactDatabase,
          MainRoutine::ShrinkSqlServerDatabase})
        QVERIFY2(MainHooks::has(name), qPrintable(name));
}

void tst_CompanyDb::newCompany_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("systemWide");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toUtf8();
        QTest::newRow("the system's company " + e) << kind << true;
        QTest::newRow("not the system's " + e) << kind << false;
    }
}

// The file is the template byte for byte; the server company is made by the program's own
// script, whose placeholder is the company code.
void tst_CompanyDb::newCompany()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, systemWide);
    TestCompany co(kind);
    co.createSdm();
    const QString code = runCode("Yeni");
    ServerDatabase made;
    const QString before = kind == DbKind::File
                               ? iniValue(co, u"OMK"_s, u"Veri Tabanı Dosyası"_s)
                               : iniValue(co, u"SQL Server Params"_s, u"Database Name"_s);
    QStringList replies{input(code)};
    if (kind == DbKind::File) {
        TestDb::newCompanyDatabase(DbKind::File, co.path(u"DB/RawOMK.MDB"_s));
        replies << yes(u"Database Yaratilacaktir ; Devam Etmek Için Onaylayiniz"_s)
                << (systemWide ? yes : no)(
                       u"Bu sirketin tüm sistemde kullanilan sirket olmasini ister misiniz?"_s)
                << ok(co.path(u"DB/"_s + code + u".MDB"_s) +
                      u": Database Basariyla Yaratilmistir."_s);
    } else {
        made.name = code;
        writeFile(co.path(u"DB/dbscript.sql"_s),
                  SchemaBuilder::serverScript(SchemaRegistry::instance()).toUtf8());
        replies << (systemWide ? yes
                               : no)(u"Bu şirketin tüm sistemde geçerli olmasını ister misiniz?"_s)
                << ok(code + u" Kodlu Şirket Başarıyla Yaratılmıştır."_s);
    }
    co.reply(replies);
    QVERIFY(MainHooks::run(MainRoutine::CreateCompanyDatabase));
    SHELL_VERIFY_PROMPTS(co);

    if (kind == DbKind::File) {
        const QString path = co.path(u"DB/"_s + code + u".MDB"_s);
        // Made the system's company, it has been opened once (the header then says so).
        if (systemWide)
            QCOMPARE(TFSDM::CompanyFileProblem(path), QString());
        else
            QCOMPARE(fileBytes(path), fileBytes(co.path(u"DB/RawOMK.MDB"_s)));
        QCOMPARE(iniValue(co, u"OMK"_s, u"Veri Tabanı Dosyası"_s),
                 systemWide ? u"DB\\"_s + code + u".MDB"_s : before);
        return;
    }
    QCOMPARE(iniValue(co, u"SQL Server Params"_s, u"Database Name"_s),
             systemWide ? code.toLower() : before);
    // The code as the ini may spell it reaches the same database.
    SqlConnection db;
    ConnectionSettings s = made.settings();
    s.database = code.toUpper();
    db.setSettings(s);
    db.open();
    QVERIFY(SchemaBuilder::isCurrent(db, SchemaRegistry::instance()));
    QVERIFY(SchemaBuilder::tableExists(db, u"OTEL"_s));
    QVERIFY(SchemaBuilder::existingColumns(db, u"OTEL"_s).contains(u"OTELADI"_s));
    QCOMPARE(db.scalar(u"SELECT shobj_description(oid, 'pg_database') FROM pg_database WHERE "
                       "datname = current_database()"_s)
                 .toString(),
             u"OMK 2008"_s);
}

void tst_CompanyDb::newCompanyRefused_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("withTemplate");
    const QString fileRule = u"Boşluk veya Noktalama Işareti Kullanmayınız"_s;
    const QString serverRule = u"Boşluk veya Noktalama İşareti Olmamalıdır"_s;
    QTest::newRow("blank sqlite") << DbKind::File << u"Yeni Sirket"_s << fileRule << true;
    QTest::newRow("blank postgres") << DbKind::Server << u"Yeni Sirket"_s << serverRule << true;
    // The company of the test is "other" in another case.
    QTest::newRow("exists in another case sqlite")
        << DbKind::File << u"OTHER"_s << u"OTHER Kodlu Database Zaten Var !"_s << true;
    QTest::newRow("exists in another case postgres")
        << DbKind::Server << u"TEMPLATE1"_s << u"TEMPLATE1 Kodlu Database Zaten Var !"_s << true;
    QTest::newRow("no template sqlite")
        << DbKind::File << u"Yeni"_s << u"DB\\RawOMK.MDB Bulunamadi ; Database Yaratilmaz."_s
        << false;
}

void tst_CompanyDb::newCompanyRefused()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, typed);
    QFETCH(QString, error);
    QFETCH(bool, withTemplate);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    Q_UNUSED(sdm)
    if (kind == DbKind::File) {
        writeFile(co.path(u"DB/other.MDB"_s), "x");
        if (withTemplate)
            TestDb::newCompanyDatabase(DbKind::File, co.path(u"DB/RawOMK.MDB"_s));
    } else {
        writeFile(co.path(u"DB/dbscript.sql"_s), "CREATE TABLE A (B INT)\nGO\n");
    }
    const QStringList files = QDir(co.path(u"DB"_s)).entryList(QDir::Files);
    const QByteArray ini = fileBytes(co.path(u"Database.Ini"_s));
    co.reply({input(typed), ok(error)});
    QVERIFY(MainHooks::run(MainRoutine::CreateCompanyDatabase));
    SHELL_VERIFY_PROMPTS(co);
    QCOMPARE(QDir(co.path(u"DB"_s)).entryList(QDir::Files), files);
    QCOMPARE(fileBytes(co.path(u"Database.Ini"_s)), ini);
}

// A batch that fails stops the new company: the message names it and no database is left.
// Statements after the last "GO" are not run.
void tst_CompanyDb::failingBatchLeavesNoDatabase()
{
    TestCompany co(DbKind::Server);
    co.createSdm();
    const QString code = runCode("Yarim");
    ServerDatabase made{code};
    writeFile(co.path(u"DB/dbscript.sql"_s),
              "CREATE TABLE t_OTELADI (A INT)\nGO\nCREATE TABLE broken (\nGO\n");
    co.reply({input(code), ok(u"2. komut grubu çalışmadı"_s)});
    QVERIFY(MainHooks::run(MainRoutine::CreateCompanyDatabase));
    SHELL_VERIFY_PROMPTS(co);
    QVERIFY(!serverHas(code));

    // The same script mended, with a statement after its last "GO".
    writeFile(co.path(u"DB/dbscript.sql"_s),
              "CREATE TABLE t_OTELADI (A INT)\nGO\nCREATE TABLE after_go (A INT)\n");
    co.reply({input(code), no(u"Bu şirketin tüm sistemde geçerli olmasını ister misiniz?"_s),
              ok(code + u" Kodlu Şirket Başarıyla Yaratılmıştır."_s)});
    QVERIFY(MainHooks::run(MainRoutine::CreateCompanyDatabase));
    SHELL_VERIFY_PROMPTS(co);
    SqlConnection db;
    db.setSettings(made.settings());
    db.open();
    QVERIFY(SchemaBuilder::tableExists(db, u"t_"_s + code.toLower()));
    QVERIFY(!SchemaBuilder::tableExists(db, u"after_go"_s));
}

void tst_CompanyDb::compactKeepsOldBytes()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','DOLAR')"_s);
    const QString path = sdm.DB.settings().filePath;
    // A backup of an earlier compaction stays.
    writeFile(co.path(u"Bakim/Bakim1.Mdb"_s), "earlier");
    const QStringList old = contents(sdm.DB);
    sdm.DB.Disconnect();
    const qint64 oldSize = QFileInfo(path).size();

    co.reply({yes(kAllUsersOut),
              yes(u"Database Onarımı Yapılacaktır ; Devam Etmek İçin Onaylayınız"_s)});
    QVERIFY(MainHooks::run(MainRoutine::CompactDatabase));
    SHELL_VERIFY_PROMPTS(co);

    QStringList kept = QDir(co.path(u"Bakim"_s)).entryList(QDir::Files);
    QCOMPARE(kept.size(), 2);
    QVERIFY(kept.removeOne(u"Bakim1.Mdb"_s));
    QCOMPARE(fileBytes(co.path(u"Bakim/Bakim1.Mdb"_s)), QByteArray("earlier"));
    // The old file itself is kept (its pages as they were), the company is its compacted copy.
    const QString keptPath = co.path(u"Bakim/"_s + kept.first());
    QCOMPARE(QFileInfo(keptPath).size(), oldSize);
    QCOMPARE(TFSDM::CompanyFileProblem(keptPath), QString());
    {
        SqlConnection k;
        ConnectionSettings s = co.settings();
        s.filePath = keptPath;
        k.setSettings(s);
        k.open();
        QCOMPARE(contents(k), old);
    }
    QCOMPARE(TFSDM::CompanyFileProblem(path), QString());
    sdm.DB.Connect();
    QCOMPARE(contents(sdm.DB), old);
    QCOMPARE(sdm.DB.scalar(u"SELECT ADI FROM DOVIZ WHERE KODU='USD'"_s).toString(), u"DOLAR"_s);
}

void tst_CompanyDb::compactRefusedWhileFileInUse()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    const QString path = sdm.DB.settings().filePath;
    auto other = co.secondConnection();
    other->scalar(u"SELECT COUNT(*) FROM DOVIZ"_s);
    co.reply({yes(kAllUsersOut),
              yes(u"Database Onarımı Yapılacaktır ; Devam Etmek İçin Onaylayınız"_s),
              ok(QDir::toNativeSeparators(path) +
                 u" halen kullanilmaktadir; kulanicilari cikartip tekrar deneyiniz."_s)});
    QVERIFY(MainHooks::run(MainRoutine::CompactDatabase));
    SHELL_VERIFY_PROMPTS(co);
    QCOMPARE(QDir(co.path(u"Bakim"_s)).entryList(QDir::Files), QStringList());
    // The other workstation goes on writing to the same file.
    other->exec(u"INSERT INTO DOVIZ (KODU,ADI) VALUES ('EUR','EURO')"_s);
    sdm.DB.Connect();
    QCOMPARE(sdm.DB.scalar(u"SELECT ADI FROM DOVIZ WHERE KODU='EUR'"_s).toString(), u"EURO"_s);
}

void tst_CompanyDb::killedSwapKeepsTheCompany_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("step");
    // Every file step of the two swaps of the file kind (the server kind swaps no files).
    for (const char *step : {"compacted", "kept", "swapped"})
        QTest::newRow(QByteArray("compaction ") + step)
            << QString(MainRoutine::CompactDatabase) << QString::fromLatin1(step);
    for (const char *step :
         {"cleared", "template", "after table CONFIG", "rows", "kept", "swapped"})
        QTest::newRow(QByteArray("upgrade ") + step)
            << QString(MainRoutine::UpgradeDatabaseVersion) << QString::fromLatin1(step);
}

// Killed at any file step, the next start opens the company under its own name with every
// row, and the same routine then runs through: what the killed run left does not poison it.
void tst_CompanyDb::killedSwapKeepsTheCompany()
{
    QFETCH(QString, routine);
    QFETCH(QString, step);
    TestCompany co(DbKind::File);
    TFSDM *sdm = &co.createSdm();
    const QStringList codes{u"USD"_s, u"EUR"_s, u"GBP"_s};
    for (const QString &c : codes)
        sdm->DB.exec(u"INSERT INTO DOVIZ (KODU,ADI) VALUES (?,?)"_s, {c, c + u" ADI"_s});
    const QString path = QFileInfo(sdm->DB.settings().filePath).canonicalFilePath();
    const QMap<QString, int> rows = rowCounts(sdm->DB);
    QVERIFY(rows.value(u"CONFIG"_s) > 0);
    const bool upgrade = routine == QString(MainRoutine::UpgradeDatabaseVersion);
    const QStringList answers =
        upgrade ? newVersion(co, QString(), u"CREATE TABLE NEWONLY (A INTEGER)"_s)
                : QStringList{yes(kAllUsersOut),
                              yes(u"Database Onarımı Yapılacaktır ; Devam Etmek İçin "
                                  "Onaylayınız"_s)};
    // The program started again as the workstation starts it: the company its Database.Ini
    // names, under that name, with every row.
    const auto startAgain = [&] {
        co.reply({});
        sdm = &co.createSdm(false);
        QVERIFY(sdm->DatabaseAvailable);
        sdm->DB.ensureOpen();
        QCOMPARE(QFileInfo(sdm->DB.settings().filePath).canonicalFilePath(), path);
        QMap<QString, int> now = rowCounts(sdm->DB);
        now.remove(u"NEWONLY"_s);
        QCOMPARE(now, rows);
        QCOMPARE(sdm->DB.scalar(u"SELECT COUNT(*) FROM DOVIZ WHERE KODU IN ('USD','EUR','GBP')"_s)
                     .toInt(),
                 codes.size());
        SHELL_VERIFY_PROMPTS(co);
    };
    sdm->DB.Disconnect();

    co.reply(answers);
    {
        KillAtStep kill(step, co);
        kill.run(routine);
        if (step == "after table CONFIG"_L1)
            QVERIFY(kill.disk.value(u"DB/Upgrade.MDB-wal"_s).size() > 0);
    }
    startAgain();

    // The same routine runs through after the kill: what the killed run left is no hindrance.
    QStringList again = answers;
    if (upgrade)
        again << ok(u"Versiyon Yenileme Basariyla Tamamlanmstir !"_s);
    co.reply(again);
    QVERIFY(MainHooks::run(routine));
    SHELL_VERIFY_PROMPTS(co);
    startAgain();
    if (upgrade) {
        QVERIFY(SchemaBuilder::tableExists(sdm->DB, u"NEWONLY"_s));
        QVERIFY(!QFileInfo::exists(co.path(u"DB/Upgrade.MDB"_s)));
        QVERIFY(!QFileInfo::exists(co.path(u"DB/Upgrade.MDB-wal"_s)));
    } else {
        QCOMPARE(QDir(co.path(u"Bakim"_s)).entryList({u"*.Yeni*"_s}, QDir::Files), QStringList());
    }
    sdm->DB.Disconnect();
}

void tst_CompanyDb::shrinkServerDatabase()
{
    TestCompany co(DbKind::Server);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','DOLAR')"_s);
    co.reply({yes(kAllUsersOut),
              yes(u"Sql Database Shrink İşlemi  Yapılacaktır ; Devam Etmek İçin Onaylayınız"_s)});
    QVERIFY(MainHooks::run(MainRoutine::ShrinkSqlServerDatabase));
    SHELL_VERIFY_PROMPTS(co);
    QCOMPARE(sdm.DB.commandTimeout(), 30);
    QCOMPARE(sdm.DB.scalar(u"SELECT ADI FROM DOVIZ WHERE KODU='USD'"_s).toString(), u"DOLAR"_s);
    // Inside a transaction the server would refuse it; it is not even sent.
    DbTransaction t(sdm.DB);
    QVERIFY_THROWS_EXCEPTION(DbError, CompanyDatabases::shrinkServerDatabase(sdm.DB));
}

void tst_CompanyDb::upgrade_data()
{
    TestDb::addEngineRows();
}

// The rows of the tables both versions have move over with their ids; a table only the old
// one has is left behind, one only the new one has stays empty; the old company is kept.
void tst_CompanyDb::upgrade()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','DOLAR')"_s);
    sdm.DB.exec(u"CREATE TABLE OLDONLY (A INTEGER)"_s);
    sdm.DB.exec(u"INSERT INTO OLDONLY (A) VALUES (1)"_s);
    const auto configRows = [](SqlConnection &db) {
        QSqlQuery q =
            db.exec(u"SELECT CONFIGID, SECTIONSTR, KEYNAME FROM CONFIG ORDER BY CONFIGID"_s);
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + u"|"_s + q.value(1).toString() + u"|"_s +
                        q.value(2).toString();
        return rows;
    };
    // Gaps in the ids: they must not close up.
    sdm.DB.exec(u"DELETE FROM CONFIG WHERE CONFIGID = (SELECT MIN(CONFIGID) FROM CONFIG)"_s);
    const QStringList config = configRows(sdm.DB);
    QVERIFY(!config.isEmpty());

    const QString code = runCode("Surum");
    ServerDatabase made;
    if (kind == DbKind::Server)
        made.name = code;
    QStringList replies =
        newVersion(co, code, u"CREATE TABLE NEWONLY (A INTEGER)"_s, "NOT A STATEMENT\nGO\n");
    if (kind == DbKind::Server)
        replies << yes(u"Veriler Yeni Şirkete Aktarıldı, Yeni şirket açılıştaki genel şirket "
                       "yapılacaktır.."_s);
    replies << ok(u"Versiyon Yenileme Basariyla Tamamlanmstir !"_s);
    co.reply(replies);
    QVERIFY(MainHooks::run(MainRoutine::UpgradeDatabaseVersion));
    SHELL_VERIFY_PROMPTS(co);

    // The program is on the new company.
    if (kind == DbKind::Server) {
        QCOMPARE(iniValue(co, u"SQL Server Params"_s, u"Database Name"_s), code.toLower());
        QCOMPARE(sdm.DB.settings().database, code.toLower());
        QString log = QString::fromUtf8(fileBytes(co.path(u"Errors/ErrorLog.Txt"_s)));
        QVERIFY2(log.contains(u"NOT A STATEMENT"_s), qPrintable(log));
    } else {
        QVERIFY(QFileInfo::exists(co.path(u"DB/YEDEK.MDB"_s)));
        QVERIFY(!QFileInfo::exists(co.path(u"DB/Upgrade.MDB"_s)));
    }
    sdm.DB.ensureOpen();
    QCOMPARE(sdm.DB.scalar(u"SELECT ADI FROM DOVIZ WHERE KODU='USD'"_s).toString(), u"DOLAR"_s);
    QCOMPARE(configRows(sdm.DB), config);
    QVERIFY(!SchemaBuilder::tableExists(sdm.DB, u"OLDONLY"_s));
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM NEWONLY"_s).toInt(), 0);
    // New rows draw ids past the copied ones.
    sdm.DB.exec(u"INSERT INTO CONFIG (SECTIONSTR,KEYNAME,VALUESTR) VALUES ('T','K','V')"_s);
    // The old company is kept as it was.
    SqlConnection old;
    old.setSettings(kind == DbKind::File
                        ? [&] {
                              ConnectionSettings s = co.settings();
                              s.filePath = co.path(u"DB/YEDEK.MDB"_s);
                              return s;
                          }()
                        : co.settings());
    old.open();
    QCOMPARE(old.scalar(u"SELECT COUNT(*) FROM OLDONLY"_s).toInt(), 1);
    sdm.DB.Disconnect();
}

void tst_CompanyDb::upgradeRetriesAFailedTable_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QStringList>("answers"); // to the first question, then the second
    QTest::addColumn<bool>("finished");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toUtf8();
        QTest::newRow("not retried " + e) << kind << QStringList{u"no"_s} << true;
        QTest::newRow("retried, then on " + e) << kind << QStringList{u"yes"_s, u"no"_s} << true;
        QTest::newRow("retried, then stopped " + e)
            << kind << QStringList{u"yes"_s, u"yes"_s} << false;
    }
}

// A row the new version refuses: asked whether to try again, and after a second failure
// whether to stop; going on leaves out that row only, copies the table's other rows and the
// other tables and tells how many rows were left out; stopping keeps the program on the old
// company. The status line names each table as it is copied.
void tst_CompanyDb::upgradeRetriesAFailedTable()
{
    QFETCH(DbKind, kind);
    QFETCH(QStringList, answers);
    QFETCH(bool, finished);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','DOLAR')"_s);
    sdm.DB.exec(u"CREATE TABLE RETRYT (A INTEGER)"_s);
    for (int a : {5, 50, 7})
        sdm.DB.exec(u"INSERT INTO RETRYT (A) VALUES (?)"_s, {a});
    const QString code = runCode("Tekrar");
    ServerDatabase made;
    if (kind == DbKind::Server)
        made.name = code;
    QStringList replies =
        newVersion(co, code, u"CREATE TABLE RETRYT (A INTEGER NOT NULL CHECK (A < 10))"_s);
    replies << uR"({"box":"%1","expect":"\rTekrar Denensin mi ?"})"_s.arg(answers.at(0));
    if (answers.size() > 1)
        replies << uR"({"box":"%1","expect":"Yine Hata Oluştu; Durdurulsun mu ?\r Hata"})"_s.arg(
            answers.at(1));
    if (!finished)
        replies << ok(u"Aktarım Durduruldu"_s);
    else if (kind == DbKind::Server)
        replies << yes(u"Veriler Yeni Şirkete Aktarıldı, Yeni şirket açılıştaki genel şirket "
                       "yapılacaktır.."_s);
    if (finished)
        replies << ok(u"Versiyon Yenileme Basariyla Tamamlanmstir !\rKopyalama Yapilamadi; 1 "
                      "Kayit Atlandi"_s);
    const QString trace = co.path(u"upgrade-trace.jsonl"_s);
    co.reply(replies, trace);
    QVERIFY(MainHooks::run(MainRoutine::UpgradeDatabaseVersion));
    SHELL_VERIFY_PROMPTS(co);
    // The failure is in the error log with its statement.
    const QString log = QString::fromUtf8(fileBytes(co.path(u"Errors/ErrorLog.Txt"_s)));
    QVERIFY2(log.contains(u"RETRYT: "_s) && log.contains(u"SQL: "_s), qPrintable(log));
    const QString status =
        kind == DbKind::File ? u"RETRYT-->RETRYT Upgrading ..."_s : u"RETRYT > RETRYT"_s;
    QVERIFY2(QString::fromUtf8(fileBytes(trace))
                 .contains(uR"({"ev":"status","panel":0,"text":"%1"})"_s.arg(status)),
             fileBytes(trace).constData());

    if (!finished) {
        QCOMPARE(iniValue(co, u"SQL Server Params"_s, u"Database Name"_s),
                 kind == DbKind::Server ? co.settings().database : QString());
        QVERIFY(!QFileInfo::exists(co.path(u"DB/YEDEK.MDB"_s)));
        QVERIFY(!QFileInfo::exists(co.path(u"DB/Upgrade.MDB"_s)));
        SqlConnection old;
        old.setSettings(co.settings());
        old.open();
        QCOMPARE(old.scalar(u"SELECT COUNT(*) FROM RETRYT"_s).toInt(), 3);
        sdm.DB.Disconnect();
        return;
    }
    sdm.DB.ensureOpen();
    if (kind == DbKind::Server)
        QCOMPARE(sdm.DB.settings().database, code.toLower());
    else
        QVERIFY(QFileInfo::exists(co.path(u"DB/YEDEK.MDB"_s)));
    QCOMPARE(sdm.DB.scalar(u"SELECT ADI FROM DOVIZ WHERE KODU='USD'"_s).toString(), u"DOLAR"_s);
    QSqlQuery copied = sdm.DB.exec(u"SELECT A FROM RETRYT ORDER BY A"_s);
    QList<int> values;
    while (copied.next())
        values << copied.value(0).toInt();
    QCOMPARE(values, (QList<int>{5, 7}));
    QVERIFY2(log.contains(u"RETRYT: Kopyalama Yapilamadi; Kayit Atlandi"_s), qPrintable(log));
    sdm.DB.Disconnect();
}

void tst_CompanyDb::copyBetweenKinds_data()
{
    QTest::addColumn<DbKind>("from");
    QTest::addColumn<DbKind>("to");
    QTest::addColumn<bool>("alone"); // the source's file held alone, as the upgrade holds it
    QTest::newRow("sqlite to sqlite") << DbKind::File << DbKind::File << false;
    QTest::newRow("sqlite held alone to sqlite") << DbKind::File << DbKind::File << true;
    QTest::newRow("sqlite to postgres") << DbKind::File << DbKind::Server << false;
    QTest::newRow("postgres to sqlite") << DbKind::Server << DbKind::File << false;
    QTest::newRow("postgres to postgres") << DbKind::Server << DbKind::Server << false;
}

// Every row arrives with its id and each value as the program reads it back, whichever way
// the copy goes (the engine's own copy between two files, rows otherwise); a source held
// alone is still held afterwards.
void tst_CompanyDb::copyBetweenKinds()
{
    QFETCH(DbKind, from);
    QFETCH(DbKind, to);
    QFETCH(bool, alone);
    TestCompany co(from);
    std::optional<CompanyDatabases::ExclusiveFile> held;
    SqlConnection plain;
    if (alone)
        held.emplace(co.settings().filePath);
    else {
        plain.setSettings(co.settings());
        plain.open();
    }
    SqlConnection &source = alone ? held->db : plain;
    const QDateTime noon(QDate(2026, 3, 31), QTime(12, 30, 15));
    const QDateTime midnight = QDate(2026, 1, 1).startOfDay();
    const QVariantList rows[] = {{3, noon, u"USD"_s, 38.1234},
                                 {7, midnight, u"O'K"_s, QVariant()},
                                 {9, QVariant(), QVariant(), 0.5}};
    for (const QVariantList &r : rows)
        source.exec(u"INSERT INTO DOVIZISL (DOVIZISLID, TARIH, KODU, KUR1) VALUES (?,?,?,?)"_s,
                    {r[0], source.toStored(r[1], ColumnType::DateTime), r[2], r[3]});
    const ConnectionSettings fresh = TestDb::newCompanyDatabase(to, co.path(u"DB/NEW.MDB"_s));
    SqlConnection target;
    target.setSettings(fresh);
    target.open();
    CompanyDatabases::copyCommonTables(source, target, {}, {});
    QSqlQuery q =
        target.exec(u"SELECT DOVIZISLID, TARIH, KODU, KUR1 FROM DOVIZISL ORDER BY DOVIZISLID"_s);
    for (const QVariantList &r : rows) {
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), r[0].toInt());
        QCOMPARE(SqlConnection::fromStored(q.value(1), ColumnType::DateTime).toDateTime(),
                 r[1].toDateTime());
        QCOMPARE(q.value(2).toString(), r[2].toString());
        QCOMPARE(q.value(3).isNull(), r[3].isNull());
        QCOMPARE(q.value(3).toDouble(), r[3].toDouble());
    }
    QVERIFY(!q.next());
    q.finish();
    target.close();
    TestDb::dropDatabase(fresh);
    if (alone) {
        // Another workstation cannot even read it.
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
            other.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=0"_s);
            other.setDatabaseName(co.settings().filePath);
            QVERIFY(other.open());
            QVERIFY(!QSqlQuery(other).exec(u"SELECT COUNT(*) FROM DOVIZISL"_s));
        }
        QSqlDatabase::removeDatabase(u"other"_s);
    }
}

void tst_CompanyDb::temporarySwitchAndBack_data()
{
    TestDb::addEngineRows();
}

void tst_CompanyDb::temporarySwitchAndBack()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    installShellHooks(sdm);
    const ConnectionSettings home = sdm.DB.settings();
    const ConnectionSettings other = TestDb::newCompanyDatabase(kind, co.path(u"DB/IKINCI.MDB"_s));
    {
        SqlConnection o;
        o.setSettings(other);
        o.open();
        o.exec(u"INSERT INTO DOVIZ (KODU,ADI) VALUES ('IKI','IKINCI')"_s);
    }
    if (kind == DbKind::File) {
        co.reply({uR"({"file":%1})"_s.arg(json(other.filePath))});
    } else {
        co.reply(
            {uR"({"window":"FDBSec","set":{"DBG":[{"NAME":%1}]},"press":"BtnPost"})"_s.arg(
                 json(other.database)),
             yes(u"Geçici Olarak "_s + other.database + u" Çalışacaksınız. Emin misiniz ? "_s)});
    }
    QVERIFY(MainHooks::run(MainRoutine::SwitchDatabaseTemporarily));
    SHELL_VERIFY_PROMPTS(co);
    // Each connect goes to the temporary company until the choice is cleared.
    sdm.DB.Disconnect();
    sdm.DB.Connect();
    QCOMPARE(sdm.DB.scalar(u"SELECT ADI FROM DOVIZ WHERE KODU='IKI'"_s).toString(), u"IKINCI"_s);
    sdm.TemporaryDatabase.clear();
    sdm.DB.Disconnect();
    sdm.DB.Connect();
    QCOMPARE(sdm.DB.settings().filePath, home.filePath);
    QCOMPARE(sdm.DB.settings().database, home.database);
    sdm.DB.Disconnect();
    TestDb::dropDatabase(other);
}

// The list status line: the test's own sums of the fixture's amounts.
void tst_CompanyDb::statusSums()
{
    try {
        statusSumsBody();
    } catch (const DbError &e) {
        QFAIL(qPrintable(e.message() + e.engineText() + e.statement()));
    }
}

void tst_CompanyDb::statusSumsBody()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"CREATE TABLE SUMS (BORC REAL, ALACAK REAL)"_s);
    const double lines[][2] = {{1250.25, 0}, {0, 300.10}, {99.99, 1000}};
    double debit = 0, credit = 0;
    for (const auto &l : lines) {
        sdm.DB.exec(u"INSERT INTO SUMS VALUES (?,?)"_s, {l[0], l[1]});
        debit += l[0];
        credit += l[1];
    }
    sdm.DB.exec(u"INSERT INTO SUMS VALUES (NULL, NULL)"_s);
    TDDSet data(nullptr, u"qSums"_s);
    data.SetConnection(&sdm.DB);
    data.CommandText = u"SELECT * FROM SUMS"_s;
    QCOMPARE(CompanyDatabases::SumField(data, u"BORC"_s, u"ALACAK"_s), debit - credit);
    QVERIFY(!data.Active());
    data.CommandText = u"SELECT * FROM SUMS"_s;
    data.Open();
    data.Next();
    QCOMPARE(CompanyDatabases::SumField(data, u"ALACAK"_s), credit);
    QCOMPARE(data.RecNo(), 1);
    using WorkstationLocale::currencyText;
    QCOMPARE(CompanyDatabases::DebitCreditBalanceText(data, u"BORC"_s, u"ALACAK"_s),
             u"Borç :"_s + currencyText(debit) + u"  Alacak :"_s + currencyText(credit) +
                 u"  Bakiye :"_s + currencyText(debit - credit));
    QVERIFY_THROWS_EXCEPTION(DbError, CompanyDatabases::SumField(data, u"YOK"_s));
}

QTEST_MAIN(tst_CompanyDb)
#include "tst_companydb.moc"
