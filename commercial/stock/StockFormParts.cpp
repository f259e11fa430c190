/*
 * Offers the stock windows the account list's SQL and two ways into the TFSStok window: on a
 * line's card, or on a new card whose id comes back.
 */
#include "StockFormParts.h"

#include <QDialog>

#include "TFSDM.h"
#include "data/TDDSet.h"

using namespace Qt::StringLiterals;

QString StockGroupAccountsSql(bool restricted)
{
    // The code and its description joined as both kinds join text.
    const QString select =
        u"SELECT HESAPID,"_s +
        SqlDialect::forKind(DbKind::File).concat({u"KODU"_s, u"' '"_s, u"ACIKLAMA"_s}) +
        u" AS HADI FROM UCHESAP"_s;
    if (!restricted)
        return select + u" ORDER BY KODU"_s;
    // Codes compare as text, so '150' lies above '15' and '269' below '27', while '15' itself is
    // left out.
    return select + u" WHERE KODU LIKE '7%' OR KODU LIKE '6%' OR (KODU>'15' AND KODU<'27') OR "
                    "KODU LIKE '126%' ORDER BY KODU"_s;
}

void ShowLineStockCard(TDDSet *lines)
{
    if (!lines->Active() || (lines->RecNo() < 0 && !lines->IsEditing()))
        return;
    const qint64 id = lines->FieldByName(u"STOKID"_s).AsInteger();
    if (id != 0)
        FSDM->OpenForm(u"TFSStok"_s, 1, true, u"STOKID="_s + QString::number(id));
}

qint64 NewStockCard()
{
    // Cleared first so that a value from an earlier pick cannot be returned as the new card's id.
    FSDM->PickedValue.clear();
    if (FSDM->OpenForm(u"TFSStok"_s, -1, true) != QDialog::Accepted)
        return 0;
    return FSDM->PickedValue.toLongLong();
}
