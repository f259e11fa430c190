/*
 * Builds the invoice window and turns its buttons, menu items and page changes into calls on
 * InvoiceDocument, which does the work on the records. The handlers share the head (tDBG), the
 * lines (tFaturaIsl) and the payments (Document->tOdeme), and they refuse an action by throwing
 * DbError, which RunShowingErrors takes up for the clicks connected here. After a payment is
 * entered, deleted or detached, ReopenPayments and then UpdateInvoicePayments must run, so that
 * the list and the paid sum agree with the database. Two flags, m_starting and m_importingWaybill,
 * hold back side effects while a new record is opened and while focus moves for a waybill pick.
 */
#include "TFSSAFATURA.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "InvoicePayments.h"
#include "documents/DocumentShortcuts.h"
#include "documents/LayoutReports.h"
#include "fs/ProgramFolder.h"
#include "text/IniFile.h"
#include "InvoiceRules.h"
#include "InvoiceTotals.h"
#include "PickListDelegate.h"
#include "locks/Locks.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "dbcontrols/DBCaption.h"
#include "dbcontrols/TDBCheckBox.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLabel.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormKit.h"
#include "forms/FormShowing.h"
#include "data/TDDSetModel.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace {

const QString kNotApproved = u"Yazdırma işlemi onaylı değil. Faturayı yazdıramazsınız!"_s;

// Editors of a table of (objectName, field, caption, member) in rows of three, captioned.
template <class Spec, size_t N, class LabelName>
void placeCaptioned(QGridLayout *grid, const Spec (&specs)[N], int firstRow, QWidget *parent,
                    TDDSet *ds, LabelName labelName)
{
    // Entry i goes to row firstRow + i / 3 and its caption to column (i % 3) * 2, the column after
    // it being left for the editor. With firstRow 2, entry 4 has its caption in row 3, column 2.
    for (size_t i = 0; i < N; ++i) {
        // e.target is the address of a widget member of the window. Stripping both pointers from
        // its type gives the class to build, TDBEdit for the entered amounts and TDBLabel for the
        // shown ones, and the new widget is stored straight into the member.
        const Spec &e = specs[i];
        using Editor = std::remove_pointer_t<std::remove_pointer_t<decltype(e.target)>>;
        *e.target = boundEditor<Editor>(parent, e.name, ds, e.field);
        addCaptionedEditor(grid, firstRow + int(i) / 3, QString::fromUtf8(e.caption), *e.target,
                           labelName(e.name), (int(i) % 3) * 2);
    }
}

} // namespace

// The order of the builders is binding. buildDataSets makes Document, whose data sets the others
// bind to; buildRecordPage makes the totals box and the row that buildLowerPages looks up by name;
// buildMenu comes last, since the shortcuts depend on which lower page is current.
TFSSAFATURA::TFSSAFATURA() : DocumentWindow(u"FSSAFATURA"_s)
{
    setWindowTitle(u"Fatura"_s);
    buildDataSets();
    buildRecordPage();
    buildLowerPages();
    buildMenu();
    // The columns a new layout file starts with: the list's main columns and the lines' own,
    // their stock code and name among them.
    declareListColumns({{"FATNO", "Fatura No"},
                        {"TARIH", "Tarih"},
                        {"TURADI", "Tür"},
                        {"UNVANI", "Ünvanı"},
                        {"GTOPLAM", "G.Toplam"},
                        {"ONAKIT", "Ödenen"},
                        {"VPARA", "Kalan"}});
    closeWithWindow({Document->tOdeme, Document->tCari, Document->TSTOK, Document->tBAYI,
                     Document->tSATIST, Document->tFattur, Document->tFatGrup, Document->tDepo,
                     Document->tMasMer, Document->TUCHESAP, Document->qKDV});
}

QString TFSSAFATURA::setting(const QString &key, const QString &def) const
{
    return Document->setting(key, def);
}

void TFSSAFATURA::buildDataSets()
{
    // The document works on the window's own tDBG, so head values read through either are the same
    // record. tFaturaIsl is only a short name for the document's lines.
    setDocument(new InvoiceDocument(this, FSDM->Company(), tDBG));
    tFaturaIsl = Document->Lines();
    // The box that was clicked shows the value put back once its own write is over.
    connect(Document, &HeadLinesDocument::valuePutBack, this, [this](const QString &field) {
        if (field != "YAZONAY"_L1)
            return;
        // The box is the timer's context object, so the call is dropped if the box is destroyed
        // first. The member is read when the signal arrives, which is why the connection can be
        // made before buildRecordPage creates the box.
        QTimer::singleShot(0, CBYazOnay, [this] {
            // setChecked emits signals like a click does; unblocked, showing the restored value
            // could start another write of the field.
            const QSignalBlocker quiet(CBYazOnay);
            CBYazOnay->setChecked(
                TDBCheckBox::isCheckedValue(tDBG->FieldByName(u"YAZONAY"_s).Value()));
        });
    });
}

void TFSSAFATURA::buildRecordPage()
{
    auto *head = new QWidget(Panel3);
    head->setObjectName(u"PHead"_s);
    auto *g = new QGridLayout(head);
    // The column given is that of the caption, and the editor with its span comes after it. ECari
    // at column 0 with span 3 fills columns 1 to 3, which leaves column 4 for SpeedButton8 and
    // column 5 for the next caption.
    const auto lookup = [&](int row, int column, const FieldEditorSpec &spec, TDDSet *list,
                            const QString &key, const QString &shown, int span = 1) {
        return pickFrom(addCaptioned<TDBLookupComboBox>(head, g, row, column, spec, span), list,
                        key, shown);
    };
    ECari = lookup(0, 0, {"ECari", "CARIID", "Cari", "LCari"}, Document->tCari, u"CARIID"_s,
                   u"UNVANI;KODU"_s, 3);
    SpeedButton8 = namedButton(head, "SpeedButton8", u"..."_s);
    g->addWidget(SpeedButton8, 0, 4);
    // No field stands behind this edit. EKartNoExit passes its text to the document, and
    // NewRecClick and EditRecClick have to clear it, or the card number typed for the previous
    // invoice would stay in view.
    EKartNo = new QLineEdit(head);
    EKartNo->setObjectName(u"EKartNo"_s);
    addCaptionedEditor(g, 0, u"Kart No"_s, EKartNo, u"LKartNo"_s, 5);
    ETarih = addCaptioned<TDBDateEdit>(head, g, 1, 0, {"ETarih", "TARIH", "Tarih", "LTarih"});
    EVade = addCaptioned<TDBDateEdit>(head, g, 1, 2, {"EVade", "VADE", "Vade", "LVade"});
    ETur = lookup(1, 5, {"ETur", "TURADI", "Fatura Türü", "LTur"}, Document->tFattur, u"TURADI"_s,
                  u"TURADI"_s);
    EFatNo = addCaptioned<TDBEdit>(head, g, 2, 0, {"EFatNo", "FATNO", "Fatura No", "LFatNo"});
    BNoVer = namedButton(head, "BNoVer", u"Fat No"_s);
    g->addWidget(BNoVer, 2, 2);
    EDepo = lookup(2, 5, {"EDepo", "DEPOID", "Depo", "LDepo"}, Document->tDepo, u"DEPOID"_s,
                   u"DEPOADI"_s);
    EDoviz = lookup(3, 0, {"EDoviz", "DOVIZKODU", "Döviz", "LDoviz"}, Document->tDoviz, u"KODU"_s,
                    u"KODU;ADI"_s);
    EKur = addCaptioned<TDBEdit>(head, g, 3, 2, {"EKur", "DOVIZKURU", "Kur", "LKur"});
    ESube = addCaptioned<TDBEdit>(head, g, 3, 5, {"ESube", "SKODU", "Şube", "LSubeKodu"});
    EAciklama =
        addCaptioned<TDBEdit>(head, g, 4, 0, {"EAciklama", "ACIKLAMA", "Açıklama", "LAciklama"}, 3);
    CBYazOnay = boundEditor<TDBCheckBox>(head, "CBYazOnay", tDBG, "YAZONAY");
    CBYazOnay->setText(u"Yazdırma Onaylı"_s);
    // Without print approval the box is hidden but still made, so the tab order and the handler in
    // buildDataSets can use it without a null test.
    CBYazOnay->setVisible(Document->PrintApproval);
    g->addWidget(CBYazOnay, 2, 3);
    SBKDV = namedButton(head, "SBKDV", u"KDV &Ayır"_s);
    g->addWidget(SBKDV, 4, 5);
    BitBtn13 = namedButton(head, "BitBtn13", u"İrsaliye Seç"_s);
    g->addWidget(BitBtn13, 4, 4);
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, head);

    setLines({{u"SKODU"_s, u"Stok Kodu"_s, true},
              {u"SADI"_s, u"Stok Adı"_s, false},
              {u"ADET"_s, u"Miktar"_s, true},
              {u"FBIRIM"_s, u"Birim"_s, true},
              {u"BFIYAT"_s, u"Br.Fiyat"_s, true},
              {u"SATIRIND"_s, u"İsk.%"_s, true},
              {u"KDV"_s, u"KDV"_s, true},
              {u"TOPLAM"_s, u"Tutar"_s, false},
              {u"HESAPKODU"_s, u"Muhasebe Kodu"_s, true},
              {u"MASMERADI"_s, u"Masraf Merkezi"_s, true}});
    // A code typed into the line: the card with that code, else a barcode; none empties it.
    LinesModel->setResolver(u"SKODU"_s, u"STOKID"_s, &InvoiceDocument::StockOfTyped);
    // A cost centre typed or chosen by its name (else its code); none empties the line's.
    LinesModel->setResolver(u"MASMERADI"_s, u"SRMMRKID"_s, &InvoiceDocument::CostCentreOfTyped);
    // An end account typed as shown ("code name") or by its code; none empties the line's.
    LinesModel->setResolver(u"HESAPKODU"_s, u"HESAPID"_s, &InvoiceDocument::AccountOfTyped);
    // The delegate is tied to a column number that is looked up here once by field name, so
    // setLines must have run before. The choices themselves are asked for later with the line's
    // number, which lets units and prices follow the stock of that line.
    const auto pickColumn = [this](const QString &field, PickListDelegate::Choices choices) {
        RDBD->setItemDelegateForColumn(RDBD->columnOfField(field),
                                       new PickListDelegate(std::move(choices), RDBD));
    };
    pickColumn(u"FBIRIM"_s, [this](int line) { return UnitChoices(line); });
    pickColumn(u"BFIYAT"_s, [this](int line) { return PriceChoices(line); });
    pickColumn(u"HESAPKODU"_s, [this](int) { return Document->AccountChoices(); });
    pickColumn(u"MASMERADI"_s, [](int) { return InvoiceDocument::CostCentreChoices(); });

    // Totals and the header discounts and extras under the lines.
    auto *totals = new QGroupBox(Panel3);
    totals->setObjectName(u"GBToplam"_s);
    auto *t = new QGridLayout(totals);
    const struct
    {
        const char *name, *field, *caption;
        TDBEdit **target;
    } entered[] = {{"EInd1", "IND1", "İndirim 1", &EInd1},
                   {"EIndOran2", "INDORAN2", "İnd.% 2", &EIndOran2},
                   {"EInd3", "IND3", "İndirim 3", &EInd3},
                   {"EEk1", "EK1", "Ek 1", &EEk1},
                   {"EEkOran2", "EKORAN2", "Ek % 2", &EEkOran2},
                   {"EEk3", "EK3", "Ek 3", &EEk3}};
    const struct
    {
        const char *name, *field, *caption;
        TDBLabel **target;
    } shown[] = {{"LToplam", "TOPLAM", "Toplam", &LToplam},
                 {"LSind", "SIND", "Satır İnd.", &LSind},
                 {"LKdv", "KDV", "KDV", &LKdv},
                 {"LGToplam", "GTOPLAM", "G.Toplam", &LGToplam},
                 {"LOnakit", "ONAKIT", "Ödenen", &LOnakit},
                 {"LVPara", "VPARA", "Kalan", &LVPara}};
    // The caption's object name replaces the leading E with an L, so EInd1 gets the caption LInd1.
    // The six entries fill rows 0 and 1, which is why the shown totals start at row 2.
    placeCaptioned(t, entered, 0, totals, tDBG,
                   [](const char *name) { return u"L"_s + QLatin1String(name).mid(1); });
    // These names begin with L already, so their captions take a C at the end to stay distinct:
    // LToplam is the value and LToplamC its caption.
    placeCaptioned(t, shown, 2, totals, tDBG,
                   [](const char *name) { return QLatin1String(name) + u"C"_s; });
    // The totals and the lower pages share one row under the lines, so that on a screen of
    // 1024 x 768 the lines keep the height.
    auto *under = new QHBoxLayout;
    // buildLowerPages finds this layout by its name to put the pages beside the totals. Renaming
    // it here alone would leave PCEk without a place in the layout.
    under->setObjectName(u"LUnder"_s);
    under->addWidget(totals, 0, Qt::AlignTop);
    static_cast<QVBoxLayout *>(Panel3->layout())->addLayout(under);
    // Tab and Enter go through the head in reading order, then into the lines (made by the
    // base before the head), then on to the discounts under them.
    setTabOrder(BNoVer, CBYazOnay);
    setTabOrder(SBKDV, BitBtn13);
    setTabOrder(BitBtn13, RDBD);
    setTabOrder(RDBD, EInd1);

    const auto run = [this](void (TFSSAFATURA::*member)()) {
        return [this, member] { FSDM->RunShowingErrors([this, member] { (this->*member)(); }); };
    };
    connect(BNoVer, &QPushButton::clicked, this, run(&TFSSAFATURA::BNoVerClick));
    connect(SBKDV, &QPushButton::clicked, this, run(&TFSSAFATURA::SBKDVClick));
    connect(BitBtn13, &QPushButton::clicked, this, run(&TFSSAFATURA::BitBtn13Click));
    connect(EKartNo, &QLineEdit::editingFinished, this, run(&TFSSAFATURA::EKartNoExit));
    // A CARIID of 0 counts as no counterparty chosen, the same reading as in
    // focusMissingHeadField. The one button then opens a new card, and otherwise shows the card of
    // the chosen counterparty.
    connect(SpeedButton8, &QPushButton::clicked, this, [this] {
        FSDM->RunShowingErrors([this] {
            if (HeadValue("CARIID") == 0)
                YeniCariKartA1Click();
            else
                CariKartIncele1Click();
        });
    });
}

void TFSSAFATURA::buildLowerPages()
{
    PCEk = new QTabWidget(Panel3);
    PCEk->setObjectName(u"PCEk"_s);
    TSEk = new QWidget;
    TSEk->setObjectName(u"TSEk"_s);
    auto *ek = new QGridLayout(TSEk);
    // Four editors in two rows of two: k = 3 gives row 1 and column 0, k = 4 gives row 1 and
    // column 2.
    for (int k = 1; k <= 4; ++k) {
        // The names are built into locals because the spec below receives only their constData
        // pointers, which stay valid just as long as these arrays live.
        const QByteArray n = QByteArray::number(k), name = "EOzelKod" + n, field = "OZELKOD" + n,
                         caption = "Özel Kod " + n, label = "LOzelKod" + n;
        addCaptioned<TDBEdit>(
            TSEk, ek, (k - 1) / 2, ((k - 1) % 2) * 2,
            {name.constData(), field.constData(), caption.constData(), label.constData()});
    }
    const auto lookup = [&](int row, const FieldEditorSpec &spec, TDDSet *list, const QString &key,
                            const QString &shown) {
        return pickFrom(addCaptioned<TDBLookupComboBox>(TSEk, ek, row, 0, spec), list, key, shown);
    };
    EFatGrup = lookup(2, {"EFatGrup", "FATGRUP", "Fatura Grubu", "LFatGrup"}, Document->tFatGrup,
                      u"GRUPADI"_s, u"GRUPADI"_s);
    ESatisT = lookup(3, {"ESatisT", "SATISTID", "Satış Temsilcisi", "LSatisT"}, Document->tSATIST,
                     u"SATISID"_s, u"SATIST"_s);
    SpeedButton1 = namedButton(TSEk, "SpeedButton1", u"..."_s);
    ek->addWidget(SpeedButton1, 3, 2);
    EBayi =
        lookup(4, {"EBayi", "BAYIID", "Bayi", "LBayi"}, Document->tBAYI, u"BAYIID"_s, u"BAYI"_s);
    SpeedButton3 = namedButton(TSEk, "SpeedButton3", u"..."_s);
    ek->addWidget(SpeedButton3, 4, 2);
    PCEk->addTab(TSEk, u"Ek Bilgiler"_s);

    TSOdeme = new QWidget;
    TSOdeme->setObjectName(u"TSOdeme"_s);
    auto *od = new QVBoxLayout(TSOdeme);
    DBGrid1 = new GridView(TSOdeme);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setFilterRowVisible(false);
    // The payments' own columns by their captions, not every column of the movement view.
    auto *payments = new TDDSetModel(Document->tOdeme, DBGrid1);
    QList<TDDSetModel::Column> paid;
    // The captions come from the data set's FieldLabels. A field added here without a label there
    // would show an empty caption, since value() returns an empty string for an unknown key.
    for (const char *field : {"TARIH", "EVRAKNO", "ISLTUR", "BORC", "ALACAK", "ACIKLAMA"})
        paid << TDDSetModel::Column{
            QLatin1String(field), Document->tOdeme->FieldLabels.value(QLatin1String(field)), false};
    payments->setColumns(paid);
    DBGrid1->setModel(payments);
    od->addWidget(DBGrid1, 1);
    auto *buttons = new QHBoxLayout;
    SBIslem = namedButton(TSOdeme, "SBIslem", u"&Ödeme Giris"_s);
    BitBtn2 = namedButton(TSOdeme, "BitBtn2", u"Ödeme Sil"_s);
    BitBtn11 = namedButton(TSOdeme, "BitBtn11", u"Faturadan Ayır"_s);
    for (QPushButton *b : {SBIslem, BitBtn2, BitBtn11})
        buttons->addWidget(b);
    buttons->addStretch();
    od->addLayout(buttons);
    PCEk->addTab(TSOdeme, u"Ödeme Sekli"_s);

    TSKdv = new QWidget;
    TSKdv->setObjectName(u"TSKdv"_s);
    auto *kv = new QVBoxLayout(TSKdv);
    DBGKdv = new GridView(TSKdv);
    DBGKdv->setObjectName(u"DBGKdv"_s);
    DBGKdv->setFilterRowVisible(false);
    DBGKdv->setModel(new TDDSetModel(Document->qKDV, DBGKdv));
    kv->addWidget(DBGKdv, 1);
    PCEk->addTab(TSKdv, u"KDV ve Kom"_s);

    TSAciklama = new QWidget;
    TSAciklama->setObjectName(u"TSAciklama"_s);
    auto *ac = new QGridLayout(TSAciklama);
    CBIptal = boundEditor<TDBCheckBox>(TSAciklama, "CBIptal", tDBG, "FIPTAL");
    CBIptal->setText(u"İptal"_s);
    ac->addWidget(CBIptal, 0, 1);
    EIptalAciklama = addCaptioned<TDBEdit>(
        TSAciklama, ac, 1, 0,
        {"EIptalAciklama", "FIPTALACIKLAMA", "İptal Açıklaması", "LIptalAciklama"});
    PCEk->addTab(TSAciklama, u"Açıklamalar"_s);
    for (GridView *g : {DBGrid1, DBGKdv})
        g->setMinimumHeight(60);
    // The pages may grow as high as the totals box beside them, but the limit is never set below
    // 180: a box of 150 gives 180, one of 220 gives 220. The height above that stays with the
    // lines.
    if (auto *totals = Panel3->findChild<QGroupBox *>(u"GBToplam"_s))
        PCEk->setMaximumHeight(qMax(totals->sizeHint().height(), 180));
    if (auto *under = Panel3->layout()->findChild<QHBoxLayout *>(u"LUnder"_s))
        under->addWidget(PCEk, 1);

    const auto run = [this](void (TFSSAFATURA::*member)()) {
        return [this, member] { FSDM->RunShowingErrors([this, member] { (this->*member)(); }); };
    };
    // Connected only after the tabs are in place. Adding the first tab to an empty QTabWidget
    // already emits currentChanged, and PCEkChange would then reach updateShortcuts before
    // buildMenu has made the actions.
    connect(PCEk, &QTabWidget::currentChanged, this, run(&TFSSAFATURA::PCEkChange));
    connect(SpeedButton1, &QPushButton::clicked, this, run(&TFSSAFATURA::SpeedButton1Click));
    connect(SpeedButton3, &QPushButton::clicked, this, run(&TFSSAFATURA::SpeedButton3Click));
    connect(SBIslem, &QPushButton::clicked, this, run(&TFSSAFATURA::YenidemeGir1Click));
    connect(BitBtn2, &QPushButton::clicked, this, run(&TFSSAFATURA::BitBtn2Click));
    connect(BitBtn11, &QPushButton::clicked, this, run(&TFSSAFATURA::BitBtn11Click));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, run(&TFSSAFATURA::DBGrid1DblClick));
    connect(DBGKdv, &QAbstractItemView::doubleClicked, this, run(&TFSSAFATURA::DBGrid1DblClick));
}

void TFSSAFATURA::buildMenu()
{
    MIslemler = StdMenu->addMenu(u"&İşlemler"_s);
    MIslemler->setObjectName(u"Islemler1"_s);
    // Each action is added to the window as well as to the menu, so that its key works in the
    // whole window while the menu is closed. A null member gives an item that is shown but
    // connected to nothing.
    const auto item = [this](const char *name, const QString &caption,
                             void (TFSSAFATURA::*member)()) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcutContext(Qt::WindowShortcut);
        MIslemler->addAction(a);
        addAction(a);
        if (member)
            connect(a, &QAction::triggered, this, [this, member] {
                FSDM->RunShowingErrors([this, member] { (this->*member)(); });
            });
        return a;
    };
    CariListesi1 = item("CariListesi1", u"Cari Listesi"_s, &TFSSAFATURA::CariListesi1Click);
    CariKartIncele1 =
        item("CariKartIncele1", u"Cari Kart Incele"_s, &TFSSAFATURA::CariKartIncele1Click);
    YeniCariKartA1 =
        item("YeniCariKartA1", u"Yeni Cari Kart Aç"_s, &TFSSAFATURA::YeniCariKartA1Click);
    StokListesi1 = item("StokListesi1", u"Stok Listesi"_s, &TFSSAFATURA::StokListesi1Click);
    StokKartIncele1 =
        item("StokKartIncele1", u"Stok Kart Incele"_s, &TFSSAFATURA::StokKartIncele1Click);
    YeniStokKartiA1 =
        item("YeniStokKartiA1", u"Yeni Stok Karti Aç"_s, &TFSSAFATURA::YeniStokKartiA1Click);
    MuhasebeKodu1 = item("MuhasebeKodu1", u"Muhasebe Kodu"_s, nullptr); // no action of its own
    MIslemler->addSeparator();
    YenidemeGir1 = item("YenidemeGir1", u"Yeni Ödeme Gir"_s, &TFSSAFATURA::YenidemeGir1Click);
    demeListesindenSe1 = item("demeListesindenSe1", u"Ödeme Listesinden Seç"_s,
                              &TFSSAFATURA::demeListesindenSe1Click);
    MIslemler->addSeparator();
    rnEtiketleriniBas1 = item("rnEtiketleriniBas1", u"Ürün Etiketlerini Bas"_s,
                              &TFSSAFATURA::rnEtiketleriniBas1Click);
    opluFaturaBasm1 =
        item("opluFaturaBasm1", u"Toplu Fatura &Basımı"_s, &TFSSAFATURA::opluFaturaBasm1Click);
    CariListesi1->setShortcut(Qt::Key_F2);
    CariKartIncele1->setShortcut(Qt::SHIFT | Qt::Key_F2);
    YeniCariKartA1->setShortcut(Qt::CTRL | Qt::Key_F2);
    StokListesi1->setShortcut(Qt::Key_F3);
    // Gives out Shift+F3 and Ctrl+F3 for the first time. updateShortcuts uses its four actions
    // without a null test, so this call has to follow their creation.
    updateShortcuts();
}

// The payment items and two stock items share Shift+F3 and Ctrl+F3: only one pair holds the
// keys at a time, the payment items while the payments page shows, so that a key never
// falls between two actions.
void TFSSAFATURA::updateShortcuts()
{
    const bool payments = PaymentsPageShown();
    const QKeySequence shiftF3(Qt::SHIFT | Qt::Key_F3), ctrlF3(Qt::CTRL | Qt::Key_F3);
    YenidemeGir1->setShortcut(payments ? shiftF3 : QKeySequence());
    demeListesindenSe1->setShortcut(payments ? ctrlF3 : QKeySequence());
    StokKartIncele1->setShortcut(payments ? QKeySequence() : shiftF3);
    YeniStokKartiA1->setShortcut(payments ? QKeySequence() : ctrlF3);
}

// Page 1 is the record page. The tab alone is not enough of a test, because PCEk keeps TSOdeme as
// its current tab while the list page is showing.
bool TFSSAFATURA::PaymentsPageShown() const
{
    return CurrentPage() == 1 && PCEk && PCEk->currentWidget() == TSOdeme;
}

// ------------------------------------------------------------------------ showing, pages

void TFSSAFATURA::showEvent(QShowEvent *event)
{
    DocumentWindow::showEvent(event);
    if (auto *model = qobject_cast<TDDSetModel *>(DBG->model()))
        model->setRowColor([this](int row) {
            // The cancelled state is tested first and wins: a row with FIPTAL 1 and a DURUM other
            // than 0 is grey, not pink.
            if (tDBG->ValueAt(row, tDBG->FieldIndex(u"FIPTAL"_s)).toInt() == 1)
                return QColor(160, 160, 160);
            if (tDBG->ValueAt(row, tDBG->FieldIndex(u"DURUM"_s)).toInt() != 0)
                return QColor(255, 183, 183);
            return QColor();
        });
    // Only a real opening chooses the tab; a window restored by the window system keeps the tab
    // the user was on. The setting "0" opens the extra fields, and any other value, the default
    // "1" included, opens the payments.
    if (!event->spontaneous() && PCEk) {
        const QString first =
            setting(u"Fatura Acilirken 0-Ek Bilgiler 1-Odeme Tabini Goster"_s, u"1"_s);
        PCEk->setCurrentWidget(first == "0"_L1 ? TSEk : TSOdeme);
    }
}

// Returns false when the focus was sent back to a head field that still needs a value, and also
// while BitBtn13Click moves the focus itself. In that second case neither the focus nor the grid's
// colour is touched.
bool TFSSAFATURA::LinesArrived()
{
    if (m_importingWaybill)
        return false;
    const bool moved = focusMissingHeadField();
    paintLinesGrid();
    return !moved;
}

void TFSSAFATURA::FocusField(const QString &field)
{
    // The editor of this field stands on a tab that may be hidden, so the tab is brought forward
    // before the base class is asked to focus it.
    if (field == "FIPTALACIKLAMA"_L1)
        PCEk->setCurrentWidget(TSAciklama);
    DocumentWindow::FocusField(field);
}

void TFSSAFATURA::closeEvent(QCloseEvent *event)
{
    DocumentWindow::closeEvent(event);
    Document->GroupFilter.clear();
}

void TFSSAFATURA::PCChange()
{
    DocumentWindow::PCChange();
    // Entering the record page loads what its current tab needs. Leaving it closes the VAT
    // summary, so the rows of one invoice are not kept for the next; PCEkChange opens it again
    // when its tab is shown.
    if (CurrentPage() == 1) {
        PCEkChange();
    } else if (Document->qKDV->Active()) {
        Document->qKDV->Close();
    }
    updateShortcuts();
}

// Reached both from a change of tab and from PCChange, so it tests the page itself. The tab can
// change while the list page shows, as when showEvent sets the first one, and then only the
// shortcuts are settled and nothing is read.
void TFSSAFATURA::PCEkChange()
{
    updateShortcuts();
    if (CurrentPage() != 1)
        return;
    if (PCEk->currentWidget() == TSOdeme) {
        // A head that was just given its new FATID has no payments: an open empty list of
        // them stays as it is (reading the movement view again costs more than the rest of
        // the page), and there is no paid sum to make yet.
        if (!m_starting || !Document->tOdeme->Active() || !Document->tOdeme->IsEmpty())
            ReopenPayments();
        if (!m_starting)
            UpdateInvoicePayments();
    } else if (PCEk->currentWidget() == TSKdv) {
        // Read when its page shows, not at every head opened.
        if (Document->qKDV->Active())
            Document->qKDV->Requery();
        else
            Document->qKDV->Open();
    }
}

qint64 TFSSAFATURA::CurrentFatId() const
{
    return Document->CurrentFatId();
}

double TFSSAFATURA::HeadValue(const char *field) const
{
    return Document->HeadValue(field);
}

bool TFSSAFATURA::focusMissingHeadField()
{
    // A record counts as present when it has a row number or is being edited, so a new head
    // without a row number still passes. printApproved makes the same test.
    if (CurrentPage() != 1 || !tDBG->Active() || (tDBG->RecNo() < 0 && !tDBG->IsEditing()))
        return false;
    QWidget *missing = nullptr;
    // The first gap wins, in the order counterparty, date, invoice type. With both date and type
    // missing the focus goes to the date, and the type is found on the next attempt to enter the
    // lines.
    if (HeadValue("CARIID") == 0)
        missing = ECari;
    else if (tDBG->FieldByName(u"TARIH"_s).IsNull())
        missing = ETarih;
    else if (tDBG->FieldByName(u"TURADI"_s).AsString().trimmed().isEmpty())
        missing = ETur;
    if (!missing)
        return false;
    missing->setFocus(Qt::OtherFocusReason);
    return true;
}

// With PrintApproval off nothing has to be approved. With it on, a ticked YAZONAY on a present
// record is needed, so having no record counts as not approved. The callers in the print loops
// rely on tDBG standing on the row that is being printed.
bool TFSSAFATURA::printApproved() const
{
    return !Document->PrintApproval ||
           (tDBG->Active() && (tDBG->RecNo() >= 0 || tDBG->IsEditing()) &&
            TDBCheckBox::isCheckedValue(tDBG->FieldByName(u"YAZONAY"_s).Value()));
}

void TFSSAFATURA::PrintRecClick()
{
    if (!printApproved())
        throw DbError(kNotApproved);
    DocumentWindow::PrintRecClick();
}

void TFSSAFATURA::BtnDetayClick()
{
    // Printing stops here during an edit, because the loops below work through rows of tDBG and
    // must not take it away from an unfinished record.
    if (!tDBG->Active() || tDBG->IsEmpty() || tDBG->IsEditing())
        return;
    const QList<int> rows = DocumentShortcuts::SelectedRows(DBG);
    const auto text = [this] { FSDM->PrintTextReport(u"FATURA.Rpf"_s, tDBG, tFaturaIsl); };
    // With two or more rows selected, those without approval are passed over silently and the rest
    // are printed. A single row without approval raises the error instead, as otherwise nothing
    // would come out and no reason would be shown.
    if (rows.size() >= 2) {
        DocumentShortcuts::PrintRows(*tDBG, *tFaturaIsl, rows, [&] {
            if (printApproved())
                text();
        });
        return;
    }
    // With no row selected, value() falls back to the data set's current record, so the button
    // works without a selection too.
    DocumentShortcuts::PrintRows(*tDBG, *tFaturaIsl, {rows.value(0, tDBG->RecNo())}, [&] {
        if (!printApproved())
            throw DbError(kNotApproved);
        text();
    });
}

void TFSSAFATURA::opluFaturaBasm1Click()
{
    if (!tDBG->Active() || tDBG->IsEmpty() || tDBG->IsEditing())
        return;
    const LayoutReports::Choice choice = LayoutReports::Choose(
        objectName(), u"Raporlar"_s, objectName() + u" Formu"_s, objectName(), true);
    if (!choice.layoutFound || !choice.report)
        return;
    IniFile ini(LayoutReports::LayoutPath(objectName()));
    ini.load();
    QString designs = ini.value(u"Yazdır"_s, u"FRF Dizaynı Kullan"_s).trimmed();
    // An empty setting is written back as "1", so the layout file holds the value in force from
    // the first print onwards and can be edited there.
    if (designs.isEmpty()) {
        designs = u"1"_s;
        ini.setValue(u"Yazdır"_s, u"FRF Dizaynı Kullan"_s, designs);
        ini.save();
    }
    const QString report = *choice.report;
    // Unlike the button's run over several rows in BtnDetayClick, this one throws at a row without
    // approval and does not pass over it.
    DocumentShortcuts::PrintRows(*tDBG, *tFaturaIsl, DocumentShortcuts::SelectedRows(DBG), [&] {
        if (!printApproved())
            throw DbError(kNotApproved);
        // The setting picks the kind of design. With "1" and a report called A, A.FR3 is used if
        // it exists in the FR3 folder, else A.FRF; with any other value the text design A.Rpf is
        // printed.
        if (designs != "1"_L1)
            FSDM->PrintTextReport(report + u".Rpf"_s, tDBG, tFaturaIsl);
        else if (QFileInfo::exists(ProgramFolder::resolve(u"FR3/"_s + report + u".FR3"_s)))
            FSDM->RunFastReport4(report + u".FR3"_s, {tDBG, tFaturaIsl}, true);
        else
            FSDM->RunFastReport2(report + u".FRF"_s, tDBG, tFaturaIsl);
    });
}

void TFSSAFATURA::paintLinesGrid()
{
    // A DURUM other than 0 tints the lines. The colour does not follow the head by itself, so the
    // callers run this after a head is opened or the lines are entered; the empty style sheet
    // takes an earlier tint away.
    const bool posted = HeadValue("DURUM") != 0;
    RDBD->setStyleSheet(posted ? u"QTableView { background-color: rgb(255,191,191); }"_s
                               : QString());
}

// ------------------------------------------------------------------------ new record

void TFSSAFATURA::NewRecClick()
{
    // PCEkChange reads this flag when the base class brings up the record page, and then skips the
    // payment work that a head without payments does not need.
    m_starting = true;
    // The destructor lowers the flag even if NewRecClick throws. Left raised, it would stop
    // PCEkChange from updating the paid sum of the invoices opened later.
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_starting};
    DocumentWindow::NewRecClick();
    EKartNo->clear();
    paintLinesGrid();
}

void TFSSAFATURA::EditRecClick()
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    // The grid's current row and the data set's record may differ. Without this move the DURUM
    // tested next, and the record then edited, could belong to another invoice than the one
    // marked.
    if (DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    if (HeadValue("DURUM") != 0 && !FSDM->CheckFinancePassword())
        return;
    DocumentWindow::EditRecClick();
    EKartNo->clear();
    paintLinesGrid();
}

// ------------------------------------------------------------------------ the lines' lists

qint64 TFSSAFATURA::stockOfLine(int line) const
{
    // Reads the model by line number and leaves the current record of tFaturaIsl where it is. A
    // line whose STOKID is NULL gives 0.
    return LinesModel->valueAt(line, tFaturaIsl->FieldIndex(u"STOKID"_s)).toLongLong();
}

QStringList TFSSAFATURA::UnitChoices(int line)
{
    return Document->UnitChoices(stockOfLine(line));
}

QStringList TFSSAFATURA::PriceChoices(int line)
{
    return Document->PriceChoices(stockOfLine(line));
}

void TFSSAFATURA::BNoVerClick()
{
    Document->DrawNumber();
}

void TFSSAFATURA::EKartNoExit()
{
    Document->TakeCounterpartyOfCard(EKartNo->text().trimmed());
}

void TFSSAFATURA::SBKDVClick()
{
    Document->SplitVatOfLine();
    // The document changes the line's data without going through the grid's model, so the model
    // has to be told to show the new values.
    LinesModel->refresh();
}

// ------------------------------------------------------------------------ save

bool TFSSAFATURA::BtnKaydetClick()
{
    if (!LinesFinished())
        return false;
    // ok stays false when PrepareSave throws, so an error already shown and a plain refusal both
    // end the save here, before the base class has written anything.
    bool ok = false;
    if (!FSDM->RunShowingErrors([&] { ok = Document->PrepareSave(); }) || !ok)
        return false;
    // Taken before the base save, so that AfterSave gets the id of the invoice just saved whatever
    // record tDBG stands on by then.
    const qint64 fatId = CurrentFatId();
    // A failed base save stops here: nothing below may touch an unsaved invoice.
    if (!DocumentWindow::BtnKaydetClick())
        return false;
    Document->AfterSave(fatId);
    return true;
}

void TFSSAFATURA::BtnVazgecClick()
{
    // Read before the base class cancels, because afterwards the head's values or its record may
    // be different ones.
    const bool posted = HeadValue("DURUM") > 0;
    DocumentWindow::BtnVazgecClick();
    // Payments are changed straight in the database while the head is being edited, and cancelling
    // the head does not bring them back. For a posted invoice the paid sum is therefore made again
    // after the cancel.
    if (posted && tDBG->Active() && tDBG->RecNo() >= 0) {
        FSDM->RunShowingErrors([this] {
            UpdateInvoicePayments();
            // UpdateInvoicePayments can leave the head in edit state. Nobody will press save after
            // a cancel, so the new sums are posted and applied at once.
            if (tDBG->IsEditing()) {
                tDBG->Post();
                tDBG->ApplyUpdates();
            }
        });
    }
    Document->tOdeme->Close();
}

// ------------------------------------------------------------------------ delete

void TFSSAFATURA::KayitSil()
{
    // Deleting works from the list page only, so no open record page is left showing an invoice
    // that is gone.
    if (CurrentPage() != 0 || !tDBG->Active() || tDBG->IsEmpty())
        return;
    if (DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    if (HeadValue("DURUM") != 0 && !FSDM->CheckFinancePassword())
        return;
    // A date under the lock raises an error with its reason, while a refused password or an answer
    // other than yes just ends the call. All three tests come before the first write.
    if (Locks::IsDateLocked(tDBG->FieldByName(u"TARIH"_s).AsDate()))
        throw DbError(InvoiceRules::kLockedStored);
    // The count in the question is fixed at 1 because only the current row is deleted, however
    // many are selected.
    if (!FSDM->AskYesNoCancel(
            u"1 "_s + FSDM->Translate(u"Adet Seçili Kayıt Silinecektir. Emin misiniz ? "_s)))
        return;
    // The invoice is deleted by its id in the database and not through tDBG, so the list has to be
    // read again to lose the row.
    InvoiceRules::DeleteInvoice(FSDM->DB, CurrentFatId());
    RequeryList();
}

// ------------------------------------------------------------------------ payments

void TFSSAFATURA::UpdateInvoicePayments()
{
    Document->UpdateInvoicePayments();
}

void TFSSAFATURA::ReopenPayments()
{
    Document->ReopenPayments();
}

void TFSSAFATURA::BitBtn2Click()
{
    if (!Document->tOdeme->Active() || Document->tOdeme->IsEmpty())
        return;
    if (DBGrid1->currentIndex().isValid())
        Document->tOdeme->MoveTo(DBGrid1->currentIndex().row());
    // An empty text means that the payment's date and state allow the deletion. The user's right
    // is tested next and the question comes last, so nobody is asked to confirm a deletion that
    // would then be refused.
    const QString refusal = InvoicePayments::DeleteRefusal(
        Document->tOdeme->FieldByName(u"TARIH"_s).AsDate(), Locks::LockDate(),
        int(Document->tOdeme->FieldByName(u"DURUM"_s).AsInteger()));
    if (!refusal.isEmpty())
        throw DbError(refusal);
    if (!FSDM->UserMayDelete(u"FSTCari"_s))
        throw DbError(InvoicePayments::kNoDeleteRight);
    if (!FSDM->AskYesNo(InvoicePayments::kAskDelete))
        return;
    InvoicePayments::DeletePayment(FSDM->DB,
                                   Document->tOdeme->FieldByName(u"CARIISLID"_s).AsInteger());
    // The deletion went past tOdeme, so the list is read again first and the invoice's paid sum is
    // made after it. BitBtn11Click and YenidemeGir1Click keep the same order.
    ReopenPayments();
    UpdateInvoicePayments();
}

void TFSSAFATURA::BitBtn11Click()
{
    if (!Document->tOdeme->Active() || Document->tOdeme->IsEmpty())
        return;
    if (DBGrid1->currentIndex().isValid())
        Document->tOdeme->MoveTo(DBGrid1->currentIndex().row());
    if (!FSDM->AskYesNo(InvoicePayments::kAskDetach))
        return;
    InvoicePayments::Detach(FSDM->DB, Document->tOdeme->FieldByName(u"CARIISLID"_s).AsInteger(),
                            Document->tOdeme->FieldByName(u"BORDROID"_s).AsInteger());
    ReopenPayments();
    UpdateInvoicePayments();
}

void TFSSAFATURA::YenidemeGir1Click()
{
    // The result is not looked at: list and paid sum are made again even when nothing was entered,
    // which costs a query but cannot miss a payment.
    FDM->ShowCariIslemSource(-1, QString());
    ReopenPayments();
    UpdateInvoicePayments();
}

void TFSSAFATURA::DBGrid1DblClick()
{
    if (!Document->tOdeme->Active() || Document->tOdeme->IsEmpty())
        return;
    if (DBGrid1->currentIndex().isValid())
        Document->tOdeme->MoveTo(DBGrid1->currentIndex().row());
    if (FDM->ShowCariIslemSource(Document->tOdeme->FieldByName(u"CARIISLID"_s).AsInteger(),
                                 QString()))
        ReopenPayments();
}

void TFSSAFATURA::demeListesindenSe1Click()
{
    // The window opened next shows ONAKIT and VPARA of this head in its labels, so the sums are
    // brought up to date before it appears.
    UpdateInvoicePayments();
    // TFCARIESLE keeps this condition as the one it returns to when its check box is cleared. The
    // last argument false leaves out linked payments; the check box there asks for the same
    // condition with true.
    FSDM->OpenForm(
        u"TFCARIESLE"_s, 0, true,
        InvoicePayments::MatchingCondition(qint64(HeadValue("CARIID")), HeadValue("TUR"), false));
}

// ------------------------------------------------------------------------ pickers

DocumentShortcuts::Target TFSSAFATURA::shortcutTarget()
{
    // Gathers what the six counterparty and stock commands work on. The two empty members at the
    // end are the callbacks set below, through which DocumentShortcuts reports back without
    // knowing this window.
    DocumentShortcuts::Target t{tDBG, tFaturaIsl, Document->tCari, Document->TSTOK, {}, {}};
    // Once the counterparties have been read again, the dealers are read again too, and
    // GroupFilter is dropped so that it does not outlive the list it was made for.
    t.counterpartiesRead = [this] {
        Document->tBAYI->Requery();
        Document->GroupFilter.clear();
    };
    t.lineChanged = [this] { LinesModel->refresh(); };
    return t;
}

void TFSSAFATURA::CariListesi1Click()
{
    DocumentShortcuts::PickCounterparty(shortcutTarget());
}

void TFSSAFATURA::CariKartIncele1Click()
{
    DocumentShortcuts::ShowCounterparty(shortcutTarget());
}

void TFSSAFATURA::YeniCariKartA1Click()
{
    DocumentShortcuts::NewCounterparty(shortcutTarget());
}

void TFSSAFATURA::StokListesi1Click()
{
    DocumentShortcuts::PickStock(shortcutTarget());
}

void TFSSAFATURA::StokKartIncele1Click()
{
    DocumentShortcuts::ShowStock(shortcutTarget());
}

void TFSSAFATURA::YeniStokKartiA1Click()
{
    DocumentShortcuts::NewStock(shortcutTarget());
}

void TFSSAFATURA::SpeedButton1Click()
{
    // The lookup list is read again after the grid, so that a row added or renamed there can be
    // chosen in ESatisT.
    FSDM->ShowGenericGrid(u"SATIST"_s);
    Document->tSATIST->Requery();
}

void TFSSAFATURA::SpeedButton3Click()
{
    FSDM->ShowGenericGrid(u"BAYI"_s);
    Document->tBAYI->Requery();
}

// ------------------------------------------------------------------------ waybills, copy

void TFSSAFATURA::BitBtn13Click()
{
    const QString condition = Document->WaybillPickCondition();
    // The flag is up for the setFocus call alone. LinesArrived then returns at once; otherwise a
    // head still lacking its date or type would pull the focus back before the waybill list opens.
    m_importingWaybill = true;
    RDBD->setFocus();
    m_importingWaybill = false;
    FSDM->PickFromForm(u"TFIrsaliye"_s, condition);
    const QString picked = FSDM->PickedValue.trimmed();
    // An empty value means that no waybill was picked, and the invoice stays as it was.
    if (picked.isEmpty())
        return;
    // The waybill list gives its row id; its lines know it by IRSCOUNTER.
    const QVariant counter =
        FSDM->DB.scalar(u"SELECT IRSCOUNTER FROM IRSALIYE WHERE IRSID=?"_s, {picked.toLongLong()});
    if (!counter.isNull())
        Document->ImportWaybill(counter.toLongLong());
}

void TFSSAFATURA::SatirSil()
{
    if (!FSDM->RunShowingErrors([this] {
            // The document is asked first, since a line that came from a waybill is removed by its
            // own rule. Only when RemoveWaybillOfLine returns false does the base class delete the
            // single line.
            if (!Document->RemoveWaybillOfLine())
                DocumentWindow::SatirSil();
        }))
        Document->RecalcTotals();
}

void TFSSAFATURA::CloneRecClick()
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    if (DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    OldValues.clear();
    Operation = u"COGALT"_s;
    // RecordShow runs whatever count comes back, so the copied head is shown even without lines.
    // The focus on the invoice type and the message follow only when the count is not 0.
    const int lines = Document->CopyInvoice();
    RecordShow();
    if (lines == 0)
        return;
    ETur->setFocus();
    FSDM->ShowInfo(u"Fatura çoğaltıldı! Fatura türünü seçiniz."_s);
}

void TFSSAFATURA::rnEtiketleriniBas1Click()
{
    Document->PrintLabels();
}
