/*
 * Builds the warehouse slip window: the head editors, the line grid and the branch and warehouse
 * pickers, all bound to a WarehouseSlipDocument. The document decides and the window applies:
 * choosing a kind, leaving its box, moving to another slip or showing the window yields a Pickers
 * value, which ApplyPickers turns into enabled boxes and an issuing list. A derived window reuses
 * all of this by passing its own component name and lines table to the protected constructor.
 */
#include "TFDepoFis.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "PickListDelegate.h"
#include "TFSDM.h"
#include "WarehouseFormParts.h"
#include "dbcontrols/DBCaption.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLabel.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormKit.h"
#include "grid/GridView.h"
#include "invoice/InvoiceRules.h"

using namespace Qt::StringLiterals;
using namespace WarehouseSlipRules;
using namespace WarehouseFormParts;

TFDepoFis::TFDepoFis() : TFDepoFis(u"FDepoFis"_s, u"DEPOFISISL"_s) {}

TFDepoFis::TFDepoFis(const QString &componentName, const QString &linesTable)
    : DocumentWindow(componentName)
{
    setWindowTitle(u"Depo İşlemleri"_s);
    // The document has to be set before the pages are built, because buildRecordPage takes its
    // picker lists from it and the lines dataset comes from it too.
    setDocument(new WarehouseSlipDocument(this, FSDM->Company(), tDBG, linesTable));
    tDepoFisIsl = Document->Lines();
    rememberControl("STOKID", RDBD);
    // Another slip shown: its pickers and lists.
    connect(tDBG, &TDDSet::currentChanged, this, [this] {
        // During an edit the pickers follow the kind box instead, and a hidden window leaves them
        // to showEvent.
        if (!tDBG->IsEditing() && isVisible())
            FSDM->RunShowingErrors([this] { ApplyPickers(Document->Scrolled()); });
    });
    buildRecordPage();
    buildLines();
    declareListColumns({{"DEPOFISID", "Fiş No"},
                        {"TARIH", "Tarih"},
                        {"ISLEM", "İşlem"},
                        {"ENO", "Evrak No"},
                        {"ACIKLAMA", "Açıklama"},
                        {"TADET", "Satır Adet"},
                        {"TTUTAR", "Toplam Tutar"}});
    closeWithWindow({Document->tGDepo, Document->tCDepo});
}

void TFDepoFis::buildRecordPage()
{
    auto *head = new QWidget(Panel3);
    head->setObjectName(u"PHead"_s);
    auto *g = new QGridLayout(head);
    EIslem = addEditor<TDBComboBox>(head, g, 0, 0, {"EIslem", "ISLEM", "İşlem"});
    // Not editable, so a kind can only be picked from Kinds() and not typed freely.
    EIslem->setEditable(false);
    EIslem->setItems(Kinds());
    ETarih = addEditor<TDBDateEdit>(head, g, 0, 1, {"ETarih", "TARIH", "Tarih"});
    EEno = addEditor<TDBEdit>(head, g, 1, 0, {"EEno", "ENO", "Evrak No"});
    EYetkili = addEditor<TDBEdit>(head, g, 1, 1, {"EYetkili", "YETKILI", "Yetkili"});
    EYetkili->setReadOnly(true);
    EYetkili->setFocusPolicy(Qt::NoFocus);
    const auto picker = [&](int row, int column, const FieldEditorSpec &spec, TDDSet *list,
                            const QString &key, const QString &shown) {
        return pickFrom(addEditor<TDBLookupComboBox>(head, g, row, column, spec), list, key, shown);
    };
    const QString branch = u"SUBEKODU"_s, branchShown = u"SUBEADI;SUBEKODU"_s;
    const QString store = u"DEPOID"_s, storeShown = u"DEPOADI"_s;
    // Both branch pickers share tSube, but each side has its own warehouse list, so the issuing
    // list can be replaced without touching the receiving one.
    EGSube = picker(2, 0, {"EGSube", "GSKODU", "Giriş Şubesi", "GSBKODUL"}, Document->tSube, branch,
                    branchShown);
    EGDepo = picker(2, 1, {"EGDepo", "GDEPOID", "Giriş Deposu", "LGDEPO"}, Document->tGDepo, store,
                    storeShown);
    ECSube = picker(3, 0, {"ECSube", "CSKODU", "Çıkış Şubesi", "CSBKODUL"}, Document->tSube, branch,
                    branchShown);
    ECDepo = picker(3, 1, {"ECDepo", "CDEPOID", "Çıkış Deposu", "LCDEPO"}, Document->tCDepo, store,
                    storeShown);
    EAciklama = addEditor<TDBEdit>(head, g, 4, 0, {"EAciklama", "ACIKLAMA", "Açıklama"});
    BDepolar = namedButton(head, "BDepolar", u"Depolar"_s);
    BDepolar->setFocusPolicy(Qt::NoFocus);
    g->addWidget(BDepolar, 4, 3);
    connectGuarded(BDepolar, &QPushButton::clicked, this, &TFDepoFis::BDepolarClick);
    LTAdet = addCaptioned<TDBLabel>(head, g, 5, 0, {"LTAdet", "TADET", "Satır Adet", "LSatirAdet"});
    LTTutar = addCaptioned<TDBLabel>(head, g, 5, 2,
                                     {"LTTutar", "TTUTAR", "Toplam Tutar", "LToplamTutar"});
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, head);

    // The kind chosen: the sides it uses; the pickers left: the main-store rules.
    connect(EIslem, &QComboBox::activated, this,
            [this] { FSDM->RunShowingErrors([this] { ApplyPickers(Document->TurKontrol()); }); });
    // Leaving one of these three boxes runs a document rule in eventFilter; the branch boxes have
    // no such step.
    for (QWidget *w : {static_cast<QWidget *>(EIslem), static_cast<QWidget *>(EGDepo),
                       static_cast<QWidget *>(ECDepo)})
        w->installEventFilter(this);
}

void TFDepoFis::buildLines()
{
    setLines({{u"STOKKODU"_s, u"Stok Kodu"_s, true},
              {u"STOKADI"_s, u"Stok Adı"_s, false},
              {u"FBIRIM"_s, u"Birim"_s, true},
              {u"FMIKTAR"_s, u"Miktar"_s, true},
              {u"MIKTAR"_s, u"Temel Miktar"_s, true},
              {u"BFIYAT"_s, u"Br.Fiyat"_s, true},
              {u"TUTAR"_s, u"Tutar"_s, false},
              {u"ACIKLAMA"_s, u"Açıklama"_s, true}});
    LinesModel->setResolver(u"STOKKODU"_s, u"STOKID"_s, &stockOfTyped);
    RDBD->setItemDelegateForColumn(
        RDBD->columnOfField(u"FBIRIM"_s),
        new PickListDelegate(
            [this](int line) {
                // Asked for by row, so the units offered belong to the stock of that line. A line
                // with no STOKID yet asks with 0, which is what toLongLong gives for a null value.
                return Document->UnitChoices(
                    LinesModel->valueAt(line, tDepoFisIsl->FieldIndex(u"STOKID"_s)).toLongLong());
            },
            RDBD));
}

void TFDepoFis::ApplyPickers(const WarehouseSlipDocument::Pickers &p)
{
    EGDepo->setEnabled(p.receiving);
    ECDepo->setEnabled(p.issuing);
    EGSube->setEnabled(p.receivingBranch);
    ECSube->setEnabled(p.issuingBranch);
    // When the document wants the issue to come from the main store, the whole list behind ECDepo
    // is exchanged, not just its value. The comparison below leaves the picker alone when it
    // already has the right list.
    TDDSet *issuing = p.issuingFromMain ? Document->tAnaDepo : Document->tCDepo;
    if (ECDepo->listSource() != issuing)
        ECDepo->setListSource(issuing);
}

void TFDepoFis::BDepolarClick()
{
    FSDM->ShowGenericGrid(u"DEPO"_s);
    // The warehouses may have been changed in the grid just shown. The main-store list is read
    // again as well, since it can be the one behind ECDepo.
    Document->tGDepo->Requery();
    Document->tCDepo->Requery();
    Document->tAnaDepo->Requery();
}

bool TFDepoFis::BtnKaydetClick()
{
    // The checks run in order: unfinished lines first, then the document's own refusals, which are
    // shown and turned into false. The inherited save is reached only when both pass.
    if (!LinesFinished() || !FSDM->RunShowingErrors([this] { Document->PrepareSave(); }))
        return false;
    return DocumentWindow::BtnKaydetClick();
}

void TFDepoFis::KayitSil()
{
    // The short circuit keeps DeleteSlip from running without the confirmation, and the list is
    // read again only after a delete that succeeded.
    if (ConfirmListDelete(*this) && Document->DeleteSlip(Document->HeadKey()))
        RequeryList();
}

// Show events sent by the window system, such as restoring a minimized window, change neither the
// list nor the pickers. The outer brackets of the branch condition keep its OR together when it is
// joined with other conditions.
void TFDepoFis::showEvent(QShowEvent *event)
{
    // A user with a branch sees the slips of which either side is the branch's.
    if (const QString branch = FSDM->UserBranchCode; !event->spontaneous() && !branch.isEmpty())
        NarrowList(tDBG, u"((GSKODU="_s + TFSDM::SqlQuote(branch) + u") OR (CSKODU="_s +
                             TFSDM::SqlQuote(branch) + u"))"_s);
    DocumentWindow::showEvent(event);
    if (!event->spontaneous())
        FSDM->RunShowingErrors([this] { ApplyPickers(Document->Scrolled()); });
}

bool TFDepoFis::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed here and still goes on to the base class, so the boxes lose focus
    // as usual.
    if (event->type() == QEvent::FocusOut && tDBG->IsEditing()) {
        if (watched == EIslem)
            FSDM->RunShowingErrors([this] { ApplyPickers(Document->KindLeft()); });
        else if (watched == EGDepo || watched == ECDepo)
            FSDM->RunShowingErrors([&] { Document->LeaveWarehouse(watched == EGDepo); });
    }
    return DocumentWindow::eventFilter(watched, event);
}
