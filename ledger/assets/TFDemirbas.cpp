/*
 * Keeps the asset cards of the user's branch and starts the operations on them. Edits go through
 * AKaydetExecute, which checks the required fields, and then tDBGBeforePost, which draws the
 * card's codes from its group. Transfer, sale, return and loss ask for a quantity, let
 * AssetRegister do the work and reopen the list on the same card; transfer and sale also pass the
 * card to another form through HandedCardId. The bulk commands update DEMKART directly, so the
 * data set's hooks do not run for them and the list must be reopened.
 */
#include "TFDemirbas.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "AssetFormParts.h"
#include "AssetRegister.h"
#include "TFSDM.h"
#include "dbcontrols/DBCaption.h"
#include "dbcontrols/TDBComboBox.h"
#include "forms/FormKit.h"
#include "fs/ProgramFolder.h"
#include "grid/GridColors.h"
#include "ui/PromptService.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;
using namespace AssetFormParts;

namespace {

const QString kDone = u"İşlem Başarıyla Tamamlandı..."_s;
// These words are stored in HTURU as they stand. AKTIF is also compared and written elsewhere in
// this form, so its spelling must stay the same in those places.
const QStringList kKinds = {u"AKTIF"_s, u"SATIS"_s, u"TRANSFER"_s, u"ZAYII"_s, u"IADE"_s};

// The list colours of the card states (TRFDURUMU 0..5), as the legend tab explains them.
struct StateColour
{
    const char16_t *text;
    int vcl;
};
// The position in the table is the state number: state 3 takes the fourth entry, Zayii veya Kayıp.
// Moving an entry would change both the row colours and the meaning of the legend, so a new state
// belongs at the end.
constexpr StateColour kStates[] = {{u"Aktif", VclColor::clWhite},
                                   {u"Transfer onayi bekliyor", 16777088},
                                   {u"Transfer işlemi gerçekleşmiş", 8388863},
                                   {u"Zayii veya Kayıp", 10151832},
                                   {u"Iade Edilmiş", 12049407},
                                   {u"Satılmış", 11796479}};

// For filters built as SQL text. Statements with a ? placeholder bind the plain branch code
// instead and must not be given this quoted form.
QString branchLiteral()
{
    return TFSDM::SqlQuote(FSDM->UserBranchCode);
}

// Adds a tab and returns its new grid through the reference, so the caller's grid variable moves
// on to the new page. The page widget owns the grid.
QWidget *page(QTabWidget *tabs, const char *name, const QString &caption, QGridLayout *&grid)
{
    auto *w = new QWidget(tabs);
    w->setObjectName(QLatin1String(name));
    grid = new QGridLayout(w);
    tabs->addTab(w, caption);
    return w;
}

} // namespace

TFDemirbas::TFDemirbas() : TFStdDev(nullptr, u"FDemirbas"_s)
{
    setWindowTitle(u"Sabit Kıymet Kayıt Formu"_s);
    tDBG->eTableName = u"DEMKART"_s;
    tDBG->eOrder = u"KODU"_s;
    tDBG->eFilter = u"AITOLDUGUSUBE = "_s + branchLiteral();
    tDBG->BeforePost = [this](TDDSet &d) { tDBGBeforePost(d); };
    tDBG->BeforeDelete = [this](TDDSet &d) { tDBGBeforeDelete(d); };
    // A new card gets the same branch the list filters on, which keeps it in the list after
    // saving, and starts as active with state 0.
    tDBG->OnNewRecord = [](TDDSet &d) {
        d.FieldByName(u"AITOLDUGUSUBE"_s).SetValue(FSDM->UserBranchCode);
        d.FieldByName(u"HTURU"_s).SetValue(u"AKTIF"_s);
        d.FieldByName(u"TRFDURUMU"_s).SetValue(0);
    };
    tDBG->FieldLabels = {{u"HTURU"_s, u"Türü"_s},      {u"KODU"_s, u"Kodu"_s},
                         {u"ADI"_s, u"Adı"_s},         {u"FATURATARIH"_s, u"Fat.Tarihi"_s},
                         {u"FATURANO"_s, u"Fat.No"_s}, {u"BIRIM"_s, u"Birimi"_s},
                         {u"MIKTAR"_s, u"Miktar"_s},   {u"SATICI"_s, u"Satıcı Adı"_s}};
    addLookupColumn(tDBG, "GRUPADI", u"Grubu"_s, "DEMGRUP", "GRUPID", "DEMGRUPID", "DEMGRUPADI");
    SetListDataSet(tDBG);
    setListColumns(this, {{"HTURU"},
                          {"KODU"},
                          {"ADI"},
                          {"GRUPADI"},
                          {"FATURATARIH"},
                          {"FATURANO"},
                          {"BIRIM"},
                          {"MIKTAR"},
                          {"SATICI"}});
    // An active card keeps the grid's own rows (white, or the user's alternating colours).
    colourRows(this, u"TRFDURUMU"_s, [](const QVariant &state) {
        // State 0, an empty state and numbers outside the table give an invalid QColor, which
        // means no colour of its own. The range test also keeps the index within the array: 5 is
        // the last valid one, 6 is not.
        const int s = state.toInt();
        return s > 0 && s < int(std::size(kStates)) ? colorFromVcl(kStates[s].vcl) : QColor();
    });

    tGecmis = new TDDSet(this, u"tGecmis"_s);
    tGecmis->eTableName = u"DEMGECMIS"_s;
    tGecmis->eOrder = u"TARIHBAS"_s;
    // The filter is rebuilt at each opening for the card that is current then. Without a current
    // card it becomes DEMKARTID = 0.
    tGecmis->BeforeOpen = [this](TDDSet &d) {
        d.eFilter = u"DEMKARTID = "_s + QString::number(CurrentCardId());
    };
    tGecmis->OnNewRecord = [this](TDDSet &d) {
        d.FieldByName(u"DEMKARTID"_s).SetValue(CurrentCardId());
    };
    SetDetailDataSet(tGecmis);

    PCKart = new QTabWidget(Panel3);
    PCKart->setObjectName(u"PCKart"_s);
    // The page tabs take no focus: a new card's typing begins in its first field, and Enter
    // walks the fields without stopping on the tabs.
    PCKart->tabBar()->setFocusPolicy(Qt::NoFocus);
    QGridLayout *g = nullptr;
    page(PCKart, "TSAktif", u"Aktif Bilgileri"_s, g);
    // The card's own fields stand in two columns, what it is and where on the left, its
    // invoice, value and accounts on the right, so that the card fits a screen of 768 lines.
    QGridLayout *aktif = g;
    // From here g stands for the left column and later for the right one, while aktif keeps the
    // page's own grid. Adding the two layouts to aktif hands them over to it.
    g = new QGridLayout;
    auto *right = new QGridLayout;
    aktif->addLayout(g, 0, 0, Qt::AlignTop);
    aktif->addLayout(right, 0, 1, Qt::AlignTop);
    aktif->setColumnStretch(0, 1);
    aktif->setColumnStretch(1, 1);
    for (QGridLayout *column : {g, right})
        column->setVerticalSpacing(2);
    DBHTuru = new TDBComboBox(PCKart);
    DBHTuru->setObjectName(u"DBHTuru"_s);
    DBHTuru->setItems(kKinds);
    DBHTuru->bind(tDBG, u"HTURU"_s);
    addCaptionedEditor(g, 0, u"Satüsü"_s, DBHTuru, u"LHTuru"_s);
    addLookupEditor(
        PCKart, g, tDBG, {"DBGrup", "GRUPID", "Grup Kodu"},
        u"SELECT DEMGRUPID, DEMGRUPKODU, DEMGRUPADI FROM DEMGRUP ORDER BY DEMGRUPKODU"_s,
        u"DEMGRUPID"_s, u"DEMGRUPKODU;DEMGRUPADI"_s);
    addEditors(PCKart, g, tDBG,
               {{"DBEkKod", "EKKOD", "Grup İçi No"},
                {"DBKodu", "KODU", "Kodu"},
                {"DBBarkod", "BARKODU", "Barkod"},
                {"DBAdi", "ADI", "Adı"},
                {"DBMarka", "MARKA", "Marka"},
                {"DBModel", "MODEL", "Model"},
                {"DBUretici", "URETICI", "Üretici"},
                {"DBSeriNo", "SERINO", "Seri No"},
                {"DBBirim", "BIRIM", "Birimi"},
                {"DBMiktar", "MIKTAR", "Miktar", EditorKind::Number},
                {"DBFMiktar", "FMIKTAR", "Fatura Miktarı", EditorKind::Number}});
    // SIRKETID holds an id from DEMSUBE. The owning branch further down is a different field:
    // AITOLDUGUSUBE holds a code from SUBELER, and it is the one the list and the bulk updates
    // filter on.
    addLookupEditor(PCKart, g, tDBG, {"DBSirket", "SIRKETID", "Şube"},
                    u"SELECT SUBEID, SUBEADI FROM DEMSUBE ORDER BY SUBEADI"_s, u"SUBEID"_s,
                    u"SUBEADI"_s);
    addLookupEditor(PCKart, g, tDBG, {"DBDepart", "DEPARTID", "Departman"},
                    u"SELECT DEPARTID, DEPARTADI FROM DEMDEPART ORDER BY DEPARTADI"_s,
                    u"DEPARTID"_s, u"DEPARTADI"_s);
    addLookupEditor(PCKart, g, tDBG, {"DBYer", "YERID", "Yer"},
                    u"SELECT YERID, YERADI FROM DEMYER ORDER BY YERADI"_s, u"YERID"_s, u"YERADI"_s);
    addLookupEditor(PCKart, g, tDBG, {"DBAitSube", "AITOLDUGUSUBE", "Ait Oldugu Şube"},
                    u"SELECT SUBEKODU, SUBEADI FROM SUBELER ORDER BY SUBEKODU"_s, u"SUBEKODU"_s,
                    u"SUBEKODU;SUBEADI"_s);
    // The supplier's name itself is stored here, not an id, so key and displayed field are the
    // same column. Renaming a supplier in DEMSATICI does not change the cards.
    addLookupEditor(PCKart, g, tDBG, {"DBSatici", "SATICI", "Satıcı"},
                    u"SELECT UNVANI FROM DEMSATICI ORDER BY UNVANI"_s, u"UNVANI"_s, u"UNVANI"_s);
    g = right;
    addEditors(PCKart, g, tDBG,
               {{"DBZimmet", "ZIMMETLENEN", "Zimmetli Kişi"},
                {"DBSahibi", "SAHIBI", "Esas Sahibi"},
                {"DBFaturaNo", "FATURANO", "Fatura No"},
                {"DBFaturaTarih", "FATURATARIH", "Aktife Giriş Tarihi", EditorKind::Date},
                {"DBTeslim", "TESLIMTARIH", "TeslimatTarihi", EditorKind::Date},
                {"DBDegeri", "DEGERI", "Fiyat", EditorKind::Number},
                {"DBKdv", "KDV", "KDV", EditorKind::Number},
                {"DBKdvTuru", "KDVTURU", "KDV Türü"},
                {"DBTesvik", "TESVIKLI", "Teşvik Kapsamında Alındı", EditorKind::Check},
                {"DBOmru", "OMRU", "Faydalanma Ömrü", EditorKind::Number},
                {"DBAmortisman", "AMORTISMAN", "Tutar", EditorKind::Number},
                {"DBGvd", "GVDAMORTISMAN", "GVD Amortisman", EditorKind::Number},
                {"DBBirikmis", "BRKAMORTISMAN", "Birikmiş Amortisman", EditorKind::Number},
                {"DBMuhDemirbas", "MUHDEMIRBAS", "Demirbaş Muhasebe Kodu"},
                {"DBMuhAmortisman", "MUHAMORTISMAN", "Amortisman Muh.Kodu"},
                {"DBMuhMaliyet", "MUHMALIYET", "Amortisman Maliyet Kodu"},
                {"DBAciklama", "ACIKLAMA", "Açıklama", EditorKind::Memo}});
    // "Bul" beside each account code picks the code from the chart of accounts.
    const struct
    {
        QPushButton **button;
        const char *name, *editor, *field;
    } finders[] = {{&BtnBulDemirbas, "BtnBulDemirbas", "DBMuhDemirbas", "MUHDEMIRBAS"},
                   {&BtnBulAmortisman, "BtnBulAmortisman", "DBMuhAmortisman", "MUHAMORTISMAN"},
                   {&BtnBulMaliyet, "BtnBulMaliyet", "DBMuhMaliyet", "MUHMALIYET"}};
    // Each editor is found again by its object name, so the names in the table above must match
    // those given to addEditors. The button goes in the first column after the editor: an editor
    // in column 1 that spans one column gets its button in column 2.
    for (const auto &f : finders) {
        QWidget *editor = PCKart->findChild<QWidget *>(QLatin1String(f.editor));
        int row = 0, column = 0, rows = 0, columns = 0;
        g->getItemPosition(g->indexOf(editor), &row, &column, &rows, &columns);
        auto *bul = new QPushButton(u"Bul"_s, PCKart);
        bul->setObjectName(QLatin1String(f.name));
        g->addWidget(bul, row, column + columns);
        *f.button = bul;
        // The field name is copied into a QString that the click handler captures by value,
        // because f is gone by the time the button is pressed.
        const QString field = QLatin1String(f.field);
        connectGuarded(bul, &QPushButton::clicked, this, [this, field] { BulHesap(field); });
    }
    BtnIndirim = new QPushButton(u"İndirim"_s, PCKart);
    BtnIndirim->setObjectName(u"BtnIndirim"_s);
    // Using the row count as the row number places the button below the last editor.
    g->addWidget(BtnIndirim, g->rowCount(), 1);
    connectGuarded(BtnIndirim, &QPushButton::clicked, this, [this] { Indirim(); });

    // The transfer, return, loss and sale pages have to be added in this place, after the first
    // page and before the legend, because they are disabled further down by their tab numbers 1 to
    // 4.
    page(PCKart, "TSTransfer", u"Transfer Bilgileri"_s, g);
    addEditors(PCKart, g, tDBG,
               {{"DBSonTrans", "SONTRANS", "Transfer Tarihi", EditorKind::Date},
                {"DBTrfOnay", "TRFONAYTARIH", "Transfer Onay Tarihi", EditorKind::Date},
                {"DBTrfZimmet", "TRFZIMMETLENEN", "Transfer Zimmetli"},
                {"DBTrfAktifSube", "TRFAKTIFSUBE", "Transfer Şubesi"},
                {"DBTrfTarih", "TRFTARIH", "Transfer Fatura Tarihi", EditorKind::Date},
                {"DBTrfFatNo", "TRFFATNO", "Transfer Fatura No"}});
    page(PCKart, "TSIade", u"Iade Bilgileri"_s, g);
    addEditors(PCKart, g, tDBG, {{"DBIadeTarih", "IADETARIH", "Iade Tarihi", EditorKind::Date}});
    page(PCKart, "TSZayii", u"Zayii Bilgileri"_s, g);
    addEditors(PCKart, g, tDBG, {{"DBZayiiTarih", "ZAYIITARIH", "Zayii Tarihi", EditorKind::Date}});
    page(PCKart, "TSSatis", u"Satış Bilgileri"_s, g);
    addEditors(PCKart, g, tDBG,
               {{"DBSatTarih", "SATTARIH", "Satış Tarihi", EditorKind::Date},
                {"DBSatTutar", "SATTUTAR", "Satış Tutarı", EditorKind::Number},
                {"DBSatFatNo", "SATFATNO", "Satış Fatura No"}});
    page(PCKart, "TSRenk", u"Liste Renk Açıklamalari"_s, g);
    for (const StateColour &state : kStates) {
        auto *label = new QLabel(QString::fromUtf16(state.text), PCKart);
        // A label does not paint its own background by default; without this the palette colour
        // set below would not show.
        label->setAutoFillBackground(true);
        QPalette pal = label->palette();
        pal.setColor(QPalette::Window, colorFromVcl(state.vcl));
        label->setPalette(pal);
        g->addWidget(label, g->rowCount(), 0);
    }
    // Index 0 puts the tabs above what Panel3 already holds; the cast relies on its layout being a
    // QVBoxLayout.
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, PCKart);
    // The event tabs show what the operations wrote; only the first tab edits.
    for (int i = 1; i <= 4; ++i)
        PCKart->widget(i)->setEnabled(false);

    MBirikmis = addMenuItem(this, nullptr, "MBirikmis", u"Birikmiş Amortisman Hesapla"_s,
                            [this] { BirikmisAmortismanHesapla(); });
    MBarkodBas = addMenuItem(this, nullptr, "MBarkodBas", u"Barkod Bas"_s, [this] { BarkodBas(); });
    MBarkodDizayn = addMenuItem(this, nullptr, "MBarkodDizayn", u"Barkod Etiket Dizayn"_s, [] {
        FSDM->OpenInNotepad(ProgramFolder::resolve(u"TSR\\BEtiket.RPF"_s));
    });
    MBarkodVer = addMenuItem(this, nullptr, "MBarkodVer", u"Barkod Ver"_s, [this] { BarkodVer(); });
    QMenu *transfer = StdMenu->addMenu(u"Transfer"_s);
    MTransferEt =
        addMenuItem(this, transfer, "MTransferEt", u"Transfer Et"_s, [this] { TransferEt(); });
    MEskiTransferler = addMenuItem(this, transfer, "MEskiTransferler", u"Eski Transferler"_s,
                                   [this] { EskiTransferler(); });
    MZayii = addMenuItem(this, StdMenu->addMenu(u"Kayıp-Zayii"_s), "MZayii",
                         u"Kayıp ve Zayii Olarak Tanimla"_s, [this] { KayipZayii(); });
    MIade = addMenuItem(this, StdMenu->addMenu(u"IADE İşlemi"_s), "MIade", u"İade İşlemi"_s,
                        [this] { IadeIslemi(); });
    MSatis = addMenuItem(this, StdMenu->addMenu(u"Satış İşlemi"_s), "MSatis", u"Satış İşlemi"_s,
                         [this] { SatisIslemi(); });
    // The menu passes the letter that is stored in KDVTURU; KdvTuru turns it into the word for its
    // question.
    MKdvDahil =
        addMenuItem(this, nullptr, "MKdvDahil", u"KDV Turu <DAHIL>"_s, [this] { KdvTuru(u"D"_s); });
    MKdvHaric =
        addMenuItem(this, nullptr, "MKdvHaric", u"KDV Turu <HARIC>"_s, [this] { KdvTuru(u"H"_s); });
    MKdv18 = addMenuItem(this, nullptr, "MKdv18", u"KDV Oranı 18"_s, [this] { KdvOrani18(); });
    MOmurler = addMenuItem(this, nullptr, "MOmurler", u"Faydalanma Ömürlerini Otomatik İşle"_s,
                           [this] { OmurleriIsle(); });
    FormCreate();
}

// Gives 0 when the list is closed or has no current row, so 0 stands for no card throughout this
// form.
qint64 TFDemirbas::CurrentCardId() const
{
    if (!tDBG->Active() || tDBG->RecNo() < 0)
        return 0;
    return tDBG->FieldByName(u"DEMKARTID"_s).AsInteger();
}

// Operations change the table behind the data set, so the rows are read again and the list returns
// to the given card. The id must be taken before the call, as closing gives up the current row;
// with 0 the search is left out.
void TFDemirbas::reopenOn(qint64 cardId)
{
    tDBG->Close();
    tDBG->Open();
    if (cardId)
        tDBG->Locate(u"DEMKARTID"_s, cardId);
}

void TFDemirbas::tDBGBeforePost(TDDSet &d)
{
    // A card takes its code from its group whenever the group is set, a copy included.
    TField &group = d.FieldByName(u"GRUPID"_s);
    // In an insert the codes are always drawn; in an edit they are drawn just when the group
    // differs from the stored one. Changing a card's name keeps its codes, while moving it from
    // group 4 to group 7 replaces all three, including any typed by hand.
    if (!group.IsNull() &&
        (d.State() == DataSetState::Insert || group.Value() != group.OldValue())) {
        const AssetRegister::CardCode code = AssetRegister::NextCardCode(group.AsInteger());
        d.FieldByName(u"EKKOD"_s).SetValue(code.extra);
        d.FieldByName(u"KODU"_s).SetValue(code.code);
        d.FieldByName(u"BARKODU"_s).SetValue(code.barcode);
    }
}

// Checks the card before the base class saves it. The checks run in order and the first one that
// fails throws its message, so nothing is posted. When no edit is open they are skipped.
bool TFDemirbas::AKaydetExecute()
{
    if (tDBG->IsEditing()) {
        TDDSet &d = *tDBG;
        const auto f = [&d](const char *name) -> TField & {
            return d.FieldByName(QLatin1String(name));
        };
        // This comes before the check on HTURU, so a card without a state passes that check as
        // active, and a kind chosen by hand is put back to AKTIF while the state is 0.
        if (f("TRFDURUMU").IsNull() || f("TRFDURUMU").AsInteger() == 0)
            f("HTURU").SetValue(u"AKTIF"_s);
        const auto require = [](bool ok, const QString &text) {
            if (!ok)
                throw DbError(text);
        };
        const bool incentive = f("TESVIKLI").AsBoolean();
        require(!f("HTURU").AsString().isEmpty(), u"İşlem Türünü Seçiniz..."_s);
        require(!f("YERID").IsNull(), u"Yer Bilgisini Seçiniz..."_s);
        require(!f("DEPARTID").IsNull(), u"Departman Bilgisini Seçiniz..."_s);
        require(!f("SIRKETID").IsNull(), u"Şirket Bilgisini Seçiniz..."_s);
        require(!f("AITOLDUGUSUBE").AsString().isEmpty(),
                u"Ait Oldugu Şube Bilgisini Seçiniz..."_s);
        require(!f("GRUPID").IsNull(), u"Grup Bilgisini Seçiniz..."_s);
        require(!f("ADI").AsString().isEmpty(), u"Demirbaş Adi Bilgisini Seçiniz..."_s);
        // The rounded quantity is tested, so an amount such as 0.2, which rounds to 0, is refused
        // like an empty one.
        require(AssetRegister::RoundHalfEven(f("MIKTAR").AsFloat()) != 0,
                u"Miktar Bilgisini Seçiniz..."_s);
        // A purchase under the incentive may have no VAT rate and any other must have one. For the
        // incentive the rate is then forced to zero: a card typed with 18 is saved with 0.
        require(incentive || f("KDV").AsFloat() != 0, u"KDV Bilgisini Seçiniz..."_s);
        require(!f("KDVTURU").AsString().isEmpty(), u"KDV Türü Bilgisini Seçiniz..."_s);
        if (incentive)
            f("KDV").SetValue(0.0);
    }
    const bool saved = TFStdDev::AKaydetExecute();
    // The first page comes forward whether or not the base class reports a save; an error thrown
    // before this point leaves the page as it was.
    PCKart->setCurrentIndex(0);
    return saved;
}

// A card with history rows is kept, since deleting it would leave rows in DEMGECMIS pointing to a
// card that no longer exists.
void TFDemirbas::tDBGBeforeDelete(TDDSet &d)
{
    if (FSDM->DB
            .scalar(u"SELECT COUNT(*) FROM DEMGECMIS WHERE DEMKARTID = ?"_s,
                    {d.FieldByName(u"DEMKARTID"_s).AsInteger()})
            .toInt() > 0)
        throw DbError(u"Bu Karta Ait Geçmiş Bilgileri Var.Silinemez."_s);
}

void TFDemirbas::BirikmisAmortismanHesapla()
{
    if (!FSDM->AskYesNo(u"Bu Servis İle Birikmiş Amortisman Hesaplanmamış\nAKTIF Demirbaş "
                        "Kartlarınızın Birikmiş Amortismanları Hesaplanacaktır.\nKartlarda "
                        "Miktar,\nDeğer,\nFatura Tarihi ve Faydalanma Ömrü\nBilgileri Girilmiş "
                        "Olmalıdır.Emin misiniz?"_s))
        return;
    // The wait object lives just inside the try block, so it is gone before either message is
    // shown, also when the calculation throws.
    try {
        const WaitCursor wait;
        AssetRegister::ComputeAccumulated(QDate::currentDate());
    } catch (const DbError &e) {
        // The list is read again after a failure too, so that it shows what the table holds at
        // that point.
        tDBG->Close();
        tDBG->Open();
        FSDM->ShowError(e.message() + u" Hata oluştu..."_s);
        return;
    }
    tDBG->Close();
    tDBG->Open();
    FSDM->ShowInfo(kDone);
}

// Prints labels for the selected cards. One printer and one label type serve the whole run, while
// the number of labels is asked card by card.
void TFDemirbas::BarkodBas()
{
    const QList<qint64> ids = selectedIds(this, u"DEMKARTID"_s, true);
    const QString printer =
        FSDM->GetSetting(u"Barkod"_s, u"Standart Barkod Printer Adı"_s, u"BARKOD"_s);
    FSDM->ListOutputKind = 9;
    if (ids.isEmpty())
        throw DbError(u"Listeden Kaydi Seçiniz..."_s);
    if (!FSDM->AskYesNo(u"Seçili Olan Demirbaşlara "_s + printer +
                        u" adlı Printerdan Kartta Basılı Olan Kadar Etiket Basılacaktır; "
                        "Onaylayınız"_s))
        return;
    const std::optional<QString> type = PromptService::current().input(
        u"Barkod Etiket Tipi"_s, u"Tip Nosunu Giriniz(1..9)"_s, u"1"_s, false);
    if (!type)
        return;
    // The typed number becomes part of the file name: 3 selects BEtiket3.RPF.
    const QString templateName = u"BEtiket"_s + type->trimmed() + u".RPF"_s;
    for (qint64 id : ids) {
        // The report reads from tDBG, so each card has to be made current before its labels are
        // printed.
        tDBG->Locate(u"DEMKARTID"_s, id);
        // The fraction is cut off for the suggested number: a card with 2.7 offers 2.
        const qint64 held = qint64(tDBG->FieldByName(u"MIKTAR"_s).AsFloat());
        const std::optional<QString> typed = PromptService::current().input(
            u"Basılacak Barkod Adedi"_s, u"Adet Giriniz"_s, QString::number(held), false);
        // Cancelling skips this card and goes on with the next, whereas a text that is not a whole
        // number ends the run, with the labels of earlier cards already sent.
        if (!typed)
            continue;
        bool ok = false;
        // The loop below rounds an odd number up: 5 labels take (5 + 1) / 2 = 3 prints and 4 take
        // 2. With 0 or a negative number nothing is printed.
        const qint64 count = typed->trimmed().toLongLong(&ok);
        if (!ok)
            throw DbError(u"'"_s + *typed + u"' is not a valid integer value"_s);
        // Two labels to a print.
        for (qint64 i = 0; i < (count + 1) / 2; ++i)
            FSDM->PrintTextReport(templateName, tDBG, tDBG, printer);
    }
}

// Fills one of the three account fields, the one named by the button that was pressed. The picker
// gives back an id, which is turned into the account's code because the card stores the code.
void TFDemirbas::BulHesap(const QString &field)
{
    // Only the branch's own accounts: the postings look the codes up among them.
    const QString filter =
        FSDM->UserBranchCode.isEmpty() ? QString() : u"HESAP.SKODU = "_s + branchLiteral();
    // Any result other than 99 counts as no choice and leaves the card untouched.
    if (FSDM->PickFromForm(u"TFHesap"_s, filter) != 99)
        return;
    const QString code =
        FSDM->DB
            .scalar(u"SELECT KODU FROM HESAP WHERE HESAPID = ?"_s, {FSDM->PickedValue.toLongLong()})
            .toString();
    if (code.isEmpty())
        return;
    // The data set has to be in an editing state before a field is set. The code is not posted
    // here, so it is stored with the next save of the card.
    if (!tDBG->IsEditing())
        tDBG->Edit();
    tDBG->FieldByName(field).SetValue(code);
}

// Makes the barcode from the card's code by dropping the hyphens: 12-034-5 becomes 120345. An
// existing barcode is never replaced, and the new one waits in the open edit until the card is
// saved.
void TFDemirbas::BarkodVer()
{
    if (!tDBG->FieldByName(u"BARKODU"_s).AsString().isEmpty())
        throw DbError(u"Demirbas Kodu Zaten Var !"_s);
    if (!tDBG->IsEditing())
        tDBG->Edit();
    tDBG->FieldByName(u"BARKODU"_s)
        .SetValue(tDBG->FieldByName(u"KODU"_s).AsString().remove(QLatin1Char('-')));
}

// A quantity of 0 means there is nothing to do. The card is split before the transfer form opens,
// because that form reads the card's quantity and old place from the database.
void TFDemirbas::TransferEt()
{
    const qint64 id = CurrentCardId();
    const qint64 q = AssetRegister::AskQuantity(AssetRegister::Operation::Transfer, id);
    if (q == 0)
        return;
    AssetRegister::SplitCard(id, q);
    reopenOn(id);
    // The id is set just around the opening of the form, which takes a nonzero value together with
    // a row in insert state as a new transfer. Clearing it afterwards keeps a later opening from
    // being mistaken for one.
    HandedCardId = id;
    FSDM->OpenForm(u"TFDEMTRANS"_s, -1, true);
    HandedCardId = 0;
    // The transfer may have changed the card's place and state, so the list is read once more.
    reopenOn(id);
}

void TFDemirbas::EskiTransferler()
{
    const qint64 id = CurrentCardId();
    if (id == 0)
        throw DbError(u"Listeden Kaydi Seçiniz..."_s);
    // No card is handed over here, so the transfer form shows this card's rows with its edit panel
    // disabled.
    FSDM->OpenForm(u"TFDEMTRANS"_s, 0, true, u"DEMKARTID = "_s + QString::number(id));
}

// Follows the same order as TransferEt: quantity, split, reload, then the sale form with the card
// handed over. The sale form copies the card's id and branch into its new row.
void TFDemirbas::SatisIslemi()
{
    const qint64 id = CurrentCardId();
    const qint64 q = AssetRegister::AskQuantity(AssetRegister::Operation::Sale, id);
    if (q == 0)
        return;
    AssetRegister::SplitCard(id, q);
    reopenOn(id);
    HandedCardId = id;
    FSDM->OpenForm(u"TFDemSts"_s, -1, true);
    HandedCardId = 0;
    reopenOn(id);
}

// Needs no second form: ReturnCard receives the whole card and the quantity, so there is no
// separate SplitCard call as for transfers and sales.
void TFDemirbas::IadeIslemi()
{
    const qint64 id = CurrentCardId();
    const qint64 q = AssetRegister::AskQuantity(AssetRegister::Operation::Return, id);
    if (q == 0)
        return;
    AssetRegister::ReturnCard(id, q);
    reopenOn(id);
}

// Works like IadeIslemi, with the quantity passed on to LoseCard in a single call.
void TFDemirbas::KayipZayii()
{
    const qint64 id = CurrentCardId();
    const qint64 q = AssetRegister::AskQuantity(AssetRegister::Operation::Loss, id);
    if (q == 0)
        return;
    AssetRegister::LoseCard(id, q);
    reopenOn(id);
}

// Lowers the value of an active card by a typed percentage. The kind and value are checked before
// the user is asked anything, and the result stays in the open edit until the card is saved.
void TFDemirbas::Indirim()
{
    if (tDBG->FieldByName(u"HTURU"_s).AsString() != "AKTIF"_L1)
        throw DbError(u"Türü AKTIF olmayan kartta bu işlem yapılamaz..."_s);
    const double value = tDBG->FieldByName(u"DEGERI"_s).AsFloat();
    if (value == 0)
        throw DbError(u"Önce Demirbaş Değerini Giriniz..."_s);
    if (!FSDM->AskYesNo(u"Eğer karta daha önceden amortisman ayrılmış ise\nİndirim işleminden "
                        "sonra\nBirikmiş Amortisman Hesaplama servisini\nçalıştırınız.Devam "
                        "edilsin mi?"_s))
        return;
    const std::optional<QString> typed = PromptService::current().input(
        u"İndirim Oranını Giriniz.."_s, u"İndirim Orani %"_s, u"0"_s, false);
    if (!typed)
        return;
    bool ok = false;
    // The rate must be a whole number: 10 is accepted, while 12.5 does not convert and is refused.
    const qint64 rate = typed->trimmed().toLongLong(&ok);
    if (!ok)
        throw DbError(u"Lütfen Sayısal Değer Giriniz..."_s);
    if (rate == 0) {
        FSDM->ShowInfo(u"Indirim Orani Sifir Olamaz.."_s);
        return;
    }
    // The calculation starts from the value now in the field, so applying a discount twice reduces
    // the already reduced value.
    const double discounted = AssetRegister::Discounted(value, rate);
    if (!tDBG->IsEditing())
        tDBG->Edit();
    tDBG->FieldByName(u"DEGERI"_s).SetValue(discounted);
}

void TFDemirbas::KdvTuru(const QString &kind)
{
    const QString word = kind == "D"_L1 ? u"DAHIL"_s : u"HARIC"_s;
    if (!FSDM->AskYesNo(u"Bu işlem ile Tüm Demirbaş Kartlarinizdaki KDV TURU "_s + word +
                        u"\nolarak işaretlenecektir.Emin misiniz?"_s))
        return;
    // Fills in just the cards of this branch whose VAT kind is null or empty; a kind already
    // chosen stays. COALESCE makes both cases compare as an empty text.
    FSDM->DB.exec(u"UPDATE DEMKART SET KDVTURU = ? WHERE COALESCE(KDVTURU, '') = '' AND "
                  "AITOLDUGUSUBE = ?"_s,
                  {kind, FSDM->UserBranchCode});
    // The current id is read as the argument, before reopenOn closes the list.
    reopenOn(CurrentCardId());
    FSDM->ShowInfo(kDone);
}

void TFDemirbas::KdvOrani18()
{
    if (!FSDM->AskYesNo(u"Bu işlem ile KDV siz Demirbaş Kartlariniz\n 18 KDV olarak "
                        "işaretlenecektir.Teşvikli Alımlar Bunun İşlemin Dışında "
                        "Tutulacaktır.Emin misiniz?"_s))
        return;
    // Null counts as 0 in both tests. A card with rate 8 keeps it, and an incentive card stays at
    // 0, in line with what AKaydetExecute stores for such cards.
    FSDM->DB.exec(u"UPDATE DEMKART SET KDV = 18 WHERE COALESCE(TESVIKLI, 0) = 0 AND COALESCE(KDV, "
                  "0) = 0 AND AITOLDUGUSUBE = ?"_s,
                  {FSDM->UserBranchCode});
    reopenOn(CurrentCardId());
    FSDM->ShowInfo(kDone);
}

// Asks for the section password first, under a name that contains the branch code, and then for
// confirmation, since existing lives are overwritten.
void TFDemirbas::OmurleriIsle()
{
    if (!FSDM->CheckSectionPassword(FSDM->UserBranchCode + u" Nolu sube faydali omur"_s))
        return;
    if (!FSDM->AskYesNo(u"Bu işlem ile <AKTIF> olan tüm Demirbaş Kartlarındaki Faydalanma Ömür "
                        "değerleri \n Grup Kartlarında Belirtilen Değerlere Eşitlenecektir.Emin "
                        "misiniz?"_s))
        return;
    try {
        // Each active card of the branch takes the life of its own group through the subquery.
        // Lives already entered are replaced as well, unlike the VAT commands, which fill gaps; a
        // card whose group is not found gets null.
        FSDM->DB.exec(u"UPDATE DEMKART SET OMRU = (SELECT G.OMRU FROM DEMGRUP G WHERE G.DEMGRUPID "
                      "= DEMKART.GRUPID) WHERE HTURU = 'AKTIF' AND AITOLDUGUSUBE = ?"_s,
                      {FSDM->UserBranchCode});
    } catch (const DbError &e) {
        FSDM->ShowError(e.message() + u" Hata oluştu."_s);
        return;
    }
    reopenOn(CurrentCardId());
    FSDM->ShowInfo(kDone);
}
