/*
 * Maintains the list of cost centres and shows, for the current one, a ledger between two dates, a
 * balance and monthly totals. The ledger and monthly datasets get their SQL in BeforeOpen, from
 * the list's current row and, for the ledger, the date editors, so they must be reopened to follow
 * a change. PCChange sets up the detail page and closes the monthly totals when their page is
 * left. The datasets belong to the data module when there is one, so their state can outlive a
 * single action of this window.
 */
#include "TFMasmerkez.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "CostCentres.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "dbcontrols/DBCaption.h"
#include "dbcontrols/TDBEdit.h"
#include "forms/FormActions.h"
#include "grid/GridView.h"
#include "ui/DateEdit.h"

using namespace Qt::StringLiterals;

TFMasmerkez::TFMasmerkez() : TFStdDev(nullptr, u"FMasmerkez"_s)
{
    setWindowTitle(u"Masraf Merkezleri listesi"_s);
    // The id first: the picker hands it back.
    tDBG->eTableName = u"MASMER"_s;
    tDBG->eColumns = u"MASMERID,KODU,ACIKLAMA"_s;
    tDBG->eOrder = u"KODU"_s;
    tDBG->FieldLabels = {{u"MASMERID"_s, u"No"_s},
                         {u"KODU"_s, u"Masraf Merkezi Kodu"_s},
                         {u"ACIKLAMA"_s, u"Masraf Merkezi Adı"_s}};
    SetListDataSet(tDBG);

    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    EKodu = new TDBEdit(card);
    EKodu->setObjectName(u"EKodu"_s);
    // Both editors are bound to the list's own dataset, so they work on the current row and need
    // no copying back and forth.
    EKodu->bind(tDBG, u"KODU"_s);
    EAciklama = new TDBEdit(card);
    EAciklama->setObjectName(u"EAciklama"_s);
    EAciklama->bind(tDBG, u"ACIKLAMA"_s);
    addCaptionedEditor(g, 0, u"Masraf Merkezi Kodu"_s, EKodu, u"LKodu"_s);
    addCaptionedEditor(g, 1, u"Masraf Merkezi Adı"_s, EAciklama, u"LAciklama"_s);
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);

    // The detail page: the dates, "Ha&zırla", the balance and the monthly totals above the
    // ledger of the cost centre.
    TDDSet *detail = ledger();
    // The date editors don't exist yet at this point. The handler reads them only when the dataset
    // opens, so the ledger must not be opened before they are created below.
    detail->BeforeOpen = [this](TDDSet &d) {
        d.CommandText = CostCentres::LedgerSql(FSDM->DB, CurrentCostCentre(), EIlkTarih->date(),
                                               ESonTarih->date());
    };
    SetDetailDataSet(detail);
    auto *dates = new QWidget(TSD);
    dates->setObjectName(u"PTarih"_s);
    auto *h = new QHBoxLayout(dates);
    h->setContentsMargins(0, 0, 0, 0);
    EIlkTarih = new DateEdit(dates);
    EIlkTarih->setObjectName(u"EIlkTarih"_s);
    ESonTarih = new DateEdit(dates);
    ESonTarih->setObjectName(u"ESonTarih"_s);
    for (QDateEdit *e : {EIlkTarih, ESonTarih}) {
        e->setDisplayFormat(u"dd.MM.yyyy"_s);
        e->setCalendarPopup(true);
    }
    auto *first = new QLabel(u"&İlk Tarih"_s, dates);
    first->setBuddy(EIlkTarih);
    auto *last = new QLabel(u"&Son Tarih"_s, dates);
    last->setBuddy(ESonTarih);
    DetayHazirla = namedButton(dates, "DetayHazirla", u"Ha&zırla"_s);
    LBakiye = new QLabel(dates);
    LBakiye->setObjectName(u"LBakiye"_s);
    BitBtn2 = namedButton(dates, "BitBtn2", u"Aylık Toplamlar"_s);
    h->addWidget(first);
    h->addWidget(EIlkTarih);
    h->addWidget(last);
    h->addWidget(ESonTarih);
    h->addWidget(DetayHazirla);
    h->addWidget(new QLabel(u"Bakiye :"_s, dates));
    h->addWidget(LBakiye);
    h->addStretch(1);
    h->addWidget(BitBtn2);
    static_cast<QVBoxLayout *>(TSD->layout())->insertWidget(1, dates);
    connectGuarded(DetayHazirla, &QPushButton::clicked, this, [this] { DetayHazirlaClick(); });
    connectGuarded(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

    // The page "Aylık Toplamlar".
    TSAylik = new QWidget;
    TSAylik->setObjectName(u"TSAylik"_s);
    auto *m = new QVBoxLayout(TSAylik);
    auto *bar = new QHBoxLayout;
    BitBtn11 = namedButton(TSAylik, "BitBtn11", u"Aylık Ekstre"_s);
    BitBtn12 = namedButton(TSAylik, "BitBtn12", u"Kapat"_s);
    bar->addStretch(1);
    bar->addWidget(BitBtn11);
    bar->addWidget(BitBtn12);
    DBAylik = new GridView(TSAylik);
    DBAylik->setObjectName(u"DBAylik"_s);
    m->addLayout(bar);
    m->addWidget(DBAylik, 1);
    PC->addTab(TSAylik, u"Aylık Toplamlar"_s);
    TDDSet *month = months();
    // The query is built at each opening for the cost centre then current. Its balances run over
    // the months: with January at 100 net debit and February at 30 net credit, February has
    // ILKDEVIR 100 and SONDEVIR 70, while January's ILKDEVIR is null.
    month->BeforeOpen = [this](TDDSet &d) {
        d.CommandText = CostCentres::MonthlySql(FSDM->DB, CurrentCostCentre());
    };
    // AYADI, ILKDEVIRBA, AYBAKIYE and SONDEVIRBA are not columns of MonthlySql, so the dataset has
    // to supply them besides the query.
    month->FieldLabels = {
        {u"AYADI"_s, u"Ay Adı"_s},          {u"ILKDEVIRBA"_s, u"Önceki Aydan Devir"_s},
        {u"BORC"_s, u"Dönem Borcu"_s},      {u"ALACAK"_s, u"Dönem Alacağı"_s},
        {u"AYBAKIYE"_s, u"Dönem Bakiye"_s}, {u"SONDEVIRBA"_s, u"Sonraki Aya Devir"_s}};
    connectGuarded(BitBtn11, &QPushButton::clicked, this, [this] { BitBtn11Click(); });
    connectGuarded(BitBtn12, &QPushButton::clicked, this, [this] { BitBtn12Click(); });
    FormCreate();
}

// The data module's datasets; a window made without the module (a layout check) has its own.
TDDSet *TFMasmerkez::ledger()
{
    if (FDM)
        return &FDM->qHesapIslByMasmer;
    // Created on first use and kept, so that later calls return the same dataset with its
    // handlers; the window owns it.
    if (!m_ownLedger)
        m_ownLedger = new TDDSet(this, u"qHesapIslByMasmer"_s);
    return m_ownLedger;
}

TDDSet *TFMasmerkez::months()
{
    if (FDM)
        return &FDM->qMasmerAytoplam;
    if (!m_ownMonths)
        m_ownMonths = new TDDSet(this, u"qMasmerAytoplam"_s);
    return m_ownMonths;
}

void TFMasmerkez::showEvent(QShowEvent *event)
{
    TFStdDev::showEvent(event);
    // m_showing limits this to the first real show. Later shows, such as restoring the window,
    // leave the dates the user has chosen.
    if (!event->spontaneous() && !m_showing) {
        m_showing = true;
        EIlkTarih->setDate(FSDM->PeriodStart);
        ESonTarih->setDate(FSDM->PeriodEnd);
    }
}

// Returns 0 when the list is closed or has no current row. CostCentreCondition turns that into
// "1=0", so the ledger comes out empty and the balance is 0 instead of failing.
qint64 TFMasmerkez::CurrentCostCentre()
{
    if (!tDBG->Active() || tDBG->RecNo() < 0)
        return 0;
    return tDBG->FieldByName(u"MASMERID"_s).AsInteger();
}

// Coming to the detail page ("Detay") shows the work period's ledger and the balance of all
// the cost centre's lines.
void TFMasmerkez::PCChange()
{
    // Only while the ledger is closed, so returning to an open ledger keeps its dates and balance.
    // The dates are set before the base handler runs, so a ledger opened from there on reads the
    // work period.
    if (CurrentPage() == 2 && !ledger()->Active()) {
        EIlkTarih->setDate(FSDM->PeriodStart);
        ESonTarih->setDate(FSDM->PeriodEnd);
        LBakiye->setText(
            CostCentres::BalanceText(CostCentres::Balance(FSDM->DB, CurrentCostCentre())));
    }
    // Totals left open would still be those of the former cost centre after the user picks another
    // in the list.
    if (PC->currentWidget() != TSAylik && months()->Active())
        months()->Close();
    TFStdDev::PCChange();
}

// The balance counts the lines up to and including the end date, however early; the start date
// limits only the ledger. Debits of 100 and credits of 250 up to that day show as 150 with " (A)".
void TFMasmerkez::DetayHazirlaClick()
{
    ledger()->Requery();
    LBakiye->setText(CostCentres::BalanceText(
        CostCentres::Balance(FSDM->DB, CurrentCostCentre(), ESonTarih->date())));
}

// Open datasets are closed first, because only a new opening runs BeforeOpen and takes the present
// cost centre.
void TFMasmerkez::BitBtn2Click()
{
    TDDSet *m = months();
    if (m->Active())
        m->Close();
    m->Open();
    // The grid is bound once, on first use and after the dataset has opened; later calls only
    // refill it.
    if (DBAylik->model() == nullptr)
        bindGrid(DBAylik, m);
    PC->setCurrentWidget(TSAylik);
    // These are the raw month number and signed balances; the labelled columns show them in
    // readable form. A column that isn't there gives a negative index and is skipped.
    for (const char *hidden : {"AY", "ILKDEVIR", "SONDEVIR"}) {
        const int column = DBAylik->columnOfField(QString::fromLatin1(hidden));
        if (column >= 0)
            DBAylik->setColumnVisible(column, false);
    }
}

void TFMasmerkez::BitBtn11Click()
{
    // The cost centre of the list is the head, its months the lines.
    TDDSet *m = months();
    // With the totals closed there are no month lines to print, so the click does nothing.
    if (!m->Active())
        return;
    FSDM->PrintTextReport(u"FMasAy.rpf"_s, tDBG, m);
}

void TFMasmerkez::BitBtn12Click()
{
    // Closed before leaving the page, so the next visit through BitBtn2Click starts with a fresh
    // query.
    months()->Close();
    ADgeriExecute();
}
