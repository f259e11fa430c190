#pragma once
#include <Qt>

// Header roles that a grid's model answers for its horizontal sections, so that the grid can
// name a column by its field (layouts, filters, sorting) whatever its caption says; and the
// cell roles it asks of its rows.
namespace GridRole {
enum : int {
    FieldName = Qt::UserRole + 0x4710, // QString: the field a column shows
    FieldType,                         // int: the field's ColumnType (db/SqlDialect.h)
    Sortable,                          // bool: false for a column the server cannot sort by
    // Cell role: true for a cell that Enter passes over in a typed-into grid (a value that
    // does not apply to the row as it stands).
    PassedByEnter,
};
} // namespace GridRole
