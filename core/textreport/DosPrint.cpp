#include "DosPrint.h"

#include <QFile>

#include "fs/ProgramFolder.h"
#include "text/TextCodecs.h"

using namespace Qt::StringLiterals;

namespace DosPrint {

int pageLengthOf(const QString &setting)
{
    bool ok = false;
    const int n = setting.trimmed().toInt(&ok);
    return ok ? n : 0;
}

void paginate(QStringList &lines, QString header1, QString header2, const Options &options)
{
    if (lines.isEmpty())
        return;
    if (options.condensed)
        lines[0] += QChar(15);
    if (header1.isEmpty()) {
        for (qsizetype i = 3; i < lines.size(); ++i) {
            if (lines.at(i).contains("-- --"_L1) || lines.at(i).contains("--  --"_L1)) {
                header1 = lines.at(i - 1);
                header2 = lines.at(i);
                break;
            }
        }
    }
    // A page of one line would break after every line; such a length means no breaks. The
    // headers are repeated only on pages that hold more than the headers.
    const int step = options.pageLength - 1;
    const bool headers = (!header1.isEmpty() || !header2.isEmpty()) && step > 2;
    if (step > 0) {
        for (qsizetype i = step; i < lines.size() - 1; i += step) {
            lines[i] += QChar(12);
            if (headers) {
                lines.insert(i + 1, header1);
                lines.insert(i + 2, header2);
            }
        }
    }
    if (options.finalFormFeed)
        lines.append(QString(QChar(12)));
}

QByteArray encode(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += TextCodecs::toCp857(line);
        bytes += "\r\n";
    }
    return bytes;
}

QString writeWorkFile(const QByteArray &bytes, QString *error)
{
    const QString folder = ProgramFolder::ensureFolder(u"Temp"_s);
    QString lastError;
    // A file still held by the spooler cannot be opened; the next number is tried.
    for (int n = 0; n < 1000; ++n) {
        QFile file(folder + u"/Dokum"_s + QString::number(n) + u".Txt"_s);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            lastError = file.fileName() + u" : "_s + file.errorString();
            continue;
        }
        if (file.write(bytes) != bytes.size()) {
            lastError = file.fileName() + u" : "_s + file.errorString();
            continue;
        }
        return file.fileName();
    }
    if (error)
        *error = lastError;
    return QString();
}

} // namespace DosPrint
