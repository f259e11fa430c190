#pragma once
#include <QString>

class TDDSet;
class TField;

// A lookup field of `rows` captioned `caption`: the text of `result` of the row of
// `list` whose `listKey` (`key` when none) equals the row's `key` (a line keeps the id, a
// person sees the name).
TField &addLookupField(TDDSet *rows, const char *name, TDDSet *list, const char *key,
                       const char *result, const QString &caption, const char *listKey = nullptr,
                       int size = 50);
