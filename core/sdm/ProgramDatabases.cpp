// The other program databases of Database.Ini ("Entegrasyon", "Aktarim"...): their date
// literals, connecting to one and choosing one.
#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "TFSDM.h"
#include "fs/ProgramFolder.h"
#include "secrets/Secrets.h"
#include "ui/PromptService.h"

namespace {

const QString kServerKey = QStringLiteral("SQL Server 2000");

// The part after the last "\" or "/".
QString fileNamePart(const QString &path)
{
    const qsizetype at = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return at < 0 ? path : path.mid(at + 1);
}

// The plain password of a Database.Ini value; a plain one found there is written back
// protected, as the main password is.
QString readPassword(TFSDM &sdm, const QString &section, const QString &def)
{
    const QString stored = sdm.ReadDatabaseIni(section, QStringLiteral("Numeric Pswd Encrypted"), def);
    if (Secrets::isProtected(stored))
        return Secrets::unprotect(stored).value_or(QString());
    if (!stored.isEmpty())
        sdm.WriteDatabaseIni(section, QStringLiteral("Numeric Pswd Encrypted"), Secrets::protect(stored));
    return stored;
}

// Server, login and password of another program's database server.
struct ProgramServer
{
    QString serverName;
    QString login;
    QString password;
};

ProgramServer programServer(TFSDM &sdm, const QString &programName)
{
    const QString section = programName + QStringLiteral(" SQL Server Params");
    ProgramServer p;
    const QString mainServer = sdm.ReadDatabaseIni(QStringLiteral("SQL Server Params"),
                                                   QStringLiteral("Server Name"), QStringLiteral("SERVER"));
    p.serverName = sdm.ReadDatabaseIni(section, QStringLiteral("Server Name"), mainServer);
    p.login = sdm.ReadDatabaseIni(section, QStringLiteral("Login Name"), QStringLiteral("sa"));
    // The default is the main password as the file keeps it, so that no plain text is
    // written as a default.
    const QString mainStored = sdm.ReadDatabaseIni(QStringLiteral("SQL Server Params"),
                                                   QStringLiteral("Numeric Pswd Encrypted"), QString());
    p.password = readPassword(sdm, section, mainStored);
    return p;
}

} // namespace

QString TFSDM::SqlDateForProgramDb(const QString &programName, const QDate &date)
{
    const bool server = ReadDatabaseIni(programName + QStringLiteral(" Database"), kServerKey, QStringLiteral("0"))
                        == QLatin1String("1");
    return SqlDialect::forKind(server ? DbKind::Server : DbKind::File).dateLiteral(date);
}

void TFSDM::ConnectProgramDatabase(TSarvonaDB &connection, const QString &database, const QString &programName)
{
    connection.Disconnect();
    QDir::setCurrent(ProgramFolder::root());
    struct RestoreFolder {
        ~RestoreFolder() { QDir::setCurrent(ProgramFolder::root()); }
    } restore;

    ConnectionSettings s;
    s.connectTimeoutSeconds = connection.ConnectionTimeout;
    const bool server = ReadDatabaseIni(programName + QStringLiteral(" Database"), kServerKey, QStringLiteral("1"))
                        == QLatin1String("1");
    if (server) {
        const ProgramServer p = programServer(*this, programName);
        s.kind = DbKind::Server;
        ConnectionSettings::splitServerName(p.serverName, &s.host, &s.port);
        s.user = p.login;
        s.password = p.password;
        s.database = database;
    } else {
        const QString path = ProgramFolder::resolve(QStringLiteral("DB\\") + fileNamePart(database));
        if (!QFileInfo(path).isFile())
            throw DbError(Translate(QStringLiteral("Belirtilen Dizin ve DataBase Hatalı")) + QStringLiteral(" : ") + path);
        s.kind = DbKind::File;
        s.filePath = path;
    }
    connection.setSettings(s);
    try {
        // Opened directly: the connection's before-connect handler, if any, would choose
        // the company database instead.
        connection.open();
    } catch (const DbError &e) {
        connection.close();
        box(int(PromptService::BoxKind::Info),
            e.message() + QStringLiteral(" : ")
                + Translate(QStringLiteral("Çalışma Parametrelerinden VeriTabanı Dosyasını Belirleyiniz.")),
            false);
    }
}

void TFSDM::ChooseProgramDatabase(TSarvonaDB &connection, const QString &programName)
{
    const bool server = ReadDatabaseIni(programName + QStringLiteral(" Database"), kServerKey, QStringLiteral("0"))
                        == QLatin1String("1");
    QString database;
    if (!server) {
        const QString chosen = PromptService::current().chooseFile(
            PromptService::FileKind::Open, programName + QStringLiteral(" Database"),
            ProgramFolder::resolve(QStringLiteral("DB")), QStringLiteral("Databases (*.mdb)"));
        if (chosen.isEmpty())
            return;
        if (!chosen.contains(QLatin1String(".MDB"), Qt::CaseInsensitive))
            throw DbError(Translate(QStringLiteral("MDB Uzantılı Database Dosyası Seçmelisiniz")));
        database = QStringLiteral("DB\\") + fileNamePart(chosen);
    } else {
        const ProgramServer p = programServer(*this, programName);
        SqlConnection master;
        ConnectionSettings s;
        s.kind = DbKind::Server;
        ConnectionSettings::splitServerName(p.serverName, &s.host, &s.port);
        s.user = LoginName;
        s.password = ServerPassword;
        s.database = QStringLiteral("postgres");
        s.connectTimeoutSeconds = connection.ConnectionTimeout;
        master.setSettings(s);
        try {
            master.open();
        } catch (const DbError &e) {
            ShowInfo(e.message());
            return;
        }
        // The server's own maintenance database and the templates are not company databases.
        const QString statement = QStringLiteral(
            "SELECT datname AS name FROM pg_database WHERE NOT datistemplate AND datname <> 'postgres' "
            "ORDER BY datname");
        const QString picked = ShowDatabaseList ? ShowDatabaseList(master, statement, QStringLiteral("Database List"))
                                                : QString();
        if (picked.isEmpty() || !AskYesNo(QStringLiteral("Emin misiniz ? ")))
            return;
        database = picked;
    }
    connection.Disconnect();
    ConnectProgramDatabase(connection, database, programName);
    ShowSessionStatus();
}

QString TFSDM::GetConnectionDatabaseName(const SqlConnection &connection)
{
    const ConnectionSettings &s = connection.settings();
    if (s.kind == DbKind::Server)
        return s.database;
    return s.filePath.isEmpty() ? QString() : QFileInfo(s.filePath).fileName();
}
