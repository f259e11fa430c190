#pragma once
class QSqlDatabase;

// Registers on an SQLite connection the functions that statements of both engines use and
// SQLite lacks: OMK_FOLD (case folding with the Turkish i letters).
void registerSqliteFunctions(QSqlDatabase &db);

#include <QString>
// The folding that OMK_FOLD applies, and that the server's dbo.omk_fold mirrors.
QString foldForSearch(const QString &text);
