// The company file checked before it is opened: a damaged, truncated, empty or read-only
// file is named once with what is wrong, and nothing is written to it.
#include "TFSDM.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "fs/ProgramFolder.h"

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
    const QFileDevice::Permissions bits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.isWritable() && (info.permissions() & bits);
}

// The database header (first 100 bytes) against the file's length.
QString headerProblem(const QString &path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Dosya okunamıyor: ") + f.errorString();
    const QByteArray header = f.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return QStringLiteral("Dosya bir veritabanı dosyası değil ya da başı bozulmuş.");
    quint32 pageSize = bigEndian(header, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("Dosyanın başı bozulmuş (geçersiz sayfa boyu).");
    const quint32 pages = bigEndian(header, 28, 4);
    const bool pagesValid = bigEndian(header, 24, 4) == bigEndian(header, 92, 4);
    // While another workstation copies its journal into the file, the new page count can be
    // written before the file has grown to it.
    const bool journalBeside = QFileInfo(path + QStringLiteral("-wal")).size() > 0;
    if (size % pageSize != 0 || (pagesValid && !journalBeside && size < qint64(pages) * pageSize))
        return QStringLiteral("Dosya eksik; sonu kesilmiş (%1 bayt, olması gereken %2 bayt).")
            .arg(size)
            .arg(qint64(pages) * pageSize);
    return {};
}

// The tables read without writing: the file must hold a company's tables.
QString tablesProblem(const QString &path)
{
    static int serial = 0;
    const QString name = QStringLiteral("omk_company_file_check_%1").arg(++serial);
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=15000"));
        if (!db.open()) {
            problem = QStringLiteral("Dosya açılamıyor: ") + db.lastError().text();
        } else {
            QSqlQuery q(db);
            QStringList tables;
            if (!q.exec(QStringLiteral("SELECT upper(name) FROM sqlite_master WHERE type = 'table'"))) {
                problem = QStringLiteral("Dosya okunamıyor; veritabanı bozuk: ") + q.lastError().text();
            } else {
                while (q.next())
                    tables << q.value(0).toString();
                QStringList missing;
                for (const QString &t : {QStringLiteral("USER"), QStringLiteral("CONFIG")})
                    if (!tables.contains(t))
                        missing << t;
                if (!missing.isEmpty())
                    problem = QStringLiteral("Dosya bir şirket veritabanı değil; %1 tablosu yok.")
                                  .arg(missing.join(QStringLiteral(", ")));
            }
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return problem;
}

} // namespace

QString TFSDM::CompanyFileProblem(const QString &path, bool *empty)
{
    if (empty)
        *empty = false;
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("Dosya bulunamadı.");
    if (!info.isFile())
        return QStringLiteral("Bu bir dosya değil.");
    if (info.size() == 0) {
        if (empty)
            *empty = true;
        return QStringLiteral("Dosya boş (0 bayt); bir şirket veritabanı değil.");
    }
    QString problem = headerProblem(path, info.size());
    if (!problem.isEmpty())
        return problem;
    // The program writes to the company file and beside it (its journal): both must allow it.
    if (!writable(info))
        return QStringLiteral("Dosya salt okunur; yazma izni yok.");
    const QFileInfo folder(info.absolutePath());
    if (!writable(folder))
        return QStringLiteral("Dosyanın klasörü (%1) salt okunur; yazma izni yok.").arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    return tablesProblem(path);
}

bool TFSDM::CompanyFileUsable()
{
    const QString path = QFileInfo(DatabaseName).isAbsolute() ? DatabaseName : ProgramFolder::resolve(DatabaseName);
    bool empty = false;
    const QString problem = CompanyFileProblem(path, &empty);
    if (problem.isEmpty())
        return true;
    DatabaseAvailable = false;
    ShowError(QStringLiteral("Şirket veritabanı dosyası kullanılamıyor: ") + QDir::toNativeSeparators(path)
              + QLatin1Char('\n') + problem);
    // An empty file is no company: the choice offers another one or a new one.
    if (empty && CommandLineParams.isEmpty() && ShowDatabaseChooser)
        ShowDatabaseChooser(*this);
    return DatabaseAvailable;
}
