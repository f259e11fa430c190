#include "ResultColumns.h"

#include <QByteArray>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>
#include <sqlite3.h>

namespace {

ColumnType typeOfMetaType(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort: return ColumnType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return ColumnType::BigInt;
    case QMetaType::Double:
    case QMetaType::Float: return ColumnType::Float;
    case QMetaType::Bool: return ColumnType::Boolean;
    case QMetaType::QDate: return ColumnType::Date;
    case QMetaType::QDateTime: return ColumnType::DateTime;
    case QMetaType::QByteArray: return ColumnType::Blob;
    default: return ColumnType::Text;
    }
}

// A column type as an SQLite table declares it, read as the driver reads the declared names
// (and by SQLite's own affinity rules for the others), but a DATE or DATETIME column is a
// date, as on the server.
ColumnType typeOfDeclaration(QByteArray declared)
{
    declared = declared.toUpper();
    if (declared.startsWith("DATETIME") || declared.startsWith("TIMESTAMP"))
        return ColumnType::DateTime;
    if (declared.startsWith("DATE"))
        return ColumnType::Date;
    if (declared.contains("INT"))
        return ColumnType::Integer;
    if (declared.contains("CHAR") || declared.contains("CLOB") || declared.contains("TEXT"))
        return ColumnType::Text;
    if (declared.contains("BLOB"))
        return ColumnType::Blob;
    return ColumnType::Float; // REAL, FLOAT, DOUBLE, NUMERIC, DECIMAL
}

sqlite3_stmt *statementOf(const QSqlQuery &query)
{
    const QVariant h = query.result() ? query.result()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(h.data());
}

} // namespace

QVector<ResultColumnType> resultColumnTypes(DbKind kind, const QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    QVector<ResultColumnType> types(record.count());
    // The SQLite driver types a column without a declared type (an expression) by the first
    // row's value, which makes a column whose first amount is 0 whole numbers, and a date
    // column text: the statement's declared types are read instead (those of the table and
    // view columns it reads, through joins and subqueries).
    sqlite3_stmt *stmt = kind == DbKind::File ? statementOf(query) : nullptr;
    for (int i = 0; i < types.size(); ++i) {
        if (!stmt || i >= sqlite3_column_count(stmt)) {
            types[i] = {typeOfMetaType(record.field(i).metaType().id())};
            continue;
        }
        const char *declared = sqlite3_column_decltype(stmt, i);
        if (declared && *declared) {
            const QByteArray text(declared);
            types[i] = {typeOfDeclaration(text)};
            const qsizetype open = text.indexOf('('), close = text.indexOf(')');
            if (types[i].type == ColumnType::Text && open > 0 && close > open)
                types[i].size = qMax(0, text.mid(open + 1, close - open - 1).trimmed().toInt());
        } else
            types[i] = {ColumnType::Text, false};
    }
    return types;
}
