/*
 * Lists one side of a chosen statement and computes, prints or copies its amounts. Each showing by
 * the program takes the statement number from the current row of the data module's MTBL table; the
 * list filter and the later actions use that number. Switching sides, computing and copying end in
 * a fresh query of the list. Printing depends on a computation made since the statement was last
 * bound.
 */
#include "TFMTabBas.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "BalanceRows.h"
#include "FunctionKeys.h"
#include "TFDM.h"
#include "TFMtParam.h"
#include "TFSDM.h"
#include "books/BookSql.h"
#include "forms/FormActions.h"
#include "forms/FormShowing.h"

using namespace Qt::StringLiterals;

namespace {

QString sideColumns(bool right)
{
    const QString b = right ? u"B"_s : QString();
    // The row id, statement number and row order are shared by both sides, so they take no suffix.
    return u"MTBLSTRID,[NO],SATIRNO,KOD%1,ACIKLAMA%1,ONCEKIDONEM%1,CARIDONEM%1"_s.arg(b);
}

} // namespace

TFMTabBas::TFMTabBas() : TFStdDev(nullptr, u"FMTabBas"_s)
{
    setWindowTitle(u"Mali Tablo Basımı"_s);
    tDBG->eTableName = u"MTBLSTR"_s;
    tDBG->eOrder = u"SATIRNO,MTBLSTRID"_s;
    // Matches no row, so nothing can be listed before BindStatement puts in the statement number.
    tDBG->eFilter = u"1=0"_s;
    tDBG->eColumns = sideColumns(false);
    tDBG->eAllowedUpdateKinds = {};
    tDBG->AfterOpen = [](TDDSet &d) {
        // The test finds ONCEKIDONEM and CARIDONEM with or without the "B", so both sides get the
        // format.
        for (int i = 0; i < d.FieldCount(); ++i)
            if (d.Fields(i).FieldName.contains("DONEM"_L1))
                d.Fields(i).DisplayFormat = u"#,###.00"_s;
    };
    SetListDataSet(tDBG);

    auto *sides = new QWidget(TSG);
    sides->setObjectName(u"PTaraf"_s);
    auto *row = new QHBoxLayout(sides);
    RBAktif = new QRadioButton(u"AKTİF VARLIKLAR"_s, sides);
    RBAktif->setObjectName(u"RBAktif"_s);
    RBPasif = new QRadioButton(u"PASİF KAYNAKLAR"_s, sides);
    RBPasif->setObjectName(u"RBPasif"_s);
    // Set before the signal is connected, so that building the window does not call showSide. One
    // connection is enough: the two buttons exclude each other, and each switch toggles this one.
    RBAktif->setChecked(true);
    row->addWidget(RBAktif);
    row->addWidget(RBPasif);
    row->addStretch(1);
    static_cast<QVBoxLayout *>(TSG->layout())->insertWidget(0, sides);
    connectGuarded(RBAktif, &QRadioButton::toggled, this, [this] { showSide(); });

    const struct
    {
        // A reference to the member, so that the loop below fills the window's own action
        // pointers.
        QAction *&action;
        const char *name;
        const char16_t *caption;
        Qt::Key key;
        // Null stands for Compute, whose bool result does not fit this pointer type.
        void (TFMTabBas::*run)();
    } items[] = {
        {F2TabloyuHazrla1, "F2TabloyuHazrla1", u"F2:Tabloyu Hazırla", Qt::Key_F2, nullptr},
        {F3TabloyuYazdr1, "F3TabloyuYazdr1", u"F3: Tabloyu Yazdır", Qt::Key_F3, &TFMTabBas::Print},
        {F4CariDnemincekiDnemeKopyala1, "F4CariDnemincekiDnemeKopyala1",
         u"F4: Cari Dönemi Önceki Döneme Kopyala", Qt::Key_F4, &TFMTabBas::CopyToPrevious}};
    for (const auto &i : items) {
        i.action = new QAction(QString::fromUtf16(i.caption), this);
        i.action->setObjectName(QLatin1String(i.name));
        i.action->setShortcut(QKeySequence(i.key));
        i.action->setShortcutContext(Qt::WindowShortcut);
        StdMenu->addAction(i.action);
        addAction(i.action);
        // Copied for the lambda, because the items array is gone once the constructor ends.
        const auto run = i.run;
        connectGuarded(i.action, &QAction::triggered, this, [this, run] {
            if (run)
                (this->*run)();
            else
                Compute();
        });
    }
    FormCreate();
}

void TFMTabBas::BindStatement()
{
    // Amounts computed for an earlier statement must not unlock printing for this one.
    Computed = false;
    // Without a chosen statement (no data module, or an empty list) the window lists none.
    const bool chosen = FDM && FDM->tMTbl.Active() && !FDM->tMTbl.IsEmpty();
    StatementNo = chosen ? int(FDM->tMTbl.FieldByName(u"NO"_s).AsInteger()) : 0;
    if (chosen)
        setWindowTitle(FDM->tMTbl.FieldByName(u"ADI"_s).AsString());
    tDBG->Close();
    tDBG->eFilter = u"[NO] = "_s + QString::number(StatementNo);
    BaseFilter = tDBG->eFilter;
}

void TFMTabBas::showEvent(QShowEvent *event)
{
    // Spontaneous shows come from the window system, for example on restoring a minimised window;
    // binding again then would reset Computed.
    if (!event->spontaneous())
        BindStatement();
    TFStdDev::showEvent(event);
}

bool TFMTabBas::eventFilter(QObject *watched, QEvent *event)
{
    if (TriggerFunctionKey(this, watched, event,
                           {F2TabloyuHazrla1, F3TabloyuYazdr1, F4CariDnemincekiDnemeKopyala1}))
        return true;
    return TFStdDev::eventFilter(watched, event);
}

void TFMTabBas::showSide()
{
    tDBG->eColumns = sideColumns(RBPasif->isChecked());
    relist();
}

void TFMTabBas::relist()
{
    if (!isVisible())
        return;
    tDBG->Close();
    RequeryList();
}

bool TFMTabBas::Compute()
{
    TFMtParam period;
    // Without a confirmed period and an open balance query nothing is written, and Computed keeps
    // its earlier state.
    if (Forms::ExecForm(&period) != 1 || !period.qBalances.Active())
        return false;
    // The balances are copied out of the query here, before it is closed.
    BalanceRows::Compute(FSDM->DB, StatementNo, BalanceRows::ReadBalances(period.qBalances),
                         BalanceRows::ChartCodes(FSDM->DB));
    period.qBalances.Close();
    Computed = true;
    relist();
    return true;
}

void TFMTabBas::Print()
{
    if (!Computed)
        return;
    // Statement 1 prints with MTBL1.RPR.
    BookSql::RunQueryReport(u"MTBL"_s + QString::number(StatementNo) + u".RPR"_s);
}

void TFMTabBas::CopyToPrevious()
{
    if (!FSDM->AskYesNo(u"Cari Dönem Değerleri Önceki Dönem Değerleri Olarak Kopyalanacak. "
                        "Emin misiniz?"_s))
        return;
    // Overwrites the previous period of both sides, not just the one on show.
    BalanceRows::CopyCurrentToPrevious(FSDM->DB, StatementNo);
    relist();
}
