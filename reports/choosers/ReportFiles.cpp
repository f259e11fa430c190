/*
 * Lists, copies, sets aside and renames the files of a report folder. Failures come back as an
 * empty path or a Rename value, and an existing file is not overwritten.
 */
#include "ReportFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace ReportFiles {

QStringList list(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString copyPath(const QString &path)
{
    for (int n = 1;; ++n) {
        // With "A Kopya 1" present, "A" gets "A Kopya 2"; copying "A Kopya 1" itself gives "A
        // Kopya 1 Kopya 1".
        const QString candidate = path + u" Kopya "_s + QString::number(n);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString copy(const QString &path)
{
    const QString target = copyPath(path);
    return QFile::copy(path, target) ? target : QString();
}

QString moveToDeleted(const QString &folder, const QString &name)
{
    QDir dir(folder);
    // The folder must exist before the move; mkpath() also succeeds when it is already there.
    if (!dir.mkpath(u"SIL"_s))
        return {};
    const QString base = dir.filePath(u"SIL/"_s + name + u" Sil-"_s);
    QString target;
    for (int n = 1;; ++n) {
        target = base + QString::number(n);
        if (!QFileInfo::exists(target))
            break;
    }
    return QFile::rename(dir.filePath(name), target) ? target : QString();
}

Rename rename(const QString &folder, const QString &name, const QString &newName)
{
    if (newName.isEmpty() || newName == name)
        return Rename::Unchanged;
    // Two dots anywhere in the name are refused, so "a..b" is too.
    if (newName.contains(QLatin1Char('/')) || newName.contains(QLatin1Char('\\')) ||
        newName.contains(".."_L1))
        return Rename::Refused;
    const QDir dir(folder);
    if (QFileInfo::exists(dir.filePath(newName)))
        return Rename::Failed;
    return QFile::rename(dir.filePath(name), dir.filePath(newName)) ? Rename::Renamed
                                                                    : Rename::Failed;
}

} // namespace ReportFiles
