#pragma once
#include <QString>

class TDDSet;

// A field of a dataset as a statement names its column: the spelling its table's definition
// gives (blanks and Turkish letters as they stand; the dataset's field names are upper case)
// quoted by the dialect of the dataset's engine, so that such a name reaches the same column
// on both kinds. A field no registered table defines is quoted as it is named.
QString QuotedColumnOf(const TDDSet &dataset, const QString &fieldName);
