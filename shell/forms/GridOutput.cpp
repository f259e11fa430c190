/*
 * Turns a grid as it stands on screen into export columns or a printable report in a preview
 * window, and can narrow a dataset's fields to the shown ones for a while. Both column lists walk
 * the grid in visual order and skip hidden columns, so moving or hiding a column changes the
 * output. The guard at the end writes the Visible flag of the dataset's fields directly, which
 * makes it shared state: whatever reads the fields while the guard lives sees the grid's choice.
 */
#include "GridOutput.h"

#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "data/TDDSet.h"
#include "db/DbError.h"
#include "forms/FormShowing.h"
#include "grid/GridView.h"
#include "report/GridReport.h"
#include "report/ReportHost.h"
#include "report/ReportPreview.h"

using namespace Qt::StringLiterals;

namespace {

// Decides which columns the report treats as numbers. Types not listed, AutoId and the dates among
// them, count as not numeric.
bool gridOutputNumber(ColumnType t)
{
    switch (t) {
    case ColumnType::Integer:
    case ColumnType::SmallInt:
    case ColumnType::BigInt:
    case ColumnType::Float:
    case ColumnType::Money: return true;
    default: return false;
    }
}

} // namespace

QList<ListExport::Column> GridOutput::shownColumns(const GridView &grid)
{
    QList<ListExport::Column> columns;
    for (int c : grid.columnsInVisualOrder())
        if (grid.isColumnVisible(c))
            columns.append({grid.fieldName(c), grid.fieldCaption(c), grid.fieldType(c)});
    return columns;
}

void GridOutput::preview(QWidget *parent, const GridView &grid, std::unique_ptr<ReportDataset> data,
                         const QString &title, const QString &objectName)
{
    QList<GridReport::Column> columns;
    for (int c : grid.columnsInVisualOrder())
        if (grid.isColumnVisible(c))
            columns.append({grid.fieldName(c), grid.fieldCaption(c), grid.columnWidth(c),
                            gridOutputNumber(grid.fieldType(c))});
    if (columns.isEmpty())
        return;
    // The host is declared before the dialog, so the dialog and the preview inside it are
    // destroyed first. Layout, data and variables are all handed over before prepare().
    ReportHost host;
    host.setDocument(GridReport::build(columns));
    host.bindDataset(u"frDB"_s, std::move(data));
    host.setVariable(u"Baslik"_s, title);
    host.setVariable(u"Kullanici"_s, FSDM ? FSDM->UserName : QString());
    QString error;
    if (!host.prepare(&error))
        throw DbError(error);
    QDialog preview(parent);
    preview.setObjectName(objectName);
    preview.setWindowTitle(title);
    preview.setWindowFlags(preview.windowFlags() | Qt::Window);
    auto *layout = new QVBoxLayout(&preview);
    layout->setContentsMargins(0, 0, 0, 0);
    ReportPreview *view = host.createPreview(&preview);
    view->setObjectName(u"Preview"_s);
    layout->addWidget(view, 1);
    auto *close = new QPushButton(u"&Kapat"_s, &preview);
    close->setObjectName(u"BtnKapat"_s);
    close->setAutoDefault(false);
    QObject::connect(close, &QPushButton::clicked, &preview, &QDialog::reject);
    layout->addWidget(close, 0, Qt::AlignRight);
    preview.resize(900, 700);
    Forms::ExecForm(&preview);
}

ShownColumnsOnly::ShownColumnsOnly(TDDSet &ds, const GridView &grid) : m_ds(ds)
{
    // A field the grid has no column for gets a negative index here and is hidden too.
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const int column = grid.columnOfField(ds.Fields(i).FieldName);
        ds.Fields(i).Visible = column >= 0 && grid.isColumnVisible(column);
    }
}

ShownColumnsOnly::~ShownColumnsOnly()
{
    for (int i = 0; i < m_ds.FieldCount(); ++i)
        m_ds.Fields(i).Visible = true;
}
