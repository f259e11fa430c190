#include "TFTalepFis.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "TFDepoFis.h"
#include "TFSDM.h"
#include "WarehouseFormParts.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormKit.h"
#include "forms/FormShowing.h"
#include "grid/GridView.h"
#include "stock/StockFormParts.h"

using namespace Qt::StringLiterals;

using namespace WarehouseFormParts;

TFTalepFis::TFTalepFis() : TFStdOMK(nullptr, u"FTalepFis"_s)
{
    setWindowTitle(u"Talep Fişleri"_s);
    Document = new StockRequestDocument(this, tDBG);
    tTalepFisIsl = Document->Lines();
    SetLinesDataSet(tTalepFisIsl);
    connect(Document, &HeadLinesDocument::focusWanted, this, [this](const QString &field) {
        if (QWidget *w = controlOf(field); w && isVisible())
            w->setFocus();
    });
    connect(tDBG, &TDDSet::currentChanged, this, [this] { ShowStateButtons(); });
    connect(tDBG, &TDDSet::rowChanged, this, [this] { ShowStateButtons(); });
    // The list's detail button stands for the issue slip; the base keeps its own detail
    // button disabled for a window without a detail page.
    BtnDetay->hide();
    BCikisFisi = namedButton(Panel4, "BCikisFisi", u"Çıkış Fişi Ol&uştur"_s);
    BCikisFisi->setToolTip(u"Çıkış fişi oluşturur"_s);
    static_cast<QHBoxLayout *>(Panel4->layout())
        ->insertWidget(Panel4->layout()->indexOf(BtnDetay), BCikisFisi);
    connectGuarded(BCikisFisi, &QPushButton::clicked, this, &TFTalepFis::BCikisFisiClick);
    BOnayla = namedButton(Panel4, "BOnayla", u"O&nayla"_s);
    static_cast<QHBoxLayout *>(Panel4->layout())->insertWidget(0, BOnayla);
    connectGuarded(BOnayla, &QPushButton::clicked, this, &TFTalepFis::BOnaylaClick);
    buildRecordPage();
    buildLines();
}

QWidget *TFTalepFis::controlOf(const QString &field) const
{
    if (field == "TARIH"_L1)
        return ETarih;
    if (field == "GDEPOID"_L1)
        return EGDepo;
    if (field == "CDEPOID"_L1)
        return ECDepo;
    return nullptr;
}

void TFTalepFis::buildRecordPage()
{
    auto *head = new QWidget(Panel3);
    head->setObjectName(u"PHead"_s);
    auto *g = new QGridLayout(head);
    ETarih = boundEditor<TDBDateEdit>(head, "ETarih", tDBG, "TARIH");
    placeEditor(g, 0, 0, tDBG, {"ETarih", "TARIH", "Tarih"}, ETarih);
    EEno = boundEditor<TDBEdit>(head, "EEno", tDBG, "ENO");
    placeEditor(g, 0, 1, tDBG, {"EEno", "ENO", "Evrak No"}, EEno);
    ESube = boundEditor<TDBLookupComboBox>(head, "ESube", tDBG, "SKODU");
    ESube->setKeyFieldNames(u"SUBEKODU"_s);
    ESube->setListFieldNames(u"SUBEADI;SUBEKODU"_s);
    ESube->setListSource(Document->tSube);
    placeEditor(g, 1, 0, tDBG, {"ESube", "SKODU", "Şube", "SKODUL"}, ESube);
    EDurum = boundEditor<TDBComboBox>(head, "EDurum", tDBG, "DURUM");
    EDurum->setEditable(false);
    EDurum->setItems(StockRequestDocument::States());
    placeEditor(g, 1, 1, tDBG, {"EDurum", "DURUM", "Durum"}, EDurum);
    EGDepo = warehousePicker(head, "EGDepo", tDBG, "GDEPOID", Document->tDepo);
    placeEditor(g, 2, 0, tDBG, {"EGDepo", "GDEPOID", "Talep Eden Depo"}, EGDepo);
    ECDepo = warehousePicker(head, "ECDepo", tDBG, "CDEPOID", Document->tDepo);
    placeEditor(g, 2, 1, tDBG, {"ECDepo", "CDEPOID", "Taleb Edilen Depo"}, ECDepo);
    BDepolar = namedButton(head, "BDepolar", u"Depolar"_s);
    BDepolar->setFocusPolicy(Qt::NoFocus);
    g->addWidget(BDepolar, 2, 4);
    connectGuarded(BDepolar, &QPushButton::clicked, this, &TFTalepFis::BDepolarClick);
    EAciklama = boundEditor<TDBEdit>(head, "EAciklama", tDBG, "ACIKLAMA");
    placeEditor(g, 3, 0, tDBG, {"EAciklama", "ACIKLAMA", "Açıklama"}, EAciklama);
    EYetkili = boundEditor<TDBEdit>(head, "EYetkili", tDBG, "YETKILI");
    EYetkili->setReadOnly(true);
    EYetkili->setFocusPolicy(Qt::NoFocus);
    placeEditor(g, 3, 1, tDBG, {"EYetkili", "YETKILI", "Yetkili"}, EYetkili);
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, head);
}

void TFTalepFis::buildLines()
{
    LinesModel = new PageLinesModel(tTalepFisIsl, RDBD);
    LinesModel->setColumns({{u"STOKKODU"_s, u"Stok Kodu"_s, true},
                            {u"STOKADI"_s, u"Stok Adı"_s, false},
                            {u"STOKBIRIM"_s, u"Birim"_s, false},
                            {u"TMIKTAR"_s, u"Talep Miktarı"_s, true},
                            {u"VMIKTAR"_s, u"Verilen Miktar"_s, true},
                            {u"SMIKTAR"_s, u"Eldeki Miktar"_s, false},
                            {u"ADMIKTAR"_s, u"Ana Depo Miktarı"_s, false},
                            {u"ASGSVY"_s, u"Asgari Seviye"_s, false}});
    LinesModel->setResolver(u"STOKKODU"_s, u"STOKID"_s, &stockOfTyped);
    RDBD->setModel(LinesModel);
    // A double click opens the line's card; typing edits the cell.
    RDBD->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    connectGuarded(RDBD, &GridView::doubleClicked, this, &TFTalepFis::ShowLineCard);
    setLineEntry(RDBD, LinesModel);
    BeginLinesOnArrival(this, RDBD, [] { return true; });
}

void TFTalepFis::ShowStateButtons()
{
    const bool inProgress = Document->State() == StockRequestDocument::kInProgress;
    BOnayla->setVisible(inProgress);
    BCikisFisi->setVisible(inProgress);
}

void TFTalepFis::BOnaylaClick()
{
    if (CurrentPage() == 0 && DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    Document->Approve();
}

void TFTalepFis::ShowLineCard()
{
    ShowLineStockCard(tTalepFisIsl);
}

void TFTalepFis::BDepolarClick()
{
    FSDM->ShowGenericGrid(u"DEPO"_s);
    Document->tDepo->Requery();
}

void TFTalepFis::EditRecClick()
{
    TDDSet *list = ListDataSet();
    if (!EditRec->isEnabled() || !list || !list->Active() || list->IsEmpty())
        return;
    if (DBG->currentIndex().isValid())
        list->MoveTo(DBG->currentIndex().row());
    Document->OpenForEdit();
    TFStdOMK::EditRecClick();
}

void TFTalepFis::BCikisFisiClick()
{
    if (CurrentPage() == 0 && DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    Document->CreateIssueSlip([this](const auto &fill) {
        TFDepoFis slip;
        slip.StartMode = 1;
        slip.tDBG->eFilter = u"DEPOFISID=-1"_s;
        // Shown (modal already, as its showing goes on) before it is filled, so that its lists
        // are open and its pickers set.
        slip.setWindowModality(Qt::ApplicationModal);
        slip.show();
        fill(*slip.Document);
        slip.Operation = u"EKLE"_s;
        const bool saved = Forms::ExecForm(&slip, 1) == QDialog::Accepted;
        if (!saved) {
            for (TDDSet *d : {slip.Document->Lines(), slip.tDBG})
                if (d->Active()) {
                    if (d->IsEditing())
                        d->Cancel();
                    d->CancelUpdates();
                }
        }
        return saved;
    });
    ShowStateButtons();
}

bool TFTalepFis::BtnKaydetClick()
{
    if (!ReadyToSave(RDBD, LinesModel, [this] { Document->PrepareSave(); }))
        return false;
    const qint64 id = Document->HeadKey();
    if (!TFStdOMK::BtnKaydetClick())
        return false;
    tDBG->Locate(u"TALEPFISID"_s, id);
    return true;
}

void TFTalepFis::KayitSil()
{
    if (ConfirmListDelete(*this) && StockRequestDocument::DeleteRequest(Document->HeadKey()))
        RequeryList();
}

void TFTalepFis::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        SeedDocumentLayout(LayoutFileName(),
                           {{u"TALEPFISID"_s, u"Fiş No"_s},
                            {u"TARIH"_s, u"Tarih"_s},
                            {u"ENO"_s, u"Evrak No"_s},
                            {u"ACIKLAMA"_s, u"Açıklama"_s},
                            {u"DURUM"_s, u"Durum"_s},
                            {u"YETKILI"_s, u"Yetkili"_s}},
                           LinesModel->columns());
        // A user with a branch sees the branch's requests and those of none.
        if (const QString branch = FSDM->UserBranchCode; !branch.isEmpty()) {
            const QString own =
                u"((SKODU="_s + TFSDM::SqlQuote(branch) + u") OR (SKODU IS NULL) OR (SKODU=''))"_s;
            NarrowList(tDBG, own);
        }
        ESube->setEnabled(FSDM->UserBranchCode.isEmpty());
        Document->OpenLists();
    }
    TFStdOMK::showEvent(event);
    if (!event->spontaneous())
        ShowStateButtons();
}

void TFTalepFis::closeEvent(QCloseEvent *event)
{
    TFStdOMK::closeEvent(event);
    for (TDDSet *d : {Document->tDepo, Document->tSube, Document->tSDepo, Document->TSTOK})
        d->Close();
}

bool TFTalepFis::eventFilter(QObject *watched, QEvent *event)
{
    if (EnterInLines(RDBD, watched, event))
        return true;
    return TFStdOMK::eventFilter(watched, event);
}
