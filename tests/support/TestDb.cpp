#include "TestDb.h"
#include "OtherCompanyDb.h"

#include <map>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "db/ReadOnlyRun.h"
#include "db/Schema.h"
#include "schema/CoreSchema.h"
#include "secrets/Secrets.h"
#include "text/IniFile.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

int g_serial = 0;

QString uniqueName(const char *prefix)
{
    return u"%1_%2_%3"_s.arg(QLatin1String(prefix))
        .arg(QCoreApplication::applicationPid())
        .arg(++g_serial);
}

// A prompt the script does not answer is recorded as a failure; a modal window it was shown
// in is closed as well, so that the test fails at once instead of waiting for ever. The
// closing is bound to the company, so that it never reaches the windows of the next test.
QPointer<QObject> g_companyLife;

void closeModalWindowsLater(int, const QString &)
{
    if (!g_companyLife || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return; // no windows without widgets
    QTimer::singleShot(0, g_companyLife, [] {
        for (int i = 0; i < 20; ++i) {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            modal->close();
            if (QApplication::activeModalWidget() == modal)
                modal->hide(); // a window that refuses to close still ends its modal loop
        }
    });
}

// One connection to the server for every CREATE and DROP DATABASE of the program: each
// connection costs the server a new backend, and a test that makes a company per data row
// made two of them for each company this way. The program's templates are dropped, and the
// link closed, while the application object ends: Qt's database drivers are still there then,
// and no longer when statics are destroyed (a program whose first database was a server one
// crashed at exit).
struct AdminLink
{
    SqlConnection connection;
    QStringList templates;
    ~AdminLink()
    {
        try {
            for (const QString &name : std::as_const(templates))
                connection.exec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(name));
        } catch (...) {}
    }
};

AdminLink *g_adminLink = nullptr;

AdminLink &adminLink()
{
    if (!g_adminLink) {
        g_adminLink = new AdminLink;
        qAddPostRoutine([] {
            delete g_adminLink;
            g_adminLink = nullptr;
        });
    }
    if (!g_adminLink->connection.isOpen()) {
        g_adminLink->connection.setSettings(TestDb::serverAdmin());
        g_adminLink->connection.open();
    }
    return *g_adminLink;
}

void execAdmin(const QString &sql)
{
    adminLink().connection.exec(sql);
}

// A database without a schema. Copying the files of template0 (a checkpoint, cheap without
// fsync) costs the server about two fifths of its default copy, which writes every page of
// the template to its log.
void createEmptyServerDatabase(const QString &name)
{
    execAdmin(u"CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' "
              "LC_CTYPE 'C.UTF-8' STRATEGY FILE_COPY"_s.arg(name));
}

// The server's default copy writes every page of the template to its log; copying the files
// takes a third less, which the tests that make a company per row save many times over.
void copyServerDatabase(const QString &name, const QString &from)
{
    execAdmin(u"CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY"_s.arg(name, from));
}

// A file kind's settings for filePath, where no file is left and the folder is made.
ConnectionSettings noFileYet(const QString &filePath)
{
    QFile::remove(filePath);
    QDir().mkpath(QFileInfo(filePath).path());
    ConnectionSettings s;
    s.kind = DbKind::File;
    s.filePath = filePath;
    return s;
}

const QString kConfiguredRow = u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                               "('OMK ','Sistem','Ini Config e Aktarıldı','1')"_s;

const ConnectionSettings &companyTemplate(DbKind kind)
{
    TestDb::registerLayerSchema();
    const auto schema = [](SqlConnection &c) {
        SchemaBuilder::apply(c, SchemaRegistry::instance());
    };
    return TestDb::templateDatabase(kind, u"company"_s, schema);
}

// The company template with the first start's question already answered, on the server.
const ConnectionSettings &configuredServerTemplate()
{
    static ConnectionSettings made;
    if (made.database.isEmpty()) {
        ConnectionSettings s = TestDb::copyDatabase(companyTemplate(DbKind::Server), QString());
        adminLink().templates << s.database;
        SqlConnection c;
        c.setSettings(s);
        c.open();
        c.exec(kConfiguredRow);
        made = s;
    }
    return made;
}

} // namespace

namespace TestDb {

QString engineName(DbKind kind)
{
    return kind == DbKind::File ? u"sqlite"_s : u"postgres"_s;
}

void addEngineColumn()
{
    QTest::addColumn<DbKind>("kind");
}

void addEngineRow(const QString &tag, DbKind kind)
{
    const QString name =
        tag.isEmpty() ? engineName(kind) : tag + QLatin1Char(' ') + engineName(kind);
    QTest::newRow(name.toUtf8().constData()) << kind;
}

void addEngineRows(const QString &tag)
{
    addEngineColumn();
    addEngineRow(tag, DbKind::File);
    addEngineRow(tag, DbKind::Server);
}

void readableForReports(SqlConnection &db, const QStringList &tables)
{
    if (db.kind() != DbKind::Server)
        return;
    SchemaRegistry registry = SchemaRegistry::instance();
    for (const QString &name : tables) {
        TableDef table;
        table.name = name;
        registry.addTable(table);
    }
    for (const QString &s : ReadOnlyRun::serverSetup(ProtectedTables(), registry))
        db.exec(s);
}

void insertInBatches(SqlConnection &db, const QString &head, int count,
                     const std::function<QString(int)> &row, int batch)
{
    for (int first = 0; first < count; first += batch) {
        QStringList rows;
        for (int i = first; i < std::min(count, first + batch); ++i)
            rows << row(i);
        db.exec(head + rows.join(QLatin1Char(',')));
    }
}

const ConnectionSettings &templateDatabase(DbKind kind, const QString &key,
                                           const std::function<void(SqlConnection &)> &make)
{
    static std::map<std::pair<DbKind, QString>, ConnectionSettings> made;
    static QTemporaryDir files;
    const auto found = made.find({kind, key});
    if (found != made.end())
        return found->second;
    ConnectionSettings s;
    if (kind == DbKind::File) {
        s.kind = DbKind::File;
        s.filePath = files.path() + QLatin1Char('/') + key + u".db"_s;
        SqlConnection c;
        c.setSettings(s);
        c.open();
        make(c);
        // One file to copy, without a log beside it.
        c.exec(u"PRAGMA journal_mode = DELETE"_s);
    } else {
        s = serverAdmin();
        s.database = uniqueName("omk_tpl");
        createEmptyServerDatabase(s.database);
        adminLink().templates << s.database;
        SqlConnection c;
        c.setSettings(s);
        c.open();
        // Not vacuumed: that would give every copy table statistics (empty, all visible) that
        // a new company never has, and with them other plans than the program gets.
        make(c);
    }
    return made.emplace(std::pair{kind, key}, s).first->second;
}

ConnectionSettings copyDatabase(const ConnectionSettings &from, const QString &filePath)
{
    if (from.kind == DbKind::File) {
        const ConnectionSettings s = noFileYet(filePath);
        if (!QFile::copy(from.filePath, filePath))
            qFatal("cannot copy the template database to %s", qPrintable(filePath));
        QFile::setPermissions(filePath, QFile::ReadOwner | QFile::WriteOwner);
        return s;
    }
    ConnectionSettings s = serverAdmin();
    s.database = uniqueName("omk_t");
    copyServerDatabase(s.database, from.database);
    return s;
}

ConnectionSettings serverAdmin()
{
    const QString port = qEnvironmentVariable("OMK_TEST_PG_PORT");
    if (port.isEmpty())
        qFatal("OMK_TEST_PG_PORT is not set: run the tests through scripts/test.sh, which starts "
               "the test PostgreSQL cluster");
    ConnectionSettings s;
    s.kind = DbKind::Server;
    s.host = u"127.0.0.1"_s;
    s.port = port.toInt();
    s.user = qEnvironmentVariable("OMK_TEST_PG_USER", u"postgres"_s);
    s.database = u"postgres"_s;
    s.connectTimeoutSeconds = 10;
    return s;
}

ConnectionSettings newEmptyDatabase(DbKind kind, const QString &filePath)
{
    if (kind == DbKind::File)
        return noFileYet(filePath);
    ConnectionSettings s = serverAdmin();
    s.database = uniqueName("omk_t");
    createEmptyServerDatabase(s.database);
    return s;
}

ConnectionSettings newCompanyDatabase(DbKind kind, const QString &filePath)
{
    return copyDatabase(companyTemplate(kind), filePath);
}

void dropDatabase(const ConnectionSettings &s)
{
    if (s.kind == DbKind::File) {
        QFile::remove(s.filePath);
        QFile::remove(s.filePath + u"-wal"_s);
        QFile::remove(s.filePath + u"-shm"_s);
        return;
    }
    try {
        execAdmin(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(s.database));
    } catch (...) {}
}

} // namespace TestDb

// --------------------------------------------------------------------------- TestCompany

TestCompany::TestCompany(DbKind kind) : m_kind(kind)
{
    PasswordHash::useMinimalLimits(true);
    WorkstationLocale::setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_oldHome = qgetenv("OMK_HOME");
    qputenv("OMK_HOME", m_home.path().toUtf8());
    qputenv("OMK_SECRET_KEY_FILE", (m_home.path() + u"/secret.key"_s).toUtf8());
    QCoreApplication::setApplicationName(u"OMK 2008"_s);
    m_settings = TestDb::newCompanyDatabase(kind, m_home.path() + u"/DB/SARVONA.MDB"_s);
    IniFile ini(m_home.path() + u"/Database.Ini"_s);
    if (kind == DbKind::Server) {
        ini.setValue(u"Database"_s, u"SQL Server 2000"_s, u"1"_s);
        ini.setValue(u"SQL Server Params"_s, u"Server Name"_s,
                     u"%1:%2"_s.arg(m_settings.host).arg(m_settings.port));
        ini.setValue(u"SQL Server Params"_s, u"Login Name"_s, m_settings.user);
        ini.setValue(u"SQL Server Params"_s, u"Database Name"_s, m_settings.database);
    } else {
        ini.setValue(u"Database"_s, u"SQL Server 2000"_s, u"0"_s);
        ini.setValue(u"OMK"_s, u"Veri Tabanı Dosyası"_s, u"DB\\SARVONA.MDB"_s);
    }
    ini.save();
    TFSDM::CommandLineParams.clear();
    m_prompts = std::make_unique<ScriptedPromptService>(QStringList());
    m_prompts->setFailureHook(&closeModalWindowsLater);
    PromptService::install(m_prompts.get());
    delete g_companyLife;
    g_companyLife = new QObject;
}

TestCompany::~TestCompany()
{
    delete g_companyLife;
    m_sdm.reset();
    PromptService::install(nullptr);
    TestDb::dropDatabase(m_settings);
    if (m_oldHome.isNull())
        qunsetenv("OMK_HOME");
    else
        qputenv("OMK_HOME", m_oldHome);
}

void TestCompany::reply(const QStringList &lines, const QString &tracePath)
{
    auto next = std::make_unique<ScriptedPromptService>(lines, tracePath);
    next->setFailureHook(&closeModalWindowsLater);
    PromptService::install(next.get());
    m_prompts = std::move(next);
}

bool TestCompany::promptsClean(QString *why) const
{
    QString w;
    if (!m_prompts->failures().isEmpty())
        w = m_prompts->failures().join(u"; "_s);
    else if (!m_prompts->allConsumed())
        w = u"%1 scripted replies were not used"_s.arg(m_prompts->remainingReplies());
    if (why)
        *why = w;
    return w.isEmpty();
}

TFSDM &TestCompany::createSdm(bool markConfigured)
{
    if (markConfigured && m_kind == DbKind::Server && !m_databaseHandedOut) {
        // Still the template's copy: made again, under its name, from the template that has
        // the row. Two statements on the program's one server connection cost the server
        // about half of what a connection of its own for the row does.
        execAdmin(u"DROP DATABASE %1 WITH (FORCE)"_s.arg(m_settings.database));
        copyServerDatabase(m_settings.database, configuredServerTemplate().database);
    } else if (markConfigured) {
        SqlConnection c;
        c.setSettings(m_settings);
        c.open();
        c.exec(kConfiguredRow);
    }
    m_databaseHandedOut = true;
    m_sdm = std::make_unique<TFSDM>();
    m_sdm->Create();
    return *m_sdm;
}

OtherCompanyDb::OtherCompanyDb(DbKind kind, const QString &filePath)
    : settings(TestDb::newCompanyDatabase(kind, filePath))
{
    db.setSettings(settings);
    db.open();
}

OtherCompanyDb::~OtherCompanyDb()
{
    db.close();
    TestDb::dropDatabase(settings);
}

std::unique_ptr<TSarvonaDB> TestCompany::secondConnection() const
{
    m_databaseHandedOut = true;
    auto c = std::make_unique<TSarvonaDB>();
    c->setSettings(m_settings);
    c->open();
    return c;
}
