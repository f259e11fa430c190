/*
 * Forces capitals in an edit and lets a script pick an existing line of a table or list box as a
 * user's click would. PickGrid::appendScriptedRow does the grid's work: it turns the given names
 * into indexes, then walks the rows, fetching more from the model as it goes, and compares through
 * sameListValue. selectRowWhere is the same search with one pair. PickList compares item texts
 * instead and ignores case.
 */
#include "ShellWidgets.h"

#include <QHeaderView>
#include <QLineEdit>

#include "data/TDDSetModel.h"

void makeUpperCaseEdit(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // The cursor is kept by its distance from the end, because toUpper can lengthen the text:
        // with "aßc" and the cursor before "c" the tail is 1, "ASSC" has 4 characters, and the
        // cursor goes to 3.
        const int tail = int(text.size()) - edit->cursorPosition();
        // setText does not emit textEdited, so this handler is not entered again.
        edit->setText(upper);
        edit->setCursorPosition(qMax(0, int(upper.size()) - tail));
    });
}

bool sameListValue(const QVariant &listValue, const QVariant &scripted)
{
    bool numberA = false, numberB = false;
    const double a = listValue.toDouble(&numberA);
    const double b = scripted.toDouble(&numberB);
    // A scripted string is compared as text even when both sides read as numbers: a listed "007"
    // equals the number 7 but not the text "7".
    if (numberA && numberB && scripted.typeId() != QMetaType::QString)
        return a == b;
    return listValue.toString() == scripted.toString();
}

// ------------------------------------------------------------------------------ PickGrid

PickGrid::PickGrid(QWidget *parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setStretchLastSection(true);
}

int PickGrid::columnNamed(const QString &name) const
{
    QAbstractItemModel *m = model();
    if (!m)
        return -1;
    // Field names come first; a name the dataset model has no column for is still looked up among
    // the captions.
    if (auto *dsModel = qobject_cast<TDDSetModel *>(m); dsModel && dsModel->dataset()) {
        const int column = dsModel->columnOfField(name);
        if (column >= 0)
            return column;
    }
    for (int c = 0; c < m->columnCount(); ++c) {
        if (m->headerData(c, Qt::Horizontal).toString().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

int PickGrid::currentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

bool PickGrid::selectRowWhere(const QString &name, const QVariant &value)
{
    return appendScriptedRow({{name, value}});
}

bool PickGrid::appendScriptedRow(const QVariantMap &fieldValues)
{
    QAbstractItemModel *m = model();
    if (!m || fieldValues.isEmpty())
        return false;
    // Over a dataset the row is found by its fields, shown or not; else by the columns.
    auto *dsModel = qobject_cast<TDDSetModel *>(m);
    TDDSet *ds = dsModel ? dsModel->dataset() : nullptr;
    QList<std::pair<int, QVariant>> wanted;
    for (auto it = fieldValues.cbegin(); it != fieldValues.cend(); ++it) {
        // The index is a dataset field in one case and a model column in the other, so the read
        // below must make the same choice. One unknown name fails the whole call before the
        // selection changes.
        const int index = ds ? ds->FieldIndex(it.key()) : columnNamed(it.key());
        if (index < 0)
            return false;
        wanted.append({index, it.value()});
    }
    for (int row = 0;; ++row) {
        // Rows may arrive in portions, so the search ends only when the row is still absent and
        // the model has no more to fetch.
        while (row >= m->rowCount() && m->canFetchMore({}))
            m->fetchMore({});
        if (row >= m->rowCount())
            return false;
        bool all = true;
        for (const auto &[index, value] : wanted) {
            const QVariant have =
                ds ? ds->ValueAt(row, index) : m->data(m->index(row, index), Qt::EditRole);
            all = all && sameListValue(have, value);
        }
        if (all) {
            setCurrentIndex(m->index(row, 0));
            selectRow(row);
            return true;
        }
    }
}

// ------------------------------------------------------------------------------ PickList

PickList::PickList(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

bool PickList::selectText(const QString &text)
{
    for (int i = 0; i < count(); ++i) {
        if (item(i)->text().compare(text, Qt::CaseInsensitive) == 0) {
            setCurrentRow(i);
            return true;
        }
    }
    return false;
}

bool PickList::appendScriptedRow(const QVariantMap &fieldValues)
{
    // With one pair the value alone decides; its name is not looked at.
    if (fieldValues.size() != 1)
        return false;
    return selectText(fieldValues.first().toString());
}
