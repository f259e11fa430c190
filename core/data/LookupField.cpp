#include "LookupField.h"

TField &addLookupField(TDDSet *rows, const char *name, TDDSet *list, const char *keyField,
                       const char *listKey, const char *result, const char *caption)
{
    TField &f = rows->AddField(QLatin1String(name), ColumnType::Text, FieldKind::Lookup, 50);
    f.DisplayLabel = QString::fromUtf8(caption);
    f.LookupDataSet = list;
    f.KeyFields = QLatin1String(keyField);
    f.LookupKeyFields = QLatin1String(listKey);
    f.LookupResultField = QLatin1String(result);
    return f;
}
