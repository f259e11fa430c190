#include "TFDemGrup.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "AssetFormParts.h"
#include "TFSDM.h"

using namespace Qt::StringLiterals;
using namespace AssetFormParts;

TFDemGrup::TFDemGrup() : TFStdDev(nullptr, u"FDemGrup"_s)
{
    setWindowTitle(u"Demirbaş Grup Tanımları"_s);
    tDBG->eTableName = u"DEMGRUP"_s;
    tDBG->eOrder = u"DEMGRUPKODU"_s;
    tDBG->BeforePost = [this](TDDSet &d) { tDBGBeforePost(d); };
    tDBG->BeforeDelete = [this](TDDSet &d) { tDBGBeforeDelete(d); };
    addLookupColumn(tDBG, "TURKODU", u"Tür Kodu"_s, "DEMTUR", "TURID", "TURID", "TURKODU");
    addLookupColumn(tDBG, "TURADI", u"Tür Adı"_s, "DEMTUR", "TURID", "TURID", "TURADI");
    SetListDataSet(tDBG);
    setListColumns(this, {{"DEMGRUPKODU", u"GrupKodu"},
                          {"DEMGRUPADI", u"GrupAdı"},
                          {"TURKODU"},
                          {"TURADI"},
                          {"ACIKLAMA", u"Açıklama"}});

    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    addLookup(card, g, tDBG, "DBTur", "TURID", u"Grup Türü"_s,
              u"SELECT TURID, TURADI, TURKODU FROM DEMTUR ORDER BY TURKODU"_s, u"TURID"_s,
              u"TURADI;TURKODU"_s);
    addEditors(card, g, tDBG,
               {{"DBGrupKodu", "DEMGRUPKODU", u"Grup Kodu"},
                {"DBGrupAdi", "DEMGRUPADI", u"Grup Adı"},
                {"DBAciklama", "ACIKLAMA", u"Açıklama"},
                {"DBOmru", "OMRU", u"Faydalanma Ömrü", EditorKind::Number},
                {"DBBrkMuhKodu", "BRKMUHKODU", u"Birikmiş Amortisman Muh.Kodu"},
                {"DBMlytMuhKodu", "MLYTMUHKODU", u"Amortisman Maliyet Muh.Kodu"}});
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);
    FormCreate();
}

void TFDemGrup::tDBGBeforePost(TDDSet &d)
{
    const QString kind = FSDM->DB
                             .scalar(u"SELECT TURKODU FROM DEMTUR WHERE TURID = ?"_s,
                                     {d.FieldByName(u"TURID"_s).AsInteger()})
                             .toString();
    if (!d.FieldByName(u"DEMGRUPKODU"_s).AsString().startsWith(kind))
        throw DbError(u"Grup Kodu Başlangıç Değeri Tür Kodu ile Aynı Olmalı."_s);
}

void TFDemGrup::tDBGBeforeDelete(TDDSet &d)
{
    if (FSDM->DB
            .scalar(u"SELECT COUNT(*) FROM DEMKART WHERE GRUPID = ?"_s,
                    {d.FieldByName(u"DEMGRUPID"_s).AsInteger()})
            .toInt() > 0)
        throw DbError(u"Bu Gruba Ait Sabit Kıymet Kartları Var.Silinemez."_s);
}
