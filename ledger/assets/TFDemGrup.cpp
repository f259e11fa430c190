/*
 * Maintains the asset groups and guards the two rules that tie them to other tables. Before a
 * post, tDBGBeforePost looks up the code of the chosen kind in DEMTUR and compares it with the
 * start of the group's own code; before a delete, tDBGBeforeDelete looks for cards in the group.
 * Either hook refuses by throwing a DbError.
 */
#include "TFDemGrup.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "forms/FormKit.h"
#include "TFSDM.h"

using namespace Qt::StringLiterals;

TFDemGrup::TFDemGrup() : TFStdDev(nullptr, u"FDemGrup"_s)
{
    setWindowTitle(u"Demirbaş Grup Tanımları"_s);
    tDBG->eTableName = u"DEMGRUP"_s;
    tDBG->eOrder = u"DEMGRUPKODU"_s;
    tDBG->BeforePost = [this](TDDSet &d) { tDBGBeforePost(d); };
    tDBG->BeforeDelete = [this](TDDSet &d) { tDBGBeforeDelete(d); };
    // Both columns use the same key, TURID, once for the kind's code and once for its name, so the
    // list shows them without storing either in DEMGRUP.
    addLookupColumn(tDBG, "TURKODU", u"Tür Kodu"_s, "DEMTUR", "TURID", "TURID", "TURKODU");
    addLookupColumn(tDBG, "TURADI", u"Tür Adı"_s, "DEMTUR", "TURID", "TURID", "TURADI");
    SetListDataSet(tDBG);
    setListColumns(this, {{"DEMGRUPKODU", "GrupKodu"},
                          {"DEMGRUPADI", "GrupAdı"},
                          {"TURKODU"},
                          {"TURADI"},
                          {"ACIKLAMA", "Açıklama"}});

    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    addLookupEditor(card, g, tDBG, {"DBTur", "TURID", "Grup Türü"},
                    u"SELECT TURID, TURADI, TURKODU FROM DEMTUR ORDER BY TURKODU"_s, u"TURID"_s,
                    u"TURADI;TURKODU"_s);
    addEditors(card, g, tDBG,
               {{"DBGrupKodu", "DEMGRUPKODU", "Grup Kodu"},
                {"DBGrupAdi", "DEMGRUPADI", "Grup Adı"},
                {"DBAciklama", "ACIKLAMA", "Açıklama"},
                {"DBOmru", "OMRU", "Faydalanma Ömrü", EditorKind::Number},
                {"DBBrkMuhKodu", "BRKMUHKODU", "Birikmiş Amortisman Muh.Kodu"},
                {"DBMlytMuhKodu", "MLYTMUHKODU", "Amortisman Maliyet Muh.Kodu"}});
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);
    FormCreate();
}

void TFDemGrup::tDBGBeforePost(TDDSet &d)
{
    // The kind is read by the TURID now in the row, so changing the kind alone can also make the
    // code fail. With kind code A1, the group code A1-05 passes and B1-05 is refused.
    const QString kind = FSDM->DB
                             .scalar(u"SELECT TURKODU FROM DEMTUR WHERE TURID = ?"_s,
                                     {d.FieldByName(u"TURID"_s).AsInteger()})
                             .toString();
    if (!d.FieldByName(u"DEMGRUPKODU"_s).AsString().startsWith(kind))
        throw DbError(u"Grup Kodu Başlangıç Değeri Tür Kodu ile Aynı Olmalı."_s);
}

void TFDemGrup::tDBGBeforeDelete(TDDSet &d)
{
    // The count has no branch condition, so a card of another branch, which the user's card list
    // does not show, also keeps the group from being deleted.
    if (FSDM->DB
            .scalar(u"SELECT COUNT(*) FROM DEMKART WHERE GRUPID = ?"_s,
                    {d.FieldByName(u"DEMGRUPID"_s).AsInteger()})
            .toInt() > 0)
        throw DbError(u"Bu Gruba Ait Sabit Kıymet Kartları Var.Silinemez."_s);
}
