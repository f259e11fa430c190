/*
 * Runs the customer card window: a bound card in three tabs, a statement with average due dates
 * and payment links, and a payment plan page that joins the tabs only when asked for. The
 * constructor builds all three; after that tDBG holds the card, qHareket the statement and tPlan
 * the plan. The credit card fields stand outside the binding: RecordNoShow fills them and
 * BtnKaydetClick writes them back. Refusals are thrown as DbError, and a card that is still being
 * inserted must be saved before its statement or plan can be opened.
 */
#include "TFCari.h"
#include "documents/LayoutReports.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "CariRules.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "data/TDDSetModel.h"
#include "dbcontrols/DBCaption.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormActions.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "forms/StdFormRules.h"
#include "fs/ProgramFolder.h"
#include "secrets/Secrets.h"
#include "grid/GridView.h"
#include "forms/FormKit.h"
#include "text/IniFile.h"
#include "text/WorkstationLocale.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {

// Setting names of the twelve free-field captions, section Cari. The three tables here run side by
// side by index: entries 5 to 7 are the dates in each, and buildCard makes date editors for just
// those. RenameCaption stores under the same key, so a changed key would lose the captions already
// entered.
const char *const kCaptionKeys[12] = {
    "Ek1 Başlığı",        "Ek2 Başlığı",        "Ek3 Başlığı",        "Ek4 Başlığı",
    "Ek5 Başlığı",        "Ek Tarih 1 Başlığı", "Ek Tarih 2 Başlığı", "Ek Tarih 3 Başlığı",
    "Ek Tutar 1 Başlığı", "Ek Tutar 2 Başlığı", "Ek Tutar 3 Başlığı", "Ek Tutar 4 Başlığı"};
const char *const kCaptionDefaults[12] = {"Ek1",        "Ek2",        "Ek3",        "Ek4",
                                          "Ek5",        "Ek Tarih 1", "Ek Tarih 2", "Ek Tarih 3",
                                          "Ek Tutar 1", "Ek Tutar 2", "Ek Tutar 3", "Ek Tutar 4"};
// The bound column of each free field. The editor's name is E plus this text, so EK1 gives EEK1.
const char *const kFreeFields[12] = {"EK1",      "EK2",      "EK3",      "EK4",
                                     "EK5",      "EKTARIH1", "EKTARIH2", "EKTARIH3",
                                     "EKTUTAR1", "EKTUTAR2", "EKTUTAR3", "EKTUTAR4"};

// Adds an empty tab and points `grid` at its layout, so the caller's one grid variable follows the
// page being filled. Rows start again at 0 on each new page.
QWidget *page(QTabWidget *tabs, const char *name, const QString &caption, QGridLayout *&grid)
{
    auto *w = new QWidget(tabs);
    w->setObjectName(QLatin1String(name));
    grid = new QGridLayout(w);
    tabs->addTab(w, caption);
    return w;
}

// Puts a caption and a value label side by side and returns the value label, which alone gets an
// object name; the caller fills it later.
QLabel *valueLabel(QWidget *parent, QLayout *layout, const char *name, const QString &caption)
{
    auto *c = new QLabel(caption, parent);
    layout->addWidget(c);
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setStyleSheet(u"color: #800000;"_s);
    layout->addWidget(l);
    return l;
}

// An editor bound to no field: its text reaches the record only where code copies it, as
// BtnKaydetClick does for the card on file.
QLineEdit *plainEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

} // namespace

TFCari::TFCari() : CariCardBase(u"FCARI"_s, u"Cari"_s, u"TIP='CARI'"_s, u"UNVANI"_s, true)
{
    // The group filter is on unless the setting says otherwise, since the default is 1. With
    // InvoiceGroup ALICI the list is limited to rows whose TIP is CARI and whose CGRUBU is ALICI;
    // with an empty group the base filter stays.
    if (!InvoiceGroup.isEmpty() &&
        FSDM->GetSetting(u"Fatura"_s, u"Cariler Fat.Turune Gore Gelsin"_s, u"1"_s) == "1"_L1)
        tDBG->eFilter = u"TIP='CARI' and CGRUBU="_s + TFSDM::SqlQuote(InvoiceGroup);
    MovementGuardText = u"Bu cari karta ait işlemler var, silinemez."_s;
    // The handler already on the dataset is kept and run first, so the key, price number and type
    // set below win over whatever it puts in those fields.
    const auto stamp = tDBG->OnNewRecord;
    tDBG->OnNewRecord = [stamp](TDDSet &d) {
        if (stamp)
            stamp(d);
        d.FieldByName(u"CARIID"_s).SetValue(d.NextTableCounter());
        d.FieldByName(u"FKODU"_s).SetValue(1);
        // The list filters on this type, so a new row without it would not appear in this window.
        d.FieldByName(u"TIP"_s).SetValue(u"CARI"_s);
    };
    tDBG->FieldLabels = {{u"UNVANI"_s, u"Ünvanı"_s}, {u"KODU"_s, u"Kodu"_s},
                         {u"SEHIR"_s, u"Şehir"_s},   {u"TEL1"_s, u"Tel"_s},
                         {u"CGRUBU"_s, u"Grubu"_s},  {u"DOVIZ"_s, u"Döviz"_s}};
    buildCard();
    buildStatementPanel();
    buildPlanPage();
}

// Builds the card page by page from tables of editor name, column and caption, then the button
// row, the connections and the lookup lists. Most fields are placed by their position, two to a
// row, so the order in a table is the order on screen.
void TFCari::buildCard()
{
    PCKart = new QTabWidget(Panel3);
    PCKart->setObjectName(u"PCKart"_s);
    QGridLayout *g = nullptr;
    page(PCKart, "TSGenel", u"Genel"_s, g);
    const FieldEditorSpec general[] = {{"EUnvani", "UNVANI", "Ünvanı"},
                                       {"EKodu", "KODU", "Kodu"},
                                       {"EAdres1", "ADRES1", "Adres"},
                                       {"EAdres2", "ADRES2", "Adres 2"},
                                       {"ESehir", "SEHIR", "Şehir"},
                                       {"EPKodu", "PKODU", "Posta Kodu"},
                                       {"EUlke", "ULKE", "Ülke"},
                                       {"ETel1", "TEL1", "Tel 1"},
                                       {"ETel2", "TEL2", "Tel 2"},
                                       {"EFax", "FAX", "Fax"},
                                       {"EGsm", "GSM", "Gsm"},
                                       {"EEmail", "EMAIL", "E-Mail"},
                                       {"EWeb", "WEB", "Web"},
                                       {"EYetkili", "YETKILI", "Yetkili"},
                                       {"EGorevi", "GOREVI", "Görevi"},
                                       {"EVD", "VD", "Vergi Dairesi"},
                                       {"EVDNo", "VDNO", "Vergi No"},
                                       {"EDoviz", "DOVIZ", "Döviz"},
                                       {"EGFaiz", "GFAIZ", "Günlük Faiz"},
                                       {"EVadeGun", "VADEGUN", "Vade Gün"},
                                       {"EStdInd", "STDIND", "Std. İndirim"},
                                       {"ENotlar", "NOTLAR", "Notlar"}};
    int row = 0;
    for (const FieldEditorSpec &s : general) {
        auto *e = boundEditor<TDBEdit>(PCKart, s.name, tDBG, s.field);
        // The first editor made is kept as EUnvani, so the title has to stay the first entry of
        // the table: PCChange and BtnKaydetClick put the focus there.
        if (!EUnvani)
            EUnvani = e;
        placeEditor(g, row / 2, row % 2, tDBG, s, e);
        ++row;
    }
    // Turns the field count into the next free row, rounding up: 22 fields fill rows 0 to 10 and
    // (22 + 1) / 2 gives 11. With 23 fields the result would be 12, past the half-filled row.
    row = (row + 1) / 2;
    const FieldEditorSpec group{"ECGrubu", "CGRUBU", "Cari Grubu"};
    ECGrubu = boundEditor<TDBComboBox>(PCKart, group.name, tDBG, group.field);
    // YeniHesapAc compares the group with these exact texts, and only the first three have an
    // account prefix there.
    ECGrubu->setItems({u"ALICI"_s, u"SATICI"_s, u"PERSONEL"_s, u"ORTAK"_s, u"DIGER"_s});
    placeEditor(g, row, 0, tDBG, group, ECGrubu);
    const FieldEditorSpec price{"EFKodu", "FKODU", "Satış Fiyatı No"};
    EFKodu = boundEditor<TDBComboBox>(PCKart, price.name, tDBG, price.field);
    EFKodu->setItems({u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s});
    placeEditor(g, row++, 1, tDBG, price, EFKodu);

    const FieldEditorSpec byName{"EHesapAdi", "HESAPID", "Muhasebe Hesabı"};
    EHesapAdi = boundEditor<TDBLookupComboBox>(PCKart, byName.name, tDBG, byName.field);
    EHesapAdi->setKeyFieldNames(u"HESAPID"_s);
    EHesapAdi->setListFieldNames(u"HADI"_s);
    placeEditor(g, row, 0, tDBG, byName, EHesapAdi);
    // A second lookup on the same HESAPID: one lists the accounts by name, the other by code, so a
    // choice in either changes the same field. It has no caption of its own and sits in the same
    // row.
    EHesapKodu = boundEditor<TDBLookupComboBox>(PCKart, "EHesapKodu", tDBG, "HESAPID");
    EHesapKodu->setKeyFieldNames(u"HESAPID"_s);
    EHesapKodu->setListFieldNames(u"HADI"_s);
    g->addWidget(EHesapKodu, row++, 3);
    auto *accountButtons = new QHBoxLayout;
    BtnHesap = addButton(PCKart, "BtnHesap", u"Hesap"_s);
    BtnHesapSec = addButton(PCKart, "BtnHesapSec", u"..."_s);
    BtnHesapDetay = addButton(PCKart, "BtnHesapDetay", u"&Detay"_s);
    BtnYeniHesap = addButton(PCKart, "BtnYeniHesap", u"Yeni Hesap Aç"_s);
    for (QPushButton *b : {BtnHesap, BtnHesapSec, BtnHesapDetay, BtnYeniHesap})
        accountButtons->addWidget(b);
    accountButtons->addStretch();
    g->addLayout(accountButtons, row++, 0, 1, 4);

    // The card on file, typed and shown in plain, kept protected.
    const struct
    {
        // A reference to the form's member, so that the loop below sets EKartNo and the others
        // through this table.
        QLineEdit *&edit;
        const char *name, *caption;
        int length;
    } card[] = {{EKartNo, "EKartNo", "Kredi Kartı No", 20},
                {EKKSahibi, "EKKSahibi", "Kart Sahibi", 50},
                {EKKAy, "EKKAy", "Son Geçerlilik Ay", 2},
                {EKKYil, "EKKYil", "Son Geçerlilik Yıl", 2},
                {EKKCV2, "EKKCV2", "CV2", 3}};
    int i = 0;
    for (const auto &c : card) {
        c.edit = plainEdit(PCKart, c.name, c.length);
        // Brings Ctrl+Del and Alt+Del to eventFilter.
        c.edit->installEventFilter(this);
        // Two to a row again: index 3 goes to row + 1, column 2, and index 4 to row + 2, column 0.
        // The label takes the editor's name with L for the first letter, so EKartNo gets LKartNo.
        addCaptionedEditor(g, row + i / 2, QString::fromUtf8(c.caption), c.edit,
                           QLatin1Char('L') + QLatin1String(c.name).mid(1), (i % 2) * 2);
        ++i;
    }
    row += 3;

    page(PCKart, "TSKisi", u"Gerçek Kişi Bilgileri"_s, g);
    const FieldEditorSpec person[] = {{"EAdiSoyadi", "ADISOYADI", "Adı Soyadı"},
                                      {"EDYeri", "DYERI", "Doğum Yeri"},
                                      {"EBabaAdi", "BABAADI", "Baba Adı"},
                                      {"ECinsiyeti", "CINSIYETI", "Cinsiyeti"},
                                      {"ETCKimlik", "TCKIMLIKNO", "TC Kimlik No"},
                                      {"EMeslek", "MESLEK", "Meslek"},
                                      {"EEsiAdi", "ESIADI", "Eşi Adı"},
                                      {"EEvAdres", "EVADRES", "Ev Adresi"},
                                      {"EEvAdres2", "EVADRES2", "Ev Adresi 2"},
                                      {"EEvAdres3", "EVADRES3", "Ev Adresi 3"},
                                      {"EEvPKodu", "EVPKODU", "Posta Kodu"},
                                      {"EEvTel", "EVTEL", "Ev Tel"},
                                      {"EEvFax", "EVFAX", "Ev Fax"},
                                      {"ECepTel", "CEPTEL", "Cep Tel"}};
    row = 0;
    for (const FieldEditorSpec &s : person) {
        placeEditor(g, row / 2, row % 2, tDBG, s,
                    boundEditor<TDBEdit>(PCKart, s.name, tDBG, s.field));
        ++row;
    }
    // Fourteen fields give row 7; the two dates follow there, one below the other.
    row = (row + 1) / 2;
    for (const FieldEditorSpec &s : {FieldEditorSpec{"EDTarihi", "DTARIHI", "Doğum Tarihi"},
                                     FieldEditorSpec{"EEvlilikT", "EVLILIKT", "Evlilik Tarihi"}}) {
        auto *date = boundEditor<TDBDateEdit>(PCKart, s.name, tDBG, s.field);
        date->installEventFilter(this);
        placeEditor(g, row++, 0, tDBG, s, date);
    }

    page(PCKart, "TSDiger", u"Diğer"_s, g);
    for (int k = 0; k < 12; ++k) {
        // The names are passed on as bare pointers, so both arrays must live until the end of this
        // loop step.
        const QByteArray name = "E" + QByteArray(kFreeFields[k]);
        const QByteArray label = "LEk" + QByteArray::number(k + 1);
        QWidget *e = nullptr;
        if (k >= 5 && k < 8) {
            e = boundEditor<TDBDateEdit>(PCKart, name.constData(), tDBG, kFreeFields[k]);
            e->installEventFilter(this);
        } else {
            e = boundEditor<TDBEdit>(PCKart, name.constData(), tDBG, kFreeFields[k]);
        }
        placeEditor(g, k / 2, k % 2, tDBG,
                    {name.constData(), kFreeFields[k], kCaptionDefaults[k], label.constData()}, e);
        // The caption label is found by the name given in the spec (k = 0 gives LEk1). Its text is
        // then replaced by the caption kept in the settings, or by the default when there is none.
        LEk[k] = PCKart->findChild<QLabel *>(QLatin1String(label));
        LEk[k]->setText(FSDM->GetSetting(u"Cari"_s, QString::fromUtf8(kCaptionKeys[k]),
                                         QString::fromUtf8(kCaptionDefaults[k])));
        // A press on the caption starts RenameCaption through eventFilter.
        LEk[k]->installEventFilter(this);
    }
    // The twelve free fields took rows 0 to 5.
    row = 6;
    const FieldEditorSpec rep{"ESatisT", "SATISTID", "Satış Temsilcisi"};
    // The card's column SATISTID holds the key SATISID of the SATIST table, hence the two
    // different names.
    ESatisT = boundEditor<TDBLookupComboBox>(PCKart, rep.name, tDBG, rep.field);
    ESatisT->setKeyFieldNames(u"SATISID"_s);
    ESatisT->setListFieldNames(u"SATIST"_s);
    placeEditor(g, row, 0, tDBG, rep, ESatisT);
    BtnSatisT = addButton(PCKart, "BtnSatisT", u"..."_s);
    g->addWidget(BtnSatisT, row++, 2);
    for (const FieldEditorSpec &s : {FieldEditorSpec{"EKLimiti", "KLIMITI", "Şirket Kredi Limiti"},
                                     FieldEditorSpec{"EKartNoS", "KARTNO", "Şirket KartNo"}})
        placeEditor(g, row++, 0, tDBG, s, boundEditor<TDBEdit>(PCKart, s.name, tDBG, s.field));

    auto *buttons = new QHBoxLayout;
    BtnExtre = addButton(Panel3, "BtnExtre", u"E&xtre"_s);
    BtnCariIslem = addButton(Panel3, "BtnCariIslem", u"&Cari İşlem"_s);
    BtnPlan = addButton(Panel3, "BtnPlan", u"&Plan"_s);
    for (QPushButton *b : {BtnExtre, BtnCariIslem, BtnPlan})
        buttons->addWidget(b);
    buttons->addStretch();
    // The card's pages scroll where the screen is too low for them with the window's frame.
    StdFormRules::addRecordCard(Panel3, PCKart);
    // Index 1 puts the buttons below the first item of the panel. The cast is not checked at run
    // time, so Panel3 must keep a vertical box layout.
    static_cast<QVBoxLayout *>(Panel3->layout())->insertLayout(1, buttons);

    // Takes methods of this form without parameters. Several of them refuse by throwing DbError,
    // and a plain Qt connect has no handler for an exception, so a new button belongs on this path
    // too.
    const auto on = [this](QPushButton *b, void (TFCari::*slot)()) {
        connectGuarded(b, &QPushButton::clicked, this, slot);
    };
    on(BtnYeniHesap, &TFCari::YeniHesapAc);
    on(BtnHesap, &TFCari::HesapClick);
    on(BtnHesapSec, &TFCari::HesapSecClick);
    on(BtnHesapDetay, &TFCari::HesapDetayClick);
    on(BtnSatisT, &TFCari::SatisTClick);
    on(BtnExtre, &TFCari::ExtreClick);
    on(BtnPlan, &TFCari::ShowPlanPage);
    on(BtnCariIslem, &TFCari::NewMovement);
    connectGuarded(ECGrubu, &QComboBox::currentTextChanged, this,
                   [this] { reopenAccountLookups(); });
    // The signal above comes only with a change of the group, so the lists need this first load.
    reopenAccountLookups();
    FSDM->RunShowingErrors(
        [this] { ESatisT->setListSql(u"SELECT SATISID, SATIST FROM SATIST ORDER BY SATIST"_s); });
}

// Adds the totals line, the two link buttons and the colour box below the statement grid. The
// value labels stay empty until StatementRead fills them.
void TFCari::buildStatementPanel()
{
    auto *box = new QWidget(TSD);
    box->setObjectName(u"PVade"_s);
    auto *l = new QHBoxLayout(box);
    LBorc = valueLabel(box, l, "LBorc", u"Borç"_s);
    LAlacak = valueLabel(box, l, "LAlacak", u"Alacak"_s);
    LBakiye = valueLabel(box, l, "LBakiye", u"Bakiye"_s);
    LVadeB = valueLabel(box, l, "LVadeB", u"Borç Vade"_s);
    LVadeA = valueLabel(box, l, "LVadeA", u"Alacak Vade"_s);
    LVadeD = valueLabel(box, l, "LVadeD", u"Bakiye Vade"_s);
    LOran = valueLabel(box, l, "LOran", QString());
    BtnBagla = addButton(box, "BtnBagla", u" Faturaya Bağla"_s);
    BtnAyir = addButton(box, "BtnAyir", u"Faturadan Ayır"_s);
    CBRenkli = new QCheckBox(u"Eşlenmiş Ödeme ve Faturalar Renkli"_s, box);
    CBRenkli->setObjectName(u"CBRenkli"_s);
    for (QWidget *w : {static_cast<QWidget *>(BtnBagla), static_cast<QWidget *>(BtnAyir),
                       static_cast<QWidget *>(CBRenkli)})
        l->addWidget(w);
    static_cast<QVBoxLayout *>(TSD->layout())->addWidget(box);
    // Linking takes an invoice together with its payments, so several rows must be selectable at
    // once.
    DBD->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connectGuarded(BtnBagla, &QPushButton::clicked, this, [this] { FaturayaBagla(); });
    connectGuarded(BtnAyir, &QPushButton::clicked, this, [this] { FaturadanAyir(); });
    connectGuarded(CBRenkli, &QCheckBox::toggled, this, [this] {
        // The record number is noted before the reread and restored after it, if the new result
        // still has that many rows.
        const int at = qHareket->RecNo();
        if (qHareket->Active()) {
            qHareket->Requery();
            if (at >= 0 && at < qHareket->RecordCount())
                qHareket->MoveTo(at);
        }
        statementColours();
    });
}

// Builds the plan page with its own grid and dataset but neither shows nor opens it: ShowPlanPage
// adds the page to the tabs and reads the rows.
void TFCari::buildPlanPage()
{
    TSPlan = new QWidget;
    TSPlan->setObjectName(u"TSPlan"_s);
    auto *v = new QVBoxLayout(TSPlan);
    auto *bar = new QHBoxLayout;
    BtnPlanEkle = addButton(TSPlan, "BtnPlanEkle", u"&Ekle"_s);
    BtnPlanYenile = addButton(TSPlan, "BtnPlanYenile", u"&Yenile"_s);
    BtnPlanSil = addButton(TSPlan, "BtnPlanSil", u" &Sil  "_s);
    BtnPlanYaz = addButton(TSPlan, "BtnPlanYaz", u"Ya&zdır"_s);
    BtnPlanKapat = addButton(TSPlan, "BtnPlanKapat", u"&Kapat"_s);
    for (QPushButton *b : {BtnPlanEkle, BtnPlanYenile, BtnPlanSil, BtnPlanYaz, BtnPlanKapat})
        bar->addWidget(b);
    bar->addStretch();
    v->addLayout(bar);
    DBPlan = new GridView(TSPlan);
    DBPlan->setObjectName(u"DBPlan"_s);
    DBPlan->setFilterRowVisible(false);
    DBPlan->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBPlan->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    v->addWidget(DBPlan, 1);

    tPlan = new TDDSet(this, u"tPlan"_s);
    tPlan->eTableName = u"PLAN"_s;
    tPlan->eOrder = u"VADE"_s;
    // The columns from PLANID on have no caption below, so AfterOpen hides them. They must still
    // be read: DeletePlanRows finds its rows by PLANID, and OnNewRecord fills CARIID, TARIH, EK1
    // and SKODU.
    tPlan->eColumns =
        u"VADE,GRUP,EK3,KKODU,ENO,ACIKLAMA,BORC,ALACAK,PLANID,CARIID,TARIH,EK1,SKODU"_s;
    // Set anew at each open, so the plan follows the current card. The 0 before the number changes
    // nothing: card 57 gives CARIID=057, which compares as 57.
    tPlan->BeforeOpen = [this](TDDSet &d) {
        d.eFilter = u"CARIID=0"_s + QString::number(CurrentCariId());
    };
    tPlan->FieldLabels = {{u"VADE"_s, u"Vade"_s},    {u"GRUP"_s, u"Grup"_s},
                          {u"EK3"_s, u"Ödendi"_s},   {u"KKODU"_s, u"İşlem"_s},
                          {u"ENO"_s, u"Evrak No"_s}, {u"ACIKLAMA"_s, u"Açıklama"_s},
                          {u"BORC"_s, u"Borç"_s},    {u"ALACAK"_s, u"Alacak"_s}};
    tPlan->AfterOpen = [](TDDSet &d) {
        for (int i = 0; i < d.FieldCount(); ++i)
            d.Fields(i).Visible = d.FieldLabels.contains(d.Fields(i).FieldName);
    };
    tPlan->OnNewRecord = [this](TDDSet &d) {
        const QDate today = QDate::currentDate();
        d.FieldByName(u"TARIH"_s).SetValue(today);
        d.FieldByName(u"VADE"_s).SetValue(today);
        d.FieldByName(u"EK1"_s).SetValue(u"SOR"_s);
        d.FieldByName(u"KKODU"_s).SetValue(u"NAKIT"_s);
        // The number is drawn from the PLANLAMA counter when the row is created, not when it is
        // posted.
        d.FieldByName(u"ENO"_s).SetValue(QString::number(FSDM->NextCounterValue(u"PLANLAMA"_s)));
        // Has to agree with the filter of BeforeOpen, or the new row would be gone from the page
        // at the next read.
        d.FieldByName(u"CARIID"_s).SetValue(CurrentCariId());
        d.FieldByName(u"SKODU"_s).SetValue(FSDM->UserBranchCode);
    };
    m_planModel = new PageLinesModel(tPlan, DBPlan);
    DBPlan->setModel(m_planModel);
    setLineEntry(DBPlan, m_planModel);

    const auto on = [this](QPushButton *b, void (TFCari::*slot)()) {
        connectGuarded(b, &QPushButton::clicked, this, slot);
    };
    connectGuarded(BtnPlanEkle, &QPushButton::clicked, this, [this] {
        // A row still being typed is finished before the next one is appended.
        m_planModel->finishPending();
        tPlan->Append();
        DBPlan->setFocus();
    });
    connectGuarded(BtnPlanYenile, &QPushButton::clicked, this, [this] {
        // Puts the current row into edit state; it does not read the table again. An empty plan
        // has no row to edit, so only the focus moves.
        if (tPlan->Active() && !tPlan->IsEmpty())
            tPlan->Edit();
        DBPlan->setFocus();
    });
    on(BtnPlanSil, &TFCari::DeletePlanRows);
    on(BtnPlanKapat, &TFCari::ClosePlanPage);
    on(BtnPlanYaz, &TFCari::PrintPlan);
}

// Reads both account lists again, after anything that may have added or changed an account. Each
// query must deliver HESAPID as the key and HADI as the text, the names set in buildCard, which is
// why KODU is renamed in the second.
void TFCari::reopenAccountLookups()
{
    // Every end account, whatever the group: the group only chooses the new account's prefix.
    EHesapAdi->setListSql(AccountLookupSql(u"UCHESAP=1"_s, u"ACIKLAMA"_s));
    EHesapKodu->setListSql(
        u"SELECT HESAPID, KODU AS HADI FROM HESAP WHERE UCHESAP=1 ORDER BY KODU"_s);
}

// The card-on-file editors are not bound to the dataset, so they are refilled by hand here;
// otherwise the former customer's card would stay on screen.
void TFCari::RecordNoShow()
{
    CariCardBase::RecordNoShow();
    showCardOnFile();
}

// Opens the four stored values into their editors. Editor i belongs to entry i of
// ProtectedCardFields, and BtnKaydetClick relies on the same order, so a change to one list must
// be made in all three. Without a current record the editors are emptied.
void TFCari::showCardOnFile()
{
    QLineEdit *edits[] = {EKartNo, EKKSahibi, EKKAy, EKKYil};
    const bool has = tDBG->Active() && tDBG->RecNo() >= 0;
    for (int i = 0; i < 4; ++i)
        edits[i]->setText(
            has ? CariRules::CardValueText(
                      tDBG->FieldByName(CariRules::ProtectedCardFields().at(i)).AsString())
                : QString());
    // Never filled from the record, so a code typed for one customer does not stay for the next.
    EKKCV2->clear();
}

void TFCari::PCChange()
{
    CariCardBase::PCChange();
    // EUnvani is null until buildCard has made the editors, so an early page change must not use
    // it.
    if (CurrentPage() == 1 && EUnvani)
        EUnvani->setFocus();
}

// Checks and completes the record, then lets the base save it. The block runs only while tDBG is
// being edited, and a refusal throws before a field is changed here.
bool TFCari::BtnKaydetClick()
{
    if (tDBG->IsEditing()) {
        // The title is taken from the record but the expiry from the editors, as those values are
        // not copied to the record until further down.
        const QString refusal = CariRules::CardSaveRefusal(
            tDBG->FieldByName(u"UNVANI"_s).AsString(), EKKAy->text(), EKKYil->text());
        if (!refusal.isEmpty()) {
            // The focus depends on the wording: a refusal that starts with this word sends the
            // user to the title. If the text in CariRules is changed, this test has to follow.
            if (refusal.startsWith(u"Lütfen"_s))
                EUnvani->setFocus();
            throw DbError(refusal);
        }
        // With a blank type the saved card would fall out of this window's list filter.
        if (tDBG->FieldByName(u"TIP"_s).AsString().trimmed().isEmpty())
            tDBG->FieldByName(u"TIP"_s).SetValue(u"CARI"_s);
        if (tDBG->FieldByName(u"DOVIZ"_s).AsString().trimmed().isEmpty())
            tDBG->FieldByName(u"DOVIZ"_s).SetValue(FSDM->MainCurrency);
        // The card on file is written protected every time, so an old plain value goes too;
        // the security code is never kept.
        QLineEdit *edits[] = {EKartNo, EKKSahibi, EKKAy, EKKYil};
        for (int i = 0; i < 4; ++i) {
            TField &f = tDBG->FieldByName(CariRules::ProtectedCardFields().at(i));
            // Decides by the opened value. A protected value that opens to 12 while the editor
            // shows 12 is left alone; an old plain 12 equals the editor too but is not protected,
            // so it is replaced by its protected form. A changed text is written in either case.
            const QString stored = CariRules::CardValueToStore(edits[i]->text().trimmed());
            if (CariRules::CardValueText(f.AsString()) != edits[i]->text().trimmed() ||
                !Secrets::isProtected(f.AsString()))
                f.SetValue(stored.isEmpty() ? QVariant() : QVariant(stored));
        }
        EKKCV2->clear();
        // Clears the column as well, so a code from an older save goes with the next one.
        tDBG->FieldByName(u"KKCV2"_s).Clear();
    }
    return CariCardBase::BtnKaydetClick();
}

// Creates a ledger account named after the customer and links it to the card. The customer group
// picks the prefix, FDM supplies the next code under it, and the account is posted before the card
// gets its key.
void TFCari::YeniHesapAc()
{
    TFSDM &sdm = *FSDM;
    if (!tDBG->Active() || tDBG->RecNo() < 0)
        return;
    // A card that already has an account gets a second one only after a Yes; the link then moves
    // to the new account.
    if (tDBG->FieldByName(u"HESAPID"_s).AsInteger() != 0 &&
        !sdm.AskYesNo(u"Muhasebe Hesap Kodu Tanımlanmış, Yeni Bir Hesap Açılsın mı ?"_s))
        return;
    const QString group = tDBG->FieldByName(u"CGRUBU"_s).AsString().trimmed();
    // ALICI gives 120, SATICI 320 and PERSONEL 335. ORTAK, DIGER and a blank group give no prefix
    // and are refused below.
    const QString prefix = group == "ALICI"_L1      ? u"120"_s
                           : group == "SATICI"_L1   ? u"320"_s
                           : group == "PERSONEL"_L1 ? u"335"_s
                                                    : QString();
    if (prefix.isEmpty())
        throw DbError(u"Önce Cari Grubu Belirleyiniz"_s);
    const QString code = FDM->NextAccountCode(prefix);
    // Without a code nothing has been written yet, so the method can simply stop.
    if (code.isEmpty())
        return;
    // Written as an end account, so that the card's account lookups list it.
    TDDSet account(nullptr, u"tYeniHesap"_s);
    account.eTableName = u"HESAP"_s;
    // Matches no row: the table is opened only to append to it, without loading the existing
    // accounts.
    account.eFilter = u"1=0"_s;
    account.Open();
    account.Append();
    // Read before Post, so the key must already be in the row after Append.
    const qint64 id = account.FieldByName(u"HESAPID"_s).AsInteger();
    account.FieldByName(u"KODU"_s).SetValue(code);
    account.FieldByName(u"ACIKLAMA"_s).SetValue(tDBG->FieldByName(u"UNVANI"_s).AsString());
    account.FieldByName(u"UCHESAP"_s).SetValue(1);
    // The account is stored at once, while the card's link to it waits for the card's own save.
    account.Post();
    if (!tDBG->IsEditing())
        tDBG->Edit();
    tDBG->FieldByName(u"HESAPID"_s).SetValue(id);
    reopenAccountLookups();
}

// With no account linked, opens the account form for a choice and takes over what was picked; with
// one linked, opens the form on that account and leaves the card's link as it is.
void TFCari::HesapClick()
{
    TFSDM &sdm = *FSDM;
    const qint64 id =
        tDBG->Active() && tDBG->RecNo() >= 0 ? tDBG->FieldByName(u"HESAPID"_s).AsInteger() : 0;
    if (id == 0) {
        // The pick is shared through TFSDM, so an earlier one is cleared first; otherwise closing
        // the form without a choice would link the old value.
        sdm.PickedValue.clear();
        sdm.OpenForm(u"TFHesap"_s, -1, true);
        if (!sdm.PickedValue.isEmpty()) {
            if (!tDBG->IsEditing())
                tDBG->Edit();
            tDBG->FieldByName(u"HESAPID"_s).SetValue(sdm.PickedValue.toLongLong());
        }
    } else {
        sdm.OpenForm(u"TFHesap"_s, 1, true, u"HESAPID="_s + QString::number(id));
    }
    // Accounts may have been added or renamed in the form, whichever way it was opened.
    reopenAccountLookups();
}

// Unlike HesapClick, this offers the choice even when an account is linked and replaces it. Both
// the form's result and a non-empty pick are required, so leaving the form without choosing
// changes nothing.
void TFCari::HesapSecClick()
{
    TFSDM &sdm = *FSDM;
    if (sdm.PickFromForm(u"TFHesap"_s) == 99 && !sdm.PickedValue.isEmpty()) {
        if (!tDBG->IsEditing())
            tDBG->Edit();
        tDBG->FieldByName(u"HESAPID"_s).SetValue(sdm.PickedValue.toLongLong());
    }
    reopenAccountLookups();
}

void TFCari::HesapDetayClick()
{
    const qint64 id = tDBG->FieldByName(u"HESAPID"_s).AsInteger();
    FSDM->OpenForm(u"TFHesap"_s, 2, true, u"HESAPID="_s + QString::number(id));
}

// Works as HesapClick does, for the sales representative: choose when none is set, otherwise open
// the one that is. The pick is a SATISID and goes into the card's SATISTID.
void TFCari::SatisTClick()
{
    TFSDM &sdm = *FSDM;
    const qint64 id = tDBG->FieldByName(u"SATISTID"_s).AsInteger();
    if (id == 0) {
        sdm.PickedValue.clear();
        sdm.OpenForm(u"TFSatisT"_s, -1, true);
        if (!sdm.PickedValue.isEmpty()) {
            if (!tDBG->IsEditing())
                tDBG->Edit();
            tDBG->FieldByName(u"SATISTID"_s).SetValue(sdm.PickedValue.toLongLong());
        }
    } else {
        sdm.OpenForm(u"TFSatisT"_s, 1, true, u"SATISID="_s + QString::number(id));
    }
    // Shows a representative that was added or renamed in the form.
    ESatisT->reloadList();
}

void TFCari::ExtreClick()
{
    if (tDBG->State() == DataSetState::Insert)
        throw DbError(u"Önce Cari Kartı Kaydediniz"_s);
    BtnDetayClick();
}

// Recomputes the totals line from the rows of the open statement and then renews the row colours.
// With the statement closed the row list stays empty and the labels are set from that.
void TFCari::StatementRead()
{
    QVector<CariRules::DueRow> rows;
    if (qHareket->Active()) {
        const int b = qHareket->FieldIndex(u"BORC"_s), a = qHareket->FieldIndex(u"ALACAK"_s),
                  t = qHareket->FieldIndex(u"TARIH"_s), v = qHareket->FieldIndex(u"VADE"_s);
        // The values go in the order of DueRow's members: debit, credit, date, due date. A row
        // without VADE passes an invalid date, which stands for the row's own date.
        for (int i = 0; i < qHareket->RecordCount(); ++i)
            rows << CariRules::DueRow{
                qHareket->ValueAt(i, b).toDouble(), qHareket->ValueAt(i, a).toDouble(),
                qHareket->ValueAt(i, t).toDate(), qHareket->ValueAt(i, v).toDate()};
    }
    const CariRules::DueDates d = CariRules::AverageDueDates(rows, QDate::currentDate());
    const QLocale &loc = WorkstationLocale::locale();
    LBorc->setText(loc.toString(d.borc, 'f', 2));
    LAlacak->setText(loc.toString(d.alacak, 'f', 2));
    LBakiye->setText(loc.toString(d.balance, 'f', 2));
    // An invalid date turns into an empty text, so a side without a due date shows a blank label.
    LVadeB->setText(d.debitDue.toString(u"dd.MM.yyyy"_s));
    LVadeA->setText(d.creditDue.toString(u"dd.MM.yyyy"_s));
    LVadeD->setText(d.balanceDue.toString(u"dd.MM.yyyy"_s));
    LOran->setText(d.ratio);
    statementColours();
}

// Installs or removes the colour function of the statement's model. The function reads the row
// when it is asked for a colour, so it sees the values of the present result, not those from when
// the box was ticked.
void TFCari::statementColours()
{
    auto *model = qobject_cast<TDDSetModel *>(DBD->model());
    if (!model)
        return;
    if (!CBRenkli->isChecked()) {
        model->setRowColor({});
    } else {
        model->setRowColor([this](int row) -> QColor {
            TDDSet *d = qHareket;
            // Rows not fetched yet get the default colour.
            if (!d->Active() || row >= d->FetchedCount())
                return {};
            const auto value = [d, row](const char *name) {
                return d->ValueAt(row, d->FieldIndex(QLatin1String(name)));
            };
            return CariRules::LinkColour(value("ISLTUR").toString(), value("BORC").toDouble(),
                                         value("ALACAK").toDouble(), value("ODENEN").toDouble(),
                                         value("FATCOUNTER").toLongLong());
        });
    }
    // Repaints the rows in view, as the new colour function changes no data.
    DBD->viewport()->update();
}

// The selected rows plus the current one, each once. With rows 3 and 4 selected and the current
// cell in row 6 the result is 3, 4, 6, so the current row takes part in linking even when it is
// not highlighted.
QVector<int> TFCari::SelectedStatementRows() const
{
    QVector<int> rows;
    for (int r : DBD->selectedRowNumbers())
        rows << r;
    // The grid's current cell comes first; the dataset's record number serves when the grid has
    // none.
    const int current =
        DBD->currentIndex().isValid() ? DBD->currentIndex().row() : qHareket->RecNo();
    if (current >= 0 && !rows.contains(current))
        rows << current;
    return rows;
}

namespace {

// Copies the columns that the link rules need, so that CariRules works on plain values without the
// dataset.
CariRules::LinkRow linkRowAt(TDDSet *d, int row)
{
    const auto value = [d, row](const char *name) {
        return d->ValueAt(row, d->FieldIndex(QLatin1String(name)));
    };
    CariRules::LinkRow r;
    r.islTur = value("ISLTUR").toString();
    r.borc = value("BORC").toDouble();
    r.alacak = value("ALACAK").toDouble();
    r.fatCounter = value("FATCOUNTER").toLongLong();
    r.cariIslId = value("CARIISLID").toLongLong();
    r.bordroId = value("BORDROID").toLongLong();
    return r;
}

} // namespace

// Passes the chosen rows to LinkToInvoice. A refusal leaves as an exception and a No returns
// false; in both cases the statement is not read again and the selection is left as it was.
void TFCari::FaturayaBagla()
{
    if (!qHareket->Active() || qHareket->IsEmpty())
        return;
    QVector<CariRules::LinkRow> rows;
    for (int r : SelectedStatementRows())
        rows << linkRowAt(qHareket, r);
    const int at = qHareket->RecNo();
    if (CariRules::LinkToInvoice(rows)) {
        qHareket->Requery();
        // Restored by row number, not by key; the check covers a result that has become shorter.
        if (at >= 0 && at < qHareket->RecordCount())
            qHareket->MoveTo(at);
    }
}

// Unlinks one row, the current one; other selected rows are not touched.
void TFCari::FaturadanAyir()
{
    if (!qHareket->Active() || qHareket->IsEmpty())
        return;
    const int at = DBD->currentIndex().isValid() ? DBD->currentIndex().row() : qHareket->RecNo();
    CariRules::UnlinkFromInvoice(linkRowAt(qHareket, at));
    qHareket->Requery();
    if (at >= 0 && at < qHareket->RecordCount())
        qHareket->MoveTo(at);
}

// Shows the plan of the current card. Both refusals come before the tabs or the title change, so a
// refused call leaves the window as it was.
void TFCari::ShowPlanPage()
{
    TFSDM &sdm = *FSDM;
    if (tDBG->State() == DataSetState::Insert)
        throw DbError(u"Önce Cari Kartı Kaydediniz"_s);
    if (!sdm.UserMayList(sdm.GroupCode, u"Ödeme Tahsilat Planlama"_s))
        throw DbError(u"Ödeme Tahsilat Planlama Listesini Görme Yetkiniz Yok. "_s);
    // The page may still be among the tabs from an earlier call; it is added only when it is not.
    if (PC->indexOf(TSPlan) < 0)
        PC->addTab(TSPlan, u"Plan"_s);
    PC->setCurrentWidget(TSPlan);
    setWindowTitle(u"Cari Hesap Ödeme / Tahsilat Planı"_s);
    // Runs BeforeOpen, which sets the filter to the present card, so a plan left open for another
    // customer is not shown.
    tPlan->Requery();
    DBPlan->setFocus();
}

// Settles an open edit, closes the dataset and takes the page out of the tabs. Removing a tab does
// not delete its widget, so ShowPlanPage can add the same page again.
void TFCari::ClosePlanPage()
{
    TFSDM &sdm = *FSDM;
    // The question comes only for a changed row. Yes finishes the row; a No, or an edit without
    // changes, falls to the branch below and is cancelled.
    if (tPlan->IsEditing() && tPlan->Modified() &&
        sdm.AskYesNo(u"Yaptığınız Değişiklikler Kaydedilmedi; Kaydetmek İster misiniz ?"_s))
        m_planModel->finishPending();
    else if (tPlan->IsEditing())
        tPlan->Cancel();
    RemoveCarriedRows();
    tPlan->Close();
    PC->removeTab(PC->indexOf(TSPlan));
    setWindowTitle(u"Cari"_s);
    ShowPage(0);
}

// Deletes the selected plan rows and the current one after a single question that names their
// number. All rows are turned into keys before the first delete.
void TFCari::DeletePlanRows()
{
    TFSDM &sdm = *FSDM;
    if (!tPlan->Active() || tPlan->IsEmpty())
        return;
    // Comes before the row numbers are read, since finishing or dropping a half-typed row could
    // shift them.
    m_planModel->finishPending();
    QList<int> rows = DBPlan->selectedRowNumbers();
    const int current =
        DBPlan->currentIndex().isValid() ? DBPlan->currentIndex().row() : tPlan->RecNo();
    if (current >= 0 && !rows.contains(current))
        rows << current;
    if (!sdm.AskYesNo(QString::number(rows.size()) + QLatin1Char(' ') +
                      sdm.Translate(u"Adet Seçili Kayıt Silinecektir. Emin misiniz ? "_s)))
        return;
    tPlan->MoveTo(current);
    FDM->LogRecordDeletion(*tPlan);
    // Row numbers move with each delete: with rows 2 and 5 chosen, the old row 5 is row 4 once row
    // 2 is gone. The PLANID values stay valid.
    QVector<qint64> ids;
    const int idField = tPlan->FieldIndex(u"PLANID"_s);
    for (int r : rows)
        ids << tPlan->ValueAt(r, idField).toLongLong();
    for (qint64 id : ids)
        if (tPlan->Locate(u"PLANID"_s, id))
            tPlan->Delete();
    tPlan->Requery();
}

// Prints the plan with the chosen report. A card report first narrows tPlan to the card payments,
// and the full plan comes back when the method ends.
void TFCari::PrintPlan()
{
    TFSDM &sdm = *FSDM;
    // Closing the chooser without a choice keeps the plan's own report.
    const QString report = LayoutReports::Choose(objectName(), u"Plan Raporları"_s,
                                                 u"Cari Plan Formu"_s, u"FCPlan"_s, false)
                               .report.value_or(u"FCPlan"_s);
    // The choice hangs on the report's name: one that contains KK prints only the KK rows, while
    // FCPlan prints the plan as it stands on the page.
    const bool cardsOnly = report.contains(u"KK"_s);
    if (cardsOnly) {
        tPlan->eFilter = u"CARIID=0"_s + QString::number(CurrentCariId()) + u" AND KKODU = 'KK'"_s;
        tPlan->CommandText.clear();
    }
    // Its destructor reads the plan again on the way out, also when the report throws. BeforeOpen
    // is back in place by then and resets the filter to the customer alone.
    struct Restore
    {
        TDDSet *plan;
        bool on;
        ~Restore()
        {
            if (on)
                plan->Requery();
        }
    } restore{tPlan, cardsOnly};
    if (cardsOnly) {
        // BeforeOpen would overwrite the narrower filter just set, so it is taken off for this one
        // read.
        const auto before = tPlan->BeforeOpen;
        tPlan->BeforeOpen = nullptr;
        tPlan->Requery();
        tPlan->BeforeOpen = before;
    }
    sdm.RunFastReport2OnDataSet(report + u".FRF"_s, tPlan);
}

// Lets a user who passes the system password rename a free field. The new caption goes into the
// settings for later windows and onto the label at once.
void TFCari::RenameCaption(QLabel *label)
{
    TFSDM &sdm = *FSDM;
    if (!sdm.CheckSystemPassword())
        return;
    // The label's place in LEk is also its place in kCaptionKeys. A label not found gives 12,
    // which the next check turns away.
    const int k = int(std::find(std::begin(LEk), std::end(LEk), label) - std::begin(LEk));
    if (k >= 12)
        return;
    QString text;
    // Asks again while the answer is blank, offering the present caption each time; cancelling
    // leaves without a change.
    while (text.trimmed().isEmpty()) {
        const std::optional<QString> typed = PromptService::current().input(
            TFSDM::ApplicationTitle(), u"Kullanılacak başlığı giriniz"_s, label->text(), false);
        if (!typed)
            return;
        text = *typed;
    }
    sdm.SetSetting(u"Cari"_s, QString::fromUtf8(kCaptionKeys[k]), text);
    label->setText(text);
}

// Handles caption clicks and the delete keys of the editors that installed this filter. Returning
// true stops the event there; whatever is not handled goes on to the base.
bool TFCari::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        for (QLabel *label : LEk)
            if (watched == label) {
                // An exception must not leave an event handler in Qt, so errors are shown here.
                FSDM->RunShowingErrors([this, label] { RenameCaption(label); });
                return true;
            }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *edit = qobject_cast<QLineEdit *>(watched);
        // Del empties a date field (a date is never half deleted); Ctrl+Del or Alt+Del a
        // field of the card on file.
        if (auto *date = qobject_cast<TDBDateEdit *>(watched);
            date && key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            // A read-only date keeps its value, but the key is still used up.
            if (!date->QLineEdit::isReadOnly()) {
                date->selectAll();
                date->del();
            }
            return true;
        }
        if (edit && key->key() == Qt::Key_Delete &&
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            edit->clear();
            return true;
        }
    }
    return CariCardBase::eventFilter(watched, event);
}
