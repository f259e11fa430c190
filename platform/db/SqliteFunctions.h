#pragma once
class QSqlDatabase;

// Registers on an SQLite connection the functions that statements of both engines use and
// SQLite lacks: OMK_FOLD (case folding with the Turkish i letters).
void registerSqliteFunctions(QSqlDatabase &db);

#include <QString>
// The folding that OMK_FOLD applies, and that the server's dbo.omk_fold mirrors.
QString foldForSearch(const QString &text);

// A pattern for SQLite's own LIKE (ESCAPE '\\', as `pattern` is written) that every text whose
// fold the folded `pattern` matches also matches: ASCII letters and marks as they are, every
// other character and wildcard as one "%". SQLite's LIKE folds ASCII letters itself and reads
// a row without a call of the fold. Empty when no ASCII character is left to test.
QString plainLikeSieve(const QString &pattern);
