#pragma once
#include <QString>

class QGridLayout;
class QWidget;
class TDDSet;

// Record-page editors of the stock windows, made from a table of (objectName, field, caption):
// the editor bound to the field, its caption beside it, and the list column captioned alike.
struct FieldEditorSpec
{
    const char *name;
    const char *field;
    const char *caption;
};

template <class Editor>
Editor *boundEditor(QWidget *parent, const char *name, TDDSet *dataset, const char *field)
{
    auto *e = new Editor(parent);
    e->setObjectName(QLatin1String(name));
    e->bind(dataset, QLatin1String(field));
    return e;
}

// Puts `editor` on the next free row of column pair `column` of the grid and captions the
// field's list column.
void placeEditor(QGridLayout *grid, int row, int column, TDDSet *dataset,
                 const FieldEditorSpec &spec, QWidget *editor);

// The list of end accounts offered to a stock group's three account fields: HESAPID and
// "code description" as HADI; with `restricted` only the purchase, stock, cost and revenue
// ranges (6, 7, 126 and 150 to 269).
QString StockGroupAccountsSql(bool restricted);
