/*
 * Runs the stock card window: the card list, the record page, the movements page with its balance
 * panel, and three extra pages for recipe, barcodes and warehouse levels. The constructor wires
 * the data sets first, then builds the pages on them and calls FormCreate. The detail sets take
 * their filter from currentId() when they open, so after a move to another card they must be
 * closed and opened again to follow it. An extra page is entered through showExtraPage, which
 * first saves a card being entered, and left through leaveExtraPage, which first finishes the line
 * being typed.
 */
#include "TFSStok.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QSqlQuery>
#include <QTabBar>
#include <QVBoxLayout>

#include "forms/FormKit.h"
#include "TFSDM.h"
#include "forms/FormActions.h"
#include "forms/StdFormRules.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "fs/ProgramFolder.h"
#include "grid/GridView.h"
#include "text/WorkstationLocale.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {

QLabel *namedLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// An empty value gives empty text, so a price that cannot be computed shows as blank and not as 0.
QString optionalText(const std::optional<double> &v, bool money)
{
    if (!v)
        return {};
    return money ? WorkstationLocale::currencyText(*v, 2)
                 : WorkstationLocale::locale().toString(*v, 'f', 2);
}

GridView *pageGrid(QWidget *page, const char *name)
{
    auto *g = new GridView(page);
    g->setObjectName(QLatin1String(name));
    g->setFilterRowVisible(false);
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
    return g;
}

} // namespace

const QString TFSStok::kLabelSection = u"Stok Alan Etiketleri"_s;

TFSStok::TFSStok() : TFStdDev(nullptr, u"FSStok"_s)
{
    setWindowTitle(u"Stok Listesi"_s);
    // Both settings are read once, here; a changed setting takes effect in a window opened later.
    ListBalances =
        FSDM->GetSetting(u"Stok"_s, u"Tablo Acılınca Tüm Bakiyeleri Hesapla"_s, u"0"_s) == "1"_L1;
    VatRequired = FSDM->GetSetting(u"Stok"_s, u"KDV Oranı Girişi Zorunlu"_s, u"0"_s) == "1"_L1;

    tDBG->eTableName = u"STOK"_s;
    tDBG->eOrder = u"KODU"_s;
    // The balance in the base unit and in units 2 to 4. These are not columns of STOK;
    // calcBalances fills them.
    for (const char *name : {"BAKIYE", "BAKIYE2", "BAKIYE3", "BAKIYE4"})
        tDBG->AddField(QLatin1String(name), ColumnType::Float, FieldKind::Calculated).DisplayLabel =
            QLatin1String(name);
    tDBG->OnNewRecord = [this](TDDSet &d) { newCard(d); };
    tDBG->BeforePost = [this](TDDSet &d) { beforePost(d); };
    tDBG->BeforeDelete = [this](TDDSet &d) { beforeDelete(d); };
    tDBG->OnCalcFields = [this](TDDSet &d) { calcBalances(d); };
    // Each move in the list runs a query for the remaining quantity of the card it lands on.
    tDBG->AfterScroll = [this](TDDSet &) { showRemaining(); };
    SetListDataSet(tDBG);

    tGrup = new TDDSet(this, u"tGrup"_s);
    tGrup->eTableName = u"STOKGRUP"_s;
    tGrup->eColumns = u"KODU,ADI"_s;
    tGrup->eOrder = u"KODU"_s;

    // The card's barcodes, on their own page.
    tBarkod = new TDDSet(this, u"tBarkod"_s);
    tBarkod->eTableName = u"BARKOD"_s;
    tBarkod->eOrder = u"BARKODID"_s;
    // The filter is fixed at opening. Without a current card the id is 0.
    tBarkod->BeforeOpen = [this](TDDSet &d) {
        d.eFilter = u"STOKID = 0"_s + QString::number(currentId());
    };
    // A barcode added by hand needs its card saved first.
    tBarkod->BeforeInsert = [this](TDDSet &) { saveInsertedCard(); };
    tBarkod->OnNewRecord = [this](TDDSet &d) {
        d.FieldByName(u"BARKODID"_s).SetValue(FSDM->NextCounterValue(u"BARKOD"_s));
        d.FieldByName(u"STOKID"_s).SetValue(currentId());
        d.FieldByName(u"ADET"_s).SetValue(1);
    };
    tBarkod->FieldLabels = {{u"ACIKLAMA"_s, u"Açıklama"_s},
                            {u"BARKOD"_s, u"Barkod"_s},
                            {u"BIRIM"_s, u"Birim"_s},
                            {u"ADET"_s, u"Adet"_s}};
    tBarkod->AfterOpen = [](TDDSet &d) {
        for (const char *hidden : {"BARKODID", "STOKID"})
            if (TField *f = d.FindField(QLatin1String(hidden)))
                f->Visible = false;
    };

    qHareket = new TDDSet(this, u"qHareket"_s);
    qHareket->FieldLabels = {{u"TARIH"_s, u"Tarih"_s},       {u"ISLEM"_s, u"İşlem"_s},
                             {u"FISTIPI"_s, u"FişTipi"_s},   {u"ACIKLAMA"_s, u"Açıklama"_s},
                             {u"BFIYAT"_s, u"Br.Fiyat"_s},   {u"GCADET"_s, u"Adet"_s},
                             {u"NFIYAT"_s, u"N.Fiyat"_s},    {u"TOPLAM"_s, u"Toplam"_s},
                             {u"DEPOID"_s, u"Giren Depo"_s}, {u"KDEPOID"_s, u"Çıkan Depo"_s}};
    // Builds the command afresh at each opening from the card, the warehouse tab and the branch.
    // With tabs for warehouses 3 and 8 and the second one picked, depot is 8; while no tab is
    // picked it is 0, which reads every warehouse.
    qHareket->BeforeOpen = [this](TDDSet &d) {
        const int tab = TabDepo && m_tabPicked ? TabDepo->currentIndex() : -1;
        const qint64 depot = tab >= 0 && tab < m_tabDepots.size() ? m_tabDepots.at(tab) : 0;
        d.CommandText = StockCards::MovementsSql(currentId(), depot, PickedBranch());
    };
    qHareket->AfterOpen = [this](TDDSet &d) {
        // FieldLabels doubles as the list of columns to show: a field without a label is hidden,
        // so a new column needs an entry there to appear.
        for (int i = 0; i < d.FieldCount(); ++i)
            d.Fields(i).Visible = d.FieldLabels.contains(d.Fields(i).FieldName);
        // Recomputed at each opening, so the panel matches the movements shown after a change of
        // card, warehouse or branch.
        KartBakiye();
    };
    SetDetailDataSet(qHareket);

    buildRecordPage();
    buildDetailPage();
    buildExtraPages();
    FormCreate();
}

// Lays the record card out on one grid: row 0 the branch, 1 to 3 code, barcode and name, 4 the
// group, 5 to 8 the units, and from 9 on the rows counted in row. An editor added above row 9
// means shifting the fixed numbers below it.
void TFSStok::buildRecordPage()
{
    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    LSube = namedLabel(card, "LSube");
    LSube->setText(FSDM->UserBranchCode.isEmpty() ? u"Tüm Şubeler"_s
                                                  : u"Şube : "_s + FSDM->UserBranchName);
    g->addWidget(LSube, 0, 0, 1, 6);

    const FieldEditorSpec head[] = {{"EKodu", "KODU", "Stok Kodu"},
                                    {"EBarkod", "BARKOD", "Barkod", "Label60"},
                                    {"EAdi", "ADI", "Stok Adı"}};
    // Holds the addresses of the members so that the loop can fill them; the order must match
    // head.
    TDBEdit **headEditors[] = {&EKodu, &EBarkod, &EAdi};
    for (int i = 0; i < 3; ++i) {
        *headEditors[i] = boundEditor<TDBEdit>(card, head[i].name, tDBG, head[i].field);
        placeEditor(g, 1 + i, 0, tDBG, head[i], *headEditors[i]);
    }
    BtnKodVer = namedButton(card, "BtnKodVer", u"Kod Ver"_s);
    g->addWidget(BtnKodVer, 1, 2);

    const FieldEditorSpec group{"EGrup", "GRUP", "Stok Grubu"};
    EGrup = boundEditor<TDBLookupComboBox>(card, group.name, tDBG, group.field);
    EGrup->setKeyFieldNames(u"KODU"_s);
    EGrup->setListFieldNames(u"KODU;ADI"_s);
    EGrup->setListSource(tGrup);
    placeEditor(g, 4, 0, tDBG, group, EGrup);
    BtnGrup = namedButton(card, "BtnGrup", u"..."_s);
    g->addWidget(BtnGrup, 4, 2);

    // Units: the base unit and three more with the number of base units in each.
    QStringList units;
    try {
        QSqlQuery q = FSDM->DB.exec(u"SELECT BIRIM FROM SBIRIM ORDER BY BIRIM"_s);
        while (q.next())
            units << q.value(0).toString();
    } catch (const DbError &) {} // a database without units offers typing only
    const FieldEditorSpec unitSpecs[] = {{"EBirim", "BIRIM", "Birim"},
                                         {"EBirim2", "BIRIM2", "2. Birim"},
                                         {"EBirim3", "BIRIM3", "3. Birim"},
                                         {"EBirim4", "BIRIM4", "4. Birim"}};
    for (int i = 0; i < 4; ++i) {
        EBirim[i] = boundEditor<TDBComboBox>(card, unitSpecs[i].name, tDBG, unitSpecs[i].field);
        EBirim[i]->setItems(units);
        EBirim[i]->setEditable(true);
        placeEditor(g, 5 + i, 0, tDBG, unitSpecs[i], EBirim[i]);
        // The base unit has no factor. For i = 1 the editor is EKatsayi2 on the field KATSAYI2,
        // the number of base units in the second unit.
        if (i > 0) {
            const QByteArray name = "EKatsayi" + QByteArray::number(i + 1);
            const QByteArray field = "KATSAYI" + QByteArray::number(i + 1);
            auto *factor = boundEditor<TDBEdit>(card, name.constData(), tDBG, field.constData());
            placeEditor(g, 5 + i, 1, tDBG, {name.constData(), field.constData(), "Katsayı"},
                        factor);
        }
    }

    // Prices, rates and the rest, two columns of captioned editors.
    const FieldEditorSpec values[] = {{"ESFiyat1", "SFIYAT1", "Satış Fiyatı 1"},
                                      {"ESFiyat2", "SFIYAT2", "Satış Fiyatı 2"},
                                      {"ESFiyat3", "SFIYAT3", "Satış Fiyatı 3"},
                                      {"ESFiyat4", "SFIYAT4", "Satış Fiyatı 4"},
                                      {"ESFiyat5", "SFIYAT5", "Satış Fiyatı 5"},
                                      {"ESDoviz", "SDOVIZ", "Döviz"},
                                      {"EAlisKdv", "ALISKDV", "Alış KDV"},
                                      {"ESatisKdv", "SATISKDV", "Satış KDV"},
                                      {"EAlisInd", "ALISIND", "Alış İndirimi"},
                                      {"ESatisInd", "SATISIND", "Satış İndirimi"},
                                      {"ESKary", "SKARY", "Satış Karı"},
                                      {"EBekAlis", "BEKLALISFIYAT", "Beklenen Alış Fiyatı"},
                                      {"EAMiktar", "AMIKTAR", "Asgari miktar"},
                                      {"EOptMiktar", "OPTMIKTAR", "Optimum Miktar"},
                                      {"ERNo", "RNO", "Raf No"},
                                      {"ERomru", "ROMRU", "Raf Ömrü"},
                                      {"ENakliye", "NAKLIYE", "Nakliye ve Depolama Bedeli"},
                                      {"ESAlisFiyat", "SALISFIYAT", "Son Alış Fiyatı"},
                                      {"ESFaturaNo", "SFATURANO", "Son Fatura No"}};
    int row = 9;
    for (int i = 0; i < int(std::size(values)); ++i) {
        auto *e = boundEditor<TDBEdit>(card, values[i].name, tDBG, values[i].field);
        // The last purchase price and invoice number are filled in by SonAlisFiyatiClick, so they
        // cannot be typed here.
        if (QByteArray(values[i].field).startsWith("SALIS") ||
            QByteArray(values[i].field) == "SFATURANO")
            e->setReadOnly(true);
        // Two editors to a row: i = 5 lands in row 11, second column.
        placeEditor(g, row + i / 2, i % 2, tDBG, values[i], e);
    }
    // Rounds up for an odd count: 19 editors take 10 rows, so the next free row is 19.
    row += int(std::size(values) + 1) / 2;
    const FieldEditorSpec kind{"ETuru", "TURU", "Malzeme Türü"};
    ETuru = boundEditor<TDBComboBox>(card, kind.name, tDBG, kind.field);
    ETuru->setItems({u"Hammadde"_s, u"Yarı Mamul"_s, u"Mamul"_s});
    placeEditor(g, row++, 0, tDBG, kind, ETuru);
    // The label fields; their captions are named by the user (see readLabelCaptions).
    for (int i = 0; i < 5; ++i) {
        // i = 0 gives the editor EEk1 on the field EK1 with the label Label29, and i = 4 ends at
        // Label33. The label names matter beyond this page, because the users' captions are stored
        // under them.
        const QByteArray name = "EEk" + QByteArray::number(i + 1);
        const QByteArray field = "EK" + QByteArray::number(i + 1);
        const QByteArray label = "Label" + QByteArray::number(29 + i);
        const QByteArray caption = "Ek Alan " + QByteArray::number(i + 1);
        auto *e = boundEditor<TDBEdit>(card, name.constData(), tDBG, field.constData());
        placeEditor(g, row + i / 2, i % 2, tDBG,
                    {name.constData(), field.constData(), caption.constData(), label.constData()},
                    e);
        LEk[i] = card->findChild<QLabel *>(QLatin1String(label));
    }
    const FieldEditorSpec labelKind{"EEtiketTipi", "ETIKETTIPI", "Etiket Tipi"};
    EEtiketTipi = boundEditor<TDBEdit>(card, labelKind.name, tDBG, labelKind.field);
    // Goes beside the fifth label field, which stands alone in the first column of that row.
    placeEditor(g, row + 2, 1, tDBG, labelKind, EEtiketTipi);
    row += 3;
    Label60 = card->findChild<QLabel *>(u"Label60"_s);

    auto *buttons = new QHBoxLayout;
    BtnSonAlis = namedButton(card, "BtnSonAlis", u"Son Alış Fiyatını İşle"_s);
    buttons->addWidget(BtnSonAlis);
    buttons->addStretch();
    g->addLayout(buttons, row, 0, 1, 6);
    StdFormRules::addRecordCard(Panel3, card);

    LKalanMiktar = namedLabel(TSG, "LKalanMiktar");
    if (auto *v = qobject_cast<QVBoxLayout *>(TSG->layout()))
        v->addWidget(LKalanMiktar);

    connectGuarded(BtnKodVer, &QPushButton::clicked, this, &TFSStok::KodVerClick);
    connectGuarded(BtnGrup, &QPushButton::clicked, this, &TFSStok::GrupClick);
    connectGuarded(BtnSonAlis, &QPushButton::clicked, this, &TFSStok::SonAlisFiyatiClick);
    // A group chosen for a card being entered gives the card its code.
    connect(EGrup, &QComboBox::activated, this, [this] {
        // A card that is already saved keeps its code when its group is changed.
        if (tDBG->State() != DataSetState::Insert)
            return;
        const QString group = tDBG->FieldByName(u"GRUP"_s).AsString();
        // Choosing the same group again does not overwrite the code, which may have been changed
        // by hand since. newCard forgets the group, so the next card gets a code even in the same
        // group.
        if (!group.isEmpty() && group != m_codedGroup) {
            m_codedGroup = group;
            FSDM->RunShowingErrors([this] { KodVerClick(); });
        }
    });
}

void TFSStok::buildDetailPage()
{
    auto *panel = new QWidget(TSD);
    panel->setObjectName(u"PBakiye"_s);
    auto *g = new QGridLayout(panel);
    TabDepo = new QTabBar(TSD);
    TabDepo->setObjectName(u"TabDepo"_s);
    const char *rows[] = {"Giren", "Çıkan", "Kalan"};
    const char *cols[] = {"Adet", "Tutar", "Fiyat"};
    // cells and names run in parallel: the same row and column must stand for the same label in
    // both, since the loop below creates the label and stores it in the member in one step.
    QLabel **cells[3][3] = {{&LGirenAdet, &LGirenTutar, &LGirenFiyat},
                            {&LCikanAdet, &LCikanTutar, &LCikanFiyat},
                            {&LKalanAdet, &LKalanTutar, &LKalanFiyat}};
    const char *names[3][3] = {{"LGirenAdet", "LGirenTutar", "LGirenFiyat"},
                               {"LCikanAdet", "LCikanTutar", "LCikanFiyat"},
                               {"LKalanAdet", "LKalanTutar", "LKalanFiyat"}};
    for (int c = 0; c < 3; ++c)
        g->addWidget(new QLabel(QString::fromUtf8(cols[c]), panel), 0, c + 1);
    for (int r = 0; r < 3; ++r) {
        g->addWidget(new QLabel(QString::fromUtf8(rows[r]), panel), r + 1, 0);
        for (int c = 0; c < 3; ++c) {
            *cells[r][c] = namedLabel(panel, names[r][c]);
            g->addWidget(*cells[r][c], r + 1, c + 1);
        }
    }
    g->addWidget(new QLabel(u"Y. Ağırlıklı"_s, panel), 4, 0);
    LAgirlikli = namedLabel(panel, "LAgirlikli");
    g->addWidget(LAgirlikli, 4, 1);
    g->addWidget(new QLabel(u"Kar Tutar"_s, panel), 5, 0);
    LKarTutar = namedLabel(panel, "LKarTutar");
    g->addWidget(LKarTutar, 5, 1);
    g->addWidget(new QLabel(u"Satış Karı"_s, panel), 5, 2);
    LSatisKari = namedLabel(panel, "LSatisKari");
    g->addWidget(LSatisKari, 5, 3);
    DBLSube = new QComboBox(TSD);
    DBLSube->setObjectName(u"DBLSube"_s);
    auto *v = static_cast<QVBoxLayout *>(TSD->layout());
    // The branch picker and the warehouse tabs go in after the page's first widget, and the
    // balance panel goes at the end.
    v->insertWidget(1, DBLSube);
    v->insertWidget(2, TabDepo);
    v->addWidget(panel);
    // The tab bar always shows a current tab: the list keeps every warehouse until one is
    // picked, by a click (on the current tab too) or by the arrow keys.
    const auto picked = [this] {
        m_tabPicked = true;
        FSDM->RunShowingErrors([this] { WarehouseTabChanged(); });
    };
    connect(TabDepo, &QTabBar::currentChanged, this, picked);
    // A click on the tab that is already current sends no currentChanged, so its first pick is
    // caught here. On a click on another tab the index still differs at this moment and
    // currentChanged reports it, so the movements are read once. The index is -1 when the click
    // misses the tabs.
    connect(TabDepo, &QTabBar::tabBarClicked, this, [this, picked](int index) {
        if (index >= 0 && index == TabDepo->currentIndex() && !m_tabPicked)
            picked();
    });
    connect(DBLSube, &QComboBox::currentIndexChanged, this, [this] {
        // fillBranches changes the index itself while it rebuilds the entries; that must not read
        // the movements again.
        if (!m_fillingBranches)
            FSDM->RunShowingErrors([this] { BranchChanged(); });
    });
}

void TFSStok::buildExtraPages()
{
    // The lookups: every card for the codes shown, the warehouses by name.
    tStokTum = new TDDSet(this, u"tStokTum"_s);
    tStokTum->eTableName = u"STOK"_s;
    tStokTum->eColumns = u"STOKID,KODU,ADI"_s;
    tDepoList = new TDDSet(this, u"tDepoList"_s);
    tDepoList->eTableName = u"DEPO"_s;
    tDepoList->eColumns = u"DEPOID,DEPOADI"_s;
    tDepoList->eOrder = u"DEPOADI"_s;

    tRecete = new TDDSet(this, u"tRecete"_s);
    tRecete->eTableName = u"RECETE"_s;
    tRecete->eOrder = u"RECETEID"_s;
    // The recipe rows belong to the product made, so the current card is matched with URUNID;
    // STOKID in these rows is the component.
    tRecete->BeforeOpen = [this](TDDSet &d) {
        d.eFilter = u"URUNID = 0"_s + QString::number(currentId());
    };
    tRecete->OnNewRecord = [this](TDDSet &d) { d.FieldByName(u"URUNID"_s).SetValue(currentId()); };
    addLookupField(tRecete, "BKODU", tStokTum, "STOKID", "KODU", "Stok Kodu");
    addLookupField(tRecete, "BADI", tStokTum, "STOKID", "ADI", "Stok Adı");

    tSDepo = new TDDSet(this, u"tSDepo"_s);
    tSDepo->eTableName = u"SDEPO"_s;
    tSDepo->eOrder = u"SDEPOID"_s;
    tSDepo->BeforeOpen = [this](TDDSet &d) {
        d.eFilter = u"STOKID = 0"_s + QString::number(currentId());
    };
    tSDepo->OnNewRecord = [this](TDDSet &d) { d.FieldByName(u"STOKID"_s).SetValue(currentId()); };
    addLookupField(tSDepo, "DDEPOADI", tDepoList, "DEPOID", "DEPOADI", "Depo");
    for (const char *name : {"SIPASGARI", "SIPOPTIMUM"})
        tSDepo->AddField(QLatin1String(name), ColumnType::Float, FieldKind::Calculated);
    // What to order to reach the minimum and the optimal level.
    tSDepo->OnCalcFields = [](TDDSet &d) {
        // With 3 left, a minimum of 10 and an optimum of 25, the two fields show 7 and 22. Stock
        // above the level gives a negative number: 12 left against a minimum of 10 shows -2.
        const double left = d.FieldByName(u"KADET"_s).AsFloat();
        d.FieldByName(u"SIPASGARI"_s).SetValue(d.FieldByName(u"ASGARI"_s).AsFloat() - left);
        d.FieldByName(u"SIPOPTIMUM"_s).SetValue(d.FieldByName(u"OPTIMAL"_s).AsFloat() - left);
    };

    // Builds one extra page and stores its grid and close button in the members passed by
    // reference, so these are set only after the call. The page starts without a parent, and
    // addTab gives it to PC.
    const auto page = [this](const char *name, const QString &caption, GridView *&grid,
                             const char *gridName, QPushButton *&close, const char *closeName,
                             QPushButton *action = nullptr) {
        auto *w = new QWidget;
        w->setObjectName(QLatin1String(name));
        auto *v = new QVBoxLayout(w);
        auto *title = new QLabel(caption, w);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        v->addWidget(title);
        grid = pageGrid(w, gridName);
        v->addWidget(grid, 1);
        auto *buttons = new QHBoxLayout;
        close = namedButton(w, closeName, u"Kapat"_s);
        if (action) {
            action->setParent(w);
            buttons->addWidget(action);
        }
        buttons->addStretch();
        buttons->addWidget(close);
        v->addLayout(buttons);
        PC->addTab(w, caption);
        connectGuarded(close, &QPushButton::clicked, this, [this] { CloseExtraPage(); });
        return w;
    };
    TSRecete = page("TSRecete", u"Üretim Reçetesi"_s, DBRecete, "DBRecete", BtnReceteKapat,
                    "BtnReceteKapat");
    // Created on the form at first; page moves it to the barcode page, next to the close button.
    BtnBarkodOlustur = namedButton(this, "BtnBarkodOlustur", u"Barkod Oluştur"_s);
    TSBarkod = page("TSBarkod", u"Barkod Tanımları"_s, DBBarkod, "DBBarkod", BtnBarkodKapat,
                    "BtnBarkodKapat", BtnBarkodOlustur);
    TSSDepo = page("TSSDepo", u"Depo Asgari Miktarları"_s, DBSDepo, "DBSDepo", BtnSDepoKapat,
                   "BtnSDepoKapat");

    // A component is a card that is not itself a product, and never the product itself.
    auto *recipe = new PageLinesModel(tRecete, DBRecete);
    recipe->setColumns({{u"BKODU"_s, u"Stok Kodu"_s, true},
                        {u"ORAN"_s, u"Oran"_s, true},
                        {u"FIRE"_s, u"Fire"_s, true},
                        {u"BADI"_s, u"Stok Adı"_s, false}});
    // Turns the typed code into the STOKID to store. RecipeComponentsSql ends inside its WHERE
    // clause, so the code condition can simply be added. A card that exists but has a recipe of
    // its own is refused just like an unknown code.
    recipe->setResolver(u"BKODU"_s, u"STOKID"_s, [this](const QString &code) {
        QSqlQuery q = FSDM->DB.exec(
            StockCards::RecipeComponentsSql(currentId()) + u" AND KODU = ?"_s, {code});
        if (!q.next())
            throw DbError(u"Reçeteye bu kodla bir stok eklenemez: "_s + code);
        return q.value(0);
    });
    DBRecete->setModel(recipe);
    auto *levels = new PageLinesModel(tSDepo, DBSDepo);
    levels->setColumns({{u"DDEPOADI"_s, u"Depo"_s, true},
                        {u"ASGARI"_s, u"Asgari"_s, true},
                        {u"OPTIMAL"_s, u"Optimal"_s, true},
                        {u"KADET"_s, u"Kalan"_s, false},
                        {u"SIPASGARI"_s, u"Asgari İçin Sipariş"_s, false},
                        {u"SIPOPTIMUM"_s, u"Optimal İçin Sipariş"_s, false}});
    // The user types or picks the warehouse by name, and the row stores its DEPOID; a name without
    // a row in DEPO is refused.
    levels->setResolver(u"DDEPOADI"_s, u"DEPOID"_s, [](const QString &name) {
        QSqlQuery q = FSDM->DB.exec(u"SELECT DEPOID FROM DEPO WHERE DEPOADI = ?"_s, {name});
        if (!q.next())
            throw DbError(u"Depo kaydı bulunamadı"_s);
        return q.value(0);
    });
    DBSDepo->setModel(levels);
    auto *barcodes = new PageLinesModel(tBarkod, DBBarkod);
    barcodes->setColumns({{u"ACIKLAMA"_s, u"Açıklama"_s, true},
                          {u"BARKOD"_s, u"Barkod"_s, true},
                          {u"BIRIM"_s, u"Birim"_s, true},
                          {u"ADET"_s, u"Adet"_s, true}});
    DBBarkod->setModel(barcodes);
    // Has to come after the three setModel calls, since the cast relies on each grid holding a
    // PageLinesModel.
    for (GridView *grid : {DBRecete, DBBarkod, DBSDepo})
        setLineEntry(grid, static_cast<PageLinesModel *>(grid->model()));

    MReceteler = new QAction(u"F2 : Üretim Reçetesi"_s, this);
    MReceteler->setObjectName(u"F2retimReetesi1"_s);
    MReceteler->setShortcut(Qt::Key_F2);
    MBarkodlar = new QAction(u"F3 : Barkod Tanımları"_s, this);
    MBarkodlar->setObjectName(u"F3BarkodTanmlar1"_s);
    MBarkodlar->setShortcut(Qt::Key_F3);
    MSDepolar = new QAction(u"F4: Depo Asgari Miktarları "_s, this);
    MSDepolar->setObjectName(u"F4DepoAsgariMiktarlar1"_s);
    MBarkodBas = new QAction(u"Barkod Bas"_s, this);
    MBarkodBas->setObjectName(u"MBarkodBas"_s);
    MBarkodDizayn = new QAction(u"Barkod Etiket Dizayn"_s, this);
    MBarkodDizayn->setObjectName(u"MBarkodDizayn"_s);
    for (QAction *a : {MReceteler, MBarkodlar, MSDepolar, MBarkodBas, MBarkodDizayn}) {
        // With the window context, and the action added to the window as well as to the menu, a
        // shortcut works wherever the focus is in this window.
        a->setShortcutContext(Qt::WindowShortcut);
        StdMenu->addAction(a);
        addAction(a);
    }
    connectGuarded(MReceteler, &QAction::triggered, this, &TFSStok::ShowRecipePage);
    connectGuarded(MBarkodlar, &QAction::triggered, this, &TFSStok::ShowBarcodes);
    connectGuarded(MSDepolar, &QAction::triggered, this, &TFSStok::ShowLevelsPage);
    connectGuarded(MBarkodBas, &QAction::triggered, this, &TFSStok::BarkodBas);
    connectGuarded(MBarkodDizayn, &QAction::triggered, this, &TFSStok::BarkodEtiketDizayn);
    connectGuarded(BtnBarkodOlustur, &QPushButton::clicked, this, &TFSStok::BarkodOlusturClick);
}

// Gives a new card its row in the database before lines that name it are stored, then goes back to
// edit so that the user can carry on typing. The checks of beforePost run in this Post. In other
// states nothing happens.
void TFSStok::saveInsertedCard()
{
    if (tDBG->State() != DataSetState::Insert)
        return;
    tDBG->Post();
    tDBG->Edit();
}

bool TFSStok::AKaydetExecute()
{
    // A line being typed on an extra page goes with the card; the save then leaves the page
    // as it leaves the record page.
    if (onExtraPage()) {
        // A line that cannot be finished keeps the page open, and the card is not saved.
        if (!leaveExtraPage())
            return false;
        PC->setCurrentWidget(tDBG->IsEditing() && TSR ? TSR : TSG);
        PCChange();
    }
    return TFStdDev::AKaydetExecute();
}

// The common way into the three extra pages. It finishes a pending barcode line, saves a card
// being entered, and reads the page's rows for the current card before the page is shown.
void TFSStok::showExtraPage(QWidget *page, TDDSet *rows, GridView *grid)
{
    // Checked whichever page is asked for, because opening a page may close or replace the barcode
    // rows while a line there is still unfinished.
    if (tBarkod->Active() && !static_cast<PageLinesModel *>(DBBarkod->model())->finishPending())
        return;
    saveInsertedCard();
    if (currentId() == 0)
        throw DbError(u"Önce bir stok kartı seçiniz."_s);
    // Closing first makes the opening below run BeforeOpen again, which sets the filter to the
    // current card.
    rows->Close();
    for (TDDSet *lookup : {tStokTum, tDepoList})
        lookup->Close(); // read afresh: a card or warehouse may be new
    rows->Open();
    PC->setCurrentWidget(page);
    PCChange();
    grid->setFocus();
    if (grid->model()->rowCount() > 0)
        grid->setCurrentIndex(grid->model()->index(0, 0));
}

void TFSStok::ShowRecipePage()
{
    showExtraPage(TSRecete, tRecete, DBRecete);
}

void TFSStok::ShowLevelsPage()
{
    showExtraPage(TSSDepo, tSDepo, DBSDepo);
}

void TFSStok::ShowBarcodes()
{
    showExtraPage(TSBarkod, tBarkod, DBBarkod);
}

bool TFSStok::onExtraPage() const
{
    // The test for a null page comes first: the page members are null until they are built, and a
    // null current page would otherwise match them.
    QWidget *page = PC->currentWidget();
    return page && (page == TSRecete || page == TSBarkod || page == TSSDepo);
}

// Closes the rows of the extra page shown. Returns false, leaving page and rows as they are, when
// the line being typed cannot be finished, and also when no extra page is shown.
bool TFSStok::leaveExtraPage()
{
    QWidget *page = PC->currentWidget();
    TDDSet *rows = page == TSRecete   ? tRecete
                   : page == TSBarkod ? tBarkod
                   : page == TSSDepo  ? tSDepo
                                      : nullptr;
    if (!rows)
        return false;
    GridView *grid = page == TSRecete ? DBRecete : page == TSBarkod ? DBBarkod : DBSDepo;
    // Moves the text of an open cell editor into the line first; finishPending would otherwise
    // work without the last thing typed.
    grid->commitEditor();
    if (!static_cast<PageLinesModel *>(grid->model())->finishPending())
        return false;
    rows->Close();
    return true;
}

void TFSStok::CloseExtraPage()
{
    if (!leaveExtraPage())
        return;
    // A card still in edit goes back to its record page; otherwise the list is shown again.
    if (tDBG->IsEditing() && TSR) {
        RecordShow();
        return;
    }
    PC->setCurrentWidget(TSG);
    PCChange();
    DBG->setFocus();
}

// Closing works one step at a time: from an extra page it leads back to the card or the list, and
// from the other pages it is the base form's own close.
void TFSStok::KapatExecute()
{
    if (onExtraPage())
        CloseExtraPage();
    else
        TFStdDev::KapatExecute();
}

bool TFSStok::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress && watched->isWidgetType()) {
        // A mouse press on one of the user-named labels opens the rename prompt and goes no
        // further.
        for (QLabel *label : {LEk[0], LEk[1], LEk[2], LEk[3], LEk[4], Label60})
            if (watched == label) {
                FSDM->RunShowingErrors([this, label] { RenameLabel(label); });
                return true;
            }
    }
    if (type == QEvent::KeyPress && isActiveWindow()) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *w = qobject_cast<QWidget *>(watched);
        // Keys with a modifier, and keys for widgets of other windows such as a dialog opened from
        // here, go on to the base form.
        if (w && w->window() == this && key->modifiers() == Qt::NoModifier) {
            // Delete empties the branch picker: every branch.
            if (watched == DBLSube && key->key() == Qt::Key_Delete) {
                // Index 0 is the blank entry that fillBranches adds first. A user bound to a
                // branch has the picker disabled, and the key then does nothing.
                if (DBLSube->isEnabled())
                    DBLSube->setCurrentIndex(0);
                return true;
            }
            if (key->key() == Qt::Key_Escape && onExtraPage()) {
                // An open cell editor takes its Esc; else the page closes.
                for (GridView *grid : {DBRecete, DBBarkod, DBSDepo})
                    if (grid->viewport()->isAncestorOf(w))
                        // NOLINTNEXTLINE(bugprone-parent-virtual-call): not the form's Esc
                        return QDialog::eventFilter(watched, event);
                FSDM->RunShowingErrors([this] { CloseExtraPage(); });
                return true;
            }
        }
    }
    return TFStdDev::eventFilter(watched, event);
}

// Captions are stored under the object name of the label, so renaming a label object in code would
// lose the users' captions. Without a stored caption the labels read "Ek Alan 1" to "Ek Alan 5"
// and "Barkod".
void TFSStok::readLabelCaptions()
{
    for (int i = 0; i < 5; ++i)
        if (LEk[i])
            LEk[i]->setText(
                FSDM->GetSetting(kLabelSection, LEk[i]->objectName(), u"Ek Alan %1"_s.arg(i + 1)));
    if (Label60)
        Label60->setText(FSDM->GetSetting(kLabelSection, Label60->objectName(), u"Barkod"_s));
}

void TFSStok::RenameLabel(QLabel *label)
{
    const std::optional<QString> name =
        PromptService::current().input(u"Yeni Alan Adı"_s, u"Alan Adı"_s, label->text(), false);
    // A cancelled prompt changes nothing, neither the caption nor the setting.
    if (!name)
        return;
    label->setText(*name);
    FSDM->SetSetting(kLabelSection, label->objectName(), *name);
}

// The user's own branch goes before the picker. Empty text means every branch, and that is also
// the answer while the picker does not exist yet.
QString TFSStok::PickedBranch() const
{
    if (!FSDM->UserBranchCode.isEmpty())
        return FSDM->UserBranchCode;
    return DBLSube ? DBLSube->currentData().toString() : QString();
}

void TFSStok::fillBranches()
{
    m_fillingBranches = true;
    // Clears the flag on every way out, the early return and an exception included; if it stayed
    // set, picking a branch would no longer do anything.
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_fillingBranches};
    DBLSube->clear();
    const bool bound = !FSDM->UserBranchCode.isEmpty();
    DBLSube->setEnabled(!bound);
    // A user bound to a branch gets that branch as the one entry and cannot change it.
    if (bound) {
        DBLSube->addItem(FSDM->UserBranchName, FSDM->UserBranchCode);
        return;
    }
    DBLSube->addItem(QString(), QString());
    try {
        QSqlQuery q = FSDM->DB.exec(u"SELECT SUBEKODU,SUBEADI FROM SUBELER ORDER BY SUBEKODU"_s);
        while (q.next())
            DBLSube->addItem(q.value(0).toString() + u" "_s + q.value(1).toString(),
                             q.value(0).toString());
    } catch (const DbError &) { // without the branch list every branch is shown
    }
}

// The tabs come first: filling them forgets the picked warehouse, so the movements are then read
// for every warehouse of the new branch. Closed movements stay closed and take the branch when
// they are next opened.
void TFSStok::BranchChanged()
{
    FillWarehouseTabs();
    if (qHareket->Active()) {
        qHareket->Close();
        qHareket->Open();
    }
}

void TFSStok::showEvent(QShowEvent *event)
{
    // Groups are opened at the first showing; if that fails, the error is shown and the next
    // showing tries again.
    if (!tGrup->Active())
        FSDM->RunShowingErrors([this] { tGrup->Open(); });
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Filling the branches again then would lose the user's choice.
    if (!event->spontaneous()) {
        readLabelCaptions();
        fillBranches();
    }
    TFStdDev::showEvent(event);
}

qint64 TFSStok::currentId() const
{
    // A card being entered may have no record number yet, so editing also counts as having a card.
    // 0 stands for no card, and the callers test for it.
    if (!tDBG->Active() || (tDBG->RecNo() < 0 && !tDBG->IsEditing()))
        return 0;
    return tDBG->FieldByName(u"STOKID"_s).AsInteger();
}

// The id is drawn when entry starts, not at the save, so a card given up leaves a gap in the
// numbers.
void TFSStok::newCard(TDDSet &d)
{
    d.FieldByName(u"STOKID"_s).SetValue(FSDM->NextCounterValue(u"STOK"_s));
    d.FieldByName(u"BIRIM"_s).SetValue(u"Adet"_s);
    m_codedGroup.clear();
}

// Throwing is how the save is refused; the message is the one the user should see.
void TFSStok::beforePost(TDDSet &d)
{
    const QString refusal = StockCards::CardSaveRefusal(
        d.FieldByName(u"GRUP"_s).AsString(), d.FieldByName(u"ADI"_s).AsString(),
        d.FieldByName(u"ALISKDV"_s).AsFloat(), d.FieldByName(u"SATISKDV"_s).AsFloat(), VatRequired);
    if (!refusal.isEmpty())
        throw DbError(refusal);
}

void TFSStok::beforeDelete(TDDSet &d)
{
    const qint64 id = d.FieldByName(u"STOKID"_s).AsInteger();
    // Must come before the removal below: it throws while documents name the card, and the
    // barcodes and levels then stay untouched.
    StockCards::CheckCardDeletable(FSDM->DB, id);
    StockCards::DeleteCardCompanions(FSDM->DB, id);
}

void TFSStok::calcBalances(TDDSet &d)
{
    // The balance costs a query for each row calculated, so it is computed only when the setting
    // asks for it.
    if (!ListBalances)
        return;
    const double balance =
        FSDM->DB.scalar(StockCards::ListBalanceSql(d.FieldByName(u"STOKID"_s).AsInteger()))
            .toDouble();
    d.FieldByName(u"BAKIYE"_s).SetValue(balance);
    for (int i = 2; i <= 4; ++i) {
        const double factor = d.FieldByName(u"KATSAYI%1"_s.arg(i)).AsFloat();
        TField &f = d.FieldByName(u"BAKIYE%1"_s.arg(i));
        // A balance of 120 with a factor of 12 shows 10. A unit without a factor stays empty,
        // which also avoids dividing by zero.
        if (factor != 0)
            f.SetValue(balance / factor);
        else
            f.Clear();
    }
}

void TFSStok::showRemaining()
{
    // The list can scroll before buildRecordPage has made the label.
    if (!LKalanMiktar)
        return;
    const qint64 id = currentId();
    const double remaining = id == 0 ? 0 : FSDM->LookupFloat(StockCards::RemainingQuantitySql(id));
    LKalanMiktar->setText(u"Kalan Miktar : "_s + WorkstationLocale::floatText(remaining));
}

// Puts the next code of the card's group into both the code and the barcode, replacing what was
// there, and leaves the card in edit without saving it.
void TFSStok::KodVerClick()
{
    if (!tDBG->IsEditing())
        tDBG->Edit();
    // A setting that is not a number gives length 0, which means no padding: group "A" then starts
    // at "A1".
    const int length =
        FSDM->GetSetting(u"Stok"_s, u"Stok Kod Uzunlugu"_s, u"5"_s).trimmed().toInt();
    const QString code =
        StockCards::NextStockCode(FSDM->DB, tDBG->FieldByName(u"GRUP"_s).AsString(), length);
    tDBG->FieldByName(u"KODU"_s).SetValue(code);
    tDBG->FieldByName(u"BARKOD"_s).SetValue(code);
}

void TFSStok::BarkodOlusturClick()
{
    if (tDBG->State() == DataSetState::Insert) {
        // Runs the full save, and stops here when the save does not go through, since the barcodes
        // must name a stored card.
        if (!AKaydetExecute())
            return;
    }
    QStringList units;
    // Blank units are passed along too, because the position in this list becomes the unit number
    // in the barcode.
    for (const char *f : {"BIRIM", "BIRIM2", "BIRIM3", "BIRIM4"})
        units << tDBG->FieldByName(QLatin1String(f)).AsString();
    const QStringList refusals = StockCards::CreateUnitBarcodes(
        FSDM->DB, currentId(), tDBG->FieldByName(u"KODU"_s).AsString(), units,
        [] { return FSDM->NextCounterValue(u"BARKOD"_s); });
    for (const QString &r : refusals)
        FSDM->ShowInfo(r);
    if (tBarkod->Active())
        tBarkod->Requery();
}

void TFSStok::SonAlisFiyatiClick()
{
    // The values are read by position in the order of LastPurchaseSql: 1 the invoice number, 2 the
    // date, 3 the CARIID stored as seller, 4 the price after discounts.
    QSqlQuery q = FSDM->DB.exec(StockCards::LastPurchaseSql(FSDM->Dialect(), currentId()));
    const bool found = q.next();
    if (!tDBG->IsEditing())
        tDBG->Edit();
    if (found) {
        tDBG->FieldByName(u"SSATICI"_s).SetValue(q.value(3));
        tDBG->FieldByName(u"SALISFIYAT"_s).SetValue(q.value(4).toDouble());
        tDBG->FieldByName(u"SFATTARIHI"_s).SetValue(q.value(2));
        tDBG->FieldByName(u"SFATURANO"_s).SetValue(q.value(1));
        // Releases the result before the save starts writing.
        q.finish();
        AKaydetExecute();
        return;
    }
    // No purchase: the card is left in edit for the user to save.
    tDBG->FieldByName(u"SSATICI"_s).SetValue(0);
    tDBG->FieldByName(u"SALISFIYAT"_s).SetValue(0);
    tDBG->FieldByName(u"SFATTARIHI"_s).Clear();
    tDBG->FieldByName(u"SFATURANO"_s).Clear();
}

void TFSStok::GrupClick()
{
    FSDM->OpenForm(u"TFStokgrup"_s, 0, true);
    // Read again so that groups added or changed in the window just closed appear in the picker.
    if (tGrup->Active())
        tGrup->Requery();
}

void TFSStok::FillWarehouseTabs()
{
    // Removing and adding tabs changes the current tab, and without the blocker each change would
    // count as a pick by the user and read the movements.
    const QSignalBlocker block(TabDepo);
    while (TabDepo->count() > 0)
        TabDepo->removeTab(0);
    m_tabDepots.clear();
    m_tabPicked = false;
    QSqlQuery q = FSDM->DB.exec(StockCards::WarehouseTabsSql(currentId(), PickedBranch()));
    while (q.next()) {
        // Kept in step with the tabs: position i holds the DEPOID of tab i, which the movements'
        // BeforeOpen relies on.
        m_tabDepots << q.value(0).toLongLong();
        TabDepo->addTab(q.value(1).toString());
    }
}

void TFSStok::WarehouseTabChanged()
{
    // Without a pick the check is skipped and the movements of every warehouse are read.
    const int tab = m_tabPicked ? TabDepo->currentIndex() : -1;
    if (tab >= 0) {
        // The tab's warehouse must still exist.
        const QString name = TabDepo->tabText(tab);
        if (!FSDM->QueryHasRows(u"SELECT DEPOID FROM DEPO WHERE DEPOADI="_s +
                                TFSDM::SqlQuote(name))) {
            KapatExecute();
            throw DbError(u"Depo kaydı bulunamadı"_s);
        }
    }
    qHareket->Close();
    qHareket->Open();
}

void TFSStok::PCChange()
{
    // The tabs are rebuilt before the base form handles the change of page. While the movements
    // are still open the tabs stay as they are, and with them the picked warehouse.
    if (CurrentPage() == 2 && !qHareket->Active())
        FillWarehouseTabs();
    TFStdDev::PCChange();
}

void TFSStok::KartBakiye()
{
    if (!qHareket->Active())
        return;
    // The data set may have fetched just part of the rows so far, and a balance over part of them
    // would be wrong.
    qHareket->FetchAll();
    // The three columns go into Movement in its field order: quantity, total, net price.
    const int gc = qHareket->FieldIndex(u"GCADET"_s), toplam = qHareket->FieldIndex(u"TOPLAM"_s),
              net = qHareket->FieldIndex(u"NFIYAT"_s);
    QVector<StockCards::Movement> movements;
    for (int r = 0; r < qHareket->FetchedCount(); ++r)
        movements.append({qHareket->ValueAt(r, gc).toDouble(),
                          qHareket->ValueAt(r, toplam).toDouble(),
                          qHareket->ValueAt(r, net).toDouble()});
    const StockCards::BalancePanel p = StockCards::KartBakiye(movements);
    const auto quantity = [](double v) { return WorkstationLocale::floatText(v); };
    LGirenAdet->setText(quantity(p.girenAdet));
    LGirenTutar->setText(WorkstationLocale::currencyText(p.girenTutar, 2));
    LGirenFiyat->setText(optionalText(p.girenFiyat, true));
    LCikanAdet->setText(quantity(p.cikanAdet));
    LCikanTutar->setText(WorkstationLocale::currencyText(p.cikanTutar, 2));
    LCikanFiyat->setText(optionalText(p.cikanFiyat, true));
    LKalanAdet->setText(quantity(p.kalanAdet));
    LKalanTutar->setText(optionalText(p.kalanTutar, true));
    LKalanFiyat->setText(optionalText(p.kalanFiyat, true));
    LAgirlikli->setText(optionalText(p.agirlikli, true));
    LKarTutar->setText(WorkstationLocale::locale().toString(p.karTutar, 'f', 2));
    // No percentage means there was no cost to compare with, and the label is then left empty
    // without the sign.
    LSatisKari->setText(p.satisKari ? u"% "_s + optionalText(p.satisKari, false) : QString());
}

// The barcodes do not follow the list by themselves, so they are brought to the current card
// before a report uses them.
QList<TDDSet *> TFSStok::ReportDataSets()
{
    readCardBarcodes();
    return {tDBG, tBarkod, qHareket};
}

void TFSStok::readCardBarcodes()
{
    // On their page the barcodes shown are the card's; elsewhere they are read afresh, since
    // the list may have moved since the page was closed.
    if (PC->currentWidget() == TSBarkod && tBarkod->Active())
        return;
    // Without a current card the barcodes stay closed.
    tBarkod->Close();
    if (currentId() != 0)
        tBarkod->Open();
}

// A type from 1 to 9 on the card is used without asking. With 0 or 12 on the card the user is
// asked; cancelling gives an empty result, and typing something outside the range throws.
std::optional<int> TFSStok::labelType()
{
    int type = tDBG->FieldByName(u"ETIKETTIPI"_s).AsInteger();
    if (type >= 1 && type <= 9)
        return type;
    const std::optional<QString> typed = PromptService::current().input(
        u"Barkod Etiket Tipi"_s, u"Tip Nosunu Giriniz(1..9)"_s, u"1"_s, false);
    if (!typed)
        return std::nullopt;
    bool ok = false;
    type = typed->trimmed().toInt(&ok);
    if (!ok || type < 1 || type > 9)
        throw DbError(u"Etiket tipi 1 ile 9 arasında bir sayı olmalıdır: "_s + *typed);
    return type;
}

// Saves a card being entered, settles the label type and the number of copies, and only then reads
// the barcodes and prints. Cancelling either prompt ends it before printing.
void TFSStok::BarkodBas()
{
    saveInsertedCard();
    if (currentId() == 0)
        throw DbError(u"Önce bir stok kartı seçiniz."_s);
    const std::optional<int> type = labelType();
    if (!type)
        return;
    const std::optional<QString> typed = PromptService::current().input(
        u"Basılacak Barkod Adedi"_s, u"Adet Giriniz"_s, u"1"_s, false);
    if (!typed)
        return;
    bool ok = false;
    const int copies = typed->trimmed().toInt(&ok);
    // 0 is accepted and prints nothing.
    if (!ok || copies < 0)
        throw DbError(u"'"_s + *typed + u"' geçerli bir adet değil"_s);
    const QString printer =
        FSDM->GetSetting(u"Barkod"_s, u"Standart Barkod Printer Adı"_s, u"BARKOD"_s);
    readCardBarcodes();
    // Labels go to the printer whatever the list output kind; the kind is the user's again
    // afterwards.
    struct Restore
    {
        int kind;
        ~Restore() { FSDM->ListOutputKind = kind; }
    } restore{FSDM->ListOutputKind};
    // Changed only after restore has kept the old kind; its destructor puts that back even when
    // printing throws.
    FSDM->ListOutputKind = 9;
    // Type 3 uses BEtiket3.RPF; BarkodEtiketDizayn must build the same name so that the user edits
    // the template that is printed.
    const QString templateName = u"BEtiket%1.RPF"_s.arg(*type);
    for (int i = 0; i < copies; ++i)
        FSDM->PrintTextReport(templateName, tDBG, tBarkod, printer);
}

void TFSStok::BarkodEtiketDizayn()
{
    // Does not ask for a type: with no open list, or a type outside 1 to 9, the general
    // BEtiket.RPF is opened.
    const int type = tDBG->Active() ? tDBG->FieldByName(u"ETIKETTIPI"_s).AsInteger() : 0;
    const QString name = type >= 1 && type <= 9 ? u"BEtiket%1.RPF"_s.arg(type) : u"BEtiket.RPF"_s;
    FSDM->OpenInNotepad(ProgramFolder::resolve(u"TSR\\"_s + name));
}
