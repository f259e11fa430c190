/*
 * Builds the card for editing stock groups on top of the standard list form. Each editor is
 * described by a spec of control name, field and caption; two loops create the editors, bind them
 * to tDBG and store them in the form's members. The account setting is read first because the SQL
 * shared by the three account boxes depends on it.
 */
#include "TFStokgrup.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "StockFormParts.h"
#include "TFSDM.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"

using namespace Qt::StringLiterals;

TFStokgrup::TFStokgrup() : TFStdDev(nullptr, u"FStokgrup"_s)
{
    setWindowTitle(u"Stok Grup Kartları"_s);
    tDBG->eTableName = u"STOKGRUP"_s;
    tDBG->eOrder = u"KODU"_s;
    tDBG->AfterOpen = [](TDDSet &d) {
        for (const char *hidden : {"STOKGRUPID", "MUHKODU", "SAKLA"})
            if (TField *f = d.FindField(QLatin1String(hidden)))
                f->Visible = false;
    };
    SetListDataSet(tDBG);
    // Only the stored text "1" turns the restriction on; the default passed here is "0", which
    // leaves it off.
    RestrictedAccounts =
        FSDM->GetSetting(u"Stok Grupları"_s,
                         u"Muhasebe Hesaplarında 150 ile 259 arasındaki hesaplar seçilebilsin"_s,
                         u"0"_s) == "1"_L1;

    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    const FieldEditorSpec texts[] = {{"EKodu", "KODU", "Grup Kodu"},
                                     {"EAdi", "ADI", "Grup Adı"},
                                     {"EOzelKod", "OZELKOD1", "Özelkod"}};
    // Runs parallel to texts: entry i receives the editor built from spec i, so both arrays must
    // keep the same order and length.
    TDBEdit **textEditors[] = {&EKodu, &EAdi, &EOzelKod};
    // Shared by both loops: the texts take rows 0 to 2, the accounts rows 3 to 5.
    int row = 0;
    for (int i = 0; i < 3; ++i) {
        *textEditors[i] = boundEditor<TDBEdit>(card, texts[i].name, tDBG, texts[i].field);
        placeEditor(g, row++, 0, tDBG, texts[i], *textEditors[i]);
    }
    const FieldEditorSpec accounts[] = {{"EMuhN", "MUHNHESAPID", "Muhasebe Kodu (Normal)"},
                                        {"EMuhS", "MUHSHESAPID", "Muhasebe Kodu (Sarf)"},
                                        {"EMuhG", "MUHGHESAPID", "Muhasebe Kodu (Gelir)"}};
    TDBLookupComboBox **accountEditors[] = {&EMuhN, &EMuhS, &EMuhG};
    const QString accountList = StockGroupAccountsSql(RestrictedAccounts);
    for (int i = 0; i < 3; ++i) {
        auto *box = boundEditor<TDBLookupComboBox>(card, accounts[i].name, tDBG, accounts[i].field);
        // The group stores HESAPID, while the user sees and picks by HADI.
        box->setKeyFieldNames(u"HESAPID"_s);
        box->setListFieldNames(u"HADI"_s);
        FSDM->RunShowingErrors([&] { box->setListSql(accountList); });
        *accountEditors[i] = box;
        placeEditor(g, row++, 0, tDBG, accounts[i], box);
    }
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);
    FormCreate();
}
