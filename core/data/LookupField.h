#pragma once
#include "TDDSet.h"

// A shown text field of `rows` that looks `result` up in `list`, where the list's `listKey`
// equals the row's `keyField` (a line keeps the id, a person sees the name).
TField &addLookupField(TDDSet *rows, const char *name, TDDSet *list, const char *keyField,
                       const char *listKey, const char *result, const char *caption);
