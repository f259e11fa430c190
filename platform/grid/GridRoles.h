#pragma once
#include <Qt>

// Header roles that a grid's model answers for its horizontal sections, so that the grid can
// name a column by its field (layouts, filters, sorting) whatever its caption says.
namespace GridRole {
enum : int {
    FieldName = Qt::UserRole + 0x4710, // QString: the field a column shows
    FieldType,                         // int: the field's ColumnType (db/SqlDialect.h)
    Sortable,                          // bool: false for a column the server cannot sort by
};
} // namespace GridRole
