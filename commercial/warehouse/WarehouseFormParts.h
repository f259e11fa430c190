#pragma once
#include <functional>
#include <QString>
#include <QVariant>

class GridView;
class PageLinesModel;
class QWidget;
class TDBLookupComboBox;
class TDDSet;
class TFStdAdo;

// What the warehouse windows (slips, requests) share besides their documents.
namespace WarehouseFormParts {

// A picker of DEPO by its name, bound to `field` of `head`.
TDBLookupComboBox *warehousePicker(QWidget *parent, const char *name, TDDSet *head,
                                   const char *field, TDDSet *list);
// A card typed into a line by its code, else by a barcode; a text that names none is refused.
QVariant stockOfTyped(const QString &typed);
// The list's current record for a delete from the list page, after the base question; false
// when there is none or the user kept it.
bool ConfirmListDelete(TFStdAdo &form);
// The condition joined to the list's filter once (a user's branch).
void NarrowList(TDDSet *list, const QString &condition);
// Before "Kaydet": the cell being typed stored, the line being added finished, and the
// document's checks (`prepare`) run with their refusal shown; false when any of them refused.
bool ReadyToSave(GridView *grid, PageLinesModel *lines, const std::function<void()> &prepare);

} // namespace WarehouseFormParts
