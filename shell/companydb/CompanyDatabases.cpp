/*
 * Creates, compacts and copies company databases and sums the columns of datasets. A server
 * company is an empty database filled by a script that scriptBatches cuts up and runBatches
 * executes; a file company is a copy of a template in the folder DB. compactFile works while an
 * ExclusiveFile holds the lock, and copyCommonTables carries rows between two connections.
 * Failures travel as DbError, which the two functions that ask the user turn into a message and an
 * empty result.
 */
#include "CompanyDatabases.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "ProgramProfile.h"
#include "TFDYSec.h"
#include "TFSDM.h"
#include "WaitCursor.h"
#include "data/TDDSet.h"
#include "db/Schema.h"
#include "db/TableCopy.h"
#include "fs/FileSwap.h"
#include "fs/ProgramFolder.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace CompanyDatabases {

// Puts the code in place of each OTELADI and cuts the text at lines holding only GO, in any case.
// The lines "A", "B", "go", "GO" give the single batch "A\nB", because the empty one between the
// two separators is dropped. Only a GO line closes a batch, so a script ends with one.
QStringList scriptBatches(const QString &script, const QString &code)
{
    QStringList batches;
    QStringList lines;
    const QString text = QString(script).replace(u"OTELADI"_s, code);
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // The carriage return is taken off, so scripts with Windows and Unix line ends give the
        // same batches.
        QString bare = line;
        if (bare.endsWith(QLatin1Char('\r')))
            bare.chop(1);
        // A line that only begins with "GO" (a column GOREV) is part of its statement.
        if (bare.trimmed().compare("GO"_L1, Qt::CaseInsensitive) != 0) {
            lines << bare;
            continue;
        }
        const QString batch = lines.join(QLatin1Char('\n')).trimmed();
        if (!batch.isEmpty())
            batches << batch;
        lines.clear();
    }
    return batches;
}

// Runs the batches one by one without a transaction of its own, so those before a failure stay in
// effect unless the caller cleans up. When stopOnFailure is off, the remaining batches still run
// and each failure goes to the callback, if there is one.
void runBatches(SqlConnection &db, const QStringList &batches, bool stopOnFailure,
                const std::function<void(int, const DbError &)> &failed)
{
    for (int i = 0; i < batches.size(); ++i) {
        try {
            db.exec(batches.at(i));
        } catch (const DbError &e) {
            // The number is counted from 1 for the reader: a failure at index 0 is reported as "1.
            // komut grubu". The engine's text and the SQL of the batch travel along.
            const DbError error(u"%1. komut grubu çalışmadı"_s.arg(i + 1), e.engineText(),
                                batches.at(i));
            if (stopOnFailure)
                throw error;
            if (failed)
                failed(i + 1, error);
        }
    }
}

// Both sides are lowered, so a name that differs only in case counts as taken. pg_database lists
// the databases of the whole PostgreSQL server, whichever one admin is connected to.
bool serverDatabaseExists(SqlConnection &admin, const QString &code)
{
    return admin
               .scalar(u"SELECT COUNT(*) FROM pg_database WHERE lower(datname) = lower(?)"_s,
                       {code})
               .toInt() > 0;
}

void dropServerDatabase(SqlConnection &admin, const QString &code)
{
    admin.exec(admin.dialect().dropDatabaseSql(code));
}

namespace {

QString creationScript()
{
    const QString path = ProgramFolder::resolve(u"DB\\dbscript.sql"_s);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QDir::toNativeSeparators(path) + FSDM->Translate(u" Bulunamadi"_s));
    return QString::fromUtf8(f.readAll());
}

} // namespace

// Returns the name the dialect gives the database for this code. The connection in adminSettings
// must be allowed to create databases, and existsText is appended to the code when it is already
// taken.
QString createServerCompany(const ConnectionSettings &adminSettings, const QString &code,
                            const QString &existsText,
                            const std::function<void(int, const DbError &)> &failed)
{
    const QString database = SqlDialect::forKind(DbKind::Server).databaseName(code);
    SqlConnection admin;
    admin.setSettings(adminSettings);
    admin.open();
    // This check and the creation stand outside the try block below, so its clean-up cannot drop a
    // company that was there before.
    if (serverDatabaseExists(admin, code))
        throw DbError(code + QLatin1Char(' ') + existsText);
    // The script is read before the database is created: a missing file throws here, while there
    // is nothing to undo.
    const QStringList batches = scriptBatches(creationScript(), database);
    // Codes compare as bytes: the C collation.
    admin.exec(admin.dialect().createDatabaseSql(code));
    try {
        // The connection lives inside the try block and is gone before the handler runs, since
        // PostgreSQL refuses to drop a database that still has sessions.
        SqlConnection made;
        ConnectionSettings s = adminSettings;
        s.database = database;
        made.setSettings(s);
        made.open();
        // Without a callback the first bad batch stops the run and the new database is dropped.
        // With one, failures are only reported and the company is kept.
        runBatches(made, batches, !failed, failed);
        made.close();
    } catch (const DbError &) {
        // A half-made company is not left behind.
        try {
            dropServerDatabase(admin, code);
        } catch (const DbError &) {}
        // The inner handler has ended, so this passes on the original error even when the drop
        // failed as well.
        throw;
    }
    return database;
}

// An empty result means either that no name was given or that the creation failed; code, when
// passed, receives the typed name and tells the two apart.
QString askNewServerCompany(const ConnectionSettings &admin, const QString &title,
                            const std::function<void(int, const DbError &)> &failed, QString *code)
{
    TFSDM &sdm = *FSDM;
    const QString typed =
        TFDYSec::askCompanyName(title, u"Boşluk veya Noktalama İşareti Olmamalıdır"_s);
    if (code)
        *code = typed;
    if (typed.isEmpty())
        return {};
    try {
        // The wait cursor leaves scope with the try block, before the handler shows its message.
        WaitCursor wait;
        return createServerCompany(admin, typed, sdm.Translate(u"Kodlu Database Zaten Var !"_s),
                                   failed);
    } catch (const DbError &e) {
        QString text = e.message();
        if (!e.statement().isEmpty())
            text += u"\nSQL: "_s + e.statement();
        sdm.ShowError(text);
        return {};
    }
}

// The folder is searched instead of testing one path because file names may be case-sensitive: for
// the code DEMO a file "demo.mdb" is found too. The path returned has the spelling on disk.
QString existingCompanyFile(const QString &code)
{
    const QString wanted = code + u".MDB"_s;
    const QDir folder(ProgramFolder::resolve(u"DB"_s));
    for (const QString &name : folder.entryList(QDir::Files))
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    return {};
}

void copyTemplate(const QString &templatePath, const QString &path)
{
    ProgramFolder::ensureFolder(u"DB"_s);
    // QFile::copy does not overwrite, so a file already at the path ends in the error and is left
    // untouched.
    if (!QFile::copy(templatePath, path))
        throw DbError(QDir::toNativeSeparators(path) + u" yazılamadı"_s);
    // The copy takes over the template's permissions; a read-only template would otherwise give a
    // company that cannot be written.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::WriteGroup);
}

// Name, existing file, template and confirmation are settled in that order, and each refusal
// returns an empty string before anything is copied. On success the result is the full path of the
// new file.
QString askNewFileCompany(const std::function<void()> &beforeCopy)
{
    TFSDM &sdm = *FSDM;
    const QString code = TFDYSec::askCompanyName(u"Yeni Database Adını Giriniz"_s,
                                                 u"Boşluk veya Noktalama Işareti Kullanmayınız"_s);
    if (code.isEmpty())
        return {};
    QDir::setCurrent(ProgramFolder::root());
    if (!existingCompanyFile(code).isEmpty()) {
        sdm.ShowError(code + QLatin1Char(' ') + sdm.Translate(u"Kodlu Database Zaten Var !"_s));
        return {};
    }
    const QString templateName = ProgramProfile::current().templateDatabaseName;
    const QString templatePath = ProgramFolder::resolve(u"DB\\"_s + templateName);
    if (!QFileInfo::exists(templatePath)) {
        sdm.ShowError(
            sdm.Translate(u"DB\\"_s + templateName + u" Bulunamadi ; Database Yaratilmaz."_s));
        return {};
    }
    if (!sdm.AskYesNo(u"Database Yaratilacaktir ; Devam Etmek Için Onaylayiniz"_s))
        return {};
    const QString path = ProgramFolder::resolve(u"DB\\"_s + code + u".MDB"_s);
    try {
        WaitCursor wait;
        // Called only after the user has agreed. A DbError thrown by it is shown like a failed
        // copy and prevents the copying.
        if (beforeCopy)
            beforeCopy();
        copyTemplate(templatePath, path);
    } catch (const DbError &e) {
        sdm.ShowError(e.message());
        return {};
    }
    return path;
}

namespace {

DbError inUse(const QString &path)
{
    return DbError(QDir::toNativeSeparators(path) +
                   u" halen kullanilmaktadir; kulanicilari cikartip tekrar deneyiniz."_s);
}

} // namespace

ExclusiveFile::ExclusiveFile(const QString &path)
{
    ConnectionSettings s;
    s.kind = DbKind::File;
    s.filePath = path;
    db.setSettings(s);
    db.open();
    QSqlQuery q(db.database());
    // Leaving the write-ahead log needs the file alone: a workstation that has it open holds
    // its share of the log's index. The exclusive locking mode then keeps the lock taken by
    // the first write until this connection closes, so nobody opens the file meanwhile.
    q.exec(u"PRAGMA busy_timeout = 0"_s);
    q.exec(u"PRAGMA locking_mode = EXCLUSIVE"_s);
    const bool alone = q.exec(u"PRAGMA journal_mode = DELETE"_s) && q.next() &&
                       q.value(0).toString().compare("delete"_L1, Qt::CaseInsensitive) == 0 &&
                       q.exec(u"BEGIN EXCLUSIVE"_s) && q.exec(u"COMMIT"_s);
    if (!alone) {
        // The destructor does not run for an object whose constructor throws, so the query is
        // finished and the connection closed here.
        q.finish();
        db.close();
        throw inUse(path);
    }
}

ExclusiveFile::~ExclusiveFile()
{
    db.close();
}

// The stamp goes down to milliseconds and a counter from 2 settles a clash: for a stamp S the
// second name is "BakimS-2.Mdb" after "BakimS.Mdb".
QString uniqueFileName(const QString &folder, const QString &prefix, const QString &suffix)
{
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmsszzz"_s);
    QString name = folder + QLatin1Char('/') + prefix + stamp + suffix;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = folder + QLatin1Char('/') + prefix + stamp + u"-%1"_s.arg(n) + suffix;
    return name;
}

// Replaces the database at path by a compacted copy and returns where the old file was kept in the
// folder Bakim. Both work files get unique names, so an earlier kept file is not overwritten.
QString compactFile(const QString &path)
{
    const QString folder = ProgramFolder::ensureFolder(u"Bakim"_s);
    const QString compacted = uniqueFileName(folder, u"Bakim"_s, u".Yeni"_s);
    const QString kept = uniqueFileName(folder, u"Bakim"_s, u".Mdb"_s);
    // Held until the function returns, through copy and swap. A file in use throws here, before
    // the clean-up below has removed anything.
    ExclusiveFile file(path);
    // What a killed compaction left half made goes; the old files it kept stay.
    const QDir work(folder);
    // The patterns leave the kept .Mdb files alone. This run's own .Yeni file does not exist yet,
    // so the sweep cannot hit it.
    for (const QString &name : work.entryList({u"*.Yeni*"_s, u"*.kopya"_s}, QDir::Files))
        QFile::remove(work.filePath(name));
    try {
        // VACUUM INTO writes a fresh file and does not change the source, so a failure costs only
        // the unfinished copy, which the handler removes.
        file.db.exec(u"VACUUM INTO "_s + SqlDialect::quote(compacted));
    } catch (const DbError &) {
        FileSwap::removeDatabaseFile(compacted);
        throw;
    }
    FileSwap::stepDone(u"compacted"_s);
    // The old bytes are copied while the lock is held, and the compacted copy then takes the
    // file's name in one step: a kill at any point leaves the company under its name, whole.
    QString error;
    if (!FileSwap::copyOver(path, kept, &error)) {
        FileSwap::removeDatabaseFile(compacted);
        throw DbError(QDir::toNativeSeparators(path) + u" Bakim\\ klasörüne kopyalanamadı"_s,
                      error);
    }
    FileSwap::stepDone(u"kept"_s);
    // The old bytes are already in kept at this point, and a failed swap removes only the
    // compacted copy, not that one.
    if (!FileSwap::replace(compacted, path, &error)) {
        FileSwap::removeDatabaseFile(compacted);
        throw DbError(QDir::toNativeSeparators(compacted) + u" "_s +
                          QDir::toNativeSeparators(path) + u" olarak adlandırılamadı"_s,
                      error);
    }
    FileSwap::stepDone(u"swapped"_s);
    return kept;
}

// PostgreSQL does not run VACUUM FULL inside a transaction, so an open one is refused beforehand
// with a message the user can read. Each table is locked exclusively while it is rewritten, which
// blocks other users of it.
void shrinkServerDatabase(SqlConnection &db)
{
    if (db.transactionDepth() > 0)
        throw DbError(u"Database Shrink bir işlem (transaction) içinde yapılamaz"_s);
    db.exec(u"VACUUM FULL"_s);
}

// The names are upper-cased so that lists from databases of different kinds can be compared
// directly.
QStringList userTables(SqlConnection &db)
{
    QSqlQuery q = db.exec(db.dialect().userTablesSql());
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString().toUpper();
    return tables;
}

namespace {

// The columns of a table by upper-case name, in the table's order.
QStringList columnsOf(SqlConnection &db, const QString &table)
{
    return SchemaBuilder::existingColumns(db, table);
}

// Follows the target's column order and keeps what both sides have: a source with A, B, C and a
// target with C, D, A give C, A. A column the schema does not know goes over without a type.
QList<TableCopy::Column> commonColumns(SqlConnection &source, SqlConnection &target,
                                       const QString &table)
{
    const QStringList have = columnsOf(source, table);
    // A value is read in the source's stored form and written in the target's, by the
    // column's type where the schema knows it (dates are text on the file kind). The ids go
    // over as they are (other tables refer to them); the server moves its identity past
    // them itself.
    const TableDef *def = SchemaRegistry::instance().table(table);
    QList<TableCopy::Column> columns;
    for (const QString &c : columnsOf(target, table)) {
        if (!have.contains(c))
            continue;
        const ColumnDef *known = def ? def->column(c) : nullptr;
        // Named as the schema spells it: an upper-cased name with Turkish letters is another
        // column on both kinds.
        columns << TableCopy::Column{known ? known->name : c,
                                     known ? std::optional(known->type) : std::nullopt};
    }
    return columns;
}

} // namespace

// Copies the tables that both databases have, in the target's order; OMK_SCHEMA is left out, so
// the target keeps its own. The result adds up what copyRowsSkippingRefused returns, so a table
// given up after a failure is not counted in it.
int copyCommonTables(SqlConnection &source, SqlConnection &target,
                     const std::function<void(const QString &)> &progress,
                     const std::function<AfterFailure(const TableFailure &)> &failed,
                     const std::function<void(const QString &, const DbError &)> &leftOut)
{
    // Puts a failure to the callback; without one the answer is Stop. Stop throws the error, so
    // code after a call to next deals only with the other answers.
    const auto next = [&failed](const TableFailure &f) {
        const AfterFailure after = failed ? failed(f) : AfterFailure::Stop;
        if (after == AfterFailure::Stop)
            throw f.error;
        return after;
    };
    int skipped = 0;
    const QStringList old = userTables(source);
    for (const QString &table : userTables(target)) {
        if (!old.contains(table) || table == "OMK_SCHEMA"_L1)
            continue;
        if (progress)
            progress(table);
        QList<TableCopy::Column> columns;
        try {
            columns = commonColumns(source, target, table);
        } catch (const DbError &e) {
            // Without a column list there is nothing to retry, so each answer but Stop moves on to
            // the next table. The false tells the callback that copying had not begun.
            next({table, e, false, 1});
            continue;
        }
        // A failed copy left nothing behind (its transaction rolled back): it may run again.
        for (int attempt = 1;; ++attempt) {
            try {
                TableCopy::copyRows(source, target, table, columns);
                break;
            } catch (const DbError &e) {
                // The attempt number starts at 1 and grows with each Retry. There is no limit
                // here, so the callback decides when to give up.
                const AfterFailure after = next({table, e, true, attempt});
                if (after == AfterFailure::SkipRefused) {
                    // A DbError thrown from this second copy is outside the try block, so it
                    // leaves the whole function instead of being offered for another attempt.
                    skipped += TableCopy::copyRowsSkippingRefused(source, target, table, columns,
                                                                  [&](const DbError &refusal) {
                                                                      if (leftOut)
                                                                          leftOut(table, refusal);
                                                                  });
                }
                if (after != AfterFailure::Retry)
                    break;
            }
        }
    }
    return skipped;
}

// Adds up field over all rows and subtracts minusField when one is named: rows of 100 and 30, then
// 50 and 0, give 100 - 30 + 50 - 0 = 120. A dataset that was closed is opened for the sum and
// closed again; an open one stays open.
double SumField(TDDSet &dataset, const QString &field, const QString &minusField)
{
    const bool wasOpen = dataset.Active();
    if (!wasOpen)
        dataset.Open();
    // The loop below runs to FetchedCount, so rows not fetched yet would be missing from the sum.
    dataset.FetchAll();
    const int plus = dataset.FieldIndex(field);
    const int minus = minusField.isEmpty() ? -1 : dataset.FieldIndex(minusField);
    if (plus < 0)
        dataset.FieldByName(field); // throws naming the field
    if (!minusField.isEmpty() && minus < 0)
        dataset.FieldByName(minusField);
    double sum = 0;
    // Read by row, without moving the current record: nothing scrolls, nothing to restore.
    for (int row = 0; row < dataset.FetchedCount(); ++row) {
        sum += dataset.ValueAt(row, plus).toDouble();
        if (minus >= 0)
            sum -= dataset.ValueAt(row, minus).toDouble();
    }
    if (!wasOpen)
        dataset.Close();
    return sum;
}

// The balance is debit minus credit: 500 and 200 give 300, and a larger credit gives a negative
// figure. Each SumField call makes its own pass, so a closed dataset is opened and closed twice.
QString DebitCreditBalanceText(TDDSet &dataset, const QString &debitField,
                               const QString &creditField)
{
    const double debit = SumField(dataset, debitField);
    const double credit = SumField(dataset, creditField);
    using WorkstationLocale::currencyText;
    return u"Borç :"_s + currencyText(debit, 2) + u"  Alacak :"_s + currencyText(credit, 2) +
           u"  Bakiye :"_s + currencyText(debit - credit, 2);
}

} // namespace CompanyDatabases
