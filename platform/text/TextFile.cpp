/*
 * Reads a whole text file into lines and writes lines back in one piece. Reading accepts either
 * line end, while writing does not take over the one that was found.
 */
#include "TextFile.h"

#include <QFile>

#include "TextCodecs.h"

using namespace Qt::StringLiterals;

namespace TextFile {

std::optional<QStringList> readLines(const QString &path, QString *eol)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = TextCodecs::decodeText(file.readAll());
    if (eol)
        *eol = text.contains("\r\n"_L1) ? u"\r\n"_s : u"\n"_s;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // Split leaves an empty piece after a final "\n". Only one is dropped: "a\n\n" keeps its blank
    // line, and an empty file gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool writeLines(const QString &path, const QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    return file.write(bytes) == bytes.size() && file.flush();
}

} // namespace TextFile
