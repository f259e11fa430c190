/*
 * Replaces, copies and removes whole files in an order that keeps the target name usable if the
 * work stops midway. copyOver() builds its copy beside the target and hands it to replace(), which
 * flushes the content, renames it and flushes the folder. stepDone() reports to a single callback
 * shared by the whole process.
 */
#include "FileSwap.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace FileSwap {

namespace {

std::function<void(const QString &)> &watch()
{
    static std::function<void(const QString &)> w;
    return w;
}

void sync(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool replace(const QString &from, const QString &to, QString *error)
{
    // The content goes to disk before the name changes, or a power cut could leave the new name on
    // an incomplete file.
    sync(from);
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // The new name itself lives in the folder: flushed too, so a power cut keeps it.
    sync(QFileInfo(to).absolutePath());
    return true;
}

bool copyOver(const QString &from, const QString &to, QString *error)
{
    const QString part = to + u".kopya"_s;
    // QFile::copy() refuses an existing target, so a leftover of an interrupted run must go first.
    QFile::remove(part);
    QFile source(from);
    if (!source.copy(part)) {
        if (error)
            *error = source.errorString();
        QFile::remove(part);
        return false;
    }
    if (!replace(part, to, error)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

void removeDatabaseFile(const QString &path)
{
    // The journals first: a kill between these leaves the file without a stale journal.
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
    QFile::remove(path);
}

void setStepWatch(std::function<void(const QString &)> w)
{
    watch() = std::move(w);
}

void stepDone(const QString &step)
{
    if (watch())
        watch()(step);
}

} // namespace FileSwap
