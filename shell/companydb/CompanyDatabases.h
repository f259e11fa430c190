#pragma once
#include <functional>
#include <QString>
#include <QStringList>

#include "db/SqlConnection.h"

class TDDSet;

// The work on whole company databases that the administrator's menu items run: making one
// from the creation script or the template file, compacting a file, shrinking a server
// database, and moving a company's rows into a fresh database of the current version. No
// questions are asked here; failures are thrown as DbError with a Turkish message.
namespace CompanyDatabases {

// The batches of a creation script: every "OTELADI" replaced by the code, lines collected
// until a line that is "GO" alone (any case, blanks around) ends the batch. Lines after the
// last "GO" line are no batch. A batch of blank lines only is left out.
QStringList scriptBatches(const QString &script, const QString &code);

// Runs the batches on the connection, each on its own. With stopOnFailure the first failing
// batch is thrown as "<n>. komut grubu çalışmadı" with its statement; otherwise each failure
// goes to `failed` (its number, statement and message) and the next batch runs.
void runBatches(SqlConnection &db, const QStringList &batches, bool stopOnFailure,
                const std::function<void(int number, const DbError &error)> &failed = {});

// A new server company: CREATE DATABASE on the server's maintenance database `admin`, then
// the batches of the creation script DB\dbscript.sql on the new database; a failing batch
// drops the half-made database and is thrown (with `failed`, it goes there instead and the
// next batch runs). A code whose database exists, in any case, throws "<code> Kodlu Database
// Zaten Var !" (translated by the caller's text), before the script is read. Returns the
// database's name.
QString createServerCompany(const ConnectionSettings &admin, const QString &code,
                            const QString &existsText,
                            const std::function<void(int, const DbError &)> &failed = {});
// Asks the code of a new server company (caption `title`) and makes it as above; the new
// database's name, empty when none was made (the reason shown). *code gets the code typed.
QString askNewServerCompany(const ConnectionSettings &admin, const QString &title,
                            const std::function<void(int, const DbError &)> &failed = {},
                            QString *code = nullptr);
bool serverDatabaseExists(SqlConnection &admin, const QString &code);
void dropServerDatabase(SqlConnection &admin, const QString &code);

// DB/<code>.MDB, checked case-insensitively among the files of DB/; empty when none.
QString existingCompanyFile(const QString &code);
// Asks the name of a new file company (letters and digits), checks that DB/<name>.MDB is
// not there and the template is, asks to go on, runs beforeCopy (the caller closes its
// connection) and copies the template to DB/<name>.MDB. The new file's path; empty when
// nothing was made (the reason shown).
QString askNewFileCompany(const std::function<void()> &beforeCopy = {});
// Copies the template byte for byte to `path` (readable and writable by owner and group).
void copyTemplate(const QString &templatePath, const QString &path);

// Opens `path` alone: any other connection to it (another workstation) makes this throw
// "<file> halen kullanilmaktadir; kulanicilari cikartip tekrar deneyiniz.". The returned
// connection holds the file's exclusive lock until it is closed.
struct ExclusiveFile
{
    explicit ExclusiveFile(const QString &path);
    ~ExclusiveFile();
    ExclusiveFile(const ExclusiveFile &) = delete;
    ExclusiveFile &operator=(const ExclusiveFile &) = delete;
    SqlConnection db;
};

// A file name under `folder` that no file has: prefix + the time to the millisecond (+ a
// number when taken) + suffix. A kept copy is never overwritten by a later run.
QString uniqueFileName(const QString &folder, const QString &prefix, const QString &suffix);

// Compacts the company file, which no one else may have open: the compacted copy is written
// under Bakim/, the file's old bytes move to a new name there and the copy takes the file's
// name. Returns the name the old bytes are kept under.
QString compactFile(const QString &path);

// Gives the server database's free space back (VACUUM FULL, which runs outside a transaction).
void shrinkServerDatabase(SqlConnection &db);

// The user tables of a database, from its catalogue, in upper case.
QStringList userTables(SqlConnection &db);

// A table of copyCommonTables that failed: while its columns were read, or while its rows
// were copied (the `attempt`th time), and what the copy does next.
struct TableFailure
{
    QString table;
    DbError error;
    bool rows = false;
    int attempt = 1;
};
// Retry: the table's rows once more; GoOn: on with the next table; SkipRefused: the table's
// rows one by one, each row the target refuses left out; Stop: the table's error thrown.
enum class AfterFailure { Retry, GoOn, SkipRefused, Stop };

// Copies the rows of every table both databases hold, the columns both tables have, from
// `source` into the empty tables of `target`, one transaction per table. `progress` is told
// each table before it is copied; a failing table goes to `failed`, which says what the copy
// does next. Without `failed` the first failure stops. A row left out is told to `leftOut`;
// the number of rows left out.
int copyCommonTables(
    SqlConnection &source, SqlConnection &target,
    const std::function<void(const QString &table)> &progress,
    const std::function<AfterFailure(const TableFailure &)> &failed,
    const std::function<void(const QString &table, const DbError &)> &leftOut = {});

// The list windows' status line sums: SUM(field) minus SUM(minusField) over every row, the
// current row and the open state of the dataset kept.
double SumField(TDDSet &dataset, const QString &field, const QString &minusField = QString());
// "Borç :" debit + "  Alacak :" credit + "  Bakiye :" balance, with 2 decimals.
QString DebitCreditBalanceText(TDDSet &dataset, const QString &debitField,
                               const QString &creditField);

} // namespace CompanyDatabases
