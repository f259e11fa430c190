#pragma once
#include <memory>
#include <QString>

class HolderLock;
class SqlConnection;

// The lines of a slip edited by barcode live in the work table DEPOFISISL2 while the slip is
// open, and go back into DEPOFISISL merged per card, unit and description when it is saved
// or given up. Each move is one transaction, so that a failure midway leaves every line
// where it was; keys are drawn from their counters for all rows at once.
//
// One workstation edits a slip at a time: it holds the slip's lock (HolderLock) from the
// opening to the merge. A slip whose lock another workstation holds is refused, naming the
// user; lines left in the work table by a workstation that ended without merging are merged
// back first when the slip is next opened, so that nothing typed is lost.
namespace SlipWorkLines {

// The lock of one slip's lines.
std::unique_ptr<HolderLock> LockOf(SqlConnection &db, qint64 depoFisId);

// The refusal of a slip another workstation edits ("... kullanıcısı ...").
QString HeldByText(const QString &user);

// Takes the slip's lock (throws the refusal when another workstation holds it), merges back
// lines a workstation that ended left behind, and moves the slip's lines into the work
// table under `user`. The lock is returned held.
std::unique_ptr<HolderLock> Open(SqlConnection &db, qint64 depoFisId, const QString &user);

// The slip's lines into the work table, and back merged: one transaction each.
void MoveToWorkTable(SqlConnection &db, qint64 depoFisId, const QString &user);
void MergeWorkLines(SqlConnection &db, qint64 depoFisId);

} // namespace SlipWorkLines
