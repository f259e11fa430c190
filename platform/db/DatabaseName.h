#pragma once
#include <QString>

#include "SqlDialect.h"

// The name a company code names a database by. The server folds unquoted names to lower
// case, so "ACME" and "acme" are one company wherever the code is written: in Database.Ini,
// on the command line, typed in a chooser. The file kind keeps the code as it is.
inline QString companyDatabaseName(DbKind kind, const QString &code)
{
    return kind == DbKind::Server ? code.toLower() : code;
}

// The same name quoted for the server's DDL (CREATE and DROP DATABASE).
inline QString companyDatabaseIdentifier(const QString &code)
{
    QString name = companyDatabaseName(DbKind::Server, code);
    return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"';
}
