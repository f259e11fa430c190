#include "TFYetkiT.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ProgramProfile.h"
#include "TFSDM.h"
#include "UserRights.h"
#include "forms/FormActions.h"
#include "forms/FormEditors.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

TFYetkiT::TFYetkiT() : TFStdDev(nullptr, u"FYetkiT"_s)
{
    setWindowTitle(u"Yetki Tanımlama"_s);
    tDBG->eTableName = u"USERD"_s;
    tDBG->eOrder = u"KODU"_s;
    auto *names = new TDDSet(tDBG, u"tAdlar"_s);
    names->eTableName = u"USER"_s;
    names->eColumns = u"KODU,ADI"_s;
    addLookupField(tDBG, "ADI", names, "KODU", "ADI", u"Adı"_s, nullptr, 30);
    const struct
    {
        const char *field, *caption;
    } labels[] = {{"FGRUBU", "Form Grubu"}, {"KODU", "Kodu"},   {"FORM", "Form Adı"},
                  {"LISTE", "Liste"},       {"EKLE", "Ekle"},   {"YENILE", "Yenile"},
                  {"SIL", "Sil"},           {"SEC", "Seç"},     {"COGALT", "Çoğalt"},
                  {"YAZDIR", "Yazdır"},     {"DETAY", "Detay"}, {"RAPOR", "Rapor"}};
    for (const auto &l : labels)
        tDBG->FieldLabels.insert(QLatin1String(l.field), QString::fromUtf8(l.caption));
    tDBG->BeforeOpen = [names](TDDSet &) { names->Close(); };
    tDBG->AfterOpen = [](TDDSet &d) {
        for (const char *hidden : {"USERDID", "USERID"})
            if (TField *f = d.FindField(QLatin1String(hidden)))
                f->Visible = false;
    };
    tDBG->OnNewRecord = [](TDDSet &d) {
        d.FieldByName(u"FORM"_s).SetValue(FSDM->RightsFormCaption);
    };
    SetListDataSet(tDBG);
    DBG->setNeverShownFields({u"USERDID"_s, u"USERID"_s});

    // A right is given or taken by Space on its cell, whether or not the list is typed into.
    UserRights::ToggleFlagsBySpace(*DBG, *tDBG);
    // In the older build a click on a right flips it on every selected row.
    if (ProgramProfile::current().baseFormsAsOlderBuild)
        connect(DBG, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
            if (DBG->hasFocus())
                FSDM->RunShowingErrors(
                    [&] { DBGMouseUp(index.row(), DBG->fieldName(index.column())); });
        });

    LForm = new QLabel(TSG);
    LForm->setObjectName(u"LForm"_s);
    static_cast<QVBoxLayout *>(TSG->layout())->insertWidget(0, LForm);

    KullanclarEkle1 = addMenuItem(this, nullptr, "KullanclarEkle1", u"Kullanıcıları Ekle"_s,
                                  [this] { KullanclarEkle1Click(false); });
    GruplarEkle1 = addMenuItem(this, nullptr, "GruplarEkle1", u"Grupları Ekle"_s,
                               [this] { KullanclarEkle1Click(true); });
    TumYetkileriVer1 =
        addMenuItem(this, nullptr, "KullancyaTmYetkileriVer1", u"Kullanıcıya Tüm Yetkileri Ver"_s,
                    [this] { SetAllRights(true); });
    TumYetkileriAl1 =
        addMenuItem(this, nullptr, "KullancdanTmYetkileriAl1", u"Kullanıcıdan Tüm Yetkileri Al"_s,
                    [this] { SetAllRights(false); });
    KullancTanmlarFormu1 =
        addMenuItem(this, nullptr, "KullancTanmlarFormu1", u"Kullanıcı Tanımları Formu"_s,
                    [this] { KullancTanmlarFormu1Click(); });
    FormCreate();
}

void TFYetkiT::showEvent(QShowEvent *event)
{
    if (!event->spontaneous() && FSDM)
        LForm->setText(FSDM->RightsFormCaption);
    TFStdDev::showEvent(event);
    if (!event->spontaneous() && FSDM)
        PanelTitle->setText(FSDM->RightsFormCaption + u" Yetkileri"_s);
}

void TFYetkiT::KullanclarEkle1Click(bool groups)
{
    if (!FSDM->AskYesNo(groups ? u"Listede Olmayan Gruplar Eklenecektir; Emin misiniz ?"_s
                               : u"Listede Olmayan Kullanıcılar Eklenecektir; Emin misiniz ?"_s))
        return;
    UserRights::AddCodesToForm(FSDM->DB, FSDM->RightsFormCaption, groups);
    tDBG->Close(); // the same SELECT, read anew
    RequeryList();
}

void TFYetkiT::SetAllRights(bool on)
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        throw DbError(on ? u"Önce Grup ve Kullanıcıları Ekleyiniz..."_s
                         : u"Önce Grup ve Kullaıcıları Ekleyiniz..."_s);
    tDBG->Edit();
    for (const QString &flag : UserRights::Flags())
        tDBG->FieldByName(flag).SetValue(on ? 1 : 0);
    tDBG->Post();
    tDBG->Next();
}

void TFYetkiT::KullancTanmlarFormu1Click()
{
    FSDM->OpenForm(u"TFUser"_s, 0, true);
}

void TFYetkiT::DBGMouseUp(int row, const QString &field)
{
    UserRights::FlipOnSelectedRows(*DBG, *tDBG, row, field);
}
