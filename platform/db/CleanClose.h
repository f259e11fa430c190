#pragma once
#include <QString>

// The stamp a database file gets when its last connection closes it cleanly: its size, its
// modification time and its header, kept in a small file beside it. A start that finds the
// file as the stamp says, with no journal left beside it, knows no write was cut off since,
// and need not read every page to trust it.
namespace CleanClose {

QString stampPath(const QString &file);
// Writes the stamp when nothing of a write is left beside the file (no journal, no WAL):
// the connection that closed was the last one.
void record(const QString &file);
// Whether the file is still as its last clean close left it.
bool holds(const QString &file);
// Removes the stamp: the file is open for writing, a cut-off write is possible until the
// next clean close.
void forget(const QString &file);

} // namespace CleanClose
