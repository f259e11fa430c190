#pragma once
#include <QString>

class GridView;
class IniFile;

// Column layouts of grids in an ini file, one section per view named after the view
// ("DBG", "RDBD", "DBD"), several views in one file:
//
//   [DBG]
//   Version=1
//   Count=3
//   Column1=KODU,80,1        field, width, shown; in the order shown from left to right
//   Column2=ADI,220,1
//   Column3=BAKIYE,100,0
//   SortField=KODU           empty when not sorted
//   SortOrder=ASC            ASC or DESC
//
// Restoring matches columns by field name: stored fields the view lacks are skipped, and
// the view's columns that the file does not name stay shown after the named ones.
namespace GridLayout {

void save(const GridView &view, const QString &viewName, IniFile &ini);
// False when the file holds no layout for the view (the view is left as it is). A stored
// sort that differs from the view's is emitted as the view's sortRequested.
bool restore(GridView &view, const QString &viewName, const IniFile &ini);
// Removes the view's layout from the file's contents.
void remove(const QString &viewName, IniFile &ini);

// The same on a file: save reads the file first (keeping the other views' sections and
// everything else in it) and returns false when it cannot be written.
bool saveToFile(const GridView &view, const QString &viewName, const QString &path);
bool restoreFromFile(GridView &view, const QString &viewName, const QString &path);

} // namespace GridLayout
