// Connections to the integration and payroll-integration databases named per branch in
// Database.Ini.
#include "TFDM.h"

#include <QDir>
#include <QFileInfo>

#include "TFSDM.h"
#include "fs/ProgramFolder.h"
#include "secrets/Secrets.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {

const QString kServerKey = u"SQL Server 2000"_s;

// Backslashes become slashes first, because outside Windows QFileInfo splits only at slashes:
// "DB\X.MDB" gives "X.MDB".
QString fileNamePart(QString name)
{
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(name).fileName();
}

// The server, login and password of the current branch's integration database; the
// password is kept protected as the main one is.
struct BranchServer
{
    QString server, login, password;
};

// Branch 01 reads keys such as "01 Nolu Sube Server Name". A missing server name or password falls
// back to that of the main server section, a missing login to "sa".
BranchServer branchServer(TFSDM &sdm, const QString &paramsSection)
{
    const QString branch = sdm.UserBranchCode;
    BranchServer b;
    b.login = sdm.ReadDatabaseIni(paramsSection, branch + u" Nolu Sube Login Name"_s, u"sa"_s);
    b.server = sdm.ReadDatabaseIni(
        paramsSection, branch + u" Nolu Sube Server Name"_s,
        sdm.ReadDatabaseIni(u"SQL Server Params"_s, u"Server Name"_s, u"SERVER"_s));
    const QString mainStored =
        sdm.ReadDatabaseIni(u"SQL Server Params"_s, u"Numeric Pswd Encrypted"_s, QString());
    const QString stored = sdm.ReadDatabaseIni(
        paramsSection, branch + u" Nolu Sube Numeric Pswd Encrypted"_s, mainStored);
    // A protected value that cannot be unprotected becomes an empty password and raises no error
    // here; text not in protected form is used as it stands.
    b.password =
        Secrets::isProtected(stored) ? Secrets::unprotect(stored).value_or(QString()) : stored;
    return b;
}

ConnectionSettings serverSettings(const BranchServer &b, const QString &database, int timeout)
{
    ConnectionSettings s;
    s.kind = DbKind::Server;
    ConnectionSettings::splitServerName(b.server, &s.host, &s.port);
    s.user = b.login;
    s.password = b.password;
    s.database = database;
    s.connectTimeoutSeconds = timeout;
    return s;
}

} // namespace

void TFDM::connectIntegration(TSarvonaDB &connection, const QString &databaseName,
                              const QString &section, const QString &failureText)
{
    TFSDM &sdm = m_sdm;
    // The old connection is dropped before anything is checked, so it is gone even when the file
    // below turns out to be missing.
    connection.Disconnect();
    QDir::setCurrent(ProgramFolder::root());
    ConnectionSettings s;
    if (sdm.ReadDatabaseIni(section + u" Database"_s, kServerKey, u"1"_s) != "1"_L1) {
        const QString path = ProgramFolder::resolve(u"DB\\"_s + fileNamePart(databaseName));
        if (!QFileInfo(path).isFile())
            throw DbError(sdm.Translate(u"Belirtilen Dizin ve DataBase Hatalı"_s) + u" : "_s +
                          path);
        s.kind = DbKind::File;
        s.filePath = path;
        s.connectTimeoutSeconds = connection.ConnectionTimeout;
    } else {
        s = serverSettings(branchServer(sdm, section + u" SQL Server Params"_s), databaseName,
                           connection.ConnectionTimeout);
    }
    connection.setSettings(s);
    try {
        // Opened directly: a before-connect handler of the connection would choose the
        // company database instead.
        connection.open();
    } catch (const DbError &e) {
        // No exception leaves this handler, so a caller has to look at the connection's state to
        // learn that opening failed.
        connection.close();
        sdm.ShowInfo(e.message() + failureText);
    }
    QDir::setCurrent(ProgramFolder::root());
}

void TFDM::ConnectIntegrationDb(TSarvonaDB &connection, const QString &databaseName)
{
    // tkontrol is closed before it changes connection, since its open rows belong to the old one.
    // The payroll variant below leaves tkontrol as it is.
    tkontrol.Close();
    tkontrol.SetConnection(&connection);
    connectIntegration(connection, databaseName, u"Entegrasyon"_s,
                       u" : Entegrasyon VeriTabanı Dosyasını Belirleyiniz."_s);
}

void TFDM::ConnectPersonnelIntegrationDb(TSarvonaDB &connection, const QString &databaseName)
{
    connectIntegration(connection, databaseName, u"Personel Entegrasyon"_s,
                       u" : Personel Entegrasyon VeriTabanı Dosyasını Belirleyiniz."_s);
}

void TFDM::ChooseIntegrationDb(TSarvonaDB &connection)
{
    TFSDM &sdm = m_sdm;
    if (sdm.ReadDatabaseIni(u"Entegrasyon Database"_s, kServerKey, u"0"_s) != "1"_L1) {
        const QString chosen = PromptService::current().chooseFile(
            PromptService::FileKind::Open, TFSDM::ApplicationTitle(),
            ProgramFolder::resolve(u"DB"_s), u"Databases (*.mdb)"_s);
        // Cancelling leaves the present connection untouched, as do the early returns further
        // down.
        if (chosen.isEmpty())
            return;
        if (!fileNamePart(chosen).toUpper().contains(".MDB"_L1))
            throw DbError(u"MDB Uzantılı Database Dosyası Seçmelisiniz"_s);
        ConnectIntegrationDb(connection, u"DB\\"_s + fileNamePart(chosen));
        return;
    }
    // The databases of the branch's server, read over its maintenance database.
    SqlConnection master;
    // PostgreSQL accepts a connection only to a named database, so the list is read through
    // "postgres", which the query then leaves out along with the templates.
    master.setSettings(serverSettings(branchServer(sdm, u"Entegrasyon SQL Server Params"_s),
                                      u"postgres"_s, connection.ConnectionTimeout));
    try {
        master.open();
    } catch (const DbError &e) {
        sdm.ShowInfo(e.message());
        return;
    }
    const QString statement = u"SELECT datname AS name FROM pg_database WHERE NOT datistemplate "
                              "AND datname <> 'postgres' ORDER BY datname"_s;
    // ShowDatabaseList is a callback that may be unset; the empty pick then ends the method just
    // as a cancelled list does.
    const QString picked = sdm.ShowDatabaseList
                               ? sdm.ShowDatabaseList(master, statement, u"Database List"_s)
                               : QString();
    if (picked.isEmpty() || !sdm.AskYesNo(u"Emin misiniz ? "_s))
        return;
    ConnectIntegrationDb(connection, picked);
}
