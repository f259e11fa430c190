#pragma once
#include <QString>

// The column captions a grid shows for the company's columns when the window gives none of
// its own: one Turkish caption per column name, whatever table it stands in, so that no list
// is headed by raw field names.
namespace FieldCaptions {

// The caption of a column name ("BORC" gives "Borç"); the name itself when it has none.
QString of(const QString &fieldName);

} // namespace FieldCaptions
