/*
 * Lists the losses recorded in DEMKAYIP by date, with location and asset names looked up through
 * their ids.
 */
#include "TFDemKayip.h"

#include "forms/FormKit.h"
#include "TFSDM.h"

using namespace Qt::StringLiterals;

TFDemKayip::TFDemKayip() : TFStdDev(nullptr, u"FDemKayip"_s)
{
    setWindowTitle(u"Kayıp Demirbaş Giriş Formu"_s);
    tDBG->eTableName = u"DEMKAYIP"_s;
    tDBG->eOrder = u"TARIH"_s;
    // These labels and those of the two lookup columns name the fields, since the column list
    // below gives field names without captions.
    tDBG->FieldLabels = {{u"TARIH"_s, u"Kayıp Tarihi"_s},
                         {u"SORUMLU"_s, u"Sorumlu"_s},
                         {u"YERID"_s, u"Yer ID"_s},
                         {u"NOTLAR"_s, u"Notlar"_s}};
    addLookupColumn(tDBG, "YERADI", u"Yeri"_s, "DEMYER", "YERID", "YERID", "YERADI");
    addLookupColumn(tDBG, "DEMADI", u"Demirbaş Adı"_s, "DEMKART", "DEMKARTID", "DEMKARTID", "ADI");
    SetListDataSet(tDBG);
    setListColumns(this, {{"TARIH"}, {"SORUMLU"}, {"YERID"}, {"NOTLAR"}, {"YERADI"}, {"DEMADI"}});
    FormCreate();
}
