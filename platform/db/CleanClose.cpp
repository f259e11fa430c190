/*
 * Vouches for a database file by comparing it with a one-line fingerprint kept in a companion
 * file. record() and holds() both build that line through stampOf(), so an unchanged file compares
 * byte for byte, and both give up first when a journal has content. Failures are silent: no new
 * stamp is written, or holds() answers false, which therefore also covers "could not tell".
 */
#include "CleanClose.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

bool journalBeside(const QString &file)
{
    // QFileInfo gives size 0 for a missing file, so an empty leftover journal counts as none.
    for (const char *suffix : {"-wal", "-journal"})
        if (QFileInfo(file + QLatin1String(suffix)).size() > 0)
            return true;
    return false;
}

// Size, modification time to the nanosecond and the 100-byte header, as one line of text.
QByteArray stampOf(const QString &file)
{
    std::error_code error;
    const std::filesystem::path path(file.toStdU16String());
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return {};
    const auto time = std::filesystem::last_write_time(path, error);
    if (error)
        return {};
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = f.read(100);
    if (header.size() < 100)
        return {};
    return QByteArray::number(qulonglong(size)) + ' ' +
           QByteArray::number(qlonglong(time.time_since_epoch().count())) + ' ' + header.toHex() +
           '\n';
}

} // namespace

namespace CleanClose {

QString stampPath(const QString &file)
{
    return file + u"-closed"_s;
}

void record(const QString &file)
{
    if (journalBeside(file))
        return;
    const QByteArray stamp = stampOf(file);
    if (stamp.isEmpty())
        return;
    // Until commit() the text sits in a temporary file, so a short write never leaves half a
    // stamp.
    QSaveFile out(stampPath(file));
    if (out.open(QIODevice::WriteOnly) && out.write(stamp) == stamp.size())
        out.commit();
}

bool holds(const QString &file)
{
    if (journalBeside(file))
        return false;
    QFile in(stampPath(file));
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stamp = stampOf(file);
    // A failed stampOf() is empty and would otherwise equal an empty stamp file.
    return !stamp.isEmpty() && in.readAll() == stamp;
}

void forget(const QString &file)
{
    QFile::remove(stampPath(file));
}

} // namespace CleanClose
