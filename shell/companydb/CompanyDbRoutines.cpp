// The "Şirket İşlemleri" and "Servis" items on company databases, with their questions and
// messages; the work itself is in CompanyDatabases.
#include "CompanyDbRoutines.h"

#include <functional>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "CompanyDatabases.h"
#include "MainHooks.h"
#include "ProgramProfile.h"
#include "ShellHooks.h"
#include "TFDBSec.h"
#include "TFDYSec.h"
#include "TFSDM.h"
#include "WaitCursor.h"
#include "fs/FileSwap.h"
#include "fs/ProgramFolder.h"
#include "text/TextFile.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {

// Asked before compacting, before shrinking and before the file upgrade. The answer is only a
// confirmation; on file databases the exclusive lock taken later is what actually refuses a second
// user.
const QString kAllUsersOut = u"Tüm Kullanıcılar Programdan Çıkmış Olmalıdır ; Devam Etmek İçin "
                             "Onaylayınız"_s;

// The server's maintenance database, with the company connection's server and login.
ConnectionSettings adminSettings(const TFSDM &sdm)
{
    // Callers may change the result before use: upgradeServerDatabase puts the new company's name
    // in `database` and so reaches it with the same host, port and login.
    ConnectionSettings s;
    s.kind = DbKind::Server;
    ConnectionSettings::splitServerName(sdm.ServerName, &s.host, &s.port);
    s.user = sdm.LoginName;
    s.password = sdm.ServerPassword;
    // A session has to be on a database that already exists before CREATE DATABASE can run, so the
    // new company's own name cannot stand here.
    s.database = u"postgres"_s;
    return s;
}

QString relativeName(const QString &path)
{
    // For messages only: a file Bakim/X.MDB under the program folder shows as Bakim\X.MDB on
    // Windows, without the path of the folder itself.
    return QDir::toNativeSeparators(QDir(ProgramFolder::root()).relativeFilePath(path));
}

// Closes and opens the company connection so that changed settings take effect. A DbError passes
// to the caller, and the session status is then not refreshed.
void reconnect(TFSDM &sdm)
{
    sdm.DB.Disconnect();
    sdm.DB.Connect();
    sdm.ShowSessionStatus();
}

// Works on the database `name` until the program ends; a database that does not open leaves
// the company as it was.
void switchTo(TFSDM &sdm, const QString &name)
{
    // Kept before the new name overwrites it, because a failed reconnect has to put it back.
    const QString before = sdm.TemporaryDatabase;
    sdm.TemporaryDatabase = name;
    try {
        reconnect(sdm);
    } catch (const DbError &e) {
        // The old name returns first, then the connection is closed, so nothing stays half open on
        // the refused database. The old company is not reopened here.
        sdm.TemporaryDatabase = before;
        sdm.DB.Disconnect();
        sdm.ShowError(e.message());
    }
}

// Picks another database for this run only: a server name from a list or a file from DB. Nothing
// is written to the settings file, so the lasting choice stays as it is.
void switchDatabaseTemporarily()
{
    TFSDM &sdm = *FSDM;
    // Read again before the branch, which depends on DatabaseIsSqlServer.
    sdm.ReadDatabaseChoice();
    if (sdm.DatabaseIsSqlServer) {
        SqlConnection admin;
        admin.setSettings(adminSettings(sdm));
        QString name;
        try {
            admin.open();
            name = showDatabaseList(admin, TFDYSec::ServerDatabasesSql(), u"Database List"_s);
        } catch (const DbError &e) {
            sdm.ShowError(e.message());
            return;
        }
        // An empty name means nothing was picked, and the question is then not asked.
        if (!name.isEmpty() &&
            sdm.AskYesNo(u"Geçici Olarak "_s + name + u" Çalışacaksınız. Emin misiniz ? "_s))
            switchTo(sdm, name);
        return;
    }
    const QString file = PromptService::current().chooseFile(
        PromptService::FileKind::Open, QString(), ProgramFolder::ensureFolder(u"DB"_s),
        u"Databases|*.mdb"_s);
    if (file.isEmpty())
        return;
    // Upper-cased before the test, so otel.mdb is accepted just like OTEL.MDB.
    if (!QFileInfo(file).fileName().toUpper().contains(".MDB"_L1)) {
        sdm.ShowError(sdm.Translate(u"MDB Uzantılı Database Dosyası Seçmelisiniz"_s));
        return;
    }
    // A file that cannot serve is named before the company connection leaves its own.
    const QString problem = TFSDM::CompanyFileProblem(file);
    if (!problem.isEmpty()) {
        sdm.ShowError(QDir::toNativeSeparators(file) + QLatin1Char('\n') + problem);
        return;
    }
    // The name is stored relative to the program folder: a pick of OTEL.MDB in the DB folder
    // becomes DB\OTEL.MDB.
    switchTo(sdm, u"DB\\"_s + QFileInfo(file).fileName());
}

void compactDatabase()
{
    TFSDM &sdm = *FSDM;
    if (sdm.DatabaseIsSqlServer)
        return;
    if (!sdm.AskYesNo(kAllUsersOut) ||
        !sdm.AskYesNo(u"Database Onarımı Yapılacaktır ; Devam Etmek İçin Onaylayınız"_s))
        return;
    // A relative company path is resolved from the program folder from here on.
    QDir::setCurrent(ProgramFolder::root());
    // Copied before DataModuleDestroy, so the path does not depend on what that call leaves of the
    // connection's settings. The call itself must come before compactFile, which throws while
    // anyone has the file open.
    const QString path = sdm.DB.settings().filePath;
    sdm.DataModuleDestroy();
    try {
        WaitCursor wait;
        const QString kept = CompanyDatabases::compactFile(path);
        TFSDM::ShowStatusText(u"Bakim Yapildi Orjinal Database "_s + relativeName(kept) +
                              u" Olarak Saklandi"_s);
    } catch (const DbError &e) {
        sdm.ShowError(e.message());
    }
}

void shrinkSqlServerDatabase()
{
    TFSDM &sdm = *FSDM;
    if (!sdm.DatabaseIsSqlServer)
        return;
    if (!sdm.AskYesNo(kAllUsersOut) ||
        !sdm.AskYesNo(u"Sql Database Shrink İşlemi  Yapılacaktır ; Devam Etmek İçin Onaylayınız"_s))
        return;
    TFSDM::ShowStatusText(u"SQL Server için Database Shrink İşlemi Devam Ediyor..."_s);
    {
        WaitCursor wait;
        // VACUUM FULL rewrites whole tables and can run far longer than an ordinary statement, so
        // the limit is raised for this one call.
        sdm.DB.setCommandTimeout(100000);
        try {
            sdm.DB.ensureOpen();
            CompanyDatabases::shrinkServerDatabase(sdm.DB);
        } catch (const DbError &e) {
            sdm.ShowError(e.message());
        }
        // Placed after the catch, so the ordinary limit comes back when the shrink failed with a
        // DbError too.
        sdm.DB.setCommandTimeout(30);
    }
    TFSDM::ShowStatusText(u"Sql Server Database Shrink İşlemi Tamamlandı."_s);
}

// The copy of the common tables with the questions of a table that fails: rows that failed
// may be copied once more, or one by one with each refused row left out; a table whose
// columns could not be read may be left out. `status` makes the status text of a table.
// The number of rows left out, none when the copy stopped.
std::optional<int> copyRows(TFSDM &sdm, SqlConnection &source, SqlConnection &target,
                            const std::function<QString(const QString &)> &status)
{
    using CompanyDatabases::AfterFailure;
    // Set only when the user chose to stop. copyCommonTables then throws the table's error, and
    // the catch below uses this text to tell a wanted stop from an unexpected failure.
    QString stopped;
    try {
        // A count of 0 is still a value: the copy finished and no row was left out. Callers must
        // test the optional itself, not compare the number with zero.
        return CompanyDatabases::copyCommonTables(
            source, target,
            [&](const QString &t) {
                TFSDM::ShowStatusText(status(t));
                FileSwap::stepDone(u"table "_s + t);
            },
            [&](const CompanyDatabases::TableFailure &f) {
                const QString message = f.error.message();
                // Logged before any question, so the error and its statement are on record
                // whatever the user answers.
                sdm.AppendErrorLog(f.table + u": "_s + message + u"\nSQL: "_s +
                                   f.error.statement());
                // The columns could not be read, so there are no rows to try again or go through
                // one by one; the table is left out or the copy stops.
                if (!f.rows) {
                    if (sdm.AskYesNo(f.table + u" tablosu aktarılamadı.Devam Edilsin mi ?\n"_s +
                                     message))
                        return AfterFailure::GoOn;
                    stopped = u"Aktarım işlemi kullanıcı tarafından durduruldu."_s;
                    return AfterFailure::Stop;
                }
                // The first failure offers a retry: Yes copies the table's rows again, No goes row
                // by row. When the retry fails, attempt is 2 and the question turns round: Yes
                // stops the copy, No goes row by row. So Retry is given at most once per table.
                if (f.attempt == 1)
                    return sdm.AskYesNo(u"Hata :"_s + message + u"\rSQL: "_s + f.error.statement() +
                                        u"\rTekrar Denensin mi ?"_s)
                               ? AfterFailure::Retry
                               : AfterFailure::SkipRefused;
                if (!sdm.AskYesNo(u"Yine Hata Oluştu; Durdurulsun mu ?\r Hata"_s + message))
                    return AfterFailure::SkipRefused;
                stopped = u"Aktarım Durduruldu"_s;
                return AfterFailure::Stop;
            },
            [&](const QString &table, const DbError &e) {
                sdm.AppendErrorLog(table + u": Kopyalama Yapilamadi; Kayit Atlandi: "_s +
                                   e.message());
            });
    } catch (const DbError &e) {
        // A stop by the user shows its own short text instead of the engine's message, which is
        // already in the log.
        sdm.ShowError(stopped.isEmpty() ? e.message() : sdm.Translate(stopped));
        return std::nullopt;
    }
}

void finishUpgrade(TFSDM &sdm, int skipped)
{
    QString done = u"Versiyon Yenileme Basariyla Tamamlanmstir !"_s;
    // With 3 rows left out the message gains the line "Kopyalama Yapilamadi; 3 Kayit Atlandi";
    // with 0 it reports success alone.
    if (skipped > 0)
        done += u"\rKopyalama Yapilamadi; %1 Kayit Atlandi"_s.arg(skipped);
    sdm.ShowInfo(done);
    TFSDM::ShowStatusText(QString());
    // Has to precede the reconnect: the server upgrade has just written a new database name, which
    // must be read before connecting. For a file the name is unchanged, but a new file now stands
    // behind it.
    sdm.ReadDatabaseChoice();
    try {
        reconnect(sdm);
    } catch (const DbError &e) {
        sdm.ShowError(e.message());
    }
}

// Makes a new company from the script, copies the rows into it and then points the settings at it.
// The old database is only read. Saying No or stopping on the way leaves the settings on the old
// company, and a new database already made stays on the server.
void upgradeServerDatabase(TFSDM &sdm)
{
    if (!sdm.AskYesNo(u"Versiyon Yükseltmek İçin Yeni DBScript.sql dosyası DB dizinine "
                      "kopyalanmış olmalıdır,Emin misiniz ? "_s))
        return;
    // The batches that fail are skipped, each noted in the error log with its statement.
    const QString database = CompanyDatabases::askNewServerCompany(
        adminSettings(sdm), u"Yeni Versiyon İçin Yaratılacak Şirket Kodu"_s,
        [&sdm](int, const DbError &e) {
            // Because this handler is given, a failing batch does not drop the new database; the
            // remaining batches still run.
            sdm.AppendErrorLog(e.message() + u": "_s + e.engineText() + u"\nSQL: "_s +
                               e.statement());
        });
    if (database.isEmpty())
        return;
    if (!sdm.AskYesNo(u"Yeni Şirket Yaratıldı, Eski veriler düzenlenerek yeni şirkete "
                      "aktarılacaktır."_s))
        return;
    QDir::setCurrent(ProgramFolder::root());
    std::optional<int> skipped;
    {
        // Both connections are local to this block, apart from the program's own, and are gone
        // before the settings change and finishUpgrade reconnects.
        SqlConnection source, target;
        source.setSettings(sdm.DB.settings());
        ConnectionSettings s = adminSettings(sdm);
        s.database = database;
        target.setSettings(s);
        try {
            WaitCursor wait;
            source.open();
            target.open();
        } catch (const DbError &e) {
            sdm.ShowError(e.message());
            return;
        }
        skipped = copyRows(sdm, source, target, [](const QString &t) { return t + u" > "_s + t; });
        // Empty only when the copy stopped, and copyRows has already shown why.
        if (!skipped)
            return;
    }
    if (!sdm.AskYesNo(u"Veriler Yeni Şirkete Aktarıldı, Yeni şirket açılıştaki genel şirket "
                      "yapılacaktır.."_s))
        return;
    // A name left by a temporary switch is dropped, so that the company written on the next line
    // is the one in force.
    sdm.TemporaryDatabase.clear();
    sdm.WriteDatabaseIni(u"SQL Server Params"_s, u"Database Name"_s, database);
    finishUpgrade(sdm, *skipped);
}

// Fills Upgrade.MDB from the template and the company's rows, copies the old file to YEDEK.MDB,
// then swaps the new file in. The company's file keeps its content until that last step, so a
// failure or a stop before it leaves the company as it was.
void upgradeFileDatabase(TFSDM &sdm)
{
    const QString templateName = ProgramProfile::current().templateDatabaseName;
    if (!sdm.AskYesNo(templateName +
                      u" i Kopyaladıysanız Versiyon Yenileme Başlayacaktır ; Onaylayınız ?"_s) ||
        !sdm.AskYesNo(kAllUsersOut))
        return;
    QDir::setCurrent(ProgramFolder::root());
    const QString path = sdm.DB.settings().filePath;
    const QString templatePath = ProgramFolder::resolve(u"DB\\"_s + templateName);
    const QString upgrade = ProgramFolder::resolve(u"DB\\Upgrade.MDB"_s);
    const QString backup = ProgramFolder::resolve(u"DB\\YEDEK.MDB"_s);
    // The program's own connection would also count as another user, so this comes before
    // ExclusiveFile opens the path.
    sdm.DataModuleDestroy();
    int skipped = 0;
    try {
        // Held to the end: nobody opens the company while its rows move.
        CompanyDatabases::ExclusiveFile current(path);
        if (!QFileInfo::exists(templatePath))
            throw DbError(
                sdm.Translate(templateName + u" Bulunamadi ; Yeni Database Yaratilamaz."_s));
        WaitCursor wait;
        // A killed run's file goes with its journals: a journal left beside the new copy
        // would be played back into it.
        FileSwap::removeDatabaseFile(upgrade);
        FileSwap::removeDatabaseFile(backup + u".kopya"_s);
        FileSwap::stepDone(u"cleared"_s);
        TFSDM::ShowStatusText(u"Upgrade.MDB Yaratılıyor ..."_s);
        CompanyDatabases::copyTemplate(templatePath, upgrade);
        FileSwap::stepDone(u"template"_s);
        std::optional<int> copied;
        {
            SqlConnection target;
            ConnectionSettings s;
            s.kind = DbKind::File;
            s.filePath = upgrade;
            target.setSettings(s);
            target.open();
            // Reads through the connection that holds the lock; a second one to the same file
            // would be shut out by it.
            copied = copyRows(sdm, current.db, target, [](const QString &t) {
                return t + u"-->"_s + t + u" Upgrading ..."_s;
            });
            // The rows into the file itself, no journal beside it: the file alone is renamed.
            if (copied)
                target.exec(u"PRAGMA journal_mode = DELETE"_s);
            // Closed whether the copy finished or stopped, since the file is removed or renamed
            // next.
            target.close();
        }
        // The user stopped or the copy failed: the partly filled file goes, and the company's file
        // has not been touched.
        if (!copied) {
            FileSwap::removeDatabaseFile(upgrade);
            return;
        }
        FileSwap::stepDone(u"rows"_s);
        skipped = *copied;
        TFSDM::ShowStatusText(u"Upgrade.MDB Yaratilarak Veriler Aktarilmistir."_s);
        const QString file = QDir::toNativeSeparators(path);
        // The old file is kept by a copy, and the new one then takes its name in one step:
        // the company's name never goes without a database.
        QString error;
        // A failure here ends the upgrade before the swap, with the company's file still under its
        // own name.
        if (!FileSwap::copyOver(path, backup, &error))
            throw DbError(
                u"Upgrade.MDB oluşturuldu fakat "_s + file + u" yeniden adlandırılamadı."_s, error);
        FileSwap::stepDone(u"kept"_s);
        TFSDM::ShowStatusText(u"Eski Database Yedek.MDB olarak adlandırılmıştır."_s);
        // If the swap fails, Upgrade.MDB with the copied rows and the backup both stay in DB.
        if (!FileSwap::replace(upgrade, path, &error))
            throw DbError(u"Upgrade.MDB "_s + file + u" na dönüstürülemedi. "_s, error);
        FileSwap::stepDone(u"swapped"_s);
    } catch (const DbError &e) {
        sdm.ShowError(e.message());
        return;
    }
    // The exclusive lock ended with the try block, so the reconnect in finishUpgrade can open the
    // file.
    finishUpgrade(sdm, skipped);
}

void upgradeDatabaseVersion()
{
    TFSDM &sdm = *FSDM;
    if (sdm.DatabaseIsSqlServer)
        upgradeServerDatabase(sdm);
    else
        upgradeFileDatabase(sdm);
    // Runs after a finished, refused or failed upgrade alike.
    sdm.ShowSessionStatus();
}

void createServerCompanyDatabase(TFSDM &sdm)
{
    // Filled with the code as typed, for the closing message; the returned database name is what
    // goes into the settings.
    QString code;
    // With an empty handler the first failing batch drops the half-made database, unlike in the
    // version upgrade, where failures are logged and passed over.
    const QString database = CompanyDatabases::askNewServerCompany(
        adminSettings(sdm), u"Şirket Kodunu Giriniz"_s, {}, &code);
    if (database.isEmpty())
        return;
    if (sdm.AskYesNo(u"Bu şirketin tüm sistemde geçerli olmasını ister misiniz?"_s))
        sdm.WriteDatabaseIni(u"SQL Server Params"_s, u"Database Name"_s, database);
    sdm.ShowInfo(code + u" Kodlu Şirket Başarıyla Yaratılmıştır."_s);
    sdm.ReadDatabaseChoice();
}

void createFileCompanyDatabase(TFSDM &sdm)
{
    // The company connection is closed only when the copy is about to start, after the name and
    // the questions are settled.
    const QString path = CompanyDatabases::askNewFileCompany([&sdm] { sdm.DB.Disconnect(); });
    if (path.isEmpty())
        return;
    // Yes stores a path relative to the program folder, such as DB\OTEL.MDB, under the program's
    // own key; server companies are stored under "SQL Server Params".
    if (sdm.AskYesNo(u"Bu sirketin tüm sistemde kullanilan sirket olmasini ister misiniz?"_s))
        sdm.WriteDatabaseIni(ProgramProfile::current().programKey, u"Veri Tabanı Dosyası"_s,
                             u"DB\\"_s + QFileInfo(path).fileName());
    sdm.ShowInfo(QDir::toNativeSeparators(path) + u": Database Basariyla Yaratilmistir."_s);
    // Read again because the answer above may have changed the stored company.
    sdm.ReadDatabaseChoice();
    try {
        reconnect(sdm);
    } catch (const DbError &e) {
        sdm.ShowError(e.message());
    }
    sdm.DB.Disconnect();
}

// The kind of the current database decides the kind of the new one: a server company is made while
// on a server, a file company otherwise.
void createCompanyDatabase()
{
    TFSDM &sdm = *FSDM;
    if (sdm.DatabaseIsSqlServer)
        createServerCompanyDatabase(sdm);
    else
        createFileCompanyDatabase(sdm);
}

} // namespace

// The routines are local to this source, so these hooks are the way the menu reaches them. Each
// reads FSDM when it runs, so the data module must exist by then, not yet at registration.
void registerCompanyDbRoutines()
{
    MainHooks::add(MainRoutine::SwitchDatabaseTemporarily, switchDatabaseTemporarily);
    MainHooks::add(MainRoutine::CreateCompanyDatabase, createCompanyDatabase);
    MainHooks::add(MainRoutine::UpgradeDatabaseVersion, upgradeDatabaseVersion);
    MainHooks::add(MainRoutine::CompactDatabase, compactDatabase);
    MainHooks::add(MainRoutine::ShrinkSqlServerDatabase, shrinkSqlServerDatabase);
}
