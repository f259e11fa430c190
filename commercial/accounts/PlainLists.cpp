/*
 * Sets up a plain table register from the constructor's arguments: table, order and captions go
 * into the dataset first, and the list is given that dataset last.
 */
#include "PlainLists.h"

using namespace Qt::StringLiterals;

PlainListForm::PlainListForm(const QString &componentName, const QString &caption,
                             const QString &table, const QString &order,
                             const QVector<Column> &columns, bool onlyCaptioned)
    : TFStdDev(nullptr, componentName)
{
    setWindowTitle(caption);
    tDBG->eTableName = table;
    tDBG->eOrder = order;
    for (const Column &c : columns)
        tDBG->FieldLabels.insert(QLatin1String(c.field), QString::fromUtf8(c.caption));
    if (onlyCaptioned)
        tDBG->AfterOpen = [](TDDSet &d) {
            // Fields of another kind than Data keep their visibility, captioned or not.
            for (int i = 0; i < d.FieldCount(); ++i)
                if (d.Fields(i).Kind == FieldKind::Data)
                    d.Fields(i).Visible = d.FieldLabels.contains(d.Fields(i).FieldName);
        };
    SetListDataSet(tDBG);
}
