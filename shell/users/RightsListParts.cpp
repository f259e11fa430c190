/*
 * Sets up and runs the rights list that a host form shows for one window. The host calls
 * setUpRightsList first and buildRightsControls second, because the second works on the dataset
 * the first has stored. FSDM->RightsFormCaption names the window: it fills new rows, the label and
 * the bulk insert. Single rights change through the dataset, while missing users or groups are
 * inserted by SQL and the list is then queried again.
 */
#include "RightsListParts.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

#include "ProgramProfile.h"
#include "TFSDM.h"
#include "UserRights.h"
#include "forms/FormActions.h"
#include "forms/FormEditors.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

void RightsListParts::setUpRightsList(TDDSet *list)
{
    m_list = list;
    list->eTableName = u"USERD"_s;
    list->eOrder = u"KODU"_s;
    auto *names = new TDDSet(list, u"tAdlar"_s);
    names->eTableName = u"USER"_s;
    names->eColumns = u"KODU,ADI"_s;
    // ADI is looked up in USER by KODU; the rights row itself is keyed by the code.
    addLookupField(list, "ADI", names, "KODU", "ADI", u"Adı"_s, nullptr, 30);
    const struct
    {
        const char *field, *caption;
    } labels[] = {{"FGRUBU", "Form Grubu"}, {"KODU", "Kodu"},   {"FORM", "Form Adı"},
                  {"LISTE", "Liste"},       {"EKLE", "Ekle"},   {"YENILE", "Yenile"},
                  {"SIL", "Sil"},           {"SEC", "Seç"},     {"COGALT", "Çoğalt"},
                  {"YAZDIR", "Yazdır"},     {"DETAY", "Detay"}, {"RAPOR", "Rapor"}};
    for (const auto &l : labels)
        list->FieldLabels.insert(QLatin1String(l.field), QString::fromUtf8(l.caption));
    // Closing drops the names read earlier, so a name changed in USER since then is not served
    // from the old read.
    list->BeforeOpen = [names](TDDSet &) { names->Close(); };
    list->AfterOpen = [](TDDSet &d) {
        for (const char *hidden : {"USERDID", "USERID"})
            if (TField *f = d.FindField(QLatin1String(hidden)))
                f->Visible = false;
    };
    // A row added by hand belongs to the window being edited.
    list->OnNewRecord = [](TDDSet &d) {
        d.FieldByName(u"FORM"_s).SetValue(FSDM->RightsFormCaption);
    };
}

void RightsListParts::buildRightsControls(QWidget *window, GridView *grid, QWidget *listPage,
                                          QMenuBar *menu, std::function<void()> requery)
{
    m_grid = grid;
    m_requery = std::move(requery);
    grid->setNeverShownFields({u"USERDID"_s, u"USERID"_s});
    // A right is given or taken by Space on its cell, whether or not the list is typed into.
    UserRights::ToggleFlagsBySpace(*grid, *m_list);
    // In the older build a click on a right flips it on every selected row.
    if (ProgramProfile::current().rightsClickFlipsSelectedRows)
        QObject::connect(grid, &QAbstractItemView::clicked, window, [this](const QModelIndex &at) {
            // Errors are shown inside the slot, because an exception must not pass through Qt's
            // event loop.
            if (m_grid->hasFocus())
                FSDM->RunShowingErrors(
                    [&] { DBGMouseUp(at.row(), m_grid->fieldName(at.column())); });
        });

    LForm = new QLabel(listPage);
    LForm->setObjectName(u"LForm"_s);
    // The cast is unchecked: the host's list page must already have a QVBoxLayout.
    static_cast<QVBoxLayout *>(listPage->layout())->insertWidget(0, LForm);

    const auto item = [&](const char *name, const QString &caption, std::function<void()> run) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connectGuarded(a, &QAction::triggered, window, std::move(run));
        return a;
    };
    KullanclarEkle1 =
        item("KullanclarEkle1", u"Kullanıcıları Ekle"_s, [this] { KullanclarEkle1Click(false); });
    GruplarEkle1 = item("GruplarEkle1", u"Grupları Ekle"_s, [this] { KullanclarEkle1Click(true); });
    TumYetkileriVer1 = item("KullancyaTmYetkileriVer1", u"Kullanıcıya Tüm Yetkileri Ver"_s,
                            [this] { SetAllRights(true); });
    TumYetkileriAl1 = item("KullancdanTmYetkileriAl1", u"Kullanıcıdan Tüm Yetkileri Al"_s,
                           [this] { SetAllRights(false); });
    KullancTanmlarFormu1 = item("KullancTanmlarFormu1", u"Kullanıcı Tanımları Formu"_s,
                                [this] { KullancTanmlarFormu1Click(); });
}

void RightsListParts::showRightsCaption(QLabel *title)
{
    if (!FSDM)
        return;
    // With the caption "Stok" the label reads "Stok" and the title "Stok Yetkileri"; a null title
    // sets the label alone.
    LForm->setText(FSDM->RightsFormCaption);
    if (title)
        title->setText(FSDM->RightsFormCaption + u" Yetkileri"_s);
}

void RightsListParts::KullanclarEkle1Click(bool groups)
{
    if (!FSDM->AskYesNo(groups ? u"Listede Olmayan Gruplar Eklenecektir; Emin misiniz ?"_s
                               : u"Listede Olmayan Kullanıcılar Eklenecektir; Emin misiniz ?"_s))
        return;
    UserRights::AddCodesToForm(FSDM->DB, FSDM->RightsFormCaption, groups);
    m_list->Close(); // the same SELECT, read anew
    m_requery();
}

void RightsListParts::SetAllRights(bool on)
{
    // Thrown before Edit, so an empty or closed list is never put into edit state.
    if (!m_list->Active() || m_list->IsEmpty())
        throw DbError(on ? u"Önce Grup ve Kullanıcıları Ekleyiniz..."_s
                         : u"Önce Grup ve Kullaıcıları Ekleyiniz..."_s);
    m_list->Edit();
    // All the flags change in one edit and one post, so the row is written once.
    for (const QString &flag : UserRights::Flags())
        m_list->FieldByName(flag).SetValue(on ? 1 : 0);
    m_list->Post();
    m_list->Next();
}

void RightsListParts::KullancTanmlarFormu1Click()
{
    FSDM->OpenForm(u"TFUser"_s, 0, true);
}

void RightsListParts::DBGMouseUp(int row, const QString &field)
{
    // The clicked row counts even when it is not selected: with rows 2 and 3 selected, a click on
    // row 5 flips 5, 3 and 2 in that order. A field that is no boolean data field changes nothing.
    UserRights::FlipOnSelectedRows(*m_grid, *m_list, row, field);
}
