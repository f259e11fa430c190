#pragma once
#include <QString>
#include <QVariant>

class TDDSet;
class TFStdAdo;

// What the warehouse windows (slips, requests) share besides their documents.
namespace WarehouseFormParts {

// A card typed into a line by its code, else by a barcode; a text that names none is refused.
QVariant stockOfTyped(const QString &typed);
// The list's current record for a delete from the list page, after the base question; false
// when there is none or the user kept it.
bool ConfirmListDelete(TFStdAdo &form);
// The condition joined to the list's filter once (a user's branch).
void NarrowList(TDDSet *list, const QString &condition);

} // namespace WarehouseFormParts
