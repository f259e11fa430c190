#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString normalised(const QString &path)
{
    QString p = QDir::fromNativeSeparators(path);
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

// Case-insensitive as the program's old file system was; the default upper-case mapping
// is tried too, so that "ı" and "i" both find "I".
bool sameName(const QString &a, const QString &b)
{
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    // Composed again, because "İ" lower-cases to "i" + U+0307 and upper-cases back from that.
    return a.toUpper().normalized(QString::NormalizationForm_C) ==
           b.toUpper().normalized(QString::NormalizationForm_C);
}

// The entry of folder `dir` that `part` names: itself when it exists as spelled, else the
// first entry equal to it but for case; empty when there is none.
QString matchEntry(const QString &dir, const QString &part)
{
    const QFileInfo exact(dir + QLatin1Char('/') + part);
    if (exact.exists() || exact.isSymLink())
        return part;
    const QDir folder(dir);
    if (!folder.exists())
        return {};
    const QStringList entries = folder.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (sameName(entry, part))
            return entry;
    }
    return {};
}

QString joined(const QString &dir, const QString &name)
{
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

// Length of the root part of an absolute path ("/" or, on Windows, "C:/"); 0 when relative.
qsizetype rootLength(const QString &path)
{
#ifdef Q_OS_WIN
    if (path.size() >= 3 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':') &&
        path.at(2) == QLatin1Char('/'))
        return 3;
#endif
    return path.startsWith(QLatin1Char('/')) ? 1 : 0;
}

} // namespace

namespace ProgramFolder {

QString root()
{
    const QString home = qEnvironmentVariable("OMK_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QDir(normalised(home)).absolutePath());
    if (QCoreApplication::instance()) {
        const QString dir = QCoreApplication::applicationDirPath();
        if (!dir.isEmpty())
            return QDir::cleanPath(dir);
    }
    return QDir::cleanPath(QDir::currentPath());
}

QString resolve(const QString &relativeName)
{
    return resolveIn(root(), relativeName);
}

QString resolveIn(const QString &base, const QString &relativeName)
{
    const QString path = normalised(relativeName);
    QString current;
    QString rest;
    if (const qsizetype rootLen = rootLength(path); rootLen > 0) {
        current = path.left(rootLen);
        rest = path.mid(rootLen);
    } else {
        current = QDir::cleanPath(QDir(normalised(base)).absolutePath());
        rest = path;
    }

    // Once a part is missing nothing below it can exist, so later parts keep their spelling
    // (until a ".." climbs back out).
    bool searching = true;
    const QStringList parts = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == "."_L1)
            continue;
        if (part == ".."_L1) {
            current = QDir::cleanPath(joined(current, part));
            searching = true;
            continue;
        }
        QString name;
        if (searching)
            name = matchEntry(current, part);
        if (name.isEmpty()) {
            name = part;
            searching = false;
        }
        current = joined(current, name);
    }
    return current;
}

QString ensureFolder(const QString &relativeName)
{
    const QString path = resolve(relativeName);
    QDir().mkpath(path);
    return path;
}

QString programFileName()
{
    if (QCoreApplication::instance()) {
        const QString name = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
        if (!name.isEmpty())
            return name;
    }
    return u"OMK2008"_s;
}

} // namespace ProgramFolder
