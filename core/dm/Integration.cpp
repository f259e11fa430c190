// Connections to the integration and payroll-integration databases named per branch in
// Database.Ini.
#include "TFDM.h"

#include <QDir>
#include <QFileInfo>

#include "TFSDM.h"
#include "fs/ProgramFolder.h"
#include "secrets/Secrets.h"
#include "ui/PromptService.h"

namespace {

const QString kServerKey = QStringLiteral("SQL Server 2000");

QString fileNamePart(QString name)
{
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(name).fileName();
}

// The server, login and password of the current branch's integration database; the
// password is kept protected as the main one is.
struct BranchServer {
    QString server, login, password;
};

BranchServer branchServer(TFSDM &sdm, const QString &paramsSection)
{
    const QString branch = sdm.UserBranchCode;
    BranchServer b;
    b.login = sdm.ReadDatabaseIni(paramsSection, branch + QStringLiteral(" Nolu Sube Login Name"), QStringLiteral("sa"));
    b.server = sdm.ReadDatabaseIni(
        paramsSection, branch + QStringLiteral(" Nolu Sube Server Name"),
        sdm.ReadDatabaseIni(QStringLiteral("SQL Server Params"), QStringLiteral("Server Name"), QStringLiteral("SERVER")));
    const QString mainStored =
        sdm.ReadDatabaseIni(QStringLiteral("SQL Server Params"), QStringLiteral("Numeric Pswd Encrypted"), QString());
    const QString stored =
        sdm.ReadDatabaseIni(paramsSection, branch + QStringLiteral(" Nolu Sube Numeric Pswd Encrypted"), mainStored);
    b.password = Secrets::isProtected(stored) ? Secrets::unprotect(stored).value_or(QString()) : stored;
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

void TFDM::connectIntegration(TSarvonaDB &connection, const QString &databaseName, const QString &section,
                              const QString &failureText)
{
    TFSDM &sdm = *FSDM;
    connection.Disconnect();
    QDir::setCurrent(ProgramFolder::root());
    ConnectionSettings s;
    if (sdm.ReadDatabaseIni(section + QStringLiteral(" Database"), kServerKey, QStringLiteral("1"))
        != QLatin1String("1")) {
        const QString path = ProgramFolder::resolve(QStringLiteral("DB\\") + fileNamePart(databaseName));
        if (!QFileInfo(path).isFile())
            throw DbError(sdm.Translate(QStringLiteral("Belirtilen Dizin ve DataBase Hatalı")) + QStringLiteral(" : ")
                          + path);
        s.kind = DbKind::File;
        s.filePath = path;
        s.connectTimeoutSeconds = connection.ConnectionTimeout;
    } else {
        s = serverSettings(branchServer(sdm, section + QStringLiteral(" SQL Server Params")), databaseName,
                           connection.ConnectionTimeout);
    }
    connection.setSettings(s);
    try {
        // Opened directly: a before-connect handler of the connection would choose the
        // company database instead.
        connection.open();
    } catch (const DbError &e) {
        connection.close();
        sdm.ShowInfo(e.message() + failureText);
    }
    QDir::setCurrent(ProgramFolder::root());
}

void TFDM::ConnectIntegrationDb(TSarvonaDB &connection, const QString &databaseName)
{
    tkontrol.Close();
    tkontrol.SetConnection(&connection);
    connectIntegration(connection, databaseName, QStringLiteral("Entegrasyon"),
                       QStringLiteral(" : Entegrasyon VeriTabanı Dosyasını Belirleyiniz."));
}

void TFDM::ConnectPersonnelIntegrationDb(TSarvonaDB &connection, const QString &databaseName)
{
    connectIntegration(connection, databaseName, QStringLiteral("Personel Entegrasyon"),
                       QStringLiteral(" : Personel Entegrasyon VeriTabanı Dosyasını Belirleyiniz."));
}

void TFDM::ChooseIntegrationDb(TSarvonaDB &connection)
{
    TFSDM &sdm = *FSDM;
    if (sdm.ReadDatabaseIni(QStringLiteral("Entegrasyon Database"), kServerKey, QStringLiteral("0"))
        != QLatin1String("1")) {
        const QString chosen = PromptService::current().chooseFile(
            PromptService::FileKind::Open, TFSDM::ApplicationTitle(), ProgramFolder::resolve(QStringLiteral("DB")),
            QStringLiteral("Databases (*.mdb)"));
        if (chosen.isEmpty())
            return;
        if (!fileNamePart(chosen).toUpper().contains(QLatin1String(".MDB")))
            throw DbError(QStringLiteral("MDB Uzantılı Database Dosyası Seçmelisiniz"));
        ConnectIntegrationDb(connection, QStringLiteral("DB\\") + fileNamePart(chosen));
        return;
    }
    // The databases of the branch's server, read over its maintenance database.
    SqlConnection master;
    master.setSettings(serverSettings(branchServer(sdm, QStringLiteral("Entegrasyon SQL Server Params")),
                                      QStringLiteral("postgres"), connection.ConnectionTimeout));
    try {
        master.open();
    } catch (const DbError &e) {
        sdm.ShowInfo(e.message());
        return;
    }
    const QString statement = QStringLiteral("SELECT datname AS name FROM pg_database WHERE NOT datistemplate "
                                             "AND datname <> 'postgres' ORDER BY datname");
    const QString picked =
        sdm.ShowDatabaseList ? sdm.ShowDatabaseList(master, statement, QStringLiteral("Database List")) : QString();
    if (picked.isEmpty() || !sdm.AskYesNo(QStringLiteral("Emin misiniz ? ")))
        return;
    ConnectIntegrationDb(connection, picked);
}
