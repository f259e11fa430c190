/*
 * Builds the contact window over REHBER and runs its bulk actions. The constructor points tDBG at
 * the table, has buildRecordPage make the bound tabs, then adds the list columns and menus and
 * calls FormCreate. SelectedContacts and MakeCurrent lead from a selection to field values: the
 * first gives ids, the second moves tDBG to one of them, and F4EMailAt1Click joins the two. The
 * group and sex boxes get their items from ReadLists, when the window is shown and after the group
 * file is edited.
 */
#include "TFRehber.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "PhoneBook.h"
#include "TFSDM.h"
#include "sms/TFSendSMS.h"
#include "dbcontrols/TDBComboBox.h"
#include "forms/FormKit.h"
#include "forms/FormShowing.h"
#include "fs/ProgramFolder.h"

using namespace Qt::StringLiterals;

TFRehber::TFRehber() : TFStdDev(nullptr, u"FRehber"_s)
{
    setWindowTitle(u"Rehber"_s);
    tDBG->eTableName = u"REHBER"_s;
    tDBG->eOrder = u"ADISOYADI"_s;
    SetListDataSet(tDBG);
    buildRecordPage();
    setListColumns(this, {{"ADISOYADI", "Adı Soyadı"},
                          {"FIRMA", "Firma"},
                          {"GOREVI", "Görevi"},
                          {"GRUBU", "Grubu"},
                          {"CEPTEL", "Cep Tel"},
                          {"ISTEL", "İş Tel"},
                          {"EVTEL", "Ev Tel"},
                          {"EMAIL", "E-Mail"}});

    QMenu *print = StdMenu->addMenu(u"&1 Adres Yazdır"_s);
    print->setObjectName(u"N1AdresYazdr1"_s);
    // The three print items differ only in the design file and the question; PrintAddresses does
    // the work.
    ekEtiketBas1 = addMenuItem(this, print, "ekEtiketBas1", u"Etiket Bas"_s, [this] {
        PrintAddresses(u"Etiket.FR3"_s,
                       u"Listedeki Kayıtlara Etiket Basılacaktır ; Onaylar mısınız ?"_s);
    });
    KkZarfBas1 = addMenuItem(this, print, "KkZarfBas1", u"Küçük Zarf Bas"_s, [this] {
        PrintAddresses(u"KZarf.FR3"_s,
                       u"Listedeki Kayıtlara Küçük Zarf Basılacaktır ; Onaylar mısınız ?"_s);
    });
    BykZarfBas1 = addMenuItem(this, print, "BykZarfBas1", u"Büyük Zarf Bas"_s, [this] {
        PrintAddresses(u"BZarf.FR3"_s,
                       u"Listedeki Kayıtlara Büyük Zarf Basılacaktır ; Onaylar mısınız ?"_s);
    });
    F2SMSGnder1 = addMenuItem(this, nullptr, "F2SMSGnder1", u"F2 SMS Gönder"_s,
                              [this] { F2SMSGnder1Click(); });
    F2SMSGnder1->setShortcut(Qt::Key_F2);
    MCari =
        addMenuItem(this, nullptr, "MCari", u"F3 Cari Kartları Ekle"_s, [this] { MCariClick(); });
    MCari->setShortcut(Qt::Key_F3);
    F4EMailAt1 =
        addMenuItem(this, nullptr, "F4EMailAt1", u"F4 EMail At"_s, [this] { F4EMailAt1Click(); });
    F4EMailAt1->setShortcut(Qt::Key_F4);
    for (QAction *a : {F2SMSGnder1, MCari, F4EMailAt1})
        a->setShortcutContext(Qt::WindowShortcut);
    FormCreate();
}

void TFRehber::buildRecordPage()
{
    PCRehber = new QTabWidget(Panel3);
    PCRehber->setObjectName(u"PCRehber"_s);
    auto *summary = new QWidget(PCRehber);
    summary->setObjectName(u"TSOzet"_s);
    auto *g = new QGridLayout(summary);
    auto *second = new QGridLayout;
    addEditors(summary, g, tDBG,
               {{"EADISOYADI", "ADISOYADI", "Adı Soyadı"},
                {"EFIRMA", "FIRMA", "Firma"},
                {"EGOREVI", "GOREVI", "Görevi"}});
    EGRUBU = boundEditor<TDBComboBox>(summary, "EGRUBU", tDBG, "GRUBU");
    // An editable box also takes a group that the list file does not have.
    EGRUBU->setEditable(true);
    // rowCount() is the first row after the editors so far. Placing the box there raises the count
    // by one, so the button uses rowCount() - 1 to land beside it: with rows 0 to 2 filled, both
    // go to row 3.
    placeEditor(g, g->rowCount(), 0, tDBG, {"EGRUBU", "GRUBU", "Grubu"}, EGRUBU);
    SpeedButton1 = namedButton(summary, "SpeedButton1", u"..."_s);
    // Without focus of its own, the button leaves the keyboard in the field being edited when it
    // is clicked.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setToolTip(u"Grup listesini düzenler"_s);
    g->addWidget(SpeedButton1, g->rowCount() - 1, 2);
    connectGuarded(SpeedButton1, &QPushButton::clicked, this, &TFRehber::SpeedButton1Click);
    addEditors(summary, g, tDBG,
               {{"ECEPTEL", "CEPTEL", "Cep Tel"},
                {"EISTEL", "ISTEL", "İş Tel"},
                {"EEVTEL", "EVTEL", "Ev Tel"},
                {"EEMAIL", "EMAIL", "E-Mail"},
                {"EWEB", "WEB", "Web"}});
    // The right-hand column spans the rows counted at this moment, so it has to be added after the
    // left-hand editors. Its own editors can still follow.
    g->addLayout(second, 0, 3, g->rowCount(), 1, Qt::AlignTop);
    ECINSIYETI = boundEditor<TDBComboBox>(summary, "ECINSIYETI", tDBG, "CINSIYETI");
    ECINSIYETI->setEditable(true);
    placeEditor(second, 0, 0, tDBG, {"ECINSIYETI", "CINSIYETI", "Cinsiyeti"}, ECINSIYETI);
    auto *yazisma = boundEditor<TDBComboBox>(summary, "EYAZISMA", tDBG, "YAZISMA");
    yazisma->setItems({u"EV"_s, u"IS"_s, u"EMAIL"_s});
    placeEditor(second, 1, 0, tDBG, {"EYAZISMA", "YAZISMA", "Yazışma"}, yazisma);
    addEditors(summary, second, tDBG,
               {{"EDYERI", "DYERI", "Doğum Yeri"},
                {"EDTARIHI", "DTARIHI", "Doğum Tarihi", EditorKind::Date},
                {"EBABAADI", "BABAADI", "Baba Adı"},
                {"EVD", "VD", "Vergi Dairesi"},
                {"EVDNO", "VDNO", "Vergi No"},
                {"EOzelKod1", "OzelKod1", "Özel Kod 1"},
                {"EOzelKod2", "OzelKod2", "Özel Kod 2"}});
    PCRehber->addTab(summary, u"Özet Bilgi"_s);

    auto *addresses = new QWidget(PCRehber);
    addresses->setObjectName(u"TSAdres"_s);
    auto *a = new QGridLayout(addresses);
    auto *home = new QGridLayout;
    addEditors(addresses, a, tDBG,
               {{"EISADRES", "ISADRES", "İş Adresi"},
                {"EISADRES2", "ISADRES2", "İş Adresi 2"},
                {"EISADRES3", "ISADRES3", "İş Adresi 3"},
                {"EISPKODU", "ISPKODU", "Posta Kodu"},
                {"EISTEL2", "ISTEL2", "İş Tel 2"},
                {"EISTEL3", "ISTEL3", "İş Tel 3"},
                {"EISFAXNO", "ISFAXNO", "İş Faks"},
                {"EARACTEL", "ARACTEL", "Araç Tel"}});
    a->addLayout(home, 0, 2, a->rowCount(), 1, Qt::AlignTop);
    addEditors(addresses, home, tDBG,
               {{"EEVADRES", "EVADRES", "Ev Adresi"},
                {"EEVADRES2", "EVADRES2", "Ev Adresi 2"},
                {"EEVADRES3", "EVADRES3", "Ev Adresi 3"},
                {"EEVPKODU", "EVPKODU", "Posta Kodu"},
                {"EEVFAX", "EVFAX", "Ev Faks"}});
    PCRehber->addTab(addresses, u"Adresler"_s);

    auto *notes = new QWidget(PCRehber);
    notes->setObjectName(u"TSNotlar"_s);
    auto *n = new QGridLayout(notes);
    addEditors(notes, n, tDBG,
               {{"ENOTLAR", "NOTLAR", "Notlar"}, {"ENOT", "NOT", "Not", EditorKind::Memo}});
    PCRehber->addTab(notes, u"Notlar"_s);
    // The cast is unchecked and needs Panel3 to have a QVBoxLayout. Index 0 puts the tabs above
    // what the panel already holds, and the stretch of 1 gives them spare height.
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, PCRehber, 1);
}

void TFRehber::ReadLists()
{
    EGRUBU->setItems(PhoneBook::ReadListFile(PhoneBook::kGroupsFile, PhoneBook::BuiltInGroups()));
    ECINSIYETI->setItems(PhoneBook::ReadListFile(PhoneBook::kSexesFile, PhoneBook::BuiltInSexes()));
}

// A spontaneous show comes from the window system, for example when a minimised window is
// restored; the files are not read again then. The reading is wrapped because an exception must
// not escape from a Qt event handler.
void TFRehber::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        FSDM->RunShowingErrors([this] { ReadLists(); });
    TFStdDev::showEvent(event);
}

// Reads the lists again once OpenInNotepad returns, so that the box offers what the file holds by
// then.
void TFRehber::SpeedButton1Click()
{
    FSDM->OpenInNotepad(ProgramFolder::resolve(PhoneBook::kGroupsFile));
    ReadLists();
}

QList<qint64> TFRehber::SelectedContacts()
{
    return selectedIds(this, u"COUNTER"_s, true);
}

// Moves the list's cursor, so the current row changes for everyone who uses tDBG. A closed list
// gives false without a search.
bool TFRehber::MakeCurrent(qint64 counter)
{
    return tDBG->Active() && tDBG->Locate(u"COUNTER"_s, counter);
}

// The ids are used only for the count in the question. The SMS form is given this window, not the
// ids.
void TFRehber::F2SMSGnder1Click()
{
    const QList<qint64> ids = SelectedContacts();
    if (!FSDM->AskYesNo(QString::number(ids.size()) +
                        u" Adet Seçili Kayıda SMS Gönderilecektir. Emin misiniz ? "_s))
        return;
    TFSendSMS sms(this);
    Forms::ExecForm(&sms);
}

void TFRehber::MCariClick()
{
    if (!FSDM->AskYesNo(u"Rehberde Olmayan Cari Kartlar Eklenecektir; Emin misiniz ?"_s))
        return;
    // The list is closed while the copy adds contacts to its table, and RequeryList brings it back
    // with them.
    tDBG->Close();
    PhoneBook::CopyCounterpartyCards(FSDM->DB);
    RequeryList();
}

// The selection is read once, before the first MakeCurrent moves the cursor. An id that is not in
// the list is skipped, and the cursor stays on the last contact found.
void TFRehber::F4EMailAt1Click()
{
    QStringList addresses;
    for (qint64 id : SelectedContacts())
        if (MakeCurrent(id))
            addresses << tDBG->FieldByName(u"EMAIL"_s).AsString();
    QDesktopServices::openUrl(QUrl(u"mailto:"_s + PhoneBook::MailList(addresses)));
}

// The report is given the whole list data set, so the selection plays no part in what is printed.
void TFRehber::PrintAddresses(const QString &design, const QString &question)
{
    if (FSDM->AskYesNo(question))
        FSDM->RunFastReport4(design, {tDBG});
}
