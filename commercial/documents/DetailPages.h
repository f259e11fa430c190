#pragma once
#include <QString>

class GridView;
class QTabWidget;
class QWidget;

// The detail tabs below a record (meetings, dining records, movements...): a page named and
// titled on the tab widget, and a grid filling a page, without a filter row.
QWidget *addDetailPage(QTabWidget *tabs, const char *name, const QString &title);
GridView *detailPageGrid(QWidget *page, const char *name);
