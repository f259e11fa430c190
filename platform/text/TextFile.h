#pragma once
#include <optional>
#include <QString>
#include <QStringList>

namespace TextFile {

// The lines of a text file (UTF-8, or Windows-1254 when it is not valid UTF-8) without their
// ends, "\r\n" or "\n"; a final line end makes no empty last line. `eol`, when given, gets the
// file's line end ("\r\n" when any line ends so). nullopt when the file cannot be read.
std::optional<QStringList> readLines(const QString &path, QString *eol = nullptr);

// Writes the lines as UTF-8, each ended by "\r\n", in place of the file's content. false
// when the file cannot be written whole.
bool writeLines(const QString &path, const QStringList &lines);

} // namespace TextFile
