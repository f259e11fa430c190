#pragma once
#include "forms/TFStdDev.h"

// A register of the commercial side with no behaviour of its own: one table, the captions
// of its columns (a column without one stays hidden when `onlyCaptioned`), and lookups that
// show a name for a stored key. New rows take their key from the counter of the table.
class PlainListForm : public TFStdDev
{
    Q_OBJECT
public:
    struct Column
    {
        const char *field, *caption;
    };
    PlainListForm(const QString &componentName, const QString &caption, const QString &table,
                  const QString &order, const QVector<Column> &columns, bool onlyCaptioned);
};
