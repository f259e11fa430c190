#pragma once
#include <functional>
#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

class QAction;
class QGridLayout;
class QMenu;
class QWidget;
class TDDSet;
class TFStdDev;

// Small pieces the register's windows share: rows of captioned editors, menu items that
// run through the shared error display, the selected card ids of a list, and the hand-over
// of the card that a transfer or sale window opens on.
namespace AssetFormParts {

enum class EditorKind { Text, Date, Number, Check, Memo };
struct Editor
{
    const char *name;
    const char *field;
    const char16_t *caption;
    EditorKind kind = EditorKind::Text;
};
// Adds the editors below the rows already on `grid`, bound to the dataset's fields, and
// captions the list's columns with the same texts.
void addEditors(QWidget *parent, QGridLayout *grid, TDDSet *dataset, const QList<Editor> &editors);
// A lookup editor of an id field, listing `listSql`'s rows (first column the key).
QWidget *addLookup(QWidget *parent, QGridLayout *grid, TDDSet *dataset, const char *name,
                   const char *field, const QString &caption, const QString &listSql,
                   const QString &keyField, const QString &listFields);

// A list column that shows `result` of the table row whose `tableKey` equals the list's
// `key` (a group's name by GRUPID...). The table is read again at every opening of the list.
void addLookupColumn(TDDSet *list, const char *name, const QString &caption, const char *table,
                     const char *key, const char *tableKey, const char *result);
// The list grid's columns, in this order: {field, caption}. Fields without a caption here
// take their label.
struct ListColumn
{
    const char *field;
    const char16_t *caption = nullptr;
};
void setListColumns(TFStdDev *form, const QList<ListColumn> &columns);
// Colours the list's rows by the value of one field (an invalid colour: the grid's own).
void colourRows(TFStdDev *form, const QString &field,
                std::function<QColor(const QVariant &value)> colour);

QAction *addMenuItem(TFStdDev *form, QMenu *menu, const char *name, const QString &caption,
                     std::function<void()> run);

// The ids (field `idField`) of the rows selected in the form's list, the focused row
// included, in list order; `lastFirst` gives them from the last to the first.
QList<qint64> selectedIds(TFStdDev *form, const QString &idField, bool lastFirst = false);

// The card a transfer or sale window opened from the card list starts on (0: none).
inline qint64 HandedCardId = 0;

} // namespace AssetFormParts
