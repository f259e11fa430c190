/*
 * Edits the records of USER and, on page 1, the USERD rights of the current user. tUser leads: the
 * query of tUserD takes its KODU, and refreshRights reopens that query when the page is entered,
 * when the current user changes there, and after a bulk command. The password bypasses both
 * datasets: it is typed into an unbound edit and stored once the record is posted. The program
 * profile decides whether the group choices are filled at show or before a record is added or
 * changed.
 */
#include "TFUser.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QShowEvent>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "forms/FormActions.h"
#include "ui/PromptService.h"

#include "ProgramProfile.h"
#include "ShellWidgets.h"
#include "TFSDM.h"
#include "login/UserPasswords.h"
#include "UserRights.h"
#include "dbcontrols/DBCaption.h"
#include "dbcontrols/TDBCheckBox.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBEdit.h"
#include "fs/ProgramFolder.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace {

// Every column of USER but the password.
constexpr auto kUserColumns = "KODU,ADI,GOREVI,DEPT,YETKISI,DIL,GRUBU,SKODU,YGRUBU";

} // namespace

// The datasets come first, since the base form's list and lines and then the card's editors are
// attached to them. FSDM may be null while the form is built, which leaves the datasets without a
// connection; the event handlers set here do need it.
TFUser::TFUser() : TFStdDao(nullptr, u"FUser"_s)
{
    setWindowTitle(u"Kullanici Tanimlari"_s);
    Panel1->setText(windowTitle());

    tUser = new TDDSet(this, u"tUser"_s);
    tUser->SetConnection(FSDM ? &FSDM->DB : nullptr);
    tUser->eTableName = u"USER"_s;
    tUser->eColumns = QLatin1String(kUserColumns);
    tUser->eOrder = u"KODU"_s;
    const struct
    {
        const char *field, *caption;
    } labels[] = {{"KODU", "Kodu"},      {"ADI", "Adı"},         {"GOREVI", "Görevi"},
                  {"DEPT", "Departman"}, {"YETKISI", "Yetkisi"}, {"DIL", "Dil"},
                  {"GRUBU", "Grubu"},    {"SKODU", "Şube Kodu"}, {"YGRUBU", "Grup Kartı"}};
    for (const auto &l : labels)
        tUser->FieldLabels.insert(QLatin1String(l.field), QString::fromUtf8(l.caption));
    // Storing waits for the post, so the password goes to the code as it was saved. The edit is
    // cleared before the store, so the text cannot reach a later record even if storing throws.
    tUser->AfterPost = [this](TDDSet &d) {
        const QString typed = ESifre->text();
        ESifre->clear();
        if (!typed.isEmpty())
            UserPasswords::store(FSDM->DB, d.FieldByName(u"KODU"_s).AsString(), typed);
    };
    // The rights of a code that is gone would pass to the next user given that code.
    tUser->BeforeDelete = [this](TDDSet &d) { m_deleting = d.FieldByName(u"KODU"_s).AsString(); };
    // By now the deleted record is no longer the current one, so its code comes from m_deleting,
    // which BeforeDelete filled.
    tUser->AfterDelete = [this](TDDSet &) {
        FSDM->DB.exec(u"DELETE FROM USERD WHERE KODU = ?"_s, {m_deleting});
    };
    // The rights are read again only while their page is open; moving through the users on another
    // page costs no query.
    tUser->AfterScroll = [this](TDDSet &) {
        if (CurrentPage() == 1)
            refreshRights();
    };

    tUserD = new TDDSet(this, u"tUserD"_s);
    tUserD->SetConnection(FSDM ? &FSDM->DB : nullptr);
    tUserD->CommandText = u"SELECT * FROM [USERD] WHERE KODU = :KODU ORDER BY FORM"_s;
    tUserD->eNotClrCT = true;
    tUserD->LinkParam(u"KODU"_s, tUser);
    // KODU is hidden in the rights grid, so a new row has to take the code from the current user.
    tUserD->OnNewRecord = [this](TDDSet &d) {
        d.FieldByName(u"KODU"_s).SetValue(tUser->FieldByName(u"KODU"_s).Value());
    };
    const struct
    {
        const char *field, *caption;
    } flags[] = {{"FGRUBU", "Form Grubu"}, {"FORM", "Form Adı"}, {"LISTE", "Liste"},
                 {"EKLE", "Ekle"},         {"YENILE", "Yenile"}, {"SIL", "Sil"},
                 {"SEC", "Seç"},           {"COGALT", "Çoğalt"}, {"YAZDIR", "Yazdır"},
                 {"DETAY", "Detay"},       {"RAPOR", "Rapor"}};
    for (const auto &f : flags)
        tUserD->FieldLabels.insert(QLatin1String(f.field), QString::fromUtf8(f.caption));
    tUserD->AfterOpen = [](TDDSet &d) {
        for (const char *hidden : {"USERDID", "USERID", "KODU"})
            if (TField *f = d.FindField(QLatin1String(hidden)))
                f->Visible = false;
    };

    SetListDataSet(tUser);
    SetLinesDataSet(tUserD);
    // The rights show their captions: the keys and the user's own code are no columns.
    RDBD->setNeverShownFields({u"USERDID"_s, u"USERID"_s, u"KODU"_s});

    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    int row = 0;
    // The label's name is the editor's with its first letter replaced by L: EKodu gives LKodu. The
    // shared row counter puts the editors in the order of the calls below.
    auto edit = [&](TDBEdit *&e, const char *name, const char *field, const QString &caption,
                    bool upper) {
        e = new TDBEdit(card);
        e->setObjectName(QLatin1String(name));
        e->setUpperCase(upper);
        e->bind(tUser, QLatin1String(field));
        addCaptionedEditor(g, row++, caption, e, QLatin1Char('L') + QLatin1String(name).mid(1));
    };
    // The same naming rule drops only one letter here, so CBYetkisi gives LBYetkisi. The list is
    // not editable, so a user can pick only one of the items.
    auto combo = [&](TDBComboBox *&c, const char *name, const char *field, const QString &caption,
                     const QStringList &items) {
        c = new TDBComboBox(card);
        c->setObjectName(QLatin1String(name));
        c->setEditable(false);
        c->setItems(items);
        c->bind(tUser, QLatin1String(field));
        addCaptionedEditor(g, row++, caption, c, QLatin1Char('L') + QLatin1String(name).mid(1));
    };
    edit(EKodu, "EKodu", "KODU", u"Kodu"_s, true);
    edit(EAdi, "EAdi", "ADI", u"Adı"_s, false);
    edit(EGorevi, "EGorevi", "GOREVI", u"Görevi"_s, false);
    ESifre = new QLineEdit(card);
    ESifre->setObjectName(u"ESifre"_s);
    ESifre->setEchoMode(QLineEdit::Password);
    makeUpperCaseEdit(ESifre);
    addCaptionedEditor(g, row++, u"Şifresi"_s, ESifre, u"LSifre"_s);
    combo(CBYetkisi, "CBYetkisi", "YETKISI", u"Yetkisi (1:Liste 2:Ekle 3:Yenile 4:Sil )"_s,
          {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s});
    combo(CBDil, "CBDil", "DIL", u"Dil"_s,
          {u"TURKISH"_s, u"ENGLISH"_s, u"GERMAN"_s, u"FRENCH"_s, u"RUSSIAN"_s, u"ARABIC"_s,
           u"OTHER1"_s, u"OTHER2"_s, u"OTHER3"_s});
    // Starts without choices; fillGroups supplies them, as they depend on the records of USER.
    combo(CBGrubu, "CBGrubu", "GRUBU", u"Grubu"_s, {});
    edit(EDept, "EDept", "DEPT", u"Departman"_s, false);
    edit(ESKodu, "ESKodu", "SKODU", u"Şube Kodu"_s, true);
    CBYGrubu = new TDBCheckBox(u"Grup Kartı"_s, card);
    CBYGrubu->setObjectName(u"CBYGrubu"_s);
    CBYGrubu->bind(tUser, u"YGRUBU"_s);
    g->addWidget(CBYGrubu, row++, 1);
    // The card goes above what Panel3 already holds. The cast is unchecked, so the base form must
    // have given Panel3 a QVBoxLayout.
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);

    ModlleriEkle1 = StdMenu->addAction(u"Modülleri Ekle"_s);
    ModlleriEkle1->setObjectName(u"ModlleriEkle1"_s);
    KullancyKopyala1 = StdMenu->addAction(u"Kullanıcıyı Kopyala"_s);
    KullancyKopyala1->setObjectName(u"KullancyKopyala1"_s);
    connectGuarded(ModlleriEkle1, &QAction::triggered, this, [this] { ModlleriEkle1Click(); });
    connectGuarded(KullancyKopyala1, &QAction::triggered, this,
                   [this] { KullancyKopyala1Click(); });
    connect(RDBD, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        FSDM->RunShowingErrors(
            [this, index] { RDBDMouseUp(index.row(), RDBD->fieldName(index.column())); });
    });
    UserRights::ToggleFlagsBySpace(*RDBD, *tUserD);
}

// A spontaneous show comes from the window system, for example when a minimised window is
// restored; it neither queries the groups nor translates the menu again.
void TFUser::showEvent(QShowEvent *event)
{
    // The older build fills the groups as a record is added or changed instead.
    if (!event->spontaneous() && FSDM && !ProgramProfile::current().userGroupsOfUngroupedUsers)
        FSDM->RunShowingErrors([this] { fillGroups(); });
    TFStdDao::showEvent(event);
    if (!event->spontaneous() && FSDM && FSDM->UiNotTurkish)
        FSDM->TranslateMenuOfForm(this, u"StdMenu"_s);
}

// Replaces the whole list of choices. In the YGRUBU query a user whose YGRUBU is NULL is left out,
// because NULL<>0 is not true in SQL.
void TFUser::fillGroups()
{
    QStringList groups;
    // The older build offers the users that belong to no group.
    QSqlQuery q = FSDM->DB.exec(ProgramProfile::current().userGroupsOfUngroupedUsers
                                    ? u"SELECT KODU FROM [USER] WHERE GRUBU IS NULL ORDER BY KODU"_s
                                    : u"SELECT KODU FROM [USER] WHERE YGRUBU<>0 ORDER BY KODU"_s);
    while (q.next())
        groups << q.value(0).toString();
    CBGrubu->setItems(groups);
}

void TFUser::NewRecClick()
{
    if (ProgramProfile::current().userGroupsOfUngroupedUsers)
        fillGroups();
    TFStdDao::NewRecClick();
    // A password typed for another record and not posted would otherwise be stored for the new
    // user by AfterPost.
    ESifre->clear();
    EKodu->setFocus();
}

void TFUser::EditRecClick()
{
    if (ProgramProfile::current().userGroupsOfUngroupedUsers)
        fillGroups();
    TFStdDao::EditRecClick();
}

void TFUser::PCChange()
{
    // The base goes first, so that CurrentPage is read after it has handled the change.
    TFStdDao::PCChange();
    if (CurrentPage() == 1)
        refreshRights();
}

// Closing and opening makes the query take the current user's code again. A pending edit is posted
// before the close, and with tUser closed the rights stay closed too.
void TFUser::refreshRights()
{
    if (tUserD->Active() && tUserD->IsEditing())
        tUserD->Post();
    tUserD->Close();
    if (tUser->Active())
        tUserD->Open();
}

// The base method is not called, so the message is all that happens; the report and BitBtn7
// handlers end here as well.
void TFUser::PrintRecClick()
{
    FSDM->ShowInfo(u"Güvenlik Açısından Bu Bilgiler Yazdırılamaz"_s);
}

void TFUser::ReportClick()
{
    PrintRecClick();
}

void TFUser::BitBtn7Click()
{
    PrintRecClick();
}

void TFUser::RDBDMouseUp(int row, const QString &field)
{
    UserRights::ToggleFlag(*tUserD, row, field);
}

void TFUser::ModlleriEkle1Click()
{
    // Only the file's presence is tested here; the window names themselves come from
    // FSDM->RegisteredFormNames.
    if (!QFile::exists(ProgramFolder::resolve(u"Users.Cfg"_s)))
        throw DbError(FSDM->Translate(
            u"Modül Tanımlama Dosyası Users.Cfg Bulunamıyor, Çalışma Parametrelerinden Form Adı "
            "Kaydet Modunu Aktif hale getiriniz."_s));
    if (!tUser->Active() || tUser->IsEmpty())
        return;
    // The post puts a newly typed user into USER before rights are written for the code, and the
    // code is read only afterwards.
    if (tUser->IsEditing())
        tUser->Post();
    // With the setting at "1", a new window "Stok" gets a row with SIL 0 and the other flags 1;
    // with another value that row's flags are NULL. Its "Stok Menu" row has every flag 1 in both
    // cases.
    const bool allButDelete =
        FSDM->GetSetting(u"Yetkilendirme"_s, u"Hakların Sil haric hepsi TRUE gelsin"_s, u"1"_s) ==
        "1"_L1;
    UserRights::AddModules(FSDM->DB, tUser->FieldByName(u"KODU"_s).AsString(),
                           FSDM->RegisteredFormNames(), allButDelete);
    // The rows were inserted by SQL, so tUserD shows them only after it is opened again.
    refreshRights();
}

void TFUser::KullancyKopyala1Click()
{
    if (!tUser->Active() || tUser->IsEmpty())
        return;
    const std::optional<QString> source = PromptService::current().input(
        FSDM->Translate(u"Kullanıcı Haklarını Kopyala"_s),
        FSDM->Translate(u"Yetkilerini Kopyalayacağınız Kullanıcı Kodunu Giriniz"_s), QString(),
        false);
    // A cancelled prompt and an empty answer both end here without a change.
    if (!source || source->isEmpty())
        return;
    if (tUser->IsEditing())
        tUser->Post();
    // The typed code is the source and the current user the target. If the source has windows A, B
    // and C and the target has B, then A and C are added and B keeps its own flags. A code without
    // rights rows adds nothing and raises no error.
    UserRights::CopyRights(FSDM->DB, tUser->FieldByName(u"KODU"_s).AsString(), *source);
    refreshRights();
}
