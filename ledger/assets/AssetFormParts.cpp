/*
 * Builds the editors, lookups, list columns, row colours and menu items of the asset windows, as
 * free functions working on the grid, dataset or form handed to them. addEditors and addLookup
 * file each caption in the dataset's FieldLabels, where setListColumns finds it when a column
 * brings none, so for a shared dataset the editors have to be added first. Going the other way,
 * selectedIds turns the rows selected in a form's list into record ids.
 */
#include "AssetFormParts.h"

#include <QAction>
#include <QGridLayout>
#include <QMenu>
#include <QMenuBar>

#include "TFSDM.h"
#include "data/TDDSetModel.h"
#include "dbcontrols/DBCaption.h"
#include "dbcontrols/TDBCheckBox.h"
#include "dbcontrols/TDBCurrencyEdit.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "dbcontrols/TDBMemo.h"
#include "forms/TFStdDev.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace AssetFormParts {

// Adds one row at the bottom of the grid for each editor, in the order of the list. The label's
// object name is the editor's with its first letter swapped for L, so EKodu gets the label LKodu.
void addEditors(QWidget *parent, QGridLayout *grid, TDDSet *dataset, const QList<Editor> &editors)
{
    for (const Editor &e : editors) {
        const QString name = QLatin1String(e.name);
        const QString field = QLatin1String(e.field);
        const QString caption = QString::fromUtf16(e.caption);
        dataset->FieldLabels.insert(field, caption);
        QWidget *w = nullptr;
        switch (e.kind) {
        case EditorKind::Date: {
            auto *d = new TDBDateEdit(parent);
            d->bind(dataset, field);
            w = d;
            break;
        }
        case EditorKind::Number: {
            auto *n = new TDBCurrencyEdit(parent);
            n->bind(dataset, field);
            w = n;
            break;
        }
        case EditorKind::Check: {
            auto *c = new TDBCheckBox(caption, parent);
            c->bind(dataset, field);
            w = c;
            break;
        }
        case EditorKind::Memo: {
            auto *m = new TDBMemo(parent);
            m->bind(dataset, field);
            m->setMaximumHeight(60);
            w = m;
            break;
        }
        case EditorKind::Text: {
            auto *t = new TDBEdit(parent);
            t->bind(dataset, field);
            w = t;
            break;
        }
        }
        w->setObjectName(name);
        // A check box already shows its caption beside the box, so its label text stays empty
        // here. The row count is read anew each time, which puts each editor below the one before.
        addCaptionedEditor(grid, grid->rowCount(),
                           e.kind == EditorKind::Check ? QString() : caption, w,
                           QLatin1Char('L') + name.mid(1));
    }
}

// Works like one turn of addEditors, but returns the box so that the caller can go on setting it
// up. The caption is filed under the bound field, not under the key field of the list.
QWidget *addLookup(QWidget *parent, QGridLayout *grid, TDDSet *dataset, const char *name,
                   const char *field, const QString &caption, const QString &listSql,
                   const QString &keyField, const QString &listFields)
{
    auto *c = new TDBLookupComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setKeyFieldNames(keyField);
    c->setListFieldNames(listFields);
    c->setListSql(listSql);
    c->bind(dataset, QLatin1String(field));
    dataset->FieldLabels.insert(QLatin1String(field), caption);
    addCaptionedEditor(grid, grid->rowCount(), caption, c,
                       QLatin1Char('L') + c->objectName().mid(1));
    return c;
}

// The lookup dataset is a child of the list and reads just two columns, the key and the result.
// The list's own field named by key is matched with tableKey in that table.
void addLookupColumn(TDDSet *list, const char *name, const QString &caption, const char *table,
                     const char *key, const char *tableKey, const char *result)
{
    auto *source = new TDDSet(list, QLatin1String(name));
    source->eTableName = QLatin1String(table);
    source->eColumns = QLatin1String(tableKey) + QLatin1Char(',') + QLatin1String(result);
    TField &f = list->AddField(QLatin1String(name), ColumnType::Text, FieldKind::Lookup, 100);
    f.DisplayLabel = caption;
    f.LookupDataSet = source;
    f.KeyFields = QLatin1String(key);
    f.LookupKeyFields = QLatin1String(tableKey);
    f.LookupResultField = QLatin1String(result);
    // Names typed in other windows since the last opening are shown.
    TDDSet::Handler before = list->BeforeOpen;
    // The handler found on the list is kept and called after the close. Several lookup columns on
    // one list therefore chain up: the last one added closes its source first and then calls the
    // earlier ones.
    list->BeforeOpen = [source, before](TDDSet &d) {
        source->Close();
        if (before)
            before(d);
    };
}

// The caption is settled in steps, a later one winning: the field's name, the dataset's
// FieldLabels, the caption given with the column, and last the DisplayLabel of a declared field. A
// column made by addLookupColumn thus keeps the caption given there. If the grid has no
// TDDSetModel, nothing is changed.
void setListColumns(TFStdDev *form, const QList<ListColumn> &columns)
{
    auto *model = qobject_cast<TDDSetModel *>(form->DBG->model());
    if (!model)
        return;
    QList<TDDSetModel::Column> chosen;
    for (const ListColumn &c : columns) {
        const QString field = QLatin1String(c.field);
        QString caption =
            c.caption ? QString::fromUtf16(c.caption) : form->tDBG->FieldLabels.value(field, field);
        for (const TField &d : form->tDBG->DeclaredFields())
            if (d.FieldName == field && !d.DisplayLabel.isEmpty())
                caption = d.DisplayLabel;
        chosen.append({field, caption, false});
    }
    model->setColumns(std::move(chosen));
}

void colourRows(TFStdDev *form, const QString &field,
                std::function<QColor(const QVariant &value)> colour)
{
    auto *model = qobject_cast<TDDSetModel *>(form->DBG->model());
    if (!model)
        return;
    TDDSet *list = form->tDBG;
    // The field's index is looked up at each call and not kept, so the colouring still finds its
    // field if the dataset's fields change. A missing field gives an invalid QColor, without
    // calling colour.
    model->setRowColor([model, list, field, colour = std::move(colour)](int row) {
        const int index = list->FieldIndex(field);
        return index < 0 ? QColor() : colour(model->valueAt(row, index));
    });
}

QAction *addMenuItem(TFStdDev *form, QMenu *menu, const char *name, const QString &caption,
                     std::function<void()> run)
{
    QAction *a = menu ? menu->addAction(caption) : form->StdMenu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    // The form is the context of the connection, so the action no longer calls run once the form
    // is destroyed.
    QObject::connect(a, &QAction::triggered, form,
                     [run = std::move(run)] { FSDM->RunShowingErrors(run); });
    return a;
}

QList<qint64> selectedIds(TFStdDev *form, const QString &idField, bool lastFirst)
{
    QList<qint64> ids;
    TDDSet *list = form->tDBG;
    if (!list || !list->Active() || list->IsEmpty())
        return ids;
    QList<int> rows = form->DBG->selectedRowNumbers();
    const int current = list->RecNo();
    // The current row counts as selected even when it is not highlighted. With rows 2 and 5
    // selected and the cursor on 3, the rows are 2, 3, 5, and with lastFirst 5, 3, 2.
    if (current >= 0 && !rows.contains(current)) {
        rows.append(current);
        std::sort(rows.begin(), rows.end());
    }
    const int column = list->FieldIndex(idField);
    for (int row : rows)
        ids << list->ValueAt(row, column).toLongLong();
    if (lastFirst)
        std::reverse(ids.begin(), ids.end());
    return ids;
}

} // namespace AssetFormParts
