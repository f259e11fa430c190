/*
 * Sets up the barcode list in the constructor: the list's data set and its events, three editors
 * bound to it, and a menu action. The card name beside each barcode is a lookup into tStok, so
 * those rows have to be open when the list opens. The menu action adds the missing rows through
 * StockCards and then has the list read again.
 */
#include "TFSBARKOD.h"

#include <QAction>
#include <QGridLayout>
#include <QMenuBar>
#include <QVBoxLayout>

#include "StockCards.h"
#include "TFSDM.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormActions.h"
#include "forms/FormEditors.h"

using namespace Qt::StringLiterals;

TFSBARKOD::TFSBARKOD() : TFStdDev(nullptr, u"FSBARKOD"_s)
{
    setWindowTitle(u"Barkod Listesi"_s);
    tStok = new TDDSet(this, u"tStok"_s);
    tStok->eTableName = u"STOK"_s;
    tStok->eColumns = u"STOKID,KODU,ADI"_s;
    tStok->eOrder = u"ADI"_s;

    tDBG->eTableName = u"BARKOD"_s;
    tDBG->eOrder = u"BARKOD"_s;
    addLookupField(tDBG, "SADI", tStok, "STOKID", "ADI", u"Stok Adı"_s);
    tDBG->FieldLabels.insert(u"ACIKLAMA"_s, u"Açıklama"_s);
    tDBG->FieldLabels.insert(u"BARKOD"_s, u"Barkod"_s);
    // Runs at each opening. A field that is not in the result is passed over, since FindField then
    // gives null.
    tDBG->AfterOpen = [](TDDSet &d) {
        for (const char *hidden : {"BARKODID", "STOKID", "BIRIM", "ADET"})
            if (TField *f = d.FindField(QLatin1String(hidden)))
                f->Visible = false;
        if (TField *f = d.FindField(u"BARKOD"_s))
            f->DisplayWidth = 30;
    };
    // Opens the cards for the name lookup just when they are closed, so reading the barcode list
    // again keeps the card rows already loaded.
    tDBG->BeforeOpen = [this](TDDSet &) {
        if (!tStok->Active())
            tStok->Open();
    };
    SetListDataSet(tDBG);

    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    const FieldEditorSpec specs[] = {{"EAciklama", "ACIKLAMA", "Açıklama"},
                                     {"EBarkod", "BARKOD", "Barkod"},
                                     {"EStok", "STOKID", "Stok"}};
    EAciklama = boundEditor<TDBEdit>(card, specs[0].name, tDBG, specs[0].field);
    placeEditor(g, 0, 0, tDBG, specs[0], EAciklama);
    EBarkod = boundEditor<TDBEdit>(card, specs[1].name, tDBG, specs[1].field);
    placeEditor(g, 1, 0, tDBG, specs[1], EBarkod);
    EStok = boundEditor<TDBLookupComboBox>(card, specs[2].name, tDBG, specs[2].field);
    EStok->setKeyFieldNames(u"STOKID"_s);
    EStok->setListFieldNames(u"ADI;KODU"_s);
    EStok->setListSource(tStok);
    placeEditor(g, 2, 0, tDBG, specs[2], EStok);
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);

    StoklarEkle = new QAction(u"Stokları Ekle"_s, this);
    StoklarEkle->setObjectName(u"StoklarEkle1"_s);
    StdMenu->addAction(StoklarEkle);
    connectGuarded(StoklarEkle, &QAction::triggered, this, [this] { StoklarEkleClick(); });
    FormCreate();
}

void TFSBARKOD::StoklarEkleClick()
{
    if (!FSDM->AskYesNo(u"Olmayan Stoklar Eklenecektir"_s))
        return;
    // The counter is handed over as a function, not as a value, so a number is drawn only if some
    // card lacks a barcode.
    StockCards::AddMissingBarcodes(FSDM->DB, [] { return FSDM->NextCounterValue(u"BARKOD"_s); });
    // The rows were inserted by a statement on the connection, not through this data set, so the
    // list is closed and read again to show them.
    tDBG->Close();
    RequeryList();
}
