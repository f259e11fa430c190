/*
 * A page is added to the tab widget first, then one grid is laid on it without margins; the page
 * must have no layout yet, and Qt parents own both objects.
 */
#include "DetailPages.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "grid/GridView.h"

QWidget *addDetailPage(QTabWidget *tabs, const char *name, const QString &title)
{
    auto *p = new QWidget(tabs);
    p->setObjectName(QLatin1String(name));
    tabs->addTab(p, title);
    return p;
}

GridView *detailPageGrid(QWidget *page, const char *name)
{
    auto *grid = new GridView(page);
    grid->setObjectName(QLatin1String(name));
    grid->setFilterRowVisible(false);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    return grid;
}
