#pragma once
#include <memory>
#include <QList>
#include <QString>

#include "textreport/ListExport.h"

class GridView;
class QWidget;
class ReportDataset;
class TDDSet;

// What the list windows and the report designer make of a grid as it stands on screen: its
// shown columns for the exports, and a printable report of them.
namespace GridOutput {

// The shown columns, in the order shown.
QList<ListExport::Column> shownColumns(const GridView &grid);

// A report of the shown columns over `data` in a preview window (`objectName`), with the
// title as its heading; nothing when no column is shown. Failures throw DbError.
void preview(QWidget *parent, const GridView &grid, std::unique_ptr<ReportDataset> data,
             const QString &title, const QString &objectName);

} // namespace GridOutput

// The fields of a dataset shown exactly when the grid shows their column, for the
// lifetime of the guard; every field is visible again afterwards, also after a failure.
class ShownColumnsOnly
{
public:
    ShownColumnsOnly(TDDSet &ds, const GridView &grid);
    ~ShownColumnsOnly();
    ShownColumnsOnly(const ShownColumnsOnly &) = delete;
    ShownColumnsOnly &operator=(const ShownColumnsOnly &) = delete;

private:
    TDDSet &m_ds;
};
