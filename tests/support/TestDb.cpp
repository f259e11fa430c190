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

namespace {

int g_serial = 0;

QString uniqueName(const char *prefix)
{
    return QStringLiteral("%1_%2_%3").arg(QLatin1String(prefix)).arg(QCoreApplication::applicationPid()).arg(++g_serial);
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
            file.filePath = dir.path() + QStringLiteral("/template.db");
            SqlConnection c;
            c.setSettings(file);
            c.open();
            SchemaBuilder::apply(c, SchemaRegistry::instance());
            c.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
            c.close();
            fileMade = true;
        }
        return file;
    }
    if (!serverMade) {
        server = TestDb::serverAdmin();
        server.database = uniqueName("omk_tpl");
        execAdmin(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' "
                                 "LC_COLLATE 'C' LC_CTYPE 'C.UTF-8'")
                      .arg(server.database));
        {
            SqlConnection c;
            c.setSettings(server);
            c.open();
            SchemaBuilder::apply(c, SchemaRegistry::instance());
        }
        serverMade = true;
        static struct Dropper {
            ~Dropper()
            {
                try {
                    execAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(server.database));
                } catch (...) {
                }
            }
        } dropper;
    }
    return server;
}

} // namespace

namespace TestDb {

QString engineName(DbKind kind)
{
    return kind == DbKind::File ? QStringLiteral("sqlite") : QStringLiteral("postgres");
}

void addEngineColumn()
{
    QTest::addColumn<DbKind>("kind");
}

void addEngineRow(const QString &tag, DbKind kind)
{
    const QString name = tag.isEmpty() ? engineName(kind) : tag + QLatin1Char(' ') + engineName(kind);
    QTest::newRow(name.toUtf8().constData()) << kind;
}

void addEngineRows(const QString &tag)
{
    addEngineColumn();
    addEngineRow(tag, DbKind::File);
    addEngineRow(tag, DbKind::Server);
}

void insertInBatches(SqlConnection &db, const QString &head, int count, const std::function<QString(int)> &row, int batch)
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
    s.host = QStringLiteral("127.0.0.1");
    s.port = port.toInt();
    s.user = qEnvironmentVariable("OMK_TEST_PG_USER", QStringLiteral("postgres"));
    s.database = QStringLiteral("postgres");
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
    execAdmin(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' "
                             "LC_CTYPE 'C.UTF-8'")
                  .arg(s.database));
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
    execAdmin(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(s.database, tpl.database));
    return s;
}

void dropDatabase(const ConnectionSettings &s)
{
    if (s.kind == DbKind::File) {
        QFile::remove(s.filePath);
        QFile::remove(s.filePath + QStringLiteral("-wal"));
        QFile::remove(s.filePath + QStringLiteral("-shm"));
        return;
    }
    try {
        execAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(s.database));
    } catch (...) {
    }
}

} // namespace TestDb

// --------------------------------------------------------------------------- TestCompany

TestCompany::TestCompany(DbKind kind) : m_kind(kind)
{
    PasswordHash::useMinimalLimits(true);
    WorkstationLocale::setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_oldHome = qgetenv("OMK_HOME");
    qputenv("OMK_HOME", m_home.path().toUtf8());
    qputenv("OMK_SECRET_KEY_FILE", (m_home.path() + QStringLiteral("/secret.key")).toUtf8());
    QCoreApplication::setApplicationName(QStringLiteral("OMK 2008"));
    m_settings = TestDb::newCompanyDatabase(kind, m_home.path() + QStringLiteral("/DB/SARVONA.MDB"));
    IniFile ini(m_home.path() + QStringLiteral("/Database.Ini"));
    if (kind == DbKind::Server) {
        ini.setValue(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("1"));
        ini.setValue(QStringLiteral("SQL Server Params"), QStringLiteral("Server Name"),
                     QStringLiteral("%1:%2").arg(m_settings.host).arg(m_settings.port));
        ini.setValue(QStringLiteral("SQL Server Params"), QStringLiteral("Login Name"), m_settings.user);
        ini.setValue(QStringLiteral("SQL Server Params"), QStringLiteral("Database Name"), m_settings.database);
    } else {
        ini.setValue(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("0"));
        ini.setValue(QStringLiteral("OMK"), QStringLiteral("Veri Tabanı Dosyası"), QStringLiteral("DB\\SARVONA.MDB"));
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
        w = m_prompts->failures().join(QStringLiteral("; "));
    else if (!m_prompts->allConsumed())
        w = QStringLiteral("%1 scripted replies were not used").arg(m_prompts->remainingReplies());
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
        c.exec(QStringLiteral("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                              "('OMK ','Sistem','Ini Config e Aktarıldı','1')"));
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
