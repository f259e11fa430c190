/*
 * Builds record pages from tables of editor specs and shapes the form's list grid to match.
 * addEditors makes each control by its kind, binds it to its field and hands it to placeEditor,
 * which also stores the caption in the dataset's FieldLabels. setListColumns later reads those
 * labels, so a column without a caption of its own shows its editor's caption only if that editor
 * was placed first. setListColumns and colourRows work on the TDDSetModel behind the list grid and
 * do nothing when the grid has another model.
 */
#include "FormEditors.h"

#include <QDateEdit>
#include <QGridLayout>

#include "data/TDDSet.h"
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
#include "text/WorkstationLocale.h"
#include "ui/DateEdit.h"

namespace {

QWidget *makeEditor(QWidget *parent, TDDSet *dataset, const FieldEditorSpec &spec)
{
    switch (spec.kind) {
    case EditorKind::Date: return boundEditor<TDBDateEdit>(parent, spec.name, dataset, spec.field);
    case EditorKind::Number:
        return boundEditor<TDBCurrencyEdit>(parent, spec.name, dataset, spec.field);
    case EditorKind::Check: {
        // Made by hand because boundEditor passes only the parent, while a check box takes its
        // caption in the constructor.
        auto *c = new TDBCheckBox(QString::fromUtf8(spec.caption), parent);
        c->setObjectName(QLatin1String(spec.name));
        c->bind(dataset, QString::fromUtf8(spec.field));
        return c;
    }
    case EditorKind::Memo: {
        auto *m = boundEditor<TDBMemo>(parent, spec.name, dataset, spec.field);
        m->setMaximumHeight(60);
        return m;
    }
    case EditorKind::Text: break;
    }
    return boundEditor<TDBEdit>(parent, spec.name, dataset, spec.field);
}

} // namespace

QDateEdit *namedDateEdit(QWidget *parent, const char *name, const QString &format)
{
    auto *e = new DateEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setCalendarPopup(true);
    e->setDisplayFormat(format.isEmpty() ? WorkstationLocale::shortDateFormat() : format);
    return e;
}

void placeEditor(QGridLayout *grid, int row, int column, TDDSet *dataset,
                 const FieldEditorSpec &spec, QWidget *editor)
{
    const QString caption = QString::fromUtf8(spec.caption);
    // Labels are kept by the fields' upper-case names, as the opened dataset names its fields.
    dataset->FieldLabels.insert(QString::fromUtf8(spec.field).toUpper(), caption);
    // Without a label name the control's first letter is replaced by L: a control named EKod gets
    // the label LKod.
    const QString label = spec.label ? QString::fromLatin1(spec.label)
                                     : QLatin1Char('L') + QLatin1String(spec.name).mid(1);
    // A column pair is two grid columns, so pair 1 has its caption in grid column 2 and its editor
    // in column 3. A check box gets an empty caption here, or its text would stand twice.
    addCaptionedEditor(grid, row, spec.kind == EditorKind::Check ? QString() : caption, editor,
                       label, column * 2);
}

void addEditors(QWidget *parent, QGridLayout *grid, TDDSet *dataset,
                const QList<FieldEditorSpec> &editors)
{
    // The row count is asked again for each editor, so each one starts a new row. An empty
    // QGridLayout already counts one row, which puts the first editor on row 1.
    for (const FieldEditorSpec &spec : editors)
        placeEditor(grid, grid->rowCount(), 0, dataset, spec, makeEditor(parent, dataset, spec));
}

QWidget *addLookupEditor(QWidget *parent, QGridLayout *grid, TDDSet *dataset,
                         const FieldEditorSpec &spec, const QString &listSql,
                         const QString &keyField, const QString &listFields)
{
    auto *c = new TDBLookupComboBox(parent);
    c->setObjectName(QLatin1String(spec.name));
    c->setKeyFieldNames(keyField);
    c->setListFieldNames(listFields);
    c->setListSql(listSql);
    c->bind(dataset, QString::fromUtf8(spec.field));
    placeEditor(grid, grid->rowCount(), 0, dataset, spec, c);
    return c;
}

TDBLookupComboBox *pickFrom(TDBLookupComboBox *picker, TDDSet *list, const QString &keyField,
                            const QString &listFields)
{
    picker->setKeyFieldNames(keyField);
    picker->setListFieldNames(listFields);
    picker->setListSource(list);
    return picker;
}

TField &addLookupColumn(TDDSet *rows, const char *name, const QString &caption, const char *table,
                        const char *key, const char *tableKey, const char *result)
{
    auto *source = new TDDSet(rows, QLatin1String(name));
    source->eTableName = QLatin1String(table);
    source->eColumns = QLatin1String(tableKey) + QLatin1Char(',') + QLatin1String(result);
    // Lookups on the same rows form a chain: each handler closes its own source, then calls the
    // handler it found. Code that assigns BeforeOpen later without keeping the earlier handler
    // would cut off these closings, and the lookups would no longer be read again.
    TDDSet::Handler before = rows->BeforeOpen;
    rows->BeforeOpen = [source, before](TDDSet &d) {
        source->Close();
        if (before)
            before(d);
    };
    return addLookupField(rows, name, source, key, result, caption, tableKey, 100);
}

void setListColumns(TFStdDev *form, const QList<ListColumn> &columns)
{
    auto *model = qobject_cast<TDDSetModel *>(form->DBG->model());
    if (!model)
        return;
    QList<TDDSetModel::Column> chosen;
    for (const ListColumn &c : columns) {
        const QString field = QString::fromUtf8(c.field);
        // The caption is settled in rising order of strength: the field name, the label in
        // FieldLabels, the caption given with the column, and last the DisplayLabel of a declared
        // field, which overrides them all.
        QString caption = c.caption ? QString::fromUtf8(c.caption)
                                    : form->tDBG->FieldLabels.value(field.toUpper(), field);
        for (const TField &d : form->tDBG->DeclaredFields())
            if (d.FieldName == field.toUpper() && !d.DisplayLabel.isEmpty())
                caption = d.DisplayLabel;
        chosen.append({field, caption, c.editable});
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
    model->setRowColor([model, list, field, colour = std::move(colour)](int row) {
        // Looked up at each call rather than once, so the colouring can be set before the list has
        // the field; until then the rows keep the grid's own colour.
        const int index = list->FieldIndex(field);
        return index < 0 ? QColor() : colour(model->valueAt(row, index));
    });
}

QList<qint64> selectedIds(TFStdDev *form, const QString &idField, bool lastFirst)
{
    QList<qint64> ids;
    TDDSet *list = form->tDBG;
    if (!list || !list->Active() || list->IsEmpty())
        return ids;
    QList<int> rows = form->DBG->selectedRowNumbers();
    const int current = list->RecNo();
    // The focused row need not be part of the selection. With rows 2 and 5 selected and row 3
    // focused, the rows become 2, 3, 5, and lastFirst then gives the ids of 5, 3, 2.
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
