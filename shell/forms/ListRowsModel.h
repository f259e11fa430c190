#pragma once
#include "data/TDDSetModel.h"

class GridView;

// The list grid of a window without a record page, typed into: a row added (the add action,
// Enter past the last cell, Ins, Down on the last row) takes its cells in the record's buffer and is saved as the user
// leaves it, whole; a row never typed into is dropped, never saved empty.
class ListRowsModel : public TDDSetEditModel
{
    Q_OBJECT
public:
    // Binds the grid to the dataset through this model: Enter past the last cell, Ins and Down
    // on the last row end the row and add the next one; moving off the row being added ends it.
    static ListRowsModel *bind(GridView *grid, TDDSet *dataset);

    // The row being added is there and nothing was typed into it.
    bool newRowUntouched() const;
    // Ends the row being added: saved when typed into, dropped when not. False when its save
    // was refused (the user told why); the row and its typing stay to be mended.
    bool finishNewRow();
    // Adds a row after the others and puts the grid on its first empty shown cell; false
    // when the row being added could not be ended.
    bool addRow();

protected:
    bool writeCell(int row, int field, const QVariant &value) override;

private:
    ListRowsModel(TDDSet *dataset, GridView *grid);

    GridView *m_grid;
    bool m_typed = false;
};
