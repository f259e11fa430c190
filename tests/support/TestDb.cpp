#include "TestDb.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "AllSubsystems.h"
#include "db/Schema.h"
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

void execAdmin(const QString &sql)
{
    SqlConnection admin;
    admin.setSettings(TestDb::serverAdmin());
    admin.open();
    admin.exec(sql);
}

// The database every test database of this program is copied from.
const ConnectionSettings &templateDatabase(DbKind kind)
{
    static ConnectionSettings file, server;
    static bool fileMade = false, serverMade = false;
    registerCompanySchema();
    if (kind == DbKind::File) {
        if (!fileMade) {
            static QTemporaryDir dir;
            file.kind = DbKind::File;
            file.filePath = dir.path() + u"/template.db"_s;
            SqlConnection c;
            c.setSettings(file);
            c.open();
            SchemaBuilder::apply(c, SchemaRegistry::instance());
            c.exec(u"PRAGMA journal_mode = DELETE"_s);
            c.close();
            fileMade = true;
        }
        return file;
    }
    if (!serverMade) {
        server = TestDb::serverAdmin();
        server.database = uniqueName("omk_tpl");
        execAdmin(u"CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' "
                  "LC_COLLATE 'C' LC_CTYPE 'C.UTF-8'"_s.arg(server.database));
        {
            SqlConnection c;
            c.setSettings(server);
            c.open();
            SchemaBuilder::apply(c, SchemaRegistry::instance());
        }
        serverMade = true;
        static struct Dropper
        {
            ~Dropper()
            {
                try {
                    execAdmin(u"DROP DATABASE IF EXISTS %1"_s.arg(server.database));
                } catch (...) {}
            }
        } dropper;
    }
    return server;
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
    if (kind == DbKind::File) {
        QFile::remove(filePath);
        QDir().mkpath(QFileInfo(filePath).path());
        ConnectionSettings s;
        s.kind = DbKind::File;
        s.filePath = filePath;
        return s;
    }
    ConnectionSettings s = serverAdmin();
    s.database = uniqueName("omk_t");
    execAdmin(u"CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' "
              "LC_CTYPE 'C.UTF-8'"_s.arg(s.database));
    return s;
}

ConnectionSettings newCompanyDatabase(DbKind kind, const QString &filePath)
{
    const ConnectionSettings &tpl = templateDatabase(kind);
    if (kind == DbKind::File) {
        QFile::remove(filePath);
        QDir().mkpath(QFileInfo(filePath).path());
        if (!QFile::copy(tpl.filePath, filePath))
            qFatal("cannot copy the template database to %s", qPrintable(filePath));
        QFile::setPermissions(filePath, QFile::ReadOwner | QFile::WriteOwner);
        ConnectionSettings s;
        s.kind = DbKind::File;
        s.filePath = filePath;
        return s;
    }
    ConnectionSettings s = serverAdmin();
    s.database = uniqueName("omk_t");
    // The server's default copy writes every page of the template to its log; copying the
    // files (a checkpoint, cheap without fsync) takes a third less, which the tests that make
    // a company per row save many times over.
    execAdmin(u"CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY"_s.arg(s.database, tpl.database));
    return s;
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

void TestCompany::reply(const QStringList &lines)
{
    auto next = std::make_unique<ScriptedPromptService>(lines);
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
    if (markConfigured) {
        SqlConnection c;
        c.setSettings(m_settings);
        c.open();
        c.exec(u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
               "('OMK ','Sistem','Ini Config e Aktarıldı','1')"_s);
    }
    m_sdm = std::make_unique<TFSDM>();
    m_sdm->Create();
    return *m_sdm;
}

std::unique_ptr<TSarvonaDB> TestCompany::secondConnection() const
{
    auto c = std::make_unique<TSarvonaDB>();
    c->setSettings(m_settings);
    c->open();
    return c;
}
