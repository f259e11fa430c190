#pragma once
#include <functional>
#include <QString>

// Steps of a swap of whole database files (compaction, upgrade): the company's name must hold
// a whole database at every instant, and a work file must never meet a journal left beside its
// name by an earlier run.
namespace FileSwap {

// Renames `from` over `to` in one step (rename(2) replaces an existing target atomically,
// which QFile::rename refuses to do): `to` names either its old file or the new one, never
// none. `from` is flushed to the disk first, and the folder after. False with *error set
// when the system refuses.
bool replace(const QString &from, const QString &to, QString *error = nullptr);

// Copies `from` whole under `to`, replacing a file of that name only once the copy is
// complete (written beside it first, then renamed over it).
bool copyOver(const QString &from, const QString &to, QString *error = nullptr);

// Removes a database file together with its journals (-wal, -shm, -journal), which a new
// file of the same name would otherwise take for its own and play back.
void removeDatabaseFile(const QString &path);

// Told the name of every file step a swap has done, once it is done: where a test stops the
// work as a kill would.
void setStepWatch(std::function<void(const QString &step)> watch);
void stepDone(const QString &step);

} // namespace FileSwap
