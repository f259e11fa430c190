/*
 * Builds the card form for accounts whose TIP is not KASA, BANKA or CARI on the shared card base.
 * The constructor sets the columns, the delete guards, the default kind and the editors. Saving
 * refuses a card without a title or kind before the base gets to store it.
 */
#include "TFGelGid.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSpinBox>

#include "TFSDM.h"
#include "dbcontrols/TDBComboBox.h"
#include "forms/FormEditors.h"

using namespace Qt::StringLiterals;

TFGelGid::TFGelGid()
    : CariCardBase(u"FGelGid"_s, u"Gelir Gider Kartları"_s, u"TIP NOT IN ('KASA','BANKA','CARI')"_s,
                   u"TIP,UNVANI"_s, true)
{
    tDBG->eColumns = u"CARIID,UNVANI,DOVIZ,HESAPID,TIP,DDEVIR,YDEVIR"_s;
    MovementGuardText = u"İşlemleri var, silinemez !"_s;
    FixedCardsKept = true;
    const auto stamp = tDBG->OnNewRecord;
    tDBG->OnNewRecord = [stamp](TDDSet &d) {
        if (stamp)
            stamp(d);
        // Set after the base's own handler, so GIDER is the value that stays.
        d.FieldByName(u"TIP"_s).SetValue(u"GIDER"_s);
    };
    QGridLayout *g = buildSimpleCard(
        {{"EUnvani", "UNVANI", "Hesap  Adı"}, {"EDoviz", "DOVIZ", "Döviz Kodu"}},
        AccountLookupSql(u"KODU NOT LIKE '120%'  AND   KODU NOT LIKE '320%'   AND KODU NOT LIKE "
                         "'100%'   AND  KODU NOT LIKE '102%'"_s),
        false);
    ETip = boundEditor<TDBComboBox>(Panel3, "ETip", tDBG, "TIP");
    ETip->setItems({u"CEK"_s, u"GELIR"_s, u"GIDER"_s, u"STOK"_s, u"VERGI"_s, u"DIGER"_s});
    placeEditor(g, 3, 0, tDBG, {"ETip", "TIP", "Hesap Tipi"}, ETip);
    UpDown1->setEnabled(false);
}

bool TFGelGid::BtnKaydetClick()
{
    // Blanks count as empty, so a title of three spaces is refused. UNVANI is tested first and
    // takes the focus when both are empty.
    if (tDBG->IsEditing())
        for (const char *field : {"UNVANI", "TIP"})
            if (tDBG->FieldByName(QLatin1String(field)).AsString().trimmed().isEmpty()) {
                if (auto *e =
                        Panel3->findChild<QWidget *>(field[0] == 'U' ? u"EUnvani"_s : u"ETip"_s))
                    e->setFocus();
                throw DbError(u"Lütfen Önce DOldurunuz"_s);
            }
    return CariCardBase::BtnKaydetClick();
}
