// The other program databases of Database.Ini ("Entegrasyon", "Aktarim"...): their date
// literals, connecting to one and choosing one.
#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "TFSDM.h"
#include "fs/ProgramFolder.h"
#include "secrets/Secrets.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {

// Reads a program's connection details from Database.Ini, where the program name forms the section
// names, and opens a connection to that program's database. ChooseProgramDatabase lets the user
// pick a file or a server database and hands the pick to ConnectProgramDatabase, which builds the
// settings and opens it. Both take server, login and password from programServer, which falls back
// on the main server's values. A pick that is cancelled or fails leaves the caller's connection as
// it was, because it is disconnected only after the pick.
const QString kServerKey = u"SQL Server 2000"_s;

// The part after the last "\" or "/".
QString fileNamePart(const QString &path)
{
    // The larger index wins, so mixed separators work: "C:\Data/A.MDB" gives "A.MDB". Without a
    // separator both searches give -1 and the path is returned whole.
    const qsizetype at =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return at < 0 ? path : path.mid(at + 1);
}

// The plain password of a Database.Ini value; a plain one found there is written back
// protected, as the main password is.
QString readPassword(TFSDM &sdm, const QString &section, const QString &def)
{
    const QString stored = sdm.ReadDatabaseIni(section, u"Numeric Pswd Encrypted"_s, def);
    // A protected value that cannot be opened counts as an empty password, not as an error.
    if (Secrets::isProtected(stored))
        return Secrets::unprotect(stored).value_or(QString());
    // An empty value is not written back. A plain one is still returned as read, so this call
    // already works with it.
    if (!stored.isEmpty())
        sdm.WriteDatabaseIni(section, u"Numeric Pswd Encrypted"_s, Secrets::protect(stored));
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
    // For "Aktarim" the section is "Aktarim SQL Server Params".
    const QString section = programName + u" SQL Server Params"_s;
    ProgramServer p;
    const QString mainServer =
        sdm.ReadDatabaseIni(u"SQL Server Params"_s, u"Server Name"_s, u"SERVER"_s);
    // The main server name stands in for a missing one, but the login falls back on a fixed name,
    // not on the main login.
    p.serverName = sdm.ReadDatabaseIni(section, u"Server Name"_s, mainServer);
    p.login = sdm.ReadDatabaseIni(section, u"Login Name"_s, u"sa"_s);
    // The default is the main password as the file keeps it, so that no plain text is
    // written as a default.
    const QString mainStored =
        sdm.ReadDatabaseIni(u"SQL Server Params"_s, u"Numeric Pswd Encrypted"_s, QString());
    p.password = readPassword(sdm, section, mainStored);
    return p;
}

} // namespace

// Needs no open connection: the ini entry alone decides whether the literal follows the server or
// the file dialect.
QString TFSDM::SqlDateForProgramDb(const QString &programName, const QDate &date)
{
    const bool server = ReadDatabaseIni(programName + u" Database"_s, kServerKey, u"0"_s) == "1"_L1;
    return SqlDialect::forKind(server ? DbKind::Server : DbKind::File).dateLiteral(date);
}

void TFSDM::ConnectProgramDatabase(TSarvonaDB &connection, const QString &database,
                                   const QString &programName)
{
    connection.Disconnect();
    QDir::setCurrent(ProgramFolder::root());
    struct RestoreFolder
    {
        // Runs on every way out, also when the missing file throws below. It goes to the program
        // root, not to the folder that was current before.
        ~RestoreFolder() { QDir::setCurrent(ProgramFolder::root()); }
    } restore;

    ConnectionSettings s;
    s.connectTimeoutSeconds = connection.ConnectionTimeout;
    const bool server = ReadDatabaseIni(programName + u" Database"_s, kServerKey, u"1"_s) == "1"_L1;
    if (server) {
        const ProgramServer p = programServer(*this, programName);
        s.kind = DbKind::Server;
        ConnectionSettings::splitServerName(p.serverName, &s.host, &s.port);
        s.user = p.login;
        s.password = p.password;
        s.database = database;
    } else {
        // Any folder in `database` is dropped, so "D:\Old\A.MDB" and "DB\A.MDB" both lead to A.MDB
        // in the program's DB folder.
        const QString path = ProgramFolder::resolve(u"DB\\"_s + fileNamePart(database));
        // isFile also refuses a folder. This error goes to the caller, and the connection is by
        // then disconnected.
        if (!QFileInfo(path).isFile())
            throw DbError(Translate(u"Belirtilen Dizin ve DataBase Hatalı"_s) + u" : "_s + path);
        s.kind = DbKind::File;
        s.filePath = path;
    }
    connection.setSettings(s);
    try {
        // Opened directly: the connection's before-connect handler, if any, would choose
        // the company database instead.
        connection.open();
    } catch (const DbError &e) {
        // A failed open is reported here and not thrown on, so the caller gets a normal return
        // with a closed connection.
        connection.close();
        box(int(PromptService::BoxKind::Info),
            e.message() + u" : "_s +
                Translate(u"Çalışma Parametrelerinden VeriTabanı Dosyasını Belirleyiniz."_s),
            false);
    }
}

void TFSDM::ChooseProgramDatabase(TSarvonaDB &connection, const QString &programName)
{
    const bool server = ReadDatabaseIni(programName + u" Database"_s, kServerKey, u"0"_s) == "1"_L1;
    QString database;
    if (!server) {
        const QString chosen = PromptService::current().chooseFile(
            PromptService::FileKind::Open, programName + u" Database"_s,
            ProgramFolder::resolve(u"DB"_s), u"Databases (*.mdb)"_s);
        if (chosen.isEmpty())
            return;
        if (!chosen.contains(".MDB"_L1, Qt::CaseInsensitive))
            throw DbError(Translate(u"MDB Uzantılı Database Dosyası Seçmelisiniz"_s));
        database = u"DB\\"_s + fileNamePart(chosen);
    } else {
        const ProgramServer p = programServer(*this, programName);
        // A separate connection for the list, so that the caller's stays untouched until a
        // database is chosen. PostgreSQL lists the databases only to a session that is itself
        // connected to one.
        SqlConnection master;
        ConnectionSettings s;
        s.kind = DbKind::Server;
        ConnectionSettings::splitServerName(p.serverName, &s.host, &s.port);
        s.user = LoginName;
        s.password = ServerPassword;
        s.database = u"postgres"_s;
        s.connectTimeoutSeconds = connection.ConnectionTimeout;
        master.setSettings(s);
        try {
            master.open();
        } catch (const DbError &e) {
            ShowInfo(e.message());
            return;
        }
        // The server's own maintenance database and the templates are not company databases.
        const QString statement =
            u"SELECT datname AS name FROM pg_database WHERE NOT datistemplate AND datname <> 'postgres' "
            "ORDER BY datname"_s;
        // Without a list handler the pick is empty, which ends the same way as a cancelled list.
        const QString picked =
            ShowDatabaseList ? ShowDatabaseList(master, statement, u"Database List"_s) : QString();
        if (picked.isEmpty() || !AskYesNo(u"Emin misiniz ? "_s))
            return;
        database = picked;
    }
    connection.Disconnect();
    ConnectProgramDatabase(connection, database, programName);
    ShowSessionStatus();
}

QString TFSDM::GetConnectionDatabaseName(const SqlConnection &connection)
{
    // Read from the settings, so the name is given whether or not the connection is open.
    const ConnectionSettings &s = connection.settings();
    if (s.kind == DbKind::Server)
        return s.database;
    // For a file the folder is left out: "C:/Prog/DB/A.MDB" gives "A.MDB".
    return s.filePath.isEmpty() ? QString() : QFileInfo(s.filePath).fileName();
}
