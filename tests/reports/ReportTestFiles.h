#pragma once
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;

// Text files of the report tests: written with CR LF as the program's own are, read back as
// lines.
namespace ReportTestFiles {

inline void write(const QString &path, const QStringList &lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write((lines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8());
}

inline QStringList read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
}

} // namespace ReportTestFiles
