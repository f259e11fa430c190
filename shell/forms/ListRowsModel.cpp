#include "ListRowsModel.h"

#include <QTimer>

#include "data/TDDSet.h"
#include "db/DbError.h"
#include "grid/GridView.h"

ListRowsModel::ListRowsModel(TDDSet *dataset, GridView *grid)
    : TDDSetEditModel(dataset, grid), m_grid(grid)
{
    connect(dataset, &TDDSet::stateChanged, this, [this](DataSetState state) {
        if (state == DataSetState::Insert)
            m_typed = false;
    });
}

ListRowsModel *ListRowsModel::bind(GridView *grid, TDDSet *dataset)
{
    QAbstractItemModel *old = grid->model();
    auto *model = new ListRowsModel(dataset, grid);
    grid->setModel(model);
    if (old && old->parent() == grid)
        delete old;
    grid->setNewLineHandler([model] { return model->addRow(); });
    grid->setKeysAddLines(true);
    // Leaving the row being added ends it, after the move: a refused one brings the user back.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, model,
            [model, grid](const QModelIndex &current, const QModelIndex &previous) {
                if (!current.isValid() || !previous.isValid() ||
                    !model->isAppendedRow(previous.row()) || model->isAppendedRow(current.row()))
                    return;
                const int column = previous.column();
                QTimer::singleShot(0, model, [model, grid, column] {
                    if (grid->model() != model ||
                        model->dataset()->State() != DataSetState::Insert ||
                        model->isAppendedRow(grid->currentIndex().row()))
                        return;
                    if (!model->finishNewRow())
                        grid->setCurrentIndex(model->index(model->rowCount() - 1, column));
                });
            });
    return model;
}

bool ListRowsModel::newRowUntouched() const
{
    return dataset()->State() == DataSetState::Insert && !m_typed;
}

bool ListRowsModel::finishNewRow()
{
    TDDSet &ds = *dataset();
    if (ds.State() != DataSetState::Insert)
        return true;
    if (!m_typed) {
        ds.Cancel();
        return true;
    }
    try {
        ds.Post();
        return true;
    } catch (const DbError &e) {
        showWriteError(e);
    }
    return false;
}

bool ListRowsModel::addRow()
{
    TDDSet &ds = *dataset();
    if (!ds.Active() || m_grid->editTriggers() == QAbstractItemView::NoEditTriggers)
        return false;
    if (!newRowUntouched()) {
        if (!finishNewRow())
            return false;
        ds.Append();
    }
    // The first shown cell the new record's defaults left empty, so that the drawn number
    // of a counter is passed by.
    const int row = rowCount() - 1;
    int column = m_grid->firstShownColumn();
    for (int c : m_grid->columnsInVisualOrder()) {
        const QModelIndex cell = index(row, c);
        if (m_grid->isColumnHidden(c) || !(flags(cell) & Qt::ItemIsEditable))
            continue;
        const QVariant v = cell.data(Qt::EditRole);
        if (!v.isValid() || v.isNull() || v.toString().isEmpty()) {
            column = c;
            break;
        }
    }
    m_grid->setCurrentIndex(index(row, qMax(0, column)));
    return true;
}

bool ListRowsModel::writeCell(int row, int field, const QVariant &value)
{
    if (isAppendedRow(row)) {
        // The row being added takes its cells in the buffer: no row of the grid changes while
        // a cell editor commits.
        if (!runChange([&] { dataset()->Fields(field).SetValue(value); }))
            return false;
        const QVariant v = dataset()->Fields(field).Value();
        m_typed = m_typed || (v.isValid() && !v.isNull() && !v.toString().isEmpty());
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        return true;
    }
    // A stored row typed into ends the row being added first.
    return finishNewRow() && TDDSetEditModel::writeCell(row, field, value);
}
