#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "db/SqlDialect.h"

// The texts the report designer writes from its grid and its tables: the layout of a query
// report made from the grid's columns, a table's structure, the SELECT lines of the field
// chooser and of the statement builder, and the refusal of statements on the protected
// tables.
namespace ReportDesignText {

// One column of the grid as it is shown.
struct GridColumn
{
    QString caption;
    QString field;
    ColumnType type = ColumnType::Text;
    int pixels = 0;
};

// A field as the layout marks it: ">NAME:N" a whole number, "$NAME:N" an amount, "NAME:D"
// a date, else the name.
QString fieldMarker(const QString &field, ColumnType type);
// The lines the layout gains: the heading block, then the captions, the dashes and the
// detail line of the columns wider than 7 pixels, in the order given.
QStringList layoutLines(const QList<GridColumn> &columns);

// One field of a table as the structure lists it.
struct TableField
{
    QString name;
    ColumnType type = ColumnType::Text;
    int size = 0;
};
QString structureTypeName(ColumnType type, int size);
QStringList structureLines(const QString &table, const QList<TableField> &fields);

// The chooser's SELECT: the fields joined by "," ("*" with all), " WHERE 1=1 " and the order.
QString chooserStatement(const QString &table, const QStringList &fields, bool all,
                         const QString &order);
// The builder's SELECT over one table: the columns (all when none), the condition and the
// order as typed, and the first 100 rows through the engine's row limit.
QString builderStatement(const QString &table, const QStringList &columns, const QString &condition,
                         const QString &order, const SqlDialect &dialect);

// Refuses (DbError "Bu tablolarla bu islemler yapilamaz") a statement on the users or the
// settings, and one deleting or changing folio lines. Upper case without the locale.
void refuseDesignStatement(const QString &statement);

// The statement that counts the rows of a query: its own order, when it ends the statement
// with nothing after it that limits the rows, is left out (the engine then counts without
// sorting).
QString countStatement(const QString &statement);

// The first line of a design text: the only one that runs.
QString firstLine(const QString &text);

} // namespace ReportDesignText
