/*
 * Opens card and picker forms for a document and writes the resulting id into the head's CARIID or
 * the current line's STOKID. The forms hand their result back in FSDM->PickedValue, and the lists
 * named in the Target are read again so that new or changed cards appear. The Target's callbacks
 * then let the window react. PrintRows stands apart: it walks the list through given rows and puts
 * it back.
 */
#include "DocumentShortcuts.h"

#include <QDialog>
#include <QItemSelectionModel>
#include <algorithm>

#include "TFSDM.h"
#include "data/TDDSet.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace DocumentShortcuts {

namespace {

// A head being inserted may have no row number yet, so editing counts as well. 0 stands for no
// counterparty.
qint64 shortcutsHeadCari(const Target &t)
{
    return t.head->Active() && (t.head->RecNo() >= 0 || t.head->IsEditing())
               ? t.head->FieldByName(u"CARIID"_s).AsInteger()
               : 0;
}

void shortcutsSetCari(const Target &t, qint64 id)
{
    if (!t.head->Active())
        return;
    if (!t.head->IsEditing())
        t.head->Edit();
    t.head->FieldByName(u"CARIID"_s).SetValue(id);
}

void shortcutsCounterpartiesRead(const Target &t)
{
    t.counterparties->Requery();
    if (t.counterpartiesRead)
        t.counterpartiesRead();
}

void shortcutsLineStock(const Target &t, qint64 stokId)
{
    SetLineStock(*t.lines, stokId);
    if (t.lineChanged)
        t.lineChanged();
}

} // namespace

void SetLineStock(TDDSet &lines, qint64 stokId)
{
    if (!lines.Active())
        return;
    // A line already in edit or insert takes the card as it is, so what was typed in it is kept.
    if (!lines.IsEditing()) {
        if (lines.RecNo() < 0)
            lines.Append();
        else
            lines.Edit();
    }
    lines.FieldByName(u"STOKID"_s).SetValue(stokId);
}

void PickCounterparty(const Target &t)
{
    if (FSDM->PickFromForm(u"TFCari"_s) == 99 && !FSDM->PickedValue.isEmpty())
        shortcutsSetCari(t, FSDM->PickedValue.toLongLong());
    // Done without a pick too, because cards may have been changed in the picker.
    shortcutsCounterpartiesRead(t);
}

void ShowCounterparty(const Target &t)
{
    const qint64 id = shortcutsHeadCari(t);
    if (id == 0)
        return;
    FSDM->OpenForm(u"TFCari"_s, 1, true, u"CARIID="_s + QString::number(id));
    shortcutsCounterpartiesRead(t);
}

void NewCounterparty(const Target &t)
{
    // Emptied first, or the value of an earlier pick would pass for a new card when this form is
    // cancelled.
    FSDM->PickedValue.clear();
    FSDM->OpenForm(u"TFCari"_s, -1, true);
    if (FSDM->PickedValue.isEmpty())
        return;
    shortcutsCounterpartiesRead(t);
    if (shortcutsHeadCari(t) == 0)
        shortcutsSetCari(t, FSDM->PickedValue.toLongLong());
}

void NewOrShowCounterparty(const Target &t)
{
    if (shortcutsHeadCari(t) == 0)
        NewCounterparty(t);
    else
        ShowCounterparty(t);
}

void PickStock(const Target &t)
{
    const bool picked = FSDM->PickFromForm(u"TFSStok"_s) == 99 && !FSDM->PickedValue.isEmpty();
    // The list is read before the line takes the id, so a card added in the picker is already
    // known.
    t.stocks->Requery();
    if (picked)
        shortcutsLineStock(t, FSDM->PickedValue.toLongLong());
}

void ShowStock(const Target &t)
{
    if (!t.lines->Active() || (t.lines->RecNo() < 0 && !t.lines->IsEditing()))
        return;
    FSDM->OpenForm(u"TFSStok"_s, 1, true,
                   u"STOKID="_s + t.lines->FieldByName(u"STOKID"_s).AsString());
}

void NewStock(const Target &t)
{
    FSDM->PickedValue.clear();
    if (FSDM->OpenForm(u"TFSStok"_s, -1, true) != QDialog::Accepted || FSDM->PickedValue.isEmpty())
        return;
    t.stocks->Requery();
    shortcutsLineStock(t, FSDM->PickedValue.toLongLong());
}

QList<int> SelectedRows(GridView *grid)
{
    QList<int> rows;
    if (grid->selectionModel())
        for (const QModelIndex &i : grid->selectionModel()->selectedRows())
            rows << i.row();
    // The current row counts even when it is not selected, and clicks can come in any order: rows
    // 5 and 2 selected with row 3 current give 2, 3, 5.
    if (grid->currentIndex().isValid() && !rows.contains(grid->currentIndex().row()))
        rows << grid->currentIndex().row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void PrintRows(TDDSet &list, TDDSet &lines, const QList<int> &rows,
               const std::function<void()> &print)
{
    const int back = list.RecNo();
    const bool linesOpen = lines.Active();
    // Runs after success and failure alike. The row is checked against the count because the list
    // may have become shorter meanwhile.
    const auto restore = [&] {
        if (back >= 0 && back < list.FetchedCount())
            list.MoveTo(back);
        if (!linesOpen)
            lines.Close();
    };
    try {
        for (int row : rows) {
            list.MoveTo(row);
            // Closing first makes Open read the lines anew for the row just moved to.
            lines.Close();
            lines.Open();
            print();
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

} // namespace DocumentShortcuts
