#pragma once
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Expected outputs kept beside the test program's source (its textreport/ folder; a test program
// names another folder by defining OMK_GOLDEN_FOLDER first). The build passes that source folder
// as OMK_TEST_SOURCE_DIR: a search from this header's own place would find the support folder
// first for every program. A comparison that fails prints a diff; OMK_UPDATE_GOLDEN=1 writes the
// outputs as the new expected files instead.
#ifndef OMK_GOLDEN_FOLDER
#define OMK_GOLDEN_FOLDER "textreport"
#endif

namespace GoldenFile {

inline QString folder()
{
    const QString dir = QStringLiteral(OMK_TEST_SOURCE_DIR "/" OMK_GOLDEN_FOLDER);
    return QFileInfo(dir).isDir() ? dir : QString();
}

inline QByteArray read(const QString &name)
{
    QFile f(folder() + QLatin1Char('/') + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True when `actual` is the expected file's content (or the file was rewritten).
inline bool matches(const QString &name, const QByteArray &actual, QString *why)
{
    const QString dir = folder();
    if (dir.isEmpty()) {
        *why = u"the fixture folder " OMK_TEST_SOURCE_DIR "/" OMK_GOLDEN_FOLDER " is not found"_s;
        return false;
    }
    const QString path = dir + QLatin1Char('/') + name;
    if (qEnvironmentVariableIntValue("OMK_UPDATE_GOLDEN") == 1) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(actual) != actual.size()) {
            *why = path + u" cannot be written"_s;
            return false;
        }
        return true;
    }
    QFile in(path);
    const QString rewrite =
        u"OMK_UPDATE_GOLDEN=1 %1 rewrites it"_s.arg(QCoreApplication::applicationFilePath());
    if (!in.open(QIODevice::ReadOnly)) {
        *why = path + u" is missing; "_s + rewrite;
        return false;
    }
    if (in.readAll() == actual)
        return true;
    QTemporaryDir tmp;
    const QString actualPath = tmp.path() + u"/actual"_s;
    QFile out(actualPath);
    if (out.open(QIODevice::WriteOnly))
        out.write(actual);
    out.close();
    QProcess diff;
    diff.start(u"diff"_s, {u"-u"_s, u"--text"_s, path, actualPath});
    diff.waitForFinished();
    qWarning("%s", diff.readAllStandardOutput().constData());
    *why = path + u" differs (diff above); "_s + rewrite;
    return false;
}

} // namespace GoldenFile

#define COMPARE_GOLDEN(name, actual)                                                               \
    do {                                                                                           \
        QString why_;                                                                              \
        if (!GoldenFile::matches((name), (actual), &why_))                                         \
            QFAIL(qPrintable(why_));                                                               \
    } while (false)
