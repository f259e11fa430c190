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
#include "stock/StockFormParts.h"

using namespace Qt::StringLiterals;
using namespace WarehouseSlipRules;
using namespace WarehouseFormParts;

namespace {

TDBLookupComboBox *branchPicker(QWidget *parent, const char *name, TDDSet *head, const char *field,
                                TDDSet *list)
{
    auto *e = boundEditor<TDBLookupComboBox>(parent, name, head, field);
    e->setKeyFieldNames(u"SUBEKODU"_s);
    e->setListFieldNames(u"SUBEADI;SUBEKODU"_s);
    e->setListSource(list);
    return e;
}

} // namespace

TFDepoFis::TFDepoFis() : TFDepoFis(u"FDepoFis"_s, u"DEPOFISISL"_s) {}

TFDepoFis::TFDepoFis(const QString &componentName, const QString &linesTable)
    : TFStdOMK(nullptr, componentName)
{
    setWindowTitle(u"Depo İşlemleri"_s);
    Document = new WarehouseSlipDocument(this, tDBG, linesTable);
    tDepoFisIsl = Document->Lines();
    SetLinesDataSet(tDepoFisIsl);
    connect(Document, &HeadLinesDocument::focusWanted, this, [this](const QString &field) {
        if (QWidget *w = controlOf(field); w && isVisible())
            w->setFocus();
    });
    // Another slip shown: its pickers and lists.
    connect(tDBG, &TDDSet::currentChanged, this, [this] {
        if (!tDBG->IsEditing() && isVisible())
            FSDM->RunShowingErrors([this] { ApplyPickers(Document->Scrolled()); });
    });
    buildRecordPage();
    buildLines();
}

QWidget *TFDepoFis::controlOf(const QString &field) const
{
    if (field == "ISLEM"_L1)
        return EIslem;
    if (field == "TARIH"_L1)
        return ETarih;
    if (field == "GDEPOID"_L1)
        return EGDepo;
    if (field == "CDEPOID"_L1)
        return ECDepo;
    if (field == "STOKID"_L1)
        return RDBD;
    return nullptr;
}

void TFDepoFis::buildRecordPage()
{
    auto *head = new QWidget(Panel3);
    head->setObjectName(u"PHead"_s);
    auto *g = new QGridLayout(head);
    EIslem = boundEditor<TDBComboBox>(head, "EIslem", tDBG, "ISLEM");
    EIslem->setEditable(false);
    EIslem->setItems(Kinds());
    placeEditor(g, 0, 0, tDBG, {"EIslem", "ISLEM", "İşlem"}, EIslem);
    ETarih = boundEditor<TDBDateEdit>(head, "ETarih", tDBG, "TARIH");
    placeEditor(g, 0, 1, tDBG, {"ETarih", "TARIH", "Tarih"}, ETarih);
    EEno = boundEditor<TDBEdit>(head, "EEno", tDBG, "ENO");
    placeEditor(g, 1, 0, tDBG, {"EEno", "ENO", "Evrak No"}, EEno);
    EYetkili = boundEditor<TDBEdit>(head, "EYetkili", tDBG, "YETKILI");
    EYetkili->setReadOnly(true);
    EYetkili->setFocusPolicy(Qt::NoFocus);
    placeEditor(g, 1, 1, tDBG, {"EYetkili", "YETKILI", "Yetkili"}, EYetkili);
    EGSube = branchPicker(head, "EGSube", tDBG, "GSKODU", Document->tSube);
    placeEditor(g, 2, 0, tDBG, {"EGSube", "GSKODU", "Giriş Şubesi", "GSBKODUL"}, EGSube);
    EGDepo = warehousePicker(head, "EGDepo", tDBG, "GDEPOID", Document->tGDepo);
    placeEditor(g, 2, 1, tDBG, {"EGDepo", "GDEPOID", "Giriş Deposu", "LGDEPO"}, EGDepo);
    ECSube = branchPicker(head, "ECSube", tDBG, "CSKODU", Document->tSube);
    placeEditor(g, 3, 0, tDBG, {"ECSube", "CSKODU", "Çıkış Şubesi", "CSBKODUL"}, ECSube);
    ECDepo = warehousePicker(head, "ECDepo", tDBG, "CDEPOID", Document->tCDepo);
    placeEditor(g, 3, 1, tDBG, {"ECDepo", "CDEPOID", "Çıkış Deposu", "LCDEPO"}, ECDepo);
    EAciklama = boundEditor<TDBEdit>(head, "EAciklama", tDBG, "ACIKLAMA");
    placeEditor(g, 4, 0, tDBG, {"EAciklama", "ACIKLAMA", "Açıklama"}, EAciklama);
    BDepolar = namedButton(head, "BDepolar", u"Depolar"_s);
    BDepolar->setFocusPolicy(Qt::NoFocus);
    g->addWidget(BDepolar, 4, 3);
    connectGuarded(BDepolar, &QPushButton::clicked, this, &TFDepoFis::BDepolarClick);
    LTAdet = boundEditor<TDBLabel>(head, "LTAdet", tDBG, "TADET");
    addCaptionedEditor(g, 5, u"Satır Adet"_s, LTAdet, u"LSatirAdet"_s, 0);
    LTTutar = boundEditor<TDBLabel>(head, "LTTutar", tDBG, "TTUTAR");
    addCaptionedEditor(g, 5, u"Toplam Tutar"_s, LTTutar, u"LToplamTutar"_s, 2);
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, head);

    // The kind chosen: the sides it uses; the pickers left: the main-store rules.
    connect(EIslem, &QComboBox::activated, this,
            [this] { FSDM->RunShowingErrors([this] { ApplyPickers(Document->TurKontrol()); }); });
    for (QWidget *w : {static_cast<QWidget *>(EIslem), static_cast<QWidget *>(EGDepo),
                       static_cast<QWidget *>(ECDepo)})
        w->installEventFilter(this);
}

void TFDepoFis::buildLines()
{
    LinesModel = new PageLinesModel(tDepoFisIsl, RDBD);
    LinesModel->setColumns({{u"STOKKODU"_s, u"Stok Kodu"_s, true},
                            {u"STOKADI"_s, u"Stok Adı"_s, false},
                            {u"FBIRIM"_s, u"Birim"_s, true},
                            {u"FMIKTAR"_s, u"Miktar"_s, true},
                            {u"MIKTAR"_s, u"Temel Miktar"_s, true},
                            {u"BFIYAT"_s, u"Br.Fiyat"_s, true},
                            {u"TUTAR"_s, u"Tutar"_s, false},
                            {u"ACIKLAMA"_s, u"Açıklama"_s, true}});
    LinesModel->setResolver(u"STOKKODU"_s, u"STOKID"_s, &stockOfTyped);
    RDBD->setModel(LinesModel);
    RDBD->setItemDelegateForColumn(
        RDBD->columnOfField(u"FBIRIM"_s),
        new PickListDelegate(
            [this](int line) {
                return Document->UnitChoices(
                    LinesModel->valueAt(line, tDepoFisIsl->FieldIndex(u"STOKID"_s)).toLongLong());
            },
            RDBD));
    RDBD->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    setLineEntry(RDBD, LinesModel);
    BeginLinesOnArrival(this, RDBD, [] { return true; });
}

void TFDepoFis::ApplyPickers(const WarehouseSlipDocument::Pickers &p)
{
    EGDepo->setEnabled(p.receiving);
    ECDepo->setEnabled(p.issuing);
    EGSube->setEnabled(p.receivingBranch);
    ECSube->setEnabled(p.issuingBranch);
    TDDSet *issuing = p.issuingFromMain ? Document->tAnaDepo : Document->tCDepo;
    if (ECDepo->listSource() != issuing)
        ECDepo->setListSource(issuing);
}

void TFDepoFis::BDepolarClick()
{
    FSDM->ShowGenericGrid(u"DEPO"_s);
    Document->tGDepo->Requery();
    Document->tCDepo->Requery();
    Document->tAnaDepo->Requery();
}

bool TFDepoFis::BtnKaydetClick()
{
    if (!ReadyToSave(RDBD, LinesModel, [this] { Document->PrepareSave(); }))
        return false;
    return TFStdOMK::BtnKaydetClick();
}

void TFDepoFis::KayitSil()
{
    if (ConfirmListDelete(*this) && WarehouseSlipDocument::DeleteSlip(Document->HeadKey()))
        RequeryList();
}

void TFDepoFis::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        SeedDocumentLayout(LayoutFileName(),
                           {{u"DEPOFISID"_s, u"Fiş No"_s},
                            {u"TARIH"_s, u"Tarih"_s},
                            {u"ISLEM"_s, u"İşlem"_s},
                            {u"ENO"_s, u"Evrak No"_s},
                            {u"ACIKLAMA"_s, u"Açıklama"_s},
                            {u"TADET"_s, u"Satır Adet"_s},
                            {u"TTUTAR"_s, u"Toplam Tutar"_s}},
                           LinesModel->columns());
        // A user with a branch sees the slips of which either side is the branch's.
        if (const QString branch = FSDM->UserBranchCode; !branch.isEmpty()) {
            const QString own = u"((GSKODU="_s + TFSDM::SqlQuote(branch) + u") OR (CSKODU="_s +
                                TFSDM::SqlQuote(branch) + u"))"_s;
            NarrowList(tDBG, own);
        }
        Document->OpenLists();
    }
    TFStdOMK::showEvent(event);
    if (!event->spontaneous())
        FSDM->RunShowingErrors([this] { ApplyPickers(Document->Scrolled()); });
}

void TFDepoFis::closeEvent(QCloseEvent *event)
{
    TFStdOMK::closeEvent(event);
    for (TDDSet *d : {Document->tGDepo, Document->tCDepo})
        d->Close();
}

bool TFDepoFis::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && tDBG->IsEditing()) {
        if (watched == EIslem)
            FSDM->RunShowingErrors([this] { ApplyPickers(Document->KindLeft()); });
        else if (watched == EGDepo || watched == ECDepo)
            FSDM->RunShowingErrors([&] { Document->LeaveWarehouse(watched == EGDepo); });
    }
    // Enter in the lines goes from cell to cell and past the last one to a new line.
    if (EnterInLines(RDBD, watched, event))
        return true;
    return TFStdOMK::eventFilter(watched, event);
}
