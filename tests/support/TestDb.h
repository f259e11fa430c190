#pragma once
#include <functional>
#include <memory>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "TFSDM.h"
#include "db/SqlConnection.h"
#include "ui/ScriptedPromptService.h"

Q_DECLARE_METATYPE(DbKind)

// Company databases for tests, on SQLite and on the test PostgreSQL cluster that the test
// command starts (OMK_TEST_PG_PORT, OMK_TEST_PG_USER; host 127.0.0.1). Each database is a
// fresh copy of one made from the registered schema once per test program.
namespace TestDb {

// Adds the column "kind" and one row per engine: "<tag> sqlite", "<tag> postgres".
void addEngineColumn();
void addEngineRow(const QString &tag, DbKind kind);
void addEngineRows(const QString &tag = QString());
QString engineName(DbKind kind);

// Registers the tables, views and schema steps of the test program's companies once: those of
// the layer the program tests and of the layers under it (schema/LayerSchema.cpp, compiled for
// each program by omk_tests()). The first company registers them itself.
void registerLayerSchema();

// A new company database; for the file kind the file is made at filePath.
ConnectionSettings newCompanyDatabase(DbKind kind, const QString &filePath);
// An empty database without the schema (server kind: a new database; file kind: filePath).
ConnectionSettings newEmptyDatabase(DbKind kind, const QString &filePath);
void dropDatabase(const ConnectionSettings &settings);
// The server of the test cluster (database "postgres").
ConnectionSettings serverAdmin();

// A database made once per test program and kind: the first call under `key` makes an empty
// database and runs `make` on it; later calls return the same one. It is dropped at exit.
const ConnectionSettings &templateDatabase(DbKind kind, const QString &key,
                                           const std::function<void(SqlConnection &)> &make);
// A new database with what `from` holds (no connection may be open on it); for the file kind
// the file is made at filePath.
ConnectionSettings copyDatabase(const ConnectionSettings &from, const QString &filePath);

// Tables a test made stand for the company's own: on the server the report role is given
// reading them by name, as a start gives it the tables of the schema.
void readableForReports(SqlConnection &db, const QStringList &tables);

// Inserts `count` rows in statements of `batch` rows each: `head` is the "INSERT INTO T (...)
// VALUES " part and row(i) the "(...)" of row i, counted from 0. Fills the benchmarks' tables.
void insertInBatches(SqlConnection &db, const QString &head, int count,
                     const std::function<QString(int)> &row, int batch = 1000);

} // namespace TestDb

// A whole company for a test: a program folder of its own (OMK_HOME), a company database of
// the given kind named in its Database.Ini, a scripted prompt service that fails on any
// prompt the test did not script, and, when asked, the shared data module created on it.
class TestCompany
{
public:
    explicit TestCompany(DbKind kind);
    ~TestCompany();

    DbKind kind() const { return m_kind; }
    QString home() const { return m_home.path(); }
    QString path(const QString &relative) const
    {
        return m_home.path() + QLatin1Char('/') + relative;
    }
    const ConnectionSettings &settings() const
    {
        m_databaseHandedOut = true;
        return m_settings;
    }

    // Replies for the next prompts (JSON lines as in OMK_UI_REPLIES), the events traced to
    // `tracePath` when one is given (as OMK_UI_TRACE).
    void reply(const QStringList &lines, const QString &tracePath = QString());
    ScriptedPromptService &prompts() { return *m_prompts; }
    // Fails the test when a scripted reply was left unused or a prompt failed.
    bool promptsClean(QString *why = nullptr) const;

    // Creates the shared data module and runs its creation handler. With markConfigured the
    // first-start question about the old ini file is answered beforehand in CONFIG.
    TFSDM &createSdm(bool markConfigured = true);
    TFSDM &sdm() { return *m_sdm; }
    // Ends the shared data module createSdm made: its connection closes as the program's does.
    void closeSdm() { m_sdm.reset(); }

    // A second, independent connection to the same database.
    std::unique_ptr<TSarvonaDB> secondConnection() const;

private:
    DbKind m_kind;
    QTemporaryDir m_home;
    ConnectionSettings m_settings;
    // Set once the test may have reached the database by itself (settings(), a second
    // connection): until then it is known to be the template's copy.
    mutable bool m_databaseHandedOut = false;
    std::unique_ptr<ScriptedPromptService> m_prompts;
    std::unique_ptr<TFSDM> m_sdm;
    QByteArray m_oldHome;
};
