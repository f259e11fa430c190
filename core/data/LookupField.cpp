/*
 * Declares a lookup field on a dataset and records which list, keys and result column its text
 * comes from; the dataset builds its real field from this declaration when it opens.
 */
#include "LookupField.h"

#include "TDDSet.h"

TField &addLookupField(TDDSet *rows, const char *name, TDDSet *list, const char *key,
                       const char *result, const QString &caption, const char *listKey, int size)
{
    TField &f = rows->AddField(QLatin1String(name), ColumnType::Text, FieldKind::Lookup, size);
    f.DisplayLabel = caption;
    f.LookupDataSet = list;
    f.KeyFields = QLatin1String(key);
    f.LookupKeyFields = QLatin1String(listKey ? listKey : key);
    f.LookupResultField = QLatin1String(result);
    return f;
}
