/*
 * Builds the branch form: the constructor points the inherited list at SUBELER, creates one bound
 * editor per table entry, and hangs the in-use check on the list's BeforeDelete.
 */
#include "TFSubeTanim.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "locks/Locks.h"
#include "TFSDM.h"
#include "dbcontrols/DBCaption.h"
#include "dbcontrols/TDBEdit.h"

using namespace Qt::StringLiterals;

TFSubeTanim::TFSubeTanim() : TFStdDev(nullptr, u"FSubeTanim"_s)
{
    setWindowTitle(u"Şube Tanımları"_s);
    tDBG->eTableName = u"SUBELER"_s;
    tDBG->eOrder = u"SUBEKODU"_s;
    tDBG->BeforeDelete = [this](TDDSet &d) { tDBGBeforeDelete(d); };
    SetListDataSet(tDBG);

    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    // Each entry holds a reference to the form's own pointer, so assigning e.edit in the loop sets
    // the member itself; a further field needs its entry here and its pointer in the class.
    const struct
    {
        TDBEdit *&edit;
        const char *name;
        const char *field;
        const char *caption;
    } editors[] = {{ESubeKodu, "ESubeKodu", "SUBEKODU", "Şube Kodu"},
                   {ESubeAdi, "ESubeAdi", "SUBEADI", "Şube Adı"},
                   {ETel, "ETel", "TEL", "Telefon"},
                   {EFax, "EFax", "FAX", "Fax"},
                   {EAdres1, "EAdres1", "ADRES1", "Adres1"},
                   {EAdres2, "EAdres2", "ADRES2", "Adres2"},
                   {EYetkili, "EYetkili", "YETKILI", "Yetkili"}};
    int row = 0;
    // The list's columns carry the editors' captions.
    for (const auto &e : editors) {
        tDBG->FieldLabels.insert(QLatin1String(e.field), QString::fromUtf8(e.caption));
        e.edit = new TDBEdit(card);
        e.edit->setObjectName(QLatin1String(e.name));
        e.edit->bind(tDBG, QLatin1String(e.field));
        // The label's name is the editor's with the first letter replaced by L: ESubeKodu gives
        // LSubeKodu.
        addCaptionedEditor(g, row++, QString::fromUtf8(e.caption), e.edit,
                           QLatin1Char('L') + QLatin1String(e.name).mid(1));
    }
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);
    FormCreate();
}

void TFSubeTanim::tDBGBeforeDelete(TDDSet &dataSet)
{
    // The throw stops the delete while documents still carry the code.
    if (Locks::BranchCodeInUse(dataSet.FieldByName(u"SUBEKODU"_s).AsString()))
        throw DbError(u"Bu Şube Kodu Kullanılmış Silinemez."_s);
}
