// The company choice: database files of DB/, the databases of a PostgreSQL server, the test
// connection before Database.Ini is written, the user carried over, new companies of both
// kinds and the names they may have, the start-up chooser and the database list hook.
#include <QCoreApplication>
#include <QDir>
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

using namespace ShellTest;

namespace {

// A second database of the test's engine, dropped at the end.
struct ExtraDatabase
{
    ConnectionSettings settings;
    ~ExtraDatabase() { TestDb::dropDatabase(settings); }
    QString name() const
    {
        return settings.kind == DbKind::File ? QFileInfo(settings.filePath).fileName() : settings.database;
    }
};

QString iniValue(const TestCompany &co, const QString &section, const QString &key)
{
    IniFile ini(co.path(QStringLiteral("Database.Ini")));
    ini.load();
    return ini.value(section, key);
}

QString json(const QString &s)
{
    QString q = s;
    q.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Picks the database (a file of DB/ or a server database) and presses "&Seç".
QString chooseReply(DbKind kind, const QString &name)
{
    const QString list = kind == DbKind::File ? QStringLiteral("FLB") : QStringLiteral("DBG");
    return QStringLiteral(R"({"window":"FDYSec","set":{"%1":[{"NAME":%2}]},"press":"BtnPost"})").arg(list, json(name));
}

QString confirmReply(const QString &name)
{
    return QStringLiteral(R"({"box":"yes","expect":%1})")
        .arg(json(QStringLiteral("Açılıştaki Varsayılan Şirketi ") + name + QStringLiteral(" Olarak Seçtiniz ;")));
}

// The name of the database the company connection is on.
QString connectedName(TFSDM &sdm)
{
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
    QSqlQuery q = admin.exec(QStringLiteral("SELECT datname FROM pg_database WHERE datname NOT LIKE 'omk\\_%' ORDER BY datname"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

} // namespace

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

void tst_DbChooser::initTestCase()
{
    registerShellForms();
}

void tst_DbChooser::init()
{
    Forms::ProgramEnding = false;
    TFLogin::LoginSucceeded = false;
}

void tst_DbChooser::fileListLeavesOutTemplate()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    ExtraDatabase other{TestDb::newCompanyDatabase(DbKind::File, co.path(QStringLiteral("DB/IKINCI.mdb")))};
    ExtraDatabase tpl{TestDb::newCompanyDatabase(DbKind::File, co.path(QStringLiteral("DB/RawOMK.MDB")))};
    QFile notes(co.path(QStringLiteral("DB/NOTLAR.TXT")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.close();

    TFDYSec dialog;
    dialog.show();
    QStringList names;
    for (int i = 0; i < dialog.FLB->count(); ++i)
        names << dialog.FLB->item(i)->text();
    QCOMPARE(names, (QStringList{QStringLiteral("IKINCI.mdb"), QStringLiteral("SARVONA.MDB")}));
    // The company in use is the one selected; nothing is available while the choice is open.
    QCOMPARE(dialog.FLB->currentItem()->text(), QStringLiteral("SARVONA.MDB"));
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
    QVERIFY(names.contains(co.settings().database));
    for (const char *system : {"postgres", "template0", "template1"})
        QVERIFY2(!names.contains(QLatin1String(system)), system);
    QVERIFY(names.size() <= 100);
    QStringList sorted = names;
    sorted.sort();
    QCOMPARE(names, sorted);
    // The company of Database.Ini is the current row.
    QCOMPARE(names.value(dialog.DBG->currentRow()), co.settings().database);
}

void tst_DbChooser::choiceCarriesUserOver_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("loggedIn");   // empty: chosen before any login
    QTest::addColumn<QString>("storedThere"); // SIFRESI of that user in the chosen company; "-": no row
    QTest::addColumn<bool>("loginAsked");
    QTest::addColumn<int>("level"); // the user's level afterwards

    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toUtf8();
        QTest::newRow("nobody logged in " + e) << kind << QString() << QStringLiteral("-") << false << 0;
        QTest::newRow("same password " + e) << kind << QStringLiteral("A") << QStringLiteral("PW") << false << 6;
        QTest::newRow("empty password there " + e) << kind << QStringLiteral("A") << QString() << false << 6;
        QTest::newRow("other password there " + e) << kind << QStringLiteral("A") << QStringLiteral("XX") << true << 6;
        QTest::newRow("no such user there " + e) << kind << QStringLiteral("A") << QStringLiteral("-") << true << 4;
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
    ExtraDatabase other{TestDb::newCompanyDatabase(kind, co.path(QStringLiteral("DB/IKINCI.MDB")))};
    {
        SqlConnection there;
        there.setSettings(other.settings);
        there.open();
        there.exec(QStringLiteral("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                                  "('OMK ','Test','Hangi','IKINCI')"));
        if (storedThere != QLatin1String("-"))
            addUser(there, QStringLiteral("A"), storedThere.isEmpty() ? QString() : PasswordHash::hash(storedThere), 6,
                    QStringLiteral("MUH"), QString(), QStringLiteral("Ayşe"));
        addUser(there, QStringLiteral("Z"), PasswordHash::hash(QStringLiteral("ZZ")), 4);
    }
    if (!loggedIn.isEmpty()) {
        sdm.UserCode = loggedIn;
        sdm.UserPassword = QStringLiteral("PW");
        sdm.GroupCode = loggedIn;
        sdm.UserLevel = 3;
    }

    QStringList replies{chooseReply(kind, other.name()), confirmReply(other.name())};
    if (loginAsked)
        replies << (storedThere == QLatin1String("-")
                        ? QStringLiteral(R"({"window":"FLogin","set":{"EUserKodu":"Z","ESifre":"zz"},"press":"BitBtn1"})")
                        : QStringLiteral(R"({"window":"FLogin","set":{"ESifre":"xx"},"press":"BitBtn1"})"));
    co.reply(replies);
    QCOMPARE(sdm.OpenForm(QStringLiteral("TFDYSec"), 0, true), 1);
    SHELL_VERIFY_PROMPTS(co);

    QVERIFY(sdm.DatabaseAvailable);
    QCOMPARE(sdm.DatabaseIsSqlServer, kind == DbKind::Server);
    QCOMPARE(connectedName(sdm), other.name());
    QCOMPARE(sdm.GetSetting(QStringLiteral("Test"), QStringLiteral("Hangi"), QString()), QStringLiteral("IKINCI"));
    if (kind == DbKind::File) {
        QCOMPARE(iniValue(co, QStringLiteral("OMK"), QStringLiteral("Veri Tabanı Dosyası")), QStringLiteral("DB\\IKINCI.MDB"));
        QCOMPARE(iniValue(co, QStringLiteral("Database"), QStringLiteral("SQL Server 2000")), QStringLiteral("0"));
    } else {
        QCOMPARE(iniValue(co, QStringLiteral("SQL Server Params"), QStringLiteral("Database Name")), other.name());
        QCOMPARE(iniValue(co, QStringLiteral("Database"), QStringLiteral("SQL Server 2000")), QStringLiteral("1"));
    }
    QCOMPARE(sdm.UserLevel, level);
    if (!loggedIn.isEmpty() && !loginAsked) {
        QCOMPARE(sdm.UserCode, QStringLiteral("A"));
        QCOMPARE(sdm.GroupCode, QStringLiteral("MUH"));
        QCOMPARE(sdm.UserName, QStringLiteral("Ayşe"));
    }
    QVERIFY(!Forms::ProgramEnding);
}

void tst_DbChooser::failedChoiceWritesNothing_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QByteArray>("brokenBytes"); // the file kind's broken file
    QTest::addColumn<QString>("problem");
    QTest::newRow("no database sqlite") << DbKind::File << QByteArray(4096, 'x') << "Dosya bir veritabanı dosyası değil";
    QTest::newRow("empty file sqlite") << DbKind::File << QByteArray() << "Dosya boş (0 bayt)";
    QTest::newRow("no company tables postgres") << DbKind::Server << QByteArray() << "bir şirket veritabanı değil";
}

void tst_DbChooser::failedChoiceWritesNothing()
{
    QFETCH(DbKind, kind);
    QFETCH(QByteArray, brokenBytes);
    QFETCH(QString, problem);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    installShellHooks(sdm);
    // A file that is no database; a server database without a company's tables.
    ExtraDatabase broken;
    if (kind == DbKind::File) {
        broken.settings.kind = DbKind::File;
        broken.settings.filePath = co.path(QStringLiteral("DB/BOZUK.MDB"));
        QFile f(broken.settings.filePath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(brokenBytes);
    } else {
        broken.settings = TestDb::newEmptyDatabase(DbKind::Server, QString());
    }
    const QByteArray iniBefore = fileBytes(co.path(QStringLiteral("Database.Ini")));
    QVERIFY(!iniBefore.isEmpty());

    co.reply({chooseReply(kind, broken.name()), confirmReply(broken.name()),
              QStringLiteral(R"({"box":"ok","expect":"%1"})").arg(problem),
              R"({"window":"FDYSec","press":"BtnVazgec"})"});
    QVERIFY(!sdm.ShowDatabaseChooser(sdm));
    SHELL_VERIFY_PROMPTS(co);
    QVERIFY(!sdm.DatabaseAvailable);
    QCOMPARE(fileBytes(co.path(QStringLiteral("Database.Ini"))), iniBefore);
    if (kind == DbKind::File)
        QCOMPARE(fileBytes(broken.settings.filePath), brokenBytes);
    // The company connection was left on the company it had.
    QCOMPARE(connectedName(sdm), kind == DbKind::File ? QStringLiteral("SARVONA.MDB") : co.settings().database);
    QVERIFY(sdm.DB.isOpen());

    // With the server's listing failing "&Seç" refuses before anything else.
    if (kind == DbKind::Server) {
        co.reply({R"({"window":"FDYSec","set":{"ESQLServerName":"127.0.0.1:1"},"press":"RServer"})",
                  R"({"box":"ok"})", R"({"window":"FDYSec","press":"BtnPost"})",
                  R"({"box":"ok","expect":"Önce Databaseleri Seçiniz"})", R"({"window":"FDYSec","press":"BtnVazgec"})"});
        QVERIFY(!sdm.ShowDatabaseChooser(sdm));
        SHELL_VERIFY_PROMPTS(co);
        QCOMPARE(fileBytes(co.path(QStringLiteral("Database.Ini"))), iniBefore);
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

void tst_DbChooser::newCompany()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, systemWide);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const QString typed = QStringLiteral("Yeni_%1").arg(QCoreApplication::applicationPid());
    ExtraDatabase made;
    made.settings = co.settings();
    if (kind == DbKind::File) {
        TestDb::newCompanyDatabase(DbKind::File, co.path(QStringLiteral("DB/RawOMK.MDB")));
        made.settings.filePath = co.path(QStringLiteral("DB/") + typed + QStringLiteral(".MDB"));
    } else {
        made.settings.database = typed.toLower();
        TestDb::dropDatabase(made.settings);
    }
    const QString name = made.name();

    QStringList replies{R"({"window":"FDYSec","press":"YSKur"})",
                        R"({"box":"yes","expect":"Yeni Şirket Kurulacaktır ; Emin misiniz"})",
                        QStringLiteral(R"({"input":%1})").arg(json(typed))};
    if (kind == DbKind::File)
        replies << R"({"box":"yes","expect":"Database Yaratilacaktir ; Devam Etmek Için Onaylayiniz"})"
                << QStringLiteral(R"({"box":"%1","expect":"Bu sirketin tüm sistemde kullanilan sirket olmasini ister misiniz?"})")
                       .arg(systemWide ? QStringLiteral("yes") : QStringLiteral("no"))
                << R"({"box":"ok","expect":": Database Basariyla Yaratilmistir."})";
    else
        replies << QStringLiteral(R"({"box":"%1","expect":"Bu şirketin tüm sistemde geçerli olmasını ister misiniz?"})")
                       .arg(systemWide ? QStringLiteral("yes") : QStringLiteral("no"))
                << QStringLiteral(R"({"box":"ok","expect":"%1 Kodlu Şirket Başarıyla Yaratılmıştır."})").arg(typed);
    // Not made the system's company, it is the selected one of the list, ready to be chosen.
    if (!systemWide)
        replies << R"({"window":"FDYSec","press":"BtnPost"})" << confirmReply(name);
    co.reply(replies);
    QCOMPARE(sdm.OpenForm(QStringLiteral("TFDYSec"), 0, true), 1);
    SHELL_VERIFY_PROMPTS(co);

    QVERIFY(sdm.DatabaseAvailable);
    QCOMPARE(connectedName(sdm), name);
    QVERIFY(SchemaBuilder::tableExists(sdm.DB, QStringLiteral("USER")));
    QVERIFY(SchemaBuilder::tableExists(sdm.DB, QStringLiteral("OTEL")));
    if (kind == DbKind::File) {
        QVERIFY(QFileInfo::exists(made.settings.filePath));
        QCOMPARE(iniValue(co, QStringLiteral("OMK"), QStringLiteral("Veri Tabanı Dosyası")), QStringLiteral("DB\\") + name);
    } else {
        QCOMPARE(iniValue(co, QStringLiteral("SQL Server Params"), QStringLiteral("Database Name")), name);
        // Codes sort as bytes in a new company.
        QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT datcollate FROM pg_database WHERE datname = ?"), {name}).toString(),
                 QStringLiteral("C"));
        sdm.DB.Disconnect();
    }
}

void tst_DbChooser::newCompanyNameRefused_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    const QString fileRule = QStringLiteral("Boşluk veya Noktalama Işareti Kullanmayınız");
    const QString serverRule = QStringLiteral("Boşluk veya Noktalama İşareti Olmamalıdır");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toUtf8();
        const QString rule = kind == DbKind::File ? fileRule : serverRule;
        QTest::newRow("blank " + e) << kind << QStringLiteral("Yeni Sirket") << rule;
        QTest::newRow("statement " + e) << kind << QStringLiteral("x;DROP DATABASE postgres") << rule;
        QTest::newRow("quote " + e) << kind << QStringLiteral("a'b") << rule;
        QTest::newRow("leading digit " + e) << kind << QStringLiteral("1abc") << rule;
        QTest::newRow("turkish letter " + e) << kind << QStringLiteral("Şirket") << rule;
        QTest::newRow("path " + e) << kind << QStringLiteral("../dis") << rule;
    }
    QTest::newRow("existing file") << DbKind::File << QStringLiteral("sarvona")
                                   << QStringLiteral("sarvona Kodlu Database Zaten Var !");
    QTest::newRow("existing server database") << DbKind::Server << QStringLiteral("template1")
                                              << QStringLiteral("template1 Kodlu Database Zaten Var !");
}

void tst_DbChooser::newCompanyNameRefused()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, typed);
    QFETCH(QString, error);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    if (kind == DbKind::File)
        TestDb::newCompanyDatabase(DbKind::File, co.path(QStringLiteral("DB/RawOMK.MDB")));
    const QStringList filesBefore = QDir(co.path(QStringLiteral("DB"))).entryList(QDir::Files);
    const QStringList databasesBefore = kind == DbKind::Server ? serverDatabases() : QStringList();
    const QByteArray iniBefore = fileBytes(co.path(QStringLiteral("Database.Ini")));

    co.reply({R"({"window":"FDYSec","press":"YSKur"})", R"({"box":"yes"})",
              QStringLiteral(R"({"input":%1})").arg(json(typed)),
              QStringLiteral(R"({"box":"ok","expect":%1})").arg(json(error)),
              R"({"window":"FDYSec","press":"BtnVazgec"})"});
    QCOMPARE(sdm.OpenForm(QStringLiteral("TFDYSec"), 0, true), 2);
    SHELL_VERIFY_PROMPTS(co);
    QCOMPARE(QDir(co.path(QStringLiteral("DB"))).entryList(QDir::Files), filesBefore);
    if (kind == DbKind::Server)
        QCOMPARE(serverDatabases(), databasesBefore);
    QCOMPARE(fileBytes(co.path(QStringLiteral("Database.Ini"))), iniBefore);
    QVERIFY(!sdm.DatabaseAvailable);
}

void tst_DbChooser::chooserAtStartUp_data()
{
    TestDb::addEngineRows();
}

void tst_DbChooser::chooserAtStartUp()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    {
        SqlConnection c;
        c.setSettings(co.settings());
        c.open();
        c.exec(QStringLiteral("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                              "('OMK ','Sistem','Ini Config e Aktarıldı','1')"));
    }
    // Nothing usable named: no server, or a file that is not there.
    IniFile ini(co.path(QStringLiteral("Database.Ini")));
    ini.load();
    if (kind == DbKind::Server)
        ini.setValue(QStringLiteral("SQL Server Params"), QStringLiteral("Server Name"), QString());
    else
        ini.setValue(QStringLiteral("OMK"), QStringLiteral("Veri Tabanı Dosyası"), QStringLiteral("DB\\YOK.MDB"));
    QVERIFY(ini.save());

    QStringList replies;
    QString name = QStringLiteral("SARVONA.MDB");
    if (kind == DbKind::Server) {
        name = co.settings().database;
        // Nothing is listed before the server is named.
        replies << QStringLiteral(R"({"window":"FDYSec","set":{"ESQLServerName":"%1:%2"},"press":"RServer"})")
                       .arg(co.settings().host)
                       .arg(co.settings().port);
    }
    replies << chooseReply(kind, name) << confirmReply(name);
    co.reply(replies);

    TFSDM sdm;
    installShellHooks(sdm);
    sdm.Create();
    SHELL_VERIFY_PROMPTS(co);
    QVERIFY(sdm.DatabaseAvailable);
    QVERIFY(sdm.DB.isOpen());
    QCOMPARE(connectedName(sdm), name);
    QVERIFY(sdm.UserCode.isEmpty()); // the main window asks the login
    if (kind == DbKind::Server)
        QCOMPARE(iniValue(co, QStringLiteral("SQL Server Params"), QStringLiteral("Server Name")),
                 QStringLiteral("%1:%2").arg(co.settings().host).arg(co.settings().port));
    else
        QCOMPARE(iniValue(co, QStringLiteral("OMK"), QStringLiteral("Veri Tabanı Dosyası")), QStringLiteral("DB\\SARVONA.MDB"));
    // The start-up settings were read from the chosen company.
    QCOMPARE(sdm.LiraCode, QStringLiteral("YTL"));
}

void tst_DbChooser::databaseListHook()
{
    TestCompany co(DbKind::Server);
    TFSDM &sdm = co.createSdm();
    installShellHooks(sdm);
    SqlConnection server;
    server.setSettings(TestDb::serverAdmin());
    server.open();

    co.reply({QStringLiteral(R"({"window":"FDBSec","set":{"DBG":[{"NAME":%1}]},"press":"BtnPost"})")
                  .arg(json(co.settings().database)),
              R"({"window":"FDBSec","press":"BtnVazgec"})"});
    QCOMPARE(sdm.ShowDatabaseList(server, TFDYSec::ServerDatabasesSql(), QStringLiteral("Database List")),
             co.settings().database);
    QVERIFY(sdm.ShowDatabaseList(server, TFDYSec::ServerDatabasesSql(), QStringLiteral("Database List")).isEmpty());
    SHELL_VERIFY_PROMPTS(co);
}

QTEST_MAIN(tst_DbChooser)
#include "tst_dbchooser.moc"
