/*
 * Lists a hotel's department revenue by posting state and turns the picked rows into one voucher.
 * RunPosting copies the picked rows out of the list, hands them to DepartmentRevenuePosting in a
 * single call and then refreshes the view. The two mark handlers share markFocusedDay, which
 * changes the mark of a whole day by hand. List and poster work on the connection of the global
 * FDMEnt, so that data module has to exist before the base class is built.
 */
#include "TFGelirEnt.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include "DepartmentRevenuePosting.h"
#include "TFDM.h"
#include "frame/TFDMEnt.h"
#include "TFSDM.h"
#include "data/TSarvonaDB.h"
#include "forms/FormEditors.h"
#include "frame/PostingSteps.h"
#include "grid/GridView.h"
#include "text/WorkstationLocale.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {

// Runs while the arguments of the base class are being made, when the form cannot yet be a parent.
// The set is therefore created without an owner, and the constructor adopts it afterwards.
TDDSet &departmentRevenueRows()
{
    if (!FDMEnt)
        new TFDMEnt(FDM);
    auto *rows = new TDDSet(nullptr, u"tDepGelir"_s);
    rows->SetConnection(&FDMEnt->DBEnt);
    rows->eOrder = u"TARIH, DEPKODU"_s;
    return *rows;
}

// A mark that is NULL and one stored as an empty text both count as not posted.
const QString kDepartmentRevenueUnposted = u" ((MUH IS NULL) OR (MUH=''))"_s;

} // namespace

TFGelirEnt::TFGelirEnt()
    : PostingListForm({"FGelirEnt", "tCtGGelirE", "BtnMuhasebelestir", "PBar",
                       u"Departman Gelirleri Entegrasyonu"_s, u"Departman Gelirleri"_s},
                      departmentRevenueRows(), u"TARIH"_s,
                      {{u"&HEPSİ"_s, QString()},
                       {u"&Ent. Olan Gelirler"_s, u" MUH = 'M'"_s, true},
                       {u"Ent.Edilecek &Gelirler"_s, kDepartmentRevenueUnposted}})
{
    // Ends the ownerless state left by departmentRevenueRows: from here on Qt deletes the set
    // together with the form.
    ListDataSet()->setParent(this);
    m_posting = std::make_unique<DepartmentRevenuePosting>(FDMEnt->DBEnt);
    BtnPost->setText(u"&Muhasebeleştir"_s);
    BtnPost->setEnabled(false);
    SBMuhasebeIsaretiniKaldir->setText(u"Muhasebe İşaretini Kaldı&r"_s);
    SBMuhasebeIsaretiniKoy->setText(u"Muhasebe İşaretini Ko&y    "_s);
    CMuhfisiGoster->setObjectName(u"cbFisGoster"_s);
    CMuhfisiGoster->setText(u"&2 Kaydetmeden Önce Muh.Fişini Göster"_s);
    CBTekBirFisteMuhasebelestir->hide();
    BitBtn12->hide(); // its settings are the shared sections "Entegrasyon" and "Sistem"
    // Index 2 is the third filter given above, the rows still to be posted; on the other two tabs
    // the button is off.
    connect(Tabs, &QTabBar::currentChanged, this,
            [this](int tab) { BtnPost->setEnabled(tab == 2); });
    setListColumns(this, {{"TARIH", "Tarih"},
                          {"DEPKODU", "Dept. Kodu"},
                          {"ADI", "Departman Adı"},
                          {"UGRUPKODU", "Grup Kodu"},
                          {"GRUPADI", "Grup Adı"},
                          {"MUHKODUGELIR", "Muh. Kodu"},
                          {"MUHKODUADI", "Muh. Hesap Adı"},
                          {"TOPLAM", "Toplam"},
                          {"MUH", "Muh."}});
}

// Defined here, where DepartmentRevenuePosting is a complete type, because the header only
// declares it and unique_ptr must be able to delete it.
TFGelirEnt::~TFGelirEnt() = default;

void TFGelirEnt::RunPosting()
{
    TDDSet &list = *ListDataSet();
    if (!list.Active() || list.IsEmpty())
        return;
    const PromptService::Answer answer =
        PromptService::current().box(PromptService::BoxKind::YesNoCancel, FSDM->ApplicationTitle(),
                                     u"Muhasebe Fişi Kesilecektir...!\r\n      Emin misiniz ? "_s);
    // Cancel also drops the selection, while No leaves the picked rows selected.
    if (answer == PromptService::Answer::Cancel)
        DBG->clearSelection();
    if (answer != PromptService::Answer::Yes)
        return;
    setStatus(u"Gelir Toplamlari Hesaplaniyor..."_s);
    QList<DepartmentRevenue> rows;
    for (int row : pickedRows()) {
        list.MoveTo(row);
        rows.append({list.FieldByName(u"TARIH"_s).AsDate(),
                     list.FieldByName(u"DEPKODU"_s).AsString(),
                     list.FieldByName(u"GRUPADI"_s).AsString(),
                     list.FieldByName(u"MUHKODUGELIR"_s).AsString().trimmed(),
                     list.FieldByName(u"TOPLAM"_s).AsFloat()});
    }
    qint64 counter = 0;
    try {
        counter = m_posting->Post(rows);
    } catch (...) {
        LblStatus->clear();
        throw;
    }
    const QDate day = rows.last().date;
    if (counter == 0) {
        // The company held the day's voucher already.
        LblStatus->clear();
        DBG->clearSelection();
        RequeryList();
        if (m_posting->Remarked())
            FSDM->ShowInfo(PostedSources::RemarkedText(1));
        return;
    }
    if (CMuhfisiGoster->isChecked())
        ExistingVoucherProbe::showPosted(counter, [&] { m_posting->MarkDay(day, false); });
    LblStatus->clear();
    DBG->clearSelection();
    // setCurrentIndex emits nothing when tab 2 is already the current one, so TabChange is called
    // outright as well.
    Tabs->setCurrentIndex(2);
    TabChange();
    FSDM->ShowInfo(WorkstationLocale::dateText(day) +
                   u" Gününe Ait Gelir Entegrasyonu Başarıyla Tamamlandı.."_s);
}

void TFGelirEnt::RequeryList()
{
    // A database error does not leave this method. The set is closed instead, and the Active()
    // test at the top of RunPosting then ends a run at once.
    try {
        PostingListForm::RequeryList();
    } catch (const DbError &) {
        ListDataSet()->Close();
    }
}

void TFGelirEnt::markFocusedDay(bool posted, const QString &question)
{
    // The password comes before the question, and the list is read again even when the question is
    // answered with no.
    if (!MarkPasswordGate::passes(u"Sistem"_s, u"Sarvona 2000"_s))
        return;
    TDDSet &list = *ListDataSet();
    // The mark is the day's: every row of the focused row's day changes.
    if (list.Active() && !list.IsEmpty() && FSDM->AskYesNo(question))
        m_posting->MarkDay(list.FieldByName(u"TARIH"_s).AsDate(), posted);
    RequeryList();
}

void TFGelirEnt::UnmarkClick()
{
    markFocusedDay(false, u"Seçili Kayıdın Muhasebe İşareti Kaldırılacaktır.Emin misiniz ? "_s);
}

void TFGelirEnt::MarkClick()
{
    markFocusedDay(true, u"Seçili Kayıda Muhasebe İşareti Konulacaktır. Emin misiniz ? "_s);
}
