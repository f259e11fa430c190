/*
 * Helpers of the warehouse windows that turn typed text into a card key, confirm a delete from the
 * list and narrow a list's filter, using the shared FSDM.
 */
#include "WarehouseFormParts.h"

#include "TFSDM.h"
#include "WarehouseSlipRules.h"
#include "db/DbError.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormKit.h"
#include "forms/TFStdAdo.h"
#include "grid/GridView.h"
#include "invoice/InvoiceRules.h"

using namespace Qt::StringLiterals;

namespace WarehouseFormParts {

QVariant stockOfTyped(const QString &typed)
{
    QVariant id = InvoiceRules::StockOfCode(FSDM->DB, typed);
    if (id.isNull())
        id = InvoiceRules::StockOfBarcode(FSDM->DB, typed);
    if (id.isNull())
        throw DbError(WarehouseSlipRules::kStockNotFound);
    return id;
}

bool ConfirmListDelete(TFStdAdo &form)
{
    TDDSet *list = form.tDBG;
    if (form.CurrentPage() != 0 || !list->Active() || list->IsEmpty())
        return false;
    // The row selected in the grid becomes current before the question, so the caller deletes the
    // record the user sees marked.
    if (form.DBG->currentIndex().isValid())
        list->MoveTo(form.DBG->currentIndex().row());
    return FSDM->AskYesNoCancel(
        u"1 "_s + FSDM->Translate(u"Adet Seçili Kayıt Silinecektir. Emin misiniz ? "_s));
}

void NarrowList(TDDSet *list, const QString &condition)
{
    // A condition already contained is not added again, so a window shown twice keeps the same
    // filter.
    if (!list->eFilter.contains(condition))
        list->eFilter =
            list->eFilter.isEmpty() ? condition : list->eFilter + u" AND "_s + condition;
}

} // namespace WarehouseFormParts
