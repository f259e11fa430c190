/*
 * Lists discounts by date range, stock group and counterparty, with names shown where the table
 * holds keys. Two helper datasets supply the names through lookup fields. FormCreate comes last,
 * once the lookups and handlers are in place.
 */
#include "TFSFiyatInd.h"
#include "forms/FormEditors.h"

using namespace Qt::StringLiterals;

TFSFiyatInd::TFSFiyatInd()
    : PlainListForm(u"FSFiyatInd"_s, u"Fiyat Anlaşma"_s, u"SFIYATIND"_s, u"TARIHB"_s,
                    {{"TARIHB", "Baş.Tarih"},
                     {"TARIHS", "Bitiş Tar."},
                     {"SGRUP", "Stok Grubu"},
                     {"STOKADI", "Stok Adı"},
                     {"CARIUNVANI", "Cari Ünvanı"},
                     {"INDY", "İnd.Yüzde"}},
                    true)
{
    tStokGrup = new TDDSet(this, u"tStokGrup"_s);
    tStokGrup->eTableName = u"STOKGRUP"_s;
    tStokGrup->eColumns = u"KODU,ADI"_s;
    tCari = new TDDSet(this, u"tCari"_s);
    tCari->eTableName = u"OMK_CARI"_s;
    tCari->eColumns = u"CARIID,UNVANI"_s;
    const struct
    {
        const char *name, *key, *lookupKey, *result;
        TDDSet *list;
    } lookups[] = {{"STOKADI", "SGRUP", "KODU", "ADI", tStokGrup},
                   {"CARIUNVANI", "CARIID", "CARIID", "UNVANI", tCari}};
    // For a row with CARIID 7, CARIUNVANI shows the UNVANI of the tCari row whose CARIID is 7.
    for (const auto &l : lookups)
        addLookupField(tDBG, l.name, l.list, l.key, l.result, QString(), l.lookupKey, 100);
    const auto opened = tDBG->AfterOpen;
    tDBG->BeforeOpen = [this](TDDSet &) {
        // Names can be looked up only in open lists, so these open before the main rows; one
        // already open is left alone.
        for (TDDSet *list : {tStokGrup, tCari})
            if (!list->Active())
                list->Open();
    };
    tDBG->AfterOpen = [opened](TDDSet &d) {
        if (opened)
            opened(d);
        for (const char *lookup : {"STOKADI", "CARIUNVANI"})
            if (TField *f = d.FindField(QLatin1String(lookup)))
                f->Visible = true;
    };
    FormCreate();
}
