#pragma once
#include <QString>
#include <QStringList>

// The file operations on a form's report folder (RPRTSR\<form>\): nothing leaves the folder
// and nothing is deleted for good.
namespace ReportFiles {

// The design files of the folder, by name.
QStringList list(const QString &folder);
// The path the next copy of a file gets: the whole file name, " Kopya " and the first free
// number from 1.
QString copyPath(const QString &path);
// Copies the file to copyPath(); the new path, empty when the copy failed.
QString copy(const QString &path);
// Moves the file into SIL\ of its folder, under its name, " Sil-" and the first free number
// from 1; the new path, empty when the move failed.
QString moveToDeleted(const QString &folder, const QString &name);

enum class Rename { Renamed, Unchanged, Refused, Failed };
// Renames a file within the folder. A new name that is empty or the same changes nothing; one
// that would leave the folder ("/", "\", "..") is refused; an existing name fails.
Rename rename(const QString &folder, const QString &name, const QString &newName);

} // namespace ReportFiles
