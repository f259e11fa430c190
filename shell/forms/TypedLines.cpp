/*
 * Lets document lines be typed straight into a grid, turning a text typed in a lookup column into
 * the key stored behind it. The model keeps at most one unfinished line: moving to another row,
 * writing elsewhere or starting a new line first posts or cancels it through finishPending. A text
 * that cannot be resolved is refused and handed back to the user in a reopened editor. Further
 * helpers handle Enter, start the first line when focus arrives, and seed the column layout file.
 */
#include "TypedLines.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "TFSDM.h"
#include "data/TDDSet.h"
#include "forms/TFStdAdo.h"
#include "grid/GridView.h"
#include "text/IniFile.h"

using namespace Qt::StringLiterals;

// m_typed tells whether the line being inserted has received a value. Leaving the insert state by
// post or cancel clears it, so the next new line starts as untouched.
PageLinesModel::PageLinesModel(TDDSet *dataset, QObject *parent) : TDDSetEditModel(dataset, parent)
{
    connect(dataset, &TDDSet::stateChanged, this, [this](DataSetState state) {
        if (state != DataSetState::Insert)
            m_typed = false;
    });
}

void PageLinesModel::setResolver(const QString &lookupField, const QString &keyField,
                                 Resolver resolver)
{
    m_keys.insert(lookupField, {keyField, std::move(resolver)});
}

// Ends the unfinished line unless it is row keep, and returns false when posting failed, so
// callers must then stop. An inserted line nobody typed in is cancelled, not saved empty.
bool PageLinesModel::finishPending(int keep)
{
    TDDSet &ds = *dataset();
    if (ds.State() == DataSetState::Insert && !isAppendedRow(keep)) {
        if (!m_typed) {
            ds.Cancel();
            return true;
        }
        return runChange([&] { ds.Post(); });
    }
    // RecNo is compared with the model row. With row 2 in edit and keep 5, row 2 is posted if
    // modified and otherwise cancelled; with keep 2 it stays open.
    if (ds.State() == DataSetState::Edit && ds.RecNo() != keep)
        return runChange([&] {
            if (ds.Modified())
                ds.Post();
            else
                ds.Cancel();
        });
    return true;
}

bool PageLinesModel::appendScriptedRow(const QVariantMap &fieldValues)
{
    // The short circuit matters: no row is written while the pending one could not be finished.
    return finishPending() && writeRow(-1, fieldValues);
}

// Writes one cell, redirecting a lookup column to its key field. False means the value was not
// taken.
bool PageLinesModel::writeCell(int row, int field, const QVariant &value)
{
    TDDSet &ds = *dataset();
    int target = field;
    QVariant stored = value;
    if (const auto key = m_keys.constFind(ds.Fields(field).FieldName); key != m_keys.cend()) {
        const QString typed = value.toString().trimmed();
        // Leaving the editor with the same text would otherwise resolve again and post an
        // unchanged line.
        if (!isBufferedRow(row) && typed == ds.ValueAt(row, field).toString())
            return true;
        // The key is found before the line is touched, so that a refused text leaves it whole.
        stored = QVariant();
        if (!typed.isEmpty() && !FSDM->RunShowingErrors([&] { stored = key->resolve(typed); })) {
            // The signal needs a model index, so the column showing this field is searched for; a
            // hidden or absent field emits nothing.
            for (int c = 0; c < columnCount(); ++c)
                if (fieldOfColumn(c) == field)
                    emit refused(index(row, c), value.toString());
            return false;
        }
        target = ds.FieldIndex(key->field);
    }
    if (isAppendedRow(row)) {
        if (!runChange([&] { ds.Fields(target).SetValue(stored); }))
            return false;
        m_typed = true;
        // The whole row is announced, since a new key can change other columns than the typed one.
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        return true;
    }
    // Another pending line is finished first; if that fails, this row stays untouched.
    return finishPending(row) && TDDSetEditModel::writeCell(row, target, stored);
}

// Requires that the model is already set on the grid, because the selection model connected here
// is replaced by setModel.
void setLineEntry(GridView *grid, PageLinesModel *model)
{
    TDDSet *rows = model->dataset();
    // The guarded pointer covers a dataset destroyed before the grid. The handler returns false
    // for a closed dataset, but true when the pending line could not be finished: the request is
    // then dealt with, and the user stays on that line.
    grid->setNewLineHandler([grid, model, rows = QPointer<TDDSet>(rows)] {
        if (!rows || !rows->Active())
            return false;
        if (!model->finishPending())
            return true;
        rows->Append();
        grid->setCurrentIndex(
            model->index(model->rowCount() - 1, qMax(0, grid->firstShownColumn())));
        return true;
    });
    // With no current row the index gives -1, so no line is spared and the pending one is
    // finished.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, model,
                     [model](const QModelIndex &now) { model->finishPending(now.row()); });
    QObject::connect(model, &PageLinesModel::refused, grid,
                     [grid](const QModelIndex &cell, const QString &typed) {
                         grid->refuseCommit();
                         // After the view has closed the editor and moved on from the refused cell: the
                         // cell edited again with the text the user typed, nothing lost.
                         QTimer::singleShot(
                             0, grid, [grid, typed, cell = QPersistentModelIndex(cell)] {
                                 // The persistent index follows its row if lines shift before the
                                 // timer fires, and turns invalid if the row is gone.
                                 if (!cell.isValid())
                                     return;
                                 grid->setCurrentIndex(cell);
                                 static_cast<QAbstractItemView *>(grid)->edit(QModelIndex(cell));
                                 for (auto *editor : grid->viewport()->findChildren<QLineEdit *>())
                                     if (editor->isVisible()) {
                                         editor->setText(typed);
                                         editor->selectAll();
                                     }
                             });
                     });
}

PageLinesModel *typedLinesGrid(GridView *grid, TDDSet *lines, QList<TDDSetModel::Column> columns)
{
    auto *model = new PageLinesModel(lines, grid);
    model->setColumns(std::move(columns));
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    setLineEntry(grid, model);
    return model;
}

// Returns true when the key was used, and the caller's event filter should then stop it. Enter on
// the keypad carries its own modifier and is accepted, while Shift or Ctrl with Enter passes on.
// The key must come from the grid or from a widget inside its viewport, such as an open cell
// editor.
bool EnterInLines(GridView *grid, QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !grid)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    auto *w = qobject_cast<QWidget *>(watched);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !w ||
        (w != grid && !grid->viewport()->isAncestorOf(w)))
        return false;
    grid->advanceByEnter();
    return true;
}

// Runs arrived when focus enters the lines from another widget of the same window. Moves between
// grid and cell editor do not count, nor does a window regaining focus, where old is null.
void BeginLinesOnArrival(QWidget *window, GridView *grid, std::function<bool()> arrived)
{
    QObject::connect(qApp, &QApplication::focusChanged, window,
                     [window, grid, arrived = std::move(arrived)](QWidget *old, QWidget *now) {
                         const auto inLines = [grid](QWidget *w) {
                             return w && (w == grid || grid->isAncestorOf(w));
                         };
                         if (!inLines(now) || inLines(old) || !old || !window->isAncestorOf(old))
                             return;
                         // Stays false when arrived throws, so an error starts no line.
                         bool begin = false;
                         FSDM->RunShowingErrors([&] { begin = arrived(); });
                         // Waits until the focus change is complete, then checks again: the user
                         // may have moved on, or a click may have chosen a cell.
                         if (begin)
                             QTimer::singleShot(0, grid, [grid] {
                                 if (grid->hasFocus() && !grid->currentIndex().isValid())
                                     FSDM->RunShowingErrors([grid] { grid->advanceByEnter(); });
                             });
                     });
}

// Writes default columns for list and lines only into sections without any key. A section holding
// even one column counts as the user's own and is left alone, and the file is saved only if
// something was seeded.
void SeedDocumentLayout(const QString &layoutFile, const QList<QPair<QString, QString>> &list,
                        const QList<TDDSetModel::Column> &lines)
{
    IniFile ini(layoutFile);
    // Read first: seeded unread, the file lost every other section (the user's columns, the
    // report entries) at each showing.
    ini.load();
    bool changed = false;
    const auto seed = [&](const QString &section, const QList<QPair<QString, QString>> &cols) {
        if (!ini.keys(section).isEmpty())
            return;
        for (const auto &[field, caption] : cols)
            ini.setValue(section, field, TFStdAdo::SeededColumn(caption));
        changed = true;
    };
    seed(u"Alanlar"_s, list);
    QList<QPair<QString, QString>> shown;
    for (const auto &c : lines)
        shown << qMakePair(c.field, c.caption);
    seed(u"Record Form Detay Alanlar"_s, shown);
    if (changed)
        ini.save();
}
