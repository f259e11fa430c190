/*
 * Handles the sales of the user's branch, from a card handed over by the card list to the
 * approval. A new sale receives its card and branch in showEvent, while the form's own add and
 * copy commands just show a message. Approval goes through AssetRegister::ApproveSale, after which
 * the list is read again and the sale is found by its id.
 */
#include "TFDemSts.h"

#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

#include "AssetFormParts.h"
#include "forms/FormKit.h"
#include "AssetRegister.h"
#include "TFSDM.h"
#include "grid/GridColors.h"

using namespace Qt::StringLiterals;
using namespace AssetFormParts;

TFDemSts::TFDemSts() : TFStdDev(nullptr, u"FDemSts"_s)
{
    setWindowTitle(u"Demirbaş Satış Formu"_s);
    tDBG->eTableName = u"DEMSTS"_s;
    tDBG->eOrder = u"TARIH"_s;
    // The filter is SQL text, so the branch code is quoted into it; it is read once, when the form
    // is built.
    tDBG->eFilter = u"SATANSUBE = "_s + TFSDM::SqlQuote(FSDM->UserBranchCode);
    tDBG->FieldLabels = {{u"DEMKARTID"_s, u"Demkart ID"_s},
                         {u"SATANSUBE"_s, u"Satan Şube"_s},
                         {u"ESKISUBESI"_s, u"Eski Şubesi"_s},
                         {u"ONAY"_s, u"Onay"_s}};
    tDBG->OnNewRecord = [](TDDSet &d) { d.FieldByName(u"TARIH"_s).SetValue(QDate::currentDate()); };
    SetListDataSet(tDBG);

    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    addEditors(card, g, tDBG, {{"DBTarih", "TARIH", "Satış Tarihi", EditorKind::Date}});
    addLookupEditor(card, g, tDBG, {"DBAlici", "SATICIID", "Alıcı Firma"},
                    u"SELECT DEMSATICIID, UNVANI FROM DEMSATICI ORDER BY UNVANI"_s,
                    u"DEMSATICIID"_s, u"UNVANI"_s);
    addEditors(card, g, tDBG,
               {{"DBFatNo", "FATNO", "Fatura No"},
                {"DBTutar", "TUTAR", "Tutar", EditorKind::Number},
                {"DBYetkili", "YETKILI", "Yetkili"},
                {"DBAciklama", "ACIKLAMA", "Açıklama"},
                {"DBOnay", "ONAY", "Satış İşlemi Onaylanmış", EditorKind::Check}});
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);
    auto *note = new QLabel(u"Listede KIRMIZI:Onaylanmış BEYAZ:Onay Bekliyor"_s, TSG);
    note->setObjectName(u"LNot"_s);
    TSG->layout()->addWidget(note);
    MOnayla = addMenuItem(this, nullptr, "MOnayla", u"Satış İşlemini Onayla"_s,
                          [this] { SatisIsleminiOnayla(); });
    setListColumns(this, {{"TARIH"},
                          {"DEMKARTID"},
                          {"TUTAR"},
                          {"FATNO"},
                          {"YETKILI"},
                          {"ACIKLAMA"},
                          {"SATANSUBE"},
                          {"ESKISUBESI"},
                          {"ONAY", "Onay"}});
    // As the note under the list says: approved sales red, waiting ones white.
    colourRows(this, u"ONAY"_s, [](const QVariant &approved) {
        return approved.toInt() != 0 ? colorFromVcl(VclColor::clRed) : QColor();
    });
    FormCreate();
}

void TFDemSts::showEvent(QShowEvent *event)
{
    TFStdDev::showEvent(event);
    // A card is filled in just for a row being inserted with a card handed over; repeated shows by
    // the window system and plain viewing of the list leave the rows alone.
    if (event->spontaneous() || HandedCardId == 0 || tDBG->State() != DataSetState::Insert)
        return;
    tDBG->FieldByName(u"DEMKARTID"_s).SetValue(HandedCardId);
    // The branch condition makes the query double as an ownership check: a card of another branch
    // yields an empty text, and the two branch fields are then left as they were.
    const QString branch =
        FSDM->DB
            .scalar(
                u"SELECT AITOLDUGUSUBE FROM DEMKART WHERE DEMKARTID = ? AND AITOLDUGUSUBE = ?"_s,
                {HandedCardId, FSDM->UserBranchCode})
            .toString();
    if (!branch.isEmpty()) {
        // SATANSUBE is also the field the list filters on, so this value is what makes the saved
        // sale appear in it.
        tDBG->FieldByName(u"SATANSUBE"_s).SetValue(branch);
        tDBG->FieldByName(u"ESKISUBESI"_s).SetValue(branch);
    }
}

void TFDemSts::AEkleExecute()
{
    FSDM->ShowInfo(u"Demirbaş kartının üzerindeyken <Satış> komutunu kullanınız..."_s);
}

void TFDemSts::ACogaltExecute()
{
    FSDM->ShowInfo(u"Çoğaltma işlemi yapilamaz..."_s);
}

// Works on the current row of the list and refuses to run without one.
void TFDemSts::SatisIsleminiOnayla()
{
    if (!tDBG->Active() || tDBG->RecNo() < 0)
        throw DbError(u"Once Listeden İlgili Kaydi Seçiniz..."_s);
    // The id is taken before the list is closed, since it is needed both for the approval and to
    // return to the same row.
    const qint64 id = tDBG->FieldByName(u"DEMSATISID"_s).AsInteger();
    AssetRegister::ApproveSale(id);
    // The approval is carried out outside this data set, so the rows are read again to show its
    // result and colour.
    tDBG->Close();
    tDBG->Open();
    tDBG->Locate(u"DEMSATISID"_s, id);
}
