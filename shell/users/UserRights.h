#pragma once
#include <QString>
#include <QStringList>

class SqlConnection;
class GridView;
class TDDSet;

// The bulk writers of USERD rows behind the users and rights editors.
namespace UserRights {

// The nine flags of a rights row, in their column order.
const QStringList &Flags();

// "Modülleri Ekle": for each caption the user or group `code` has no row for (captions
// compare without case), a row of the window (every flag but SIL true with
// `allButDelete`, else empty flags) and one of its menu (caption + " Menu", all true). A
// caption whose rows the database refuses is skipped. Returns the windows added.
int AddModules(SqlConnection &db, const QString &code, const QStringList &captions,
               bool allButDelete);

// "Kullanıcıyı Kopyala": `source`'s rows of the windows `target` lacks, copied to `target`.
// Returns the rows added.
int CopyRights(SqlConnection &db, const QString &target, const QString &source);

// "Kullanıcıları Ekle" / "Grupları Ekle": a row with every right for this window caption for
// each person (or group) that has none. Returns the rows added.
int AddCodesToForm(SqlConnection &db, const QString &caption, bool groups);

// A click (or Space) on a flag of the rights grid: the boolean data field `field` of the
// dataset's row `row` flipped and posted. False when the cell is no such flag.
bool ToggleFlag(TDDSet &rights, int row, const QString &field);
// A click on a flag of the rights grid where every selected row takes the click: the clicked
// row joins the selection, and from the last selected row to the first each becomes current
// and has that flag flipped from its own value and posted (a row the database refuses is left
// as it is). False when the cell is no such flag.
bool FlipOnSelectedRows(GridView &grid, TDDSet &rights, int row, const QString &field);
// Space on a flag of `grid` (over `rights`) toggles it as ToggleFlag does, errors shown.
void ToggleFlagsBySpace(GridView &grid, TDDSet &rights);

} // namespace UserRights
