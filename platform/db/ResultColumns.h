#pragma once
#include <QVector>

#include "SqlDialect.h"

class QSqlQuery;

// The type of one column of a statement's result as the engine declares it.
struct ResultColumnType
{
    ColumnType type = ColumnType::Text;
    // False for an expression the engine declares no type for (SQLite): its values then tell
    // a number from a text, and a whole number and a fraction are both amounts (Float).
    bool declared = true;
    // The length a text column declares ("VARCHAR(10)": 10) on SQLite, whose driver gives
    // none; 0 when not known.
    int size = 0;
};

// The types of the result columns of a statement executed on an engine of `kind`: the type
// of the table or view column each reads, or of its expression where the engine types
// expressions (the server).
QVector<ResultColumnType> resultColumnTypes(DbKind kind, const QSqlQuery &query);
