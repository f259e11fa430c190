#pragma once
#include <functional>
#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

#include "data/LookupField.h" // the lookup fields the kit offers are the datasets' own

class QDateEdit;
class QGridLayout;
class QWidget;
class TDBLookupComboBox;
class TDDSet;
class TField;
class TFStdDev;

// The form kit's editors: a record page declared as a table of editors, each bound to a
// dataset field, captioned beside it, and captioning the field's list column alike; lookups
// of an id field; the list grid's columns.

// What an editor of the table is made as.
enum class EditorKind { Text, Date, Number, Check, Memo };

// One row of a table of editors: the control's objectName, the field it edits, its caption
// (UTF-8; also the caption of the field's list column) and the caption label's objectName
// ("L" + the control name's rest when none).
struct FieldEditorSpec
{
    constexpr FieldEditorSpec(const char *name, const char *field, const char *caption,
                              const char *label = nullptr)
        : name(name), field(field), caption(caption), label(label)
    {}
    constexpr FieldEditorSpec(const char *name, const char *field, const char *caption,
                              EditorKind kind, const char *label = nullptr)
        : name(name), field(field), caption(caption), label(label), kind(kind)
    {}

    const char *name;
    const char *field;
    const char *caption;
    const char *label = nullptr;
    EditorKind kind = EditorKind::Text;
};

// A control of class Editor named `name` and bound to `field` of the dataset.
template <class Editor>
Editor *boundEditor(QWidget *parent, const char *name, TDDSet *dataset, const char *field)
{
    auto *e = new Editor(parent);
    e->setObjectName(QLatin1String(name));
    e->bind(dataset, QLatin1String(field));
    return e;
}

// A date picker of a window's own (bound to no field) named `name`, with its calendar, showing
// dates in `format` (the workstation's short date format when empty).
QDateEdit *namedDateEdit(QWidget *parent, const char *name, const QString &format = QString());

// Puts `editor` on row `row` of column pair `column` of the grid, its caption beside it, and
// captions the field's list column (a check box carries its caption itself).
void placeEditor(QGridLayout *grid, int row, int column, TDDSet *dataset,
                 const FieldEditorSpec &spec, QWidget *editor);

// Makes the table's editors by their kind and places them below the rows already on `grid`.
void addEditors(QWidget *parent, QGridLayout *grid, TDDSet *dataset,
                const QList<FieldEditorSpec> &editors);

// A lookup editor of an id field placed below the grid's rows, listing `listSql`'s rows
// (`keyField` the key, `listFields` the shown columns, separated by ";").
QWidget *addLookupEditor(QWidget *parent, QGridLayout *grid, TDDSet *dataset,
                         const FieldEditorSpec &spec, const QString &listSql,
                         const QString &keyField, const QString &listFields);

// `picker` lists the rows of `list`: `keyField` the key it stores, `listFields` the shown
// columns (separated by ";"). Returns the picker.
TDBLookupComboBox *pickFrom(TDBLookupComboBox *picker, TDDSet *list, const QString &keyField,
                            const QString &listFields);

// A lookup field of `rows` over a table: `result` of the row of `table` whose `tableKey`
// equals the row's `key`. The table is read again at every opening of `rows`, so that names
// typed in other windows since are shown.
TField &addLookupColumn(TDDSet *rows, const char *name, const QString &caption, const char *table,
                        const char *key, const char *tableKey, const char *result);

// A list grid column: its field and caption (UTF-8); without a caption, the field's label.
struct ListColumn
{
    const char *field;
    const char *caption = nullptr;
    bool editable = false; // typed into in the grid (while the grid edits)
};
// Shows the form's list grid with these columns, in this order.
void setListColumns(TFStdDev *form, const QList<ListColumn> &columns);

// Colours the list's rows by the value of one field (an invalid colour: the grid's own).
void colourRows(TFStdDev *form, const QString &field,
                std::function<QColor(const QVariant &value)> colour);

// The ids (field `idField`) of the rows selected in the form's list, the focused row
// included, in list order; `lastFirst` gives them from the last to the first.
QList<qint64> selectedIds(TFStdDev *form, const QString &idField, bool lastFirst = false);
