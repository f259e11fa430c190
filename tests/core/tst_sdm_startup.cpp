// Start-up of the shared data module: which database it opens (command line, Database.Ini),
// the start-up settings it reads into its globals and the folders it makes.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTest>
#include <filesystem>
#include <functional>

#include "TestDb.h"
#include "db/CleanClose.h"
#include "fs/ProgramFolder.h"
#include "secrets/Secrets.h"
#include "text/IniFile.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

// Fills the log table (and its index) over many pages and returns the root page of `what`
// ("table LOG", "index IX_LOG_TABLE": with that many rows an inner page), or 1 for the schema's
// page behind the file header ("schema").
int fillLog(const QString &path, const QString &what)
{
    int page = 1;
    SqlConnection c;
    ConnectionSettings s;
    s.filePath = path;
    c.setSettings(s);
    c.open();
    // All 3000 inserts share one transaction, so they are committed once instead of row by row.
    // The commit has to come before the journal mode is changed below, because SQLite does not
    // leave WAL mode inside an open transaction.
    DbTransaction tx(c);
    // The DEGISIKLIK text alone comes to about 150 KB: for i = 2999 it is 17 UTF-8 bytes three
    // times over, 51 in that row. That is more than the largest SQLite page, so the table's root
    // has to be an inner page with the rows in leaves below it.
    for (int i = 0; i < 3000; ++i)
        c.exec(u"INSERT INTO LOG (TARIH,[TABLE],KAYITNO,DEGISIKLIK) VALUES ('2026-01-01',?,?,?)"_s,
               {u"HESAP"_s, QString::number(i), u"değişiklik %1"_s.arg(i).repeated(3)});
    tx.commit();
    // Takes what follows the first space: "table LOG" gives "LOG" and "index IX_LOG_TABLE" gives
    // "IX_LOG_TABLE". "schema" has no space and gives an empty name, so no lookup is made and page
    // stays 1.
    const QString name = what.section(QLatin1Char(' '), 1);
    if (!name.isEmpty())
        page =
            c.scalar(u"SELECT rootpage FROM sqlite_master WHERE upper(name) = ?"_s, {name}).toInt();
    // Leaving WAL mode moves the logged pages into the database file and removes the -wal file.
    // The callers then overwrite bytes of the file directly; a newer copy of the page left in a
    // WAL would hide that damage from readers.
    c.exec(u"PRAGMA journal_mode = DELETE"_s);
    return page;
}

// Zeroes a page in place; the header stays sound.
void zeroPageAt(const QString &path, int page)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const QByteArray header = f.read(100);
    // SQLite keeps the page size as a big-endian number at offset 16: bytes 0x10 and 0x00 give 16
    // * 256 + 0 = 4096. The casts to quint8 keep a byte above 127 from being read as a negative
    // char.
    const int pageSize = (quint8(header.at(16)) << 8) | quint8(header.at(17));
    const int skip = page == 1 ? 100 : 0; // the header itself stays
    // Pages are numbered from 1, so with 4096-byte pages page 3 starts at 2 * 4096 = 8192, while
    // page 1 is entered at byte 100. The qint64 keeps the product from overflowing an int in a
    // large file.
    QVERIFY(f.seek(qint64(page - 1) * pageSize + skip));
    // Writes just up to the end of the page, 3996 bytes for page 1 of 4096 and 4096 for a later
    // one, so the file keeps its length and the neighbouring pages their contents.
    f.write(QByteArray(pageSize - skip, '\0'));
}

void zeroPage(const QString &path, const QString &what)
{
    const int page = fillLog(path, what);
    // Only the schema may give page 1. For a table or index, 1 or less means its root was not
    // found, and the damage would land on a page the test did not name.
    QVERIFY(page > 1 || what == "schema"_L1);
    zeroPageAt(path, page);
}

// Leaves a writer's rollback journal beside the file, as a program stopped in the middle of a
// transaction in that journal mode does: pages of the file already overwritten, their old
// contents in the journal, which the next connection that may write plays back.
void leaveHotJournal(const QString &path)
{
    // The open transaction runs on a copy under another name. Whatever SQLite does to that copy on
    // rollback and close then leaves the file and journal placed at the real path untouched.
    const QString writing = path + u".writing.db"_s;
    QVERIFY(QFile::copy(path, writing));
    {
        // The inner braces end the lives of db and q before removeDatabase is called below; Qt
        // warns that a connection is still in use if one of its handles or queries outlives that
        // call.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"hot_journal"_s);
        db.setDatabaseName(writing);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Only a rollback-journal mode writes old pages to a "-journal" file. In WAL mode the
        // changed pages would go to a log instead and the database file would not be half
        // overwritten.
        QVERIFY(q.exec(u"PRAGMA journal_mode = DELETE"_s));
        QVERIFY(q.exec(u"CREATE TABLE NOTLAR (ID INTEGER, METIN TEXT)"_s));
        // Outside a transaction this insert commits by itself, so about 1 MB of finished rows
        // (2000 of 500 digits) is in the file before BEGIN. The update below then has old contents
        // to put in the journal, and far more pages to change than five cached ones can hold.
        QVERIFY(
            q.exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                   "WHERE i < 2000) INSERT INTO NOTLAR SELECT i, printf('%0500d', i) FROM n"_s));
        // A small page cache spills the changed pages into the file before the commit.
        QVERIFY(q.exec(u"PRAGMA cache_size = 5"_s));
        QVERIFY(q.exec(u"BEGIN"_s));
        QVERIFY(q.exec(u"UPDATE NOTLAR SET METIN = printf('%0600d', ID)"_s));
        QVERIFY(QFileInfo(writing + u"-journal"_s).size() > 0);
        // QFile::copy does not overwrite an existing target, so the company's file is removed
        // first. Both copies are taken while the transaction is still open; after ROLLBACK the
        // pages would be restored and the journal gone.
        QFile::remove(path);
        QVERIFY(QFile::copy(writing, path));
        // SQLite finds a journal by its name alone, the database's path with "-journal" added, so
        // the copy has to be renamed to match the file it now lies beside.
        QVERIFY(QFile::copy(writing + u"-journal"_s, path + u"-journal"_s));
        q.exec(u"ROLLBACK"_s);
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(u"hot_journal"_s);
    QFile::remove(writing);
}

} // namespace

class tst_SdmStartup : public QObject
{
    Q_OBJECT
private slots:
    void startUpSettingsAndFolders_data() { TestDb::addEngineRows(); }
    void startUpSettingsAndFolders();
    void startDefaultsStoredOnce_data();
    void startDefaultsStoredOnce();
    void storedSettingsAreWhatTheStartReads_data();
    void storedSettingsAreWhatTheStartReads();
    void liraCodeIsSetBackToOneRow_data();
    void liraCodeIsSetBackToOneRow();
    void withoutDatabaseIniTheFileCompanyIsUsed();
    void commandLineForms_data();
    void commandLineForms();
    void serverOnTheCommandLine();
    void serverWithoutNameEndsWithAMessage();
    void plainServerPasswordIsWrittenBackProtected();
    void firstStartQuestion_data() { TestDb::addEngineRows(); }
    void firstStartQuestion();
    void damagedCompanyFileIsRefused_data();
    void damagedCompanyFileIsRefused();
    void cleanCloseSparesThePageWalk_data();
    void cleanCloseSparesThePageWalk();
};

void tst_SdmStartup::startUpSettingsAndFolders()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    {
        // A lira code stored otherwise is set back at every start.
        SqlConnection c;
        c.setSettings(co.settings());
        c.open();
        // The program name is stored as four characters, with its trailing blank, and the checks
        // below look for the same 'OMK '. A row written without the blank would be a different key
        // on an engine that compares texts exactly.
        c.exec(
            u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('OMK ','Yeni TL','TL Kodu','TRY')"_s);
        // The stored text is no date, so this row tests the fallback: PeriodStart below has to
        // come out as the first of January of the current year rather than empty or as a failed
        // start.
        c.exec(
            u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('OMK ','Muhasebe','Donem baslangic tarihi','bozuk')"_s);
    }
    TFSDM &sdm = co.createSdm();
    QVERIFY(sdm.DatabaseAvailable);
    QCOMPARE(sdm.DatabaseIsSqlServer, kind == DbKind::Server);
    QCOMPARE(sdm.LiraCode, u"YTL"_s);
    QCOMPARE(sdm.MainCurrency, u"YTL"_s);
    QCOMPARE(sdm.PeriodStart, QDate(QDate::currentDate().year(), 1, 1));
    QCOMPARE(sdm.PeriodEnd, QDate(QDate::currentDate().year(), 12, 31));
    QCOMPARE(sdm.MaxListRecords, u"1000"_s);
    QCOMPARE(sdm.AmountDecimals, 2);
    QVERIFY(sdm.SettingsCacheOn);
    QVERIFY(sdm.ScreenOutputLocked);
    QVERIFY(!sdm.SecurityOn);
    QVERIFY(!sdm.ComputerName.isEmpty());
    // The menu file's name is built from the computer's name, so workstations that share one
    // program folder can each have their own.
    QVERIFY(sdm.UserMenuFile.endsWith(QLatin1Char('/') + sdm.ComputerName + u".MNU"_s));
    for (const char *folder : {"MNU", "RPR", "TSR"})
        QVERIFY2(QDir(co.path(QString::fromLatin1(folder))).exists(), folder);

    // The settings read at start are stored with their defaults.
    const struct
    {
        const char *section, *key, *value;
    } stored[] = {{"DataSet", "Listelerde Std Kayit Sayisi", "1000"},
                  {"Sistem", "Parametreleri Hafızada Tut", "1"},
                  {"Yetkilendirme", "Güvenlik Sistemi Devrede", "0"},
                  {"YTL", "YTL Std Kusurat", "2"},
                  {"Rapor Tasarim", "Ekran Ciktisina Mudahale Edilemesin", "1"},
                  {"Sistem", "MDI Yapı Std Olarak Aktif", "0"}};
    // The values are read with plain SQL and not through the module's own getter, so a default
    // that was only held in memory would not pass. The names hold Turkish letters in UTF-8, hence
    // fromUtf8 for section and key.
    for (const auto &s : stored)
        QCOMPARE(
            sdm.DB
                .scalar(
                    u"SELECT VALUESTR FROM CONFIG WHERE PROGNAME='OMK ' AND SECTIONSTR=? AND KEYNAME=?"_s,
                    {QString::fromUtf8(s.section), QString::fromUtf8(s.key)})
                .toString(),
            QString::fromUtf8(s.value));
    QCOMPARE(sdm.DB.scalar(u"SELECT ADI FROM DOVIZ WHERE KODU='YTL'"_s).toString(),
             u"TURK LIRASI"_s);
    // The report title comes from Database.Ini, which now holds the key with its default.
    IniFile ini(co.path(u"Database.Ini"_s));
    // Loaded only after the start, because the key looked for is one the start itself writes. Only
    // its presence is checked, not its text.
    ini.load();
    QVERIFY(ini.contains(u"Rapor Tasarim"_s, u"Raporda Standart Unvan2"_s));
    QVERIFY(co.promptsClean());
}

void tst_SdmStartup::startDefaultsStoredOnce_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<bool>("refused");
    for (const DbKind kind : {DbKind::File, DbKind::Server}) {
        QTest::newRow(qPrintable(TestDb::engineName(kind))) << kind << false;
        QTest::newRow(qPrintable(u"one insert refused "_s + TestDb::engineName(kind)))
            << kind << true;
    }
}

// The settings a new company's first start reads are stored once each with their defaults,
// together; when the table refuses the rows stored together (one of them too long for its
// column), each is stored alone and none is lost.
void tst_SdmStartup::startDefaultsStoredOnce()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, refused);
    // Both flags are static because the guard stays registered after this function returns and is
    // called again for later statements. The lambda can use them without capturing anything that
    // would have died by then.
    static bool refuseRowsTogether = false;
    static bool guarded = false;
    // The function runs once for each data row, four times in all. Without this flag every run
    // would register one more copy of the same guard.
    if (!guarded) {
        SqlConnection::addStatementGuard(
            [](SqlConnection &, const QString &sql, const QVariantList &) {
                // Only an insert of several rows is refused: "),(" stands between two groups of
                // values, as in "(?,?),(?,?)", and does not occur when a single row is stored. The
                // single inserts that follow the refusal therefore pass.
                if (refuseRowsTogether && sql.startsWith(u"INSERT INTO [CONFIG]"_s) &&
                    sql.contains(u"),("_s))
                    throw DbError(u"value too long for type character varying(30)"_s);
            });
        guarded = true;
    }
    TestCompany co(kind);
    // The refusal is switched on after the company has been made, so its creation is not
    // disturbed. It is switched off again before the first check, because a failing check returns
    // at once and would leave it on for the next data row.
    refuseRowsTogether = refused;
    TFSDM &sdm = co.createSdm();
    refuseRowsTogether = false;
    QVERIFY(sdm.DatabaseAvailable);
    const auto count = [&](const QString &sql) { return sdm.DB.scalar(sql).toInt(); };
    const int rows = count(u"SELECT COUNT(*) FROM CONFIG WHERE PROGNAME='OMK '"_s);
    // Equal counts mean that no section and key pair is stored twice: 16 rows with one repeated
    // pair would give 15 distinct ones and fail.
    QCOMPARE(rows, count(u"SELECT COUNT(*) FROM (SELECT DISTINCT SECTIONSTR,KEYNAME FROM CONFIG "
                         "WHERE PROGNAME='OMK ') D"_s));
    // Two counts of zero would also be equal, so a lower bound is needed to show that the defaults
    // were stored at all.
    QVERIFY2(rows >= 15, qPrintable(QString::number(rows)));
    const struct
    {
        const char *section, *key;
        QString value;
    } stored[] = {
        {"Muhasebe", "Donem bitis tarihi", u"31.12.%1"_s.arg(QDate::currentDate().year())},
        {"Excel", "Excelde Background Renkleri Kullan", u"1"_s},
        {"Yeni TL", "TL Kodu", u"YTL"_s},
        {"YTL", "Ana Para Birimi", u"YTL"_s},
        {"Sistem", "Log Tutma Aktif", u"0"_s},
        {"YTL", "YTL Std Kusurat", u"2"_s}};
    for (const auto &s : stored)
        QCOMPARE(sdm.DB
                     .scalar(u"SELECT VALUESTR FROM CONFIG WHERE PROGNAME='OMK ' AND "
                             "SECTIONSTR=? AND KEYNAME=?"_s,
                             {QString::fromUtf8(s.section), QString::fromUtf8(s.key)})
                     .toString(),
                 s.value);
    QVERIFY(co.promptsClean());
}

using StartShown = std::function<QString(const TFSDM &)>;

// Each case stores one row and names the field it should reach. The StartShown function turns that
// field into text, so dates, numbers, flags and strings can share one test body and one
// comparison.
void tst_SdmStartup::storedSettingsAreWhatTheStartReads_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<QStringList>("row"); // program, section, key, value stored
    QTest::addColumn<StartShown>("shown");
    QTest::addColumn<QString>("expected");
    // The section of a workstation's own settings begins with the machine's name, cut to 50
    // characters and put in upper case. The case for this station passes only if the module builds
    // the same name.
    const QString station = QSysInfo::machineHostName().left(50).toUpper();
    const QString listOutput =
        u"Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML 9:Yazici)"_s;
    // Takes a pointer to a member and returns a reader for it, for whole numbers and flags alike:
    // a flag that is true is shown as "1", one that is false as "0".
    const auto number = [](auto member) {
        return StartShown([member](const TFSDM &s) { return QString::number(s.*member); });
    };
    const StartShown listSize = [](const TFSDM &s) { return s.MaxListRecords; };
    // The first eight cases expect the stored value. The last two store a row under another
    // station's section or another program's name and expect the defaults, 0 and 1000, which shows
    // that the start does not pick up rows by key alone.
    const struct
    {
        const char *name;
        QStringList row;
        StartShown shown;
        QString expected;
    } cases[] = {
        {"period start",
         {u"OMK "_s, u"Muhasebe"_s, u"Donem baslangic tarihi"_s,
          WorkstationLocale::dateText(QDate(2024, 3, 1))},
         [](const TFSDM &s) { return s.PeriodStart.toString(Qt::ISODate); },
         u"2024-03-01"_s},
        {"list size",
         {u"OMK "_s, u"DataSet"_s, u"Listelerde Std Kayit Sayisi"_s, u"250"_s},
         listSize,
         u"250"_s},
        {"decimals",
         {u"OMK "_s, u"YTL"_s, u"YTL Std Kusurat"_s, u"3"_s},
         number(&TFSDM::AmountDecimals),
         u"3"_s},
        {"main currency",
         {u"OMK "_s, u"YTL"_s, u"Ana Para Birimi"_s, u"USD"_s},
         [](const TFSDM &s) { return s.MainCurrency; },
         u"USD"_s},
        {"security",
         {u"OMK "_s, u"Yetkilendirme"_s, u"Güvenlik Sistemi Devrede"_s, u"1"_s},
         number(&TFSDM::SecurityOn),
         u"1"_s},
        {"no-rights message",
         {u"OMK "_s, u"Sistem"_s, u"Ozel Yetkiniz Yok Mesajı"_s, u"Yetki yok"_s},
         [](const TFSDM &s) { return s.NoRightsMessage; },
         u"Yetki yok"_s},
        {"settings not kept in memory",
         {u"OMK "_s, u"Sistem"_s, u"Parametreleri Hafızada Tut"_s, u"0"_s},
         number(&TFSDM::SettingsCacheOn),
         u"0"_s},
        {"station's list output",
         {u"OMK "_s, station + u"-Printer"_s, listOutput, u"2"_s},
         number(&TFSDM::ListOutputKind),
         u"2"_s},
        {"another station's list output",
         {u"OMK "_s, u"X"_s + station + u"-Printer"_s, listOutput, u"2"_s},
         number(&TFSDM::ListOutputKind),
         u"0"_s},
        {"another program's row",
         {u"OMKX"_s, u"DataSet"_s, u"Listelerde Std Kayit Sayisi"_s, u"250"_s},
         listSize,
         u"1000"_s},
    };
    // Ten cases on two engines give twenty data rows, each with the engine's name in front so that
    // a failure tells where it happened.
    for (const DbKind kind : {DbKind::File, DbKind::Server})
        for (const auto &c : cases)
            QTest::newRow(qPrintable(TestDb::engineName(kind) + u' ' + QLatin1String(c.name)))
                << kind << c.row << c.shown << c.expected;
}

// A setting stored before the start is what the start takes, whichever way it reads them.
void tst_SdmStartup::storedSettingsAreWhatTheStartReads()
{
    QFETCH(DbKind, kind);
    QFETCH(QStringList, row);
    QFETCH(StartShown, shown);
    QFETCH(QString, expected);
    TestCompany co(kind);
    {
        SqlConnection c;
        c.setSettings(co.settings());
        c.open();
        c.exec(u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES (?,?,?,?)"_s,
               {row.value(0), row.value(1), row.value(2), row.value(3)});
    }
    const TFSDM &sdm = co.createSdm();
    QVERIFY(sdm.DatabaseAvailable);
    QCOMPARE(shown(sdm), expected);
    QVERIFY(co.promptsClean());
}

// The lower-case row needs correcting too, since the final comparison tells "ytl" from "YTL". The
// last case stores two rows under one key, so the start has to remove one as well as see that the
// code is right.
void tst_SdmStartup::liraCodeIsSetBackToOneRow_data()
{
    TestDb::addEngineColumn();
    QTest::addColumn<QStringList>("stored");
    for (const DbKind kind : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(kind) + u' ';
        QTest::newRow(qPrintable(e + u"none"_s)) << kind << QStringList();
        QTest::newRow(qPrintable(e + u"YTL"_s)) << kind << QStringList{u"YTL"_s};
        QTest::newRow(qPrintable(e + u"another"_s)) << kind << QStringList{u"TRY"_s};
        QTest::newRow(qPrintable(e + u"lower case"_s)) << kind << QStringList{u"ytl"_s};
        QTest::newRow(qPrintable(e + u"twice"_s)) << kind << QStringList{u"YTL"_s, u"TRY"_s};
    }
}

// Whatever a company held as its lira code, the start leaves one row of YTL and takes it.
void tst_SdmStartup::liraCodeIsSetBackToOneRow()
{
    QFETCH(DbKind, kind);
    QFETCH(QStringList, stored);
    TestCompany co(kind);
    {
        SqlConnection c;
        c.setSettings(co.settings());
        c.open();
        for (const QString &code : stored)
            c.exec(u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) "
                   "VALUES ('OMK ','Yeni TL','TL Kodu',?)"_s,
                   {code});
    }
    TFSDM &sdm = co.createSdm();
    QCOMPARE(sdm.LiraCode, u"YTL"_s);
    // All matching rows are collected instead of the first value only; a leftover second row would
    // not show in a single value, but makes the list differ here.
    QSqlQuery q = sdm.DB.exec(u"SELECT VALUESTR FROM CONFIG WHERE PROGNAME='OMK ' AND "
                              "SECTIONSTR='Yeni TL' AND KEYNAME='TL Kodu'"_s);
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString();
    QCOMPARE(rows, QStringList{u"YTL"_s});
    QCOMPARE(sdm.DB.scalar(u"SELECT COUNT(*) FROM DOVIZ WHERE KODU='YTL'"_s).toInt(), 1);
    QVERIFY(co.promptsClean());
}

void tst_SdmStartup::withoutDatabaseIniTheFileCompanyIsUsed()
{
    TestCompany co(DbKind::File);
    QFile::remove(co.path(u"Database.Ini"_s));
    TFSDM &sdm = co.createSdm();
    QVERIFY(sdm.DatabaseAvailable);
    QVERIFY(!sdm.DatabaseIsSqlServer);
    // The default name keeps its backslash on every platform, both in the module and in
    // Database.Ini. It still leads to the company's file, as DatabaseAvailable has shown.
    QCOMPARE(sdm.DatabaseName, u"DB\\SARVONA.MDB"_s);
    IniFile ini(co.path(u"Database.Ini"_s));
    ini.load();
    QCOMPARE(ini.value(u"Database"_s, u"SQL Server 2000"_s), u"0"_s);
    QCOMPARE(ini.value(u"SQL Server Params"_s, u"Login Name"_s), u"SA"_s);
    QCOMPARE(ini.value(u"OMK"_s, u"Veri Tabanı Dosyası"_s), u"DB\\SARVONA.MDB"_s);
    QVERIFY(ini.contains(u"SQL Server Params"_s, u"Server Name"_s));
}

// A bare file name is looked up under DB and reported with that prefix, while a name that already
// has a folder is kept as typed, slash included. The case of the letters is kept as well. For the
// missing file the last column is not compared.
void tst_SdmStartup::commandLineForms_data()
{
    QTest::addColumn<QString>("param");
    QTest::addColumn<bool>("available");
    QTest::addColumn<QString>("databaseName");
    QTest::newRow("file under DB only") << "SARVONA.MDB" << true << "DB\\SARVONA.MDB";
    QTest::newRow("file by its own path") << "DB/SARVONA.MDB" << true << "DB/SARVONA.MDB";
    QTest::newRow("lower-case extension") << "sarvona.mdb" << true << "DB\\sarvona.mdb";
    QTest::newRow("missing file") << "YOK.MDB" << false << "";
}

void tst_SdmStartup::commandLineForms()
{
    QFETCH(QString, param);
    QFETCH(bool, available);
    QFETCH(QString, databaseName);
    TestCompany co(DbKind::File);
    // The parameters are static and outlive the module, so they are set before the start that
    // reads them and cleared right after it. Clearing them ahead of the checks matters, since a
    // failed check returns and the next test would start with this file name.
    TFSDM::CommandLineParams = {param};
    if (!available)
        co.reply(
            {uR"({"box":"ok","expect":"Database db\\sarvona.mdb seklinde Exe den sonra yazılmalıdır."})"_s});
    TFSDM &sdm = co.createSdm();
    TFSDM::CommandLineParams.clear();
    QCOMPARE(sdm.DatabaseAvailable, available);
    if (available) {
        QCOMPARE(sdm.DatabaseName, databaseName);
        QVERIFY(sdm.DB.Connected());
    }
    QVERIFY(co.promptsClean());
}

void tst_SdmStartup::serverOnTheCommandLine()
{
    // Four parameters name the server database whatever Database.Ini says.
    TestCompany file(DbKind::File);
    const ConnectionSettings server = TestDb::newCompanyDatabase(DbKind::Server, QString());
    // The order is database, host with port, user, password. The password is empty here but still
    // takes its place, as it is the count of four that selects the server.
    TFSDM::CommandLineParams = {server.database, u"%1:%2"_s.arg(server.host).arg(server.port),
                                server.user, QString()};
    TFSDM &sdm = file.createSdm(false);
    TFSDM::CommandLineParams.clear();
    QVERIFY(sdm.DatabaseAvailable);
    QVERIFY(sdm.DatabaseIsSqlServer);
    QCOMPARE(sdm.DB.kind(), DbKind::Server);
    QCOMPARE(sdm.DB.settings().database, server.database);
    QCOMPARE(sdm.GetDataSourceName(), u"%1:%2"_s.arg(server.host).arg(server.port));
    // The first-start question came, and with no answer scripted the default (No) ended it.
    QVERIFY(!file.prompts().failures().isEmpty());
    QVERIFY(!sdm.FormsInTabs);
    // This database was made directly and not through a TestCompany, so the test drops it itself.
    TestDb::dropDatabase(server);
}

void tst_SdmStartup::serverWithoutNameEndsWithAMessage()
{
    TestCompany co(DbKind::File);
    IniFile ini(co.path(u"Database.Ini"_s));
    ini.load();
    // Selects the server while no server name has been filled in, so the start has nothing to
    // connect to and has to end with its message instead of falling back to the file company.
    ini.setValue(u"Database"_s, u"SQL Server 2000"_s, u"1"_s);
    ini.save();
    co.reply({uR"({"box":"ok","expect":"sunucu adını"})"_s});
    TFSDM &sdm = co.createSdm(false);
    QVERIFY(!sdm.DatabaseAvailable);
    QVERIFY(co.promptsClean());
}

void tst_SdmStartup::plainServerPasswordIsWrittenBackProtected()
{
    TestCompany co(DbKind::Server);
    IniFile ini(co.path(u"Database.Ini"_s));
    ini.load();
    // A semicolon and an equals sign separate the entries of a connection string. A password
    // holding both shows that it reaches the connection whole and is not cut at the first of them.
    ini.setValue(u"SQL Server Params"_s, u"Numeric Pswd Encrypted"_s, u"gizli;x=1"_s);
    ini.save();
    TFSDM &sdm = co.createSdm();
    QVERIFY(sdm.DatabaseAvailable);
    QCOMPARE(sdm.ServerPassword, u"gizli;x=1"_s);
    QCOMPARE(sdm.DB.settings().password, u"gizli;x=1"_s);
    // The ini object still holds the text set above. It has to be loaded again to see what the
    // start wrote into the file.
    ini.load();
    const QString stored = ini.value(u"SQL Server Params"_s, u"Numeric Pswd Encrypted"_s);
    QVERIFY(Secrets::isProtected(stored));
    QVERIFY(!stored.contains("gizli"_L1));
    // Read again from the protected form.
    sdm.ReadDatabaseChoice();
    QCOMPARE(sdm.ServerPassword, u"gizli;x=1"_s);
}

void tst_SdmStartup::firstStartQuestion()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    {
        SqlConnection c;
        c.setSettings(co.settings());
        c.open();
        // With this row stored, tabs would be on if the start got as far as reading it. The first
        // half can therefore tell that answering No ended the handler before that point.
        c.exec(
            u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('OMK ','Sistem','MDI Yapı Std Olarak Aktif','1')"_s);
    }
    // The old settings file bears the program file's name and lies in the program folder. Its
    // single key is not in CONFIG beforehand, so finding it there at the end proves the transfer.
    IniFile old(ProgramFolder::resolve(ProgramFolder::programFileName() + u".Ini"_s));
    old.setValue(u"Muhasebe"_s, u"Eski Ayar"_s, u"değer"_s);
    old.save();

    // No: the handler ends there; tabs stay off and the question comes again.
    co.reply({uR"({"box":"no","expect":"Bu Versiyon İlk Kez Çalıştırıldığı İçin"})"_s});
    {
        TFSDM &sdm = co.createSdm(false);
        QVERIFY(!sdm.FormsInTabs);
        QVERIFY(co.promptsClean());
    }
    // The answers are queued in the order the boxes come: the question, the confirmation of the
    // transfer, the closing message. The question is expected once more because answering No does
    // not mark it as settled.
    co.reply(
        {uR"({"box":"yes","expect":"Bu Versiyon İlk Kez"})"_s,
         uR"({"box":"yes","expect":"Dosyasındaki Ayarlar Config Tablosuna Aktarılacaktır. Emin misiniz?"})"_s,
         uR"({"box":"ok","expect":"Aktarım Başarıyla Tamamlanmıştır"})"_s});
    TFSDM &sdm = co.createSdm(false);
    QVERIFY(co.promptsClean());
    QVERIFY(sdm.FormsInTabs);
    QCOMPARE(sdm.GetSetting(u"Muhasebe"_s, u"Eski Ayar"_s, QString()), u"değer"_s);
    // This stored mark is what keeps the question from coming at later starts; the clean close
    // test stores it beforehand for that reason.
    QCOMPARE(sdm.GetSetting(u"Sistem"_s, u"Ini Config e Aktarıldı"_s, QString()), u"1"_s);
}

void tst_SdmStartup::damagedCompanyFileIsRefused_data()
{
    // The first column selects the branch of the test that damages the file, and for the "zero"
    // cases the words after it name the page. Only the empty file is expected to lead to the
    // database chooser; the others end with the message.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<bool>("chooserOffered");
    // clang-format off
    QTest::newRow("empty") << "empty"
                           << "Dosya boş (0 bayt)" << true;
    QTest::newRow("not a database") << "text"
                                    << "Dosya bir veritabanı dosyası değil" << false;
    QTest::newRow("truncated") << "truncated"
                               << "Dosya eksik; sonu kesilmiş" << false;
    QTest::newRow("read-only file") << "read-only file"
                                    << "Dosya salt okunur" << false;
    QTest::newRow("read-only folder") << "read-only folder"
                                      << "Dosyanın klasörü" << false;
    QTest::newRow("no company tables") << "no tables" << "Dosya bir şirket veritabanı değil; USER, CONFIG" << false;
    QTest::newRow("garbage header") << "garbage header"
                                    << "Dosya bir veritabanı dosyası değil ya da başı bozulmuş" << false;
    // A sound header over damaged pages: only reading every page finds them.
    QTest::newRow("zeroed inner page of a table") << "zero table LOG"
                                                  << "Dosya okunamıyor; veritabanı bozuk" << false;
    QTest::newRow("zeroed inner page of an index") << "zero index IX_LOG_TABLE"
                                                   << "Dosya okunamıyor; veritabanı bozuk" << false;
    QTest::newRow("zeroed schema page") << "zero schema"
                                        << "Dosya okunamıyor; veritabanı bozuk" << false;
    // A journal to play back is read as it stands, never played back by the check.
    QTest::newRow("rollback journal left beside") << "hot journal"
                                                  << "Dosya okunamıyor; veritabanı bozuk" << false;
    // clang-format on
}

void tst_SdmStartup::damagedCompanyFileIsRefused()
{
    QFETCH(QString, damage);
    QFETCH(QString, problem);
    QFETCH(bool, chooserOffered);
    TestCompany co(DbKind::File);
    const QString path = co.settings().filePath;
    const QString folder = QFileInfo(path).absolutePath();
    {
        QFile f(path);
        if (damage == "empty"_L1 || damage == "text"_L1) {
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            if (damage == "text"_L1)
                f.write(QByteArray("Bir metin dosyası, veritabanı değil.\n").repeated(200));
        } else if (damage == "truncated"_L1) {
            // The header survives and still describes the full file. Half of a file of 4096-byte
            // pages plus 100 bytes also never ends on a page boundary: 40960 bytes become 20580,
            // five pages and 100 bytes.
            QVERIFY(f.resize(f.size() / 2 + 100));
        } else if (damage == "garbage header"_L1) {
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Opened without truncating, so just the first 100 bytes, the header, are replaced and
            // the pages behind it stay as they were.
            f.write(QByteArray(100, '\x5a'));
        } else if (damage.startsWith("zero "_L1)) {
            // Drops the five characters of "zero " and passes on the rest: "zero table LOG"
            // becomes "table LOG" and "zero schema" becomes "schema".
            zeroPage(path, damage.mid(5));
        } else if (damage == "hot journal"_L1) {
            leaveHotJournal(path);
        } else if (damage == "no tables"_L1) {
            // Removing the file first makes the connection create a new database at the same path,
            // sound in itself but without the company's tables.
            QVERIFY(f.remove());
            SqlConnection other;
            other.setSettings(co.settings());
            other.open();
            other.exec(u"CREATE TABLE NOTLAR (ID INTEGER)"_s);
            other.exec(u"PRAGMA journal_mode = DELETE"_s);
        }
    }
    // The permissions are taken away only after the branches above, which need to write to the
    // file and its folder.
    if (damage == "read-only file"_L1)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QFile::Permissions folderMode = QFile::permissions(folder);
    if (damage == "read-only folder"_L1)
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup);
    // Describes the folder as one text: the names of its files and a hash of the company file. A
    // check that wrote to the file, played the journal back or left a -wal, -shm or other file
    // behind would change it.
    const auto fileState = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QDir(folder).entryList(QDir::Files).join(QLatin1Char(' ')) + QLatin1Char(' ') +
               QString::fromLatin1(
                   QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
    };
    const QString before = fileState();

    // One message naming the file and what is wrong; no question about the old ini file.
    QJsonObject box{{u"box"_s, u"ok"_s},
                    {u"expect"_s, u"Şirket veritabanı dosyası kullanılamıyor: "_s +
                                      QDir::toNativeSeparators(path) + QLatin1Char('\n') +
                                      problem}};
    // The expected text holds a path and a line break. Building it as a JSON object gets these
    // escaped, which matters for the backslashes of a Windows path.
    co.reply({QString::fromUtf8(QJsonDocument(box).toJson(QJsonDocument::Compact))});
    bool chooserShown = false;
    {
        // The module is made directly here and not by createSdm, so that the chooser can be
        // replaced before Create runs. Returning false stands for a user who picks no database.
        TFSDM sdm;
        sdm.ShowDatabaseChooser = [&](TFSDM &) {
            chooserShown = true;
            return false;
        };
        sdm.Create();
        QVERIFY(!sdm.DatabaseAvailable);
        QVERIFY(!sdm.DB.isOpen());
    }
    // Files cannot be deleted from a folder without write permission on Unix, so the mode is put
    // back before the test company is cleaned up.
    QFile::setPermissions(folder, folderMode);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    QCOMPARE(chooserShown, chooserOffered);
    QCOMPARE(fileState(), before);
}

void tst_SdmStartup::cleanCloseSparesThePageWalk_data()
{
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("walked");
    // A page zeroed behind the stamp's back (size and time as the clean close left them): the
    // start trusts the file, the first read of the page tells it.
    QTest::newRow("damage the stamp cannot see") << "zero, time kept" << false;
    // Any write since the clean close changes the file's time: every page is read again.
    QTest::newRow("damage after the clean close") << "zero" << true;
    // Killed while writing: the WAL left beside the file.
    QTest::newRow("killed after a write") << "killed" << true;
}

void tst_SdmStartup::cleanCloseSparesThePageWalk()
{
    QFETCH(QString, after);
    QFETCH(bool, walked);
    TestCompany co(DbKind::File);
    const QString path = co.settings().filePath;
    const QString stamp = CleanClose::stampPath(path);
    const int logPage = fillLog(path, u"table LOG"_s);
    {
        SqlConnection c;
        c.setSettings(co.settings());
        c.open();
        // Marks the old settings as already transferred, so the starts below do not ask the
        // first-start question, for which no answer is queued.
        c.exec(u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
               "('OMK ','Sistem','Ini Config e Aktarıldı','1')"_s);
    }
    {
        // The scope is the point of this block: the stamp may not exist while the module is alive,
        // and has to be there once its destructor has closed the company.
        TFSDM sdm;
        sdm.Create();
        QVERIFY(sdm.DatabaseAvailable);
        QVERIFY2(!QFile::exists(stamp), "no stamp while the company is open");
    }
    QVERIFY2(QFile::exists(stamp), "a clean close leaves its stamp");
    QVERIFY(co.promptsClean());

    const auto time = std::filesystem::last_write_time(path.toStdString());
    zeroPageAt(path, logPage);
    // Zeroing the page changed the file's time but not its size, so putting the time back makes
    // the file match its stamp again. This is done for the killed case too, which leaves the WAL
    // as the only sign that something was written.
    if (after != "zero"_L1)
        std::filesystem::last_write_time(path.toStdString(), time);
    if (after == "killed"_L1) {
        // The WAL a writer killed in the middle leaves beside the file (of a write elsewhere:
        // the zeroed page stays as it is).
        const QString copy = path + u".running.db"_s;
        // The write goes to a copy so that the company file itself stays as damaged above. Its WAL
        // is copied while the connection is still open, because closing the last connection
        // normally merges the log and deletes it.
        QVERIFY(QFile::copy(path, copy));
        SqlConnection c;
        ConnectionSettings s;
        s.filePath = copy;
        c.setSettings(s);
        c.open();
        c.exec(u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
               "('OMK ','Sistem','Yazılırken','1')"_s);
        // If the connection were not in WAL mode there would be no such file, so the failure
        // message shows the journal mode in use.
        QVERIFY2(QFileInfo(copy + u"-wal"_s).size() > 0,
                 qPrintable(c.scalar(u"PRAGMA journal_mode"_s).toString()));
        QVERIFY(QFile::copy(copy + u"-wal"_s, path + u"-wal"_s));
    }

    if (walked) {
        co.reply({uR"({"box":"ok","expect":"Dosya okunamıyor; veritabanı bozuk"})"_s});
        TFSDM sdm;
        sdm.Create();
        QVERIFY(!sdm.DatabaseAvailable);
        QVERIFY(co.promptsClean());
        return;
    }
    // Taken after the damage and before the start, so the comparison at the end covers whatever
    // the start, the two statements and the close might have written.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    }();
    {
        TFSDM sdm;
        sdm.Create();
        QVERIFY2(sdm.DatabaseAvailable, "the stamp spared the walk");
        // The damaged page met later: one message naming the file, then nothing written.
        for (const char *statement : {"SELECT count(*), sum(length(DEGISIKLIK)) FROM LOG",
                                      "INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) "
                                      "VALUES ('OMK ','Sistem','Yeni','1')"}) {
            // The first statement adds up a column of every LOG row, so it has to pass the zeroed
            // root; a bare count could be answered from an index. The second writes to CONFIG,
            // whose pages are intact, and has to be refused all the same because the damage is
            // known by then.
            try {
                sdm.DB.exec(QString::fromLatin1(statement));
                QFAIL(statement);
            } catch (const DbError &e) {
                QCOMPARE(e.fault(), DbError::Fault::Damaged);
                QVERIFY2(e.userText().startsWith(u"Veritabanı dosyası bozuk: "_s +
                                                 QDir::toNativeSeparators(path)),
                         qPrintable(e.userText()));
            }
        }
    }
    // The module has been closed by now. Had this close left a stamp as the first one did, the
    // next start would skip the page walk once more and open the damaged file.
    QVERIFY2(!QFile::exists(stamp), "a damaged file keeps no stamp");
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QCOMPARE(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1), before);
    // The next start reads every page and refuses the file.
    co.reply({uR"({"box":"ok","expect":"Dosya okunamıyor; veritabanı bozuk"})"_s});
    // Declared after the test company and so destroyed before it, which closes the module while
    // the company's folder still exists.
    TFSDM sdm;
    sdm.Create();
    QVERIFY(!sdm.DatabaseAvailable);
    QVERIFY(co.promptsClean());
}

QTEST_MAIN(tst_SdmStartup)
#include "tst_sdm_startup.moc"
