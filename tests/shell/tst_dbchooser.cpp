// The company choice: database files of DB/, the databases of a PostgreSQL server, the test
// connection before Database.Ini is written, the user carried over, new companies of both
// kinds and the names they may have, the start-up chooser and the database list hook.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include "ShellForms.h"
#include "ShellHooks.h"
#include "ShellTestSupport.h"
#include "ShellWidgets.h"
#include "TFDYSec.h"
#include "TFLogin.h"
#include "TestDb.h"
#include "db/Schema.h"
#include "forms/FormShowing.h"
#include "text/IniFile.h"

using namespace Qt::StringLiterals;

using namespace ShellTest;

namespace {

// A second database of the test's engine, dropped at the end.
struct ExtraDatabase
{
    // Host, login and database name for the server kind, or the file path for the file kind. The
    // destructor drops whatever this names, so it must never be left pointing at a database the
    // test does not own.
    ConnectionSettings settings;
    // A failed QCOMPARE or QVERIFY returns early, and the drop still happens on that path. The
    // tests declare this after their TestCompany, so it is destroyed first.
    ~ExtraDatabase() { TestDb::dropDatabase(settings); }
    // The name as the chooser lists it: "DB/IKINCI.mdb" gives "IKINCI.mdb", extension included,
    // while a server database gives its plain name.
    QString name() const
    {
        return settings.kind == DbKind::File ? QFileInfo(settings.filePath).fileName()
                                             : settings.database;
    }
};

// Loads Database.Ini from disk on each call, so a test sees what was really saved and not a value
// the program merely holds in memory.
QString iniValue(const TestCompany &co, const QString &section, const QString &key)
{
    IniFile ini(co.path(u"Database.Ini"_s));
    ini.load();
    return ini.value(section, key);
}

// Quotes a string for a scripted reply. Backslashes are doubled before the quotes are escaped; the
// other way round, the backslash put before a quote would itself be doubled and the string would
// end early. Control characters are not escaped, so names must not hold any.
QString json(const QString &s)
{
    QString q = s;
    q.replace(QLatin1Char('\\'), u"\\\\"_s).replace(QLatin1Char('"'), u"\\\""_s);
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Picks the database (a file of DB/ or a server database) and presses "&Seç".
QString chooseReply(DbKind kind, const QString &name)
{
    // The reply addresses the list by its control name, and the two kinds have different controls:
    // FLB for files, DBG for server databases.
    const QString list = kind == DbKind::File ? u"FLB"_s : u"DBG"_s;
    // Both values go in with one arg call, so a percent sign in a name is not taken for a
    // placeholder.
    return uR"({"window":"FDYSec","set":{"%1":[{"NAME":%2}]},"press":"BtnPost"})"_s.arg(list,
                                                                                        json(name));
}

// Answers yes to the question that follows a choice. The expected text carries the database name,
// so a choice that landed on another row does not match.
QString confirmReply(const QString &name)
{
    return uR"({"box":"yes","expect":%1})"_s.arg(
        json(u"Açılıştaki Varsayılan Şirketi "_s + name + u" Olarak Seçtiniz ;"_s));
}

// The name of the database the company connection is on.
QString connectedName(TFSDM &sdm)
{
    // Read from the connection's settings and not from Database.Ini, which lets the tests check
    // the two separately.
    const ConnectionSettings &s = sdm.DB.settings();
    return s.kind == DbKind::File ? QFileInfo(s.filePath).fileName() : s.database;
}

// The server's databases other than the test databases that programs running beside this
// one make and drop (omk_t_..., omk_tpl_...).
QStringList serverDatabases()
{
    SqlConnection admin;
    admin.setSettings(TestDb::serverAdmin());
    admin.open();
    // The backslash makes the underscore literal; unescaped, LIKE would let it stand for any
    // character and also drop a name such as "omkar". The fixed order lets two listings be
    // compared directly.
    QSqlQuery q = admin.exec(
        u"SELECT datname FROM pg_database WHERE datname NOT LIKE 'omk\\_%' ORDER BY datname"_s);
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

} // namespace

// Tests that answer dialogs queue the replies in the order the prompts will come, open the
// chooser, and check the prompts before anything else, since a wrong prompt explains the failures
// after it.
class tst_DbChooser : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void fileListLeavesOutTemplate();
    void serverListLeavesOutSystemDatabases();
    void choiceCarriesUserOver_data();
    void choiceCarriesUserOver();
    void failedChoiceWritesNothing_data();
    void failedChoiceWritesNothing();
    void newCompany_data();
    void newCompany();
    void newCompanyNameRefused_data();
    void newCompanyNameRefused();
    void chooserAtStartUp_data();
    void chooserAtStartUp();
    void databaseListHook();
};

// Runs once before the tests, which later open the chooser by its name through OpenForm.
void tst_DbChooser::initTestCase()
{
    registerShellForms();
}

// Both flags are static and outlive a test, so they are cleared before each one; otherwise a login
// or an ending program in one row would carry over to the next.
void tst_DbChooser::init()
{
    Forms::ProgramEnding = false;
    TFLogin::LoginSucceeded = false;
}

void tst_DbChooser::fileListLeavesOutTemplate()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    // The small-letter extension is deliberate: the list has to take ".mdb" as well as ".MDB". All
    // files are made before the dialog, so that its list can hold them.
    ExtraDatabase other{TestDb::newCompanyDatabase(DbKind::File, co.path(u"DB/IKINCI.mdb"_s))};
    ExtraDatabase tpl{TestDb::newCompanyDatabase(DbKind::File, co.path(u"DB/RawOMK.MDB"_s))};
    QFile notes(co.path(u"DB/NOTLAR.TXT"_s));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.close();

    TFDYSec dialog;
    dialog.show();
    QStringList names;
    for (int i = 0; i < dialog.FLB->count(); ++i)
        names << dialog.FLB->item(i)->text();
    // Compares the whole list, so the template and the text file must both be missing and the
    // order must be by name.
    QCOMPARE(names, (QStringList{u"IKINCI.mdb"_s, u"SARVONA.MDB"_s}));
    // The company in use is the one selected; nothing is available while the choice is open.
    QCOMPARE(dialog.FLB->currentItem()->text(), u"SARVONA.MDB"_s);
    QVERIFY(!sdm.DatabaseAvailable);
    QVERIFY(dialog.RGDB0->isChecked());
    SHELL_VERIFY_PROMPTS(co);
}

void tst_DbChooser::serverListLeavesOutSystemDatabases()
{
    TestCompany co(DbKind::Server);
    co.createSdm();
    TFDYSec dialog;
    dialog.show();
    SHELL_VERIFY_PROMPTS(co);
    QVERIFY(dialog.RGDB1->isChecked());
    QVERIFY(dialog.DatabasesListed());
    const QStringList names = dialog.ListedDatabases();
    // Only membership is checked, because the server may hold databases of other programs and the
    // full list is not predictable.
    QVERIFY(names.contains(co.settings().database));
    for (const char *system : {"postgres", "template0", "template1"})
        QVERIFY2(!names.contains(QLatin1String(system)), system);
    // The list is expected to stop at 100 names, however many databases the server has.
    QVERIFY(names.size() <= 100);
    // QStringList sorts by character code, capitals before small letters, so the listing must come
    // in that order and not in a language's own.
    QStringList sorted = names;
    sorted.sort();
    QCOMPARE(names, sorted);
    // The company of Database.Ini is the current row.
    QCOMPARE(names.value(dialog.DBG->currentRow()), co.settings().database);
}

// The rows set the password typed at the first login, always "PW", against what the chosen company
// stores for the same user.
void tst_DbChooser::choiceCarriesUserOver_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("loggedIn"); // empty: chosen before any login
    QTest::addColumn<QString>(
        "storedThere"); // SIFRESI of that user in the chosen company; "-": no row
    QTest::addColumn<bool>("loginAsked");
    QTest::addColumn<int>("level"); // the user's level afterwards

    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        // The engine's name is part of the row name, which keeps the rows of the two engines apart
        // in the test output.
        const QByteArray e = TestDb::engineName(kind).toUtf8();
        QTest::newRow("nobody logged in " + e) << kind << QString() << u"-"_s << false << 0;
        // The user is level 3 before the choice and 6 in the chosen company; 6 afterwards shows
        // that the rights come from the company chosen.
        QTest::newRow("same password " + e) << kind << u"A"_s << u"PW"_s << false << 6;
        QTest::newRow("empty password there " + e) << kind << u"A"_s << QString() << false << 6;
        QTest::newRow("other password there " + e) << kind << u"A"_s << u"XX"_s << true << 6;
        // User A has no row there, so Z logs in instead and the level becomes Z's 4.
        QTest::newRow("no such user there " + e) << kind << u"A"_s << u"-"_s << true << 4;
    }
}

void tst_DbChooser::choiceCarriesUserOver()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, loggedIn);
    QFETCH(QString, storedThere);
    QFETCH(bool, loginAsked);
    QFETCH(int, level);

    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    ExtraDatabase other{TestDb::newCompanyDatabase(kind, co.path(u"DB/IKINCI.MDB"_s))};
    {
        // Prepares the other company through a connection of its own, whose block ends before the
        // chooser connects to the same database.
        SqlConnection there;
        there.setSettings(other.settings);
        there.open();
        // A setting that only the other company has. Reading it back after the choice proves that
        // the settings come from the new database.
        there.exec(u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                   "('OMK ','Test','Hangi','IKINCI')"_s);
        // "-" adds no row at all, while an empty text adds the user with an empty stored password
        // and not with the hash of an empty one.
        if (storedThere != "-"_L1)
            addUser(there, u"A"_s,
                    storedThere.isEmpty() ? QString() : PasswordHash::hash(storedThere), 6,
                    u"MUH"_s, QString(), u"Ayşe"_s);
        addUser(there, u"Z"_s, PasswordHash::hash(u"ZZ"_s), 4);
    }
    if (!loggedIn.isEmpty()) {
        // Stands in for an earlier login. Group and level differ from the row stored in the other
        // company, so values left over from before would show up.
        sdm.UserCode = loggedIn;
        sdm.UserPassword = u"PW"_s;
        sdm.GroupCode = loggedIn;
        sdm.UserLevel = 3;
    }

    // The order matters: the choice, then its confirmation, and last the login if the stored
    // password does not fit.
    QStringList replies{chooseReply(kind, other.name()), confirmReply(other.name())};
    // Without a row for A the reply names Z; with another password it types only the password and
    // leaves the user code as the window has it. The passwords are typed in small letters although
    // the stored hashes are of capitals.
    if (loginAsked)
        replies
            << (storedThere == "-"_L1
                    ? uR"({"window":"FLogin","set":{"EUserKodu":"Z","ESifre":"zz"},"press":"BitBtn1"})"_s
                    : uR"({"window":"FLogin","set":{"ESifre":"xx"},"press":"BitBtn1"})"_s);
    co.reply(replies);
    // A completed choice gives 1; a cancelled chooser gives 2, as in newCompanyNameRefused.
    QCOMPARE(sdm.OpenForm(u"TFDYSec"_s, 0, true), 1);
    SHELL_VERIFY_PROMPTS(co);

    QVERIFY(sdm.DatabaseAvailable);
    QCOMPARE(sdm.DatabaseIsSqlServer, kind == DbKind::Server);
    QCOMPARE(connectedName(sdm), other.name());
    QCOMPARE(sdm.GetSetting(u"Test"_s, u"Hangi"_s, QString()), u"IKINCI"_s);
    if (kind == DbKind::File) {
        // The path is stored relative to the program's directory and with a Windows backslash,
        // whatever system the test runs on.
        QCOMPARE(iniValue(co, u"OMK"_s, u"Veri Tabanı Dosyası"_s), u"DB\\IKINCI.MDB"_s);
        QCOMPARE(iniValue(co, u"Database"_s, u"SQL Server 2000"_s), u"0"_s);
    } else {
        QCOMPARE(iniValue(co, u"SQL Server Params"_s, u"Database Name"_s), other.name());
        QCOMPARE(iniValue(co, u"Database"_s, u"SQL Server 2000"_s), u"1"_s);
    }
    QCOMPARE(sdm.UserLevel, level);
    // After a login only the level is compared; without one, code, group and name must have been
    // taken from the user's row in the new company.
    if (!loggedIn.isEmpty() && !loginAsked) {
        QCOMPARE(sdm.UserCode, u"A"_s);
        QCOMPARE(sdm.GroupCode, u"MUH"_s);
        QCOMPARE(sdm.UserName, u"Ayşe"_s);
    }
    QVERIFY(!Forms::ProgramEnding);
}

void tst_DbChooser::failedChoiceWritesNothing_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QByteArray>("brokenBytes"); // the file kind's broken file
    QTest::addColumn<QString>("problem");
    // The bytes give the file a plausible size but no database header, which needs another message
    // than the empty file of the next row.
    QTest::newRow("no database sqlite")
        << DbKind::File << QByteArray(4096, 'x') << "Dosya bir veritabanı dosyası değil";
    QTest::newRow("empty file sqlite") << DbKind::File << QByteArray() << "Dosya boş (0 bayt)";
    QTest::newRow("no company tables postgres")
        << DbKind::Server << QByteArray() << "bir şirket veritabanı değil";
}

void tst_DbChooser::failedChoiceWritesNothing()
{
    QFETCH(DbKind, kind);
    QFETCH(QByteArray, brokenBytes);
    QFETCH(QString, problem);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // ShowDatabaseChooser is called directly here and not through OpenForm, so the hooks have to
    // be installed first.
    installShellHooks(sdm);
    // A file that is no database; a server database without a company's tables.
    ExtraDatabase broken;
    if (kind == DbKind::File) {
        broken.settings.kind = DbKind::File;
        broken.settings.filePath = co.path(u"DB/BOZUK.MDB"_s);
        // The file object goes out of scope with this branch, which closes it and puts the bytes
        // on disk before the chooser reads them.
        QFile f(broken.settings.filePath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(brokenBytes);
    } else {
        broken.settings = TestDb::newEmptyDatabase(DbKind::Server, QString());
    }
    // The comparison is by bytes, so even a rewrite with the same values in another layout would
    // be noticed.
    const QByteArray iniBefore = fileBytes(co.path(u"Database.Ini"_s));
    // Two empty results would compare equal and prove nothing.
    QVERIFY(!iniBefore.isEmpty());

    // After the error box the chooser is up again, so the last reply has to cancel it. The problem
    // text goes into the JSON unescaped and must hold no quotes or backslashes.
    co.reply({chooseReply(kind, broken.name()), confirmReply(broken.name()),
              uR"({"box":"ok","expect":"%1"})"_s.arg(problem),
              R"({"window":"FDYSec","press":"BtnVazgec"})"});
    QVERIFY(!sdm.ShowDatabaseChooser(sdm));
    SHELL_VERIFY_PROMPTS(co);
    QVERIFY(!sdm.DatabaseAvailable);
    QCOMPARE(fileBytes(co.path(u"Database.Ini"_s)), iniBefore);
    // SQLite takes a zero-byte file for a new database and could fill it; the refused file must
    // stay exactly as it was.
    if (kind == DbKind::File)
        QCOMPARE(fileBytes(broken.settings.filePath), brokenBytes);
    // The company connection was left on the company it had.
    QCOMPARE(connectedName(sdm), kind == DbKind::File ? u"SARVONA.MDB"_s : co.settings().database);
    QVERIFY(sdm.DB.isOpen());

    // With the server's listing failing "&Seç" refuses before anything else.
    if (kind == DbKind::Server) {
        // Nothing is expected to listen on port 1, so the listing fails with a box of its own. The
        // later press of "&Seç" must then be refused for want of a list.
        co.reply({R"({"window":"FDYSec","set":{"ESQLServerName":"127.0.0.1:1"},"press":"RServer"})",
                  R"({"box":"ok"})", R"({"window":"FDYSec","press":"BtnPost"})",
                  R"({"box":"ok","expect":"Önce Databaseleri Seçiniz"})",
                  R"({"window":"FDYSec","press":"BtnVazgec"})"});
        QVERIFY(!sdm.ShowDatabaseChooser(sdm));
        SHELL_VERIFY_PROMPTS(co);
        QCOMPARE(fileBytes(co.path(u"Database.Ini"_s)), iniBefore);
    }
}

void tst_DbChooser::newCompany_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("systemWide");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toUtf8();
        QTest::newRow("the system's company " + e) << kind << true;
        QTest::newRow("chosen afterwards " + e) << kind << false;
    }
}

// Creates a company through the dialog alone and checks the connection, Database.Ini and the
// tables. The two kinds ask different questions, hence the separate reply lists.
void tst_DbChooser::newCompany()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, systemWide);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // The process id keeps test runs on one server from using the same name. With id 4711 the
    // typed name is "Yeni_4711"; the file is "Yeni_4711.MDB" and the server database "yeni_4711".
    const QString typed = u"Yeni_%1"_s.arg(QCoreApplication::applicationPid());
    ExtraDatabase made;
    // Copied for the host and login. Both branches replace the name before the first check that
    // can return, since the destructor would otherwise drop the test's own company.
    made.settings = co.settings();
    if (kind == DbKind::File) {
        TestDb::newCompanyDatabase(DbKind::File, co.path(u"DB/RawOMK.MDB"_s));
        made.settings.filePath = co.path(u"DB/"_s + typed + u".MDB"_s);
    } else {
        made.settings.database = typed.toLower();
        // Removes what an interrupted run with the same process id may have left; the name would
        // otherwise count as taken.
        TestDb::dropDatabase(made.settings);
        // A new server company is the creation script's: a table of its own shows it ran.
        QDir().mkpath(co.path(u"DB"_s));
        QFile script(co.path(u"DB/dbscript.sql"_s));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // OTELADI stands for the new database's name: with "yeni_4711" the table checked below is
        // SCRIPT_yeni_4711. GO ends the batch.
        script.write(SchemaBuilder::serverScript(SchemaRegistry::instance()).toUtf8() +
                     "CREATE TABLE SCRIPT_OTELADI (A INTEGER)\nGO\n");
    }
    const QString name = made.name();

    QStringList replies{R"({"window":"FDYSec","press":"YSKur"})",
                        R"({"box":"yes","expect":"Yeni Şirket Kurulacaktır ; Emin misiniz"})",
                        uR"({"input":%1})"_s.arg(json(typed))};
    if (kind == DbKind::File)
        replies
            << R"({"box":"yes","expect":"Database Yaratilacaktir ; Devam Etmek Için Onaylayiniz"})"
            << uR"({"box":"%1","expect":"Bu sirketin tüm sistemde kullanilan sirket olmasini ister misiniz?"})"_s
                   .arg(systemWide ? u"yes"_s : u"no"_s)
            << R"({"box":"ok","expect":": Database Basariyla Yaratilmistir."})";
    else
        replies
            << uR"({"box":"%1","expect":"Bu şirketin tüm sistemde geçerli olmasını ister misiniz?"})"_s
                   .arg(systemWide ? u"yes"_s : u"no"_s)
            << uR"({"box":"ok","expect":"%1 Kodlu Şirket Başarıyla Yaratılmıştır."})"_s.arg(typed);
    // Not made the system's company, it is the selected one of the list, ready to be chosen.
    if (!systemWide)
        replies << R"({"window":"FDYSec","press":"BtnPost"})" << confirmReply(name);
    co.reply(replies);
    QCOMPARE(sdm.OpenForm(u"TFDYSec"_s, 0, true), 1);
    SHELL_VERIFY_PROMPTS(co);

    QVERIFY(sdm.DatabaseAvailable);
    QCOMPARE(connectedName(sdm), name);
    QVERIFY(SchemaBuilder::tableExists(sdm.DB, u"USER"_s));
    QVERIFY(SchemaBuilder::tableExists(sdm.DB, u"OTEL"_s));
    if (kind == DbKind::File) {
        QVERIFY(QFileInfo::exists(made.settings.filePath));
        QCOMPARE(iniValue(co, u"OMK"_s, u"Veri Tabanı Dosyası"_s), u"DB\\"_s + name);
    } else {
        QCOMPARE(iniValue(co, u"SQL Server Params"_s, u"Database Name"_s), name);
        QVERIFY(SchemaBuilder::tableExists(sdm.DB, u"SCRIPT_"_s + name));
        // The script's tables must match the registry's schema in full, with nothing left to
        // upgrade.
        QVERIFY(SchemaBuilder::isCurrent(sdm.DB, SchemaRegistry::instance()));
        // Codes sort as bytes in a new company.
        QCOMPARE(sdm.DB.scalar(u"SELECT datcollate FROM pg_database WHERE datname = ?"_s, {name})
                     .toString(),
                 u"C"_s);
        // PostgreSQL refuses to drop a database that still has a session, and the destructor of
        // the new database runs before that of the company.
        sdm.DB.Disconnect();
    }
}

void tst_DbChooser::newCompanyNameRefused_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    // The two kinds word the same rule differently, so each row expects the text of its own kind.
    const QString fileRule = u"Boşluk veya Noktalama Işareti Kullanmayınız"_s;
    const QString serverRule = u"Boşluk veya Noktalama İşareti Olmamalıdır"_s;
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toUtf8();
        const QString rule = kind == DbKind::File ? fileRule : serverRule;
        QTest::newRow("blank " + e) << kind << u"Yeni Sirket"_s << rule;
        // A name ends up in a CREATE DATABASE statement or a file path, where such characters
        // would change the meaning; the rows below try a quote and a path out of DB/ as well.
        QTest::newRow("statement " + e) << kind << u"x;DROP DATABASE postgres"_s << rule;
        QTest::newRow("quote " + e) << kind << u"a'b"_s << rule;
        QTest::newRow("leading digit " + e) << kind << u"1abc"_s << rule;
        QTest::newRow("turkish letter " + e) << kind << u"Şirket"_s << rule;
        QTest::newRow("path " + e) << kind << u"../dis"_s << rule;
    }
    // Typed in small letters while the file on disk has capitals: the check must ignore case.
    QTest::newRow("existing file")
        << DbKind::File << u"sarvona"_s << u"sarvona Kodlu Database Zaten Var !"_s;
    // Every PostgreSQL server normally has template1, yet the chooser does not list it, so the
    // check cannot rely on the list shown.
    QTest::newRow("existing server database")
        << DbKind::Server << u"template1"_s << u"template1 Kodlu Database Zaten Var !"_s;
}

void tst_DbChooser::newCompanyNameRefused()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, typed);
    QFETCH(QString, error);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    if (kind == DbKind::File)
        TestDb::newCompanyDatabase(DbKind::File, co.path(u"DB/RawOMK.MDB"_s));
    // Taken after the template is in place, so the only difference that could appear later is a
    // file made by the refused attempt.
    const QStringList filesBefore = QDir(co.path(u"DB"_s)).entryList(QDir::Files);
    const QStringList databasesBefore = kind == DbKind::Server ? serverDatabases() : QStringList();
    const QByteArray iniBefore = fileBytes(co.path(u"Database.Ini"_s));

    // The refusal leads back to the chooser, not to a second input, so the script ends with
    // cancelling it.
    co.reply({R"({"window":"FDYSec","press":"YSKur"})", R"({"box":"yes"})",
              uR"({"input":%1})"_s.arg(json(typed)),
              uR"({"box":"ok","expect":%1})"_s.arg(json(error)),
              R"({"window":"FDYSec","press":"BtnVazgec"})"});
    QCOMPARE(sdm.OpenForm(u"TFDYSec"_s, 0, true), 2);
    SHELL_VERIFY_PROMPTS(co);
    QCOMPARE(QDir(co.path(u"DB"_s)).entryList(QDir::Files), filesBefore);
    if (kind == DbKind::Server)
        QCOMPARE(serverDatabases(), databasesBefore);
    QCOMPARE(fileBytes(co.path(u"Database.Ini"_s)), iniBefore);
    QVERIFY(!sdm.DatabaseAvailable);
}

void tst_DbChooser::chooserAtStartUp_data()
{
    TestDb::addEngineRows();
}

// Runs the real start-up with a Database.Ini that names nothing usable. No createSdm here: the
// data module has to be created after the file has been spoilt.
void tst_DbChooser::chooserAtStartUp()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    {
        SqlConnection c;
        c.setSettings(co.settings());
        c.open();
        // Written by hand because createSdm is not used; it marks the company's ini settings as
        // already taken into CONFIG.
        c.exec(u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
               "('OMK ','Sistem','Ini Config e Aktarıldı','1')"_s);
    }
    // Nothing usable named: no server, or a file that is not there.
    IniFile ini(co.path(u"Database.Ini"_s));
    ini.load();
    if (kind == DbKind::Server)
        ini.setValue(u"SQL Server Params"_s, u"Server Name"_s, QString());
    else
        ini.setValue(u"OMK"_s, u"Veri Tabanı Dosyası"_s, u"DB\\YOK.MDB"_s);
    QVERIFY(ini.save());

    QStringList replies;
    QString name = u"SARVONA.MDB"_s;
    // The server row needs one more reply in front, which types host and port and asks for the
    // listing; the file row can choose at once.
    if (kind == DbKind::Server) {
        name = co.settings().database;
        // Nothing is listed before the server is named.
        replies << uR"({"window":"FDYSec","set":{"ESQLServerName":"%1:%2"},"press":"RServer"})"_s
                       .arg(co.settings().host)
                       .arg(co.settings().port);
    }
    replies << chooseReply(kind, name) << confirmReply(name);
    co.reply(replies);

    TFSDM sdm;
    // Create itself brings up the chooser, so the hooks and the replies must be in place before it
    // is called.
    installShellHooks(sdm);
    sdm.Create();
    SHELL_VERIFY_PROMPTS(co);
    QVERIFY(sdm.DatabaseAvailable);
    QVERIFY(sdm.DB.isOpen());
    QCOMPARE(connectedName(sdm), name);
    QVERIFY(sdm.UserCode.isEmpty()); // the main window asks the login
    if (kind == DbKind::Server)
        QCOMPARE(iniValue(co, u"SQL Server Params"_s, u"Server Name"_s),
                 u"%1:%2"_s.arg(co.settings().host).arg(co.settings().port));
    else
        QCOMPARE(iniValue(co, u"OMK"_s, u"Veri Tabanı Dosyası"_s), u"DB\\SARVONA.MDB"_s);
    // The start-up settings were read from the chosen company.
    QCOMPARE(sdm.LiraCode, u"YTL"_s);
}

// Calls the list twice over one server connection: the first reply picks a row and its name comes
// back, the second cancels and gives an empty string.
void tst_DbChooser::databaseListHook()
{
    TestCompany co(DbKind::Server);
    TFSDM &sdm = co.createSdm();
    installShellHooks(sdm);
    SqlConnection server;
    server.setSettings(TestDb::serverAdmin());
    server.open();

    co.reply({uR"({"window":"FDBSec","set":{"DBG":[{"NAME":%1}]},"press":"BtnPost"})"_s.arg(
                  json(co.settings().database)),
              R"({"window":"FDBSec","press":"BtnVazgec"})"});
    QCOMPARE(sdm.ShowDatabaseList(server, TFDYSec::ServerDatabasesSql(), u"Database List"_s),
             co.settings().database);
    QVERIFY(
        sdm.ShowDatabaseList(server, TFDYSec::ServerDatabasesSql(), u"Database List"_s).isEmpty());
    SHELL_VERIFY_PROMPTS(co);
}

QTEST_MAIN(tst_DbChooser)
#include "tst_dbchooser.moc"
