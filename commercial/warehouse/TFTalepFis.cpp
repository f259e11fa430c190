/*
 * Builds the request window around a StockRequestDocument: the constructor sets up the head
 * editors, the line grid and two extra buttons, and the handlers hand the work to the document.
 * Calls such as Approve take no key, so on the list page the handlers first move tDBG to the row
 * selected in the grid. The two extra buttons follow the document's state and are set again when
 * the record or its data changes. A save runs the document's own preparation before the base class
 * stores the record.
 */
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

TFTalepFis::TFTalepFis() : DocumentWindow(u"FTalepFis"_s)
{
    setWindowTitle(u"Talep Fişleri"_s);
    setDocument(new StockRequestDocument(this, FSDM->Company(), tDBG));
    // The document has to exist before this and before the page builders below, which take its
    // lines and its lookup lists.
    tTalepFisIsl = Document->Lines();
    // A move to another record and a change within the current one can both alter the state, so
    // either signal refreshes the buttons.
    connect(tDBG, &TDDSet::currentChanged, this, [this] { ShowStateButtons(); });
    connect(tDBG, &TDDSet::rowChanged, this, [this] { ShowStateButtons(); });
    // The list's detail button stands for the issue slip; the base keeps its own detail
    // button disabled for a window without a detail page.
    BtnDetay->hide();
    BCikisFisi = namedButton(Panel4, "BCikisFisi", u"Çıkış Fişi Ol&uştur"_s);
    BCikisFisi->setToolTip(u"Çıkış fişi oluşturur"_s);
    // The new button takes the index of the hidden one. The cast holds only while Panel4 is laid
    // out by a QHBoxLayout.
    static_cast<QHBoxLayout *>(Panel4->layout())
        ->insertWidget(Panel4->layout()->indexOf(BtnDetay), BCikisFisi);
    connectGuarded(BCikisFisi, &QPushButton::clicked, this, &TFTalepFis::BCikisFisiClick);
    BOnayla = namedButton(Panel4, "BOnayla", u"O&nayla"_s);
    static_cast<QHBoxLayout *>(Panel4->layout())->insertWidget(0, BOnayla);
    connectGuarded(BOnayla, &QPushButton::clicked, this, &TFTalepFis::BOnaylaClick);
    buildRecordPage();
    buildLines();
    declareListColumns({{"TALEPFISID", "Fiş No"},
                        {"TARIH", "Tarih"},
                        {"ENO", "Evrak No"},
                        {"ACIKLAMA", "Açıklama"},
                        {"DURUM", "Durum"},
                        {"YETKILI", "Yetkili"}});
    closeWithWindow({Document->tDepo, Document->tSube, Document->tSDepo, Document->TSTOK});
}

void TFTalepFis::buildRecordPage()
{
    auto *head = new QWidget(Panel3);
    head->setObjectName(u"PHead"_s);
    auto *g = new QGridLayout(head);
    ETarih = addEditor<TDBDateEdit>(head, g, 0, 0, {"ETarih", "TARIH", "Tarih"});
    EEno = addEditor<TDBEdit>(head, g, 0, 1, {"EEno", "ENO", "Evrak No"});
    ESube =
        pickFrom(addEditor<TDBLookupComboBox>(head, g, 1, 0, {"ESube", "SKODU", "Şube", "SKODUL"}),
                 Document->tSube, u"SUBEKODU"_s, u"SUBEADI;SUBEKODU"_s);
    EDurum = addEditor<TDBComboBox>(head, g, 1, 1, {"EDurum", "DURUM", "Durum"});
    // Closed to free text, so the user can choose only a state the document lists, which
    // ShowStateButtons can compare.
    EDurum->setEditable(false);
    EDurum->setItems(StockRequestDocument::States());
    // Both warehouse editors pick from the same tDepo, so the single Requery in BDepolarClick
    // serves the two of them.
    const auto store = [&](int column, const FieldEditorSpec &spec) {
        return pickFrom(addEditor<TDBLookupComboBox>(head, g, 2, column, spec), Document->tDepo,
                        u"DEPOID"_s, u"DEPOADI"_s);
    };
    EGDepo = store(0, {"EGDepo", "GDEPOID", "Talep Eden Depo"});
    ECDepo = store(1, {"ECDepo", "CDEPOID", "Taleb Edilen Depo"});
    BDepolar = namedButton(head, "BDepolar", u"Depolar"_s);
    BDepolar->setFocusPolicy(Qt::NoFocus);
    g->addWidget(BDepolar, 2, 4);
    connectGuarded(BDepolar, &QPushButton::clicked, this, &TFTalepFis::BDepolarClick);
    EAciklama = addEditor<TDBEdit>(head, g, 3, 0, {"EAciklama", "ACIKLAMA", "Açıklama"});
    EYetkili = addEditor<TDBEdit>(head, g, 3, 1, {"EYetkili", "YETKILI", "Yetkili"});
    EYetkili->setReadOnly(true);
    EYetkili->setFocusPolicy(Qt::NoFocus);
    // Index 0 puts the head above whatever Panel3's vertical layout already holds.
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, head);
}

void TFTalepFis::buildLines()
{
    setLines({{u"STOKKODU"_s, u"Stok Kodu"_s, true},
              {u"STOKADI"_s, u"Stok Adı"_s, false},
              {u"STOKBIRIM"_s, u"Birim"_s, false},
              {u"TMIKTAR"_s, u"Talep Miktarı"_s, true},
              {u"VMIKTAR"_s, u"Verilen Miktar"_s, true},
              {u"SMIKTAR"_s, u"Eldeki Miktar"_s, false},
              {u"ADMIKTAR"_s, u"Ana Depo Miktarı"_s, false},
              {u"ASGSVY"_s, u"Asgari Seviye"_s, false}});
    // Text typed as STOKKODU is resolved to a STOKID by stockOfTyped, which throws when neither a
    // code nor a barcode matches.
    LinesModel->setResolver(u"STOKKODU"_s, u"STOKID"_s, &stockOfTyped);
    // A double click opens the line's card; typing edits the cell.
    RDBD->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    connectGuarded(RDBD, &GridView::doubleClicked, this, &TFTalepFis::ShowLineCard);
}

void TFTalepFis::ShowStateButtons()
{
    const bool inProgress = Document->State() == StockRequestDocument::kInProgress;
    BOnayla->setVisible(inProgress);
    BCikisFisi->setVisible(inProgress);
}

void TFTalepFis::BOnaylaClick()
{
    // The row selected in the grid may not be the data set's current record. On the record page
    // the set must stay where it is, as the open record is the one approved.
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
    // Read again after the grid window, so that warehouses added or renamed there appear in both
    // pickers.
    Document->tDepo->Requery();
}

void TFTalepFis::EditRecClick()
{
    TDDSet *list = ListDataSet();
    // The button's enabled state is tested here as well, since the method can be called without a
    // click on it.
    if (!EditRec->isEnabled() || !list || !list->Active() || list->IsEmpty())
        return;
    if (DBG->currentIndex().isValid())
        list->MoveTo(DBG->currentIndex().row());
    // The selected row is current by now; the document prepares that record before the base class
    // goes on to edit it.
    Document->OpenForEdit();
    DocumentWindow::EditRecClick();
}

void TFTalepFis::BCikisFisiClick()
{
    if (CurrentPage() == 0 && DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    // The document calls back with a function that fills the slip, and the callback's result tells
    // it whether the user saved.
    Document->CreateIssueSlip([this](const auto &fill) {
        TFDepoFis slip;
        slip.StartMode = 1;
        // Narrows the slip window's list to key -1, which keeps the existing slips out of it.
        slip.tDBG->eFilter = u"DEPOFISID=-1"_s;
        // Shown (modal already, as its showing goes on) before it is filled, so that its lists
        // are open and its pickers set.
        slip.setWindowModality(Qt::ApplicationModal);
        slip.show();
        fill(*slip.Document);
        slip.Operation = u"EKLE"_s;
        const bool saved = Forms::ExecForm(&slip, 1) == QDialog::Accepted;
        if (!saved) {
            // An abandoned slip must leave no pending rows: for the lines and then the head, an
            // open edit is cancelled first and the cached changes are dropped after it.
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
    // Unfinished lines stop the save before PrepareSave runs, and an error raised by PrepareSave
    // is shown and ends it here.
    if (!LinesFinished() || !FSDM->RunShowingErrors([this] { Document->PrepareSave(); }))
        return false;
    // The key is taken before the base save, after which the list may stand on another record;
    // Locate then returns to this one.
    const qint64 id = Document->HeadKey();
    if (!DocumentWindow::BtnKaydetClick())
        return false;
    tDBG->Locate(u"TALEPFISID"_s, id);
    return true;
}

void TFTalepFis::KayitSil()
{
    // The order counts: ConfirmListDelete also moves the list to the selected row, and HeadKey is
    // read only after that.
    if (ConfirmListDelete(*this) && Document->DeleteRequest(Document->HeadKey()))
        RequeryList();
}

void TFTalepFis::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, and must not repeat the setup.
    if (!event->spontaneous()) {
        // A user with a branch sees the branch's requests and those of none.
        if (const QString branch = FSDM->UserBranchCode; !branch.isEmpty()) {
            // The outer parentheses keep the three OR terms together when NarrowList joins them to
            // an existing filter with AND.
            const QString own =
                u"((SKODU="_s + TFSDM::SqlQuote(branch) + u") OR (SKODU IS NULL) OR (SKODU=''))"_s;
            NarrowList(tDBG, own);
        }
        ESube->setEnabled(FSDM->UserBranchCode.isEmpty());
    }
    // The filter is in place before the base class handles the showing, so a list opened there is
    // already narrowed.
    DocumentWindow::showEvent(event);
    if (!event->spontaneous())
        ShowStateButtons();
}
