// The company file checked before it is opened: a damaged, truncated, empty or read-only
// file is named once with what is wrong, and nothing is written to it.
#include "TFSDM.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "db/CleanClose.h"
#include "fs/ProgramFolder.h"

using namespace Qt::StringLiterals;

namespace {

quint32 bigEndian(const QByteArray &bytes, int at, int size)
{
    quint32 v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | quint8(bytes.at(at + i));
    return v;
}

// Write permission as the mode bits say, also for a user whom the system lets write anyway.
bool writable(const QFileInfo &info)
{
    const QFileDevice::Permissions bits =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.isWritable() && (info.permissions() & bits);
}

// The database header (first 100 bytes) against the file's length.
QString headerProblem(const QString &path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return u"Dosya okunamıyor: "_s + f.errorString();
    const QByteArray header = f.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return u"Dosya bir veritabanı dosyası değil ya da başı bozulmuş."_s;
    quint32 pageSize = bigEndian(header, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return u"Dosyanın başı bozulmuş (geçersiz sayfa boyu)."_s;
    const quint32 pages = bigEndian(header, 28, 4);
    const bool pagesValid = bigEndian(header, 24, 4) == bigEndian(header, 92, 4);
    // While another workstation copies its journal into the file, the new page count can be
    // written before the file has grown to it.
    const bool journalBeside = QFileInfo(path + u"-wal"_s).size() > 0;
    if (size % pageSize != 0 || (pagesValid && !journalBeside && size < qint64(pages) * pageSize))
        return u"Dosya eksik; sonu kesilmiş (%1 bayt, olması gereken %2 bayt)."_s.arg(size).arg(
            qint64(pages) * pageSize);
    return {};
}

QString damaged(const QString &what)
{
    return u"Dosya okunamıyor; veritabanı bozuk: "_s + what;
}

// The engine's own check of every page, where it has no page walk: slower, and it checks more.
QString quickCheckProblem(QSqlQuery &q)
{
    if (!q.exec(u"PRAGMA quick_check(1)"_s))
        return damaged(q.lastError().text());
    const QString verdict = q.next() ? q.value(0).toString() : u"sonuç yok"_s;
    return verdict == "ok"_L1 ? QString() : damaged(verdict);
}

// Every page read through: a sound header and schema say nothing of the pages behind them (a
// zeroed page of a table or an index). The page walk reads every page of every table and
// index, naming those that are no b-tree page; with the free list they must make up the whole
// file, else a damaged page hid the pages below it. It costs half of the engine's quick check
// (which also checks every row) and a fifth of the full check (every index entry against its
// row), which is left to the maintenance: on a company of millions of lines those would hold
// the start beyond a second.
QString pagesProblem(QSqlQuery &q)
{
    // The walk and the file's page counts read in one read transaction: another workstation
    // writing between them (a new company's schema) would make pages seem unreached.
    q.exec(u"BEGIN"_s);
    struct End
    {
        QSqlQuery &q;
        ~End() { q.exec(u"COMMIT"_s); }
    } end{q};
    if (!q.exec(u"SELECT count(*), min(CASE WHEN pagetype = 'corrupted' THEN pageno END) "
                "FROM dbstat"_s)) {
        const QString error = q.lastError().text();
        return error.contains("no such table"_L1) ? quickCheckProblem(q) : damaged(error);
    }
    q.next();
    const qint64 reached = q.value(0).toLongLong();
    if (!q.value(1).isNull())
        return damaged(u"%1. sayfa okunamıyor."_s.arg(q.value(1).toLongLong()));
    const auto pragma = [&q](const char *name) {
        q.exec(u"PRAGMA "_s + QLatin1String(name));
        return q.next() ? q.value(0).toLongLong() : 0;
    };
    // An auto-vacuum file also holds pointer-map pages, which the walk does not count.
    if (pragma("auto_vacuum") != 0)
        return {};
    qint64 pages = pragma("page_count");
    const qint64 pageSize = pragma("page_size");
    // The page holding the byte at 1 GiB is never used.
    if (pageSize > 0 && pages > (qint64(1) << 30) / pageSize)
        --pages;
    const qint64 unreached = pages - reached - pragma("freelist_count");
    return unreached == 0
               ? QString()
               : damaged(u"%1 sayfadan %2 tanesine ulaşılamıyor."_s.arg(pages).arg(unreached));
}

// The tables read without writing on an open connection: every page read through (unless the
// file is as its last clean close left it), and the file must hold a company's tables.
QString companyTablesProblem(QSqlDatabase &db, bool readPages = true)
{
    QSqlQuery q(db);
    // The walk reads the pages through a mapping of the file, in place, rather than copying
    // each into the connection's small page cache first: a quarter less time.
    if (readPages)
        q.exec(u"PRAGMA mmap_size = 1073741824"_s);
    QStringList tables;
    if (!q.exec(u"SELECT name FROM sqlite_master WHERE type = 'table'"_s))
        return u"Dosya okunamıyor; veritabanı bozuk: "_s + q.lastError().text();
    while (q.next())
        tables << q.value(0).toString();
    QString problem = readPages ? pagesProblem(q) : QString();
    if (problem.isEmpty()) {
        QStringList missing;
        for (const QString &t : {u"USER"_s, u"CONFIG"_s})
            if (!tables.contains(t, Qt::CaseInsensitive))
                missing << t;
        if (!missing.isEmpty())
            problem =
                u"Dosya bir şirket veritabanı değil; %1 tablosu yok."_s.arg(missing.join(u", "_s));
    }
    q.finish();
    return problem;
}

// The same on a read-only connection of its own.
QString tablesProblem(const QString &path)
{
    static int serial = 0;
    const QString name = u"omk_company_file_check_%1"_s.arg(++serial);
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(path);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=15000"_s);
        problem =
            db.open() ? companyTablesProblem(db) : u"Dosya açılamıyor: "_s + db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return problem;
}

// Everything but the tables: the file, its header and the rights to write it and beside it.
QString fileProblem(const QString &path, bool *empty)
{
    if (empty)
        *empty = false;
    const QFileInfo info(path);
    if (!info.exists())
        return u"Dosya bulunamadı."_s;
    if (!info.isFile())
        return u"Bu bir dosya değil."_s;
    if (info.size() == 0) {
        if (empty)
            *empty = true;
        return u"Dosya boş (0 bayt); bir şirket veritabanı değil."_s;
    }
    QString problem = headerProblem(path, info.size());
    if (!problem.isEmpty())
        return problem;
    // The program writes to the company file and beside it (its journal): both must allow it.
    if (!writable(info))
        return u"Dosya salt okunur; yazma izni yok."_s;
    const QFileInfo folder(info.absolutePath());
    if (!writable(folder))
        return u"Dosyanın klasörü (%1) salt okunur; yazma izni yok."_s.arg(
            QDir::toNativeSeparators(folder.absoluteFilePath()));
    return {};
}

} // namespace

QString TFSDM::CompanyFileProblem(const QString &path, bool *empty)
{
    const QString problem = fileProblem(path, empty);
    return problem.isEmpty() ? tablesProblem(path) : problem;
}

QString TFSDM::CompanyFilePath() const
{
    return QFileInfo(DatabaseName).isAbsolute() ? DatabaseName
                                                : ProgramFolder::resolve(DatabaseName);
}

bool TFSDM::RefuseCompanyFile(const QString &problem, bool empty)
{
    DatabaseAvailable = false;
    ShowError(u"Şirket veritabanı dosyası kullanılamıyor: "_s +
              QDir::toNativeSeparators(CompanyFilePath()) + QLatin1Char('\n') + problem);
    // An empty file is no company: the choice offers another one or a new one.
    if (empty && CommandLineParams.isEmpty() && ShowDatabaseChooser)
        ShowDatabaseChooser(*this);
    return DatabaseAvailable;
}

bool TFSDM::CompanyFileUsable()
{
    const QString path = CompanyFilePath();
    bool empty = false;
    const QString problem = fileProblem(path, &empty);
    if (!problem.isEmpty())
        return RefuseCompanyFile(problem, empty);
    // A rollback journal left beside the file would be played back into it by a connection
    // that may write: the file is then read on a read-only connection of its own.
    if (QFileInfo(path + u"-journal"_s).size() > 0) {
        const QString pages = tablesProblem(path);
        return pages.isEmpty() || RefuseCompanyFile(pages, false);
    }
    // A file its last clean close left as it was (no journal beside it, its size, time and
    // header as then) had no write cut off since: its pages are not read all again, so a
    // year's company opens as fast as an empty one. A damaged page a later read meets is
    // still told, naming the file, and nothing more is written (SqlConnection).
    const bool readPages = !CleanClose::holds(path);
    // Otherwise the pages and tables are read on the company connection itself as it opens,
    // before it writes anything: a connection of their own would read the schema again.
    DB.setStampsCleanClose(true);
    DB.checkBeforeWrites([this, path, readPages](QSqlDatabase &db) {
        // From here a write may be cut off until the next clean close.
        CleanClose::forget(path);
        m_companyFileProblem = companyTablesProblem(db, readPages);
        if (!m_companyFileProblem.isEmpty())
            throw DbError(m_companyFileProblem);
    });
    return true;
}
