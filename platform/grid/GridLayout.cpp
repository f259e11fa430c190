/*
 * Stores a grid's column order, widths, visibility and sort in one section of an ini file and puts
 * them back. save and restore work on an IniFile already in memory; saveToFile and restoreFromFile
 * load the file first, stop with false if that fails, and hand over to them. Columns are numbered
 * from 1 in visual order, and restore rebuilds that order from the numbers.
 */
#include "GridLayout.h"

#include "GridView.h"
#include "text/IniFile.h"

using namespace Qt::StringLiterals;

namespace {

const QString kVersion = u"Version"_s;
const QString kCount = u"Count"_s;
const QString kSortField = u"SortField"_s;
const QString kSortOrder = u"SortOrder"_s;

QString columnKey(int i)
{
    return u"Column%1"_s.arg(i);
}

} // namespace

namespace GridLayout {

void save(const GridView &view, const QString &viewName, IniFile &ini)
{
    const GridLayoutState state = view.layoutState();
    // The old keys go first: a layout of 5 columns saved over one of 8 would otherwise leave
    // Column6 to Column8 behind.
    remove(viewName, ini);
    ini.setValue(viewName, kVersion, u"1"_s);
    ini.setValue(viewName, kCount, QString::number(state.columns.size()));
    int i = 0;
    for (const GridColumnState &c : state.columns)
        ini.setValue(viewName, columnKey(++i),
                     u"%1,%2,%3"_s.arg(c.field).arg(c.width).arg(c.visible ? 1 : 0));
    ini.setValue(viewName, kSortField, state.sortField);
    ini.setValue(viewName, kSortOrder,
                 state.sortOrder == Qt::DescendingOrder ? u"DESC"_s : u"ASC"_s);
}

bool restore(GridView &view, const QString &viewName, const IniFile &ini)
{
    if (!ini.contains(viewName, kCount))
        return false;
    GridLayoutState state;
    const int count = ini.value(viewName, kCount).toInt();
    for (int i = 1; i <= count; ++i) {
        const QStringList parts = ini.value(viewName, columnKey(i)).split(QLatin1Char(','));
        const QString field = parts.value(0).trimmed();
        if (field.isEmpty())
            continue; // a damaged line is skipped, the rest still applies
        GridColumnState c;
        c.field = field;
        bool ok = false;
        const int width = parts.value(1).trimmed().toInt(&ok);
        // A width that is missing, not a number or not above 0 becomes -1, and setLayoutState then
        // leaves the column's width alone.
        c.width = ok && width > 0 ? width : -1;
        // Anything but "0" means shown, so a line cut off after its width restores a visible
        // column.
        c.visible = parts.value(2).trimmed() != "0"_L1;
        state.columns << c;
    }
    state.sortField = ini.value(viewName, kSortField).trimmed();
    state.sortOrder =
        ini.value(viewName, kSortOrder).trimmed().compare("DESC"_L1, Qt::CaseInsensitive) == 0
            ? Qt::DescendingOrder
            : Qt::AscendingOrder;
    view.setLayoutState(state, true);
    return true;
}

void remove(const QString &viewName, IniFile &ini)
{
    for (const QString &key : ini.keys(viewName))
        ini.removeKey(viewName, key);
}

bool saveToFile(const GridView &view, const QString &viewName, const QString &path)
{
    IniFile ini(path);
    if (!ini.load())
        return false;
    save(view, viewName, ini);
    return ini.save();
}

bool restoreFromFile(GridView &view, const QString &viewName, const QString &path)
{
    IniFile ini(path);
    if (!ini.load())
        return false;
    return restore(view, viewName, ini);
}

} // namespace GridLayout
