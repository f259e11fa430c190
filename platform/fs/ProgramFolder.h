#pragma once
#include <QString>

// Files "beside the program": the executable's folder unless OMK_HOME names another.
// Relative names may use "\" or "/" and each part is matched case-insensitively against
// what exists ("RPR\x.rpr" finds "Rpr/X.RPR"); parts that do not exist keep their spelling.
namespace ProgramFolder {

QString root();                               // absolute, no trailing slash
QString resolve(const QString &relativeName); // absolute path of root()/relativeName
QString resolveIn(const QString &base, const QString &relativeName);
// resolve() and make the folder (and its parents) when missing; returns the path.
QString ensureFolder(const QString &relativeName);
// The program's own file name without folder ("OMK2008").
QString programFileName();

} // namespace ProgramFolder
