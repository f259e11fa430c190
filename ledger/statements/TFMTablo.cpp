/*
 * Lists the financial statements with their rows on a detail page and leads from the list's
 * current row to the computation. The key that computes and the click on the title both move the
 * data set to the grid's row first, because the computation window takes its statement from there.
 * The detail rows hold two sides in one grid, and a pair of radio buttons decides which side's
 * columns are visible.
 */
#include "TFMTablo.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QVBoxLayout>

#include "FunctionKeys.h"
#include "TFDM.h"
#include "TFMTabBas.h"
#include "TFSDM.h"
#include "forms/FormActions.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace {

// These are the left side's fields. The right side's field has the same name with B added, so KOD
// pairs with KODB.
const QStringList kSideColumns = {u"KOD"_s,    u"ACIKLAMA"_s,    u"SATIRTIPI"_s, u"HESAP1"_s,
                                  u"HESAP2"_s, u"HESAPTUTARI"_s, u"CARPAN"_s,    u"FORMUL"_s};

} // namespace

TFMTablo::TFMTablo() : TFStdDev(nullptr, u"FMTablo"_s)
{
    setWindowTitle(u"Mali Tablolar"_s);
    // The statements are the data module's, made at login; a window made before it lists none.
    if (FDM) {
        SetListDataSet(&FDM->tMTbl);
        SetDetailDataSet(&FDM->tMTblStr);
    }

    auto *sides = new QWidget(TSD);
    sides->setObjectName(u"PTaraf"_s);
    auto *row = new QHBoxLayout(sides);
    RBAktif = new QRadioButton(u"AKTİF VARLIKLAR"_s, sides);
    RBAktif->setObjectName(u"RBAktif"_s);
    RBPasif = new QRadioButton(u"PASİF KAYNAKLAR"_s, sides);
    RBPasif->setObjectName(u"RBPasif"_s);
    RBAktif->setChecked(true);
    row->addWidget(RBAktif);
    row->addWidget(RBPasif);
    row->addStretch(1);
    static_cast<QVBoxLayout *>(TSD->layout())->insertWidget(0, sides);
    // The two buttons share a parent and exclude each other, so watching the right one covers both
    // directions: true for the right side, false for the left.
    connect(RBPasif, &QRadioButton::toggled, this, [this](bool on) { ShowSide(on); });
    // ShowSide skips fields that have no column yet, so the chosen side is applied again after
    // each model reset.
    if (DBD->model())
        connect(DBD->model(), &QAbstractItemModel::modelReset, this,
                [this] { ShowSide(RBPasif->isChecked()); });

    F2MaliTabloBasm1 = new QAction(u"F2: Mali Tablo Basımı"_s, this);
    F2MaliTabloBasm1->setObjectName(u"F2MaliTabloBasm1"_s);
    F2MaliTabloBasm1->setShortcut(QKeySequence(Qt::Key_F2));
    F3MaliTabloTanmlama1 = new QAction(u"F3: Mali Tablo Tanımlama"_s, this);
    F3MaliTabloTanmlama1->setObjectName(u"F3MaliTabloTanmlama1"_s);
    F3MaliTabloTanmlama1->setShortcut(QKeySequence(Qt::Key_F3));
    for (QAction *a : {F2MaliTabloBasm1, F3MaliTabloTanmlama1}) {
        a->setShortcutContext(Qt::WindowShortcut);
        StdMenu->addAction(a);
        addAction(a);
    }
    connectGuarded(F2MaliTabloBasm1, &QAction::triggered, this, [this] { ComputeAndPrint(); });
    connectGuarded(F3MaliTabloTanmlama1, &QAction::triggered, this, [this] { ADetayExecute(); });
    PanelTitle->installEventFilter(this);
    FormCreate();
}

void TFMTablo::ShowSide(bool right)
{
    for (const QString &c : kSideColumns) {
        const int left = DBD->columnOfField(c);
        const int other = DBD->columnOfField(c + u"B"_s);
        if (left >= 0)
            DBD->setColumnVisible(left, !right);
        if (other >= 0)
            DBD->setColumnVisible(other, right);
    }
    // These two amounts and their B twins stay hidden whichever side is shown.
    for (const QString &c : {u"ONCEKIDONEM"_s, u"CARIDONEM"_s}) {
        for (const QString &name : {c, c + u"B"_s})
            if (const int i = DBD->columnOfField(name); i >= 0)
                DBD->setColumnVisible(i, false);
    }
}

namespace {

// The list row under the cursor becomes the statement list's current row.
void followGrid(TFStdDev &form)
{
    TDDSet *list = form.ListDataSet();
    if (list && list->Active() && form.DBG->currentIndex().isValid())
        list->MoveTo(form.DBG->currentIndex().row());
}

} // namespace

void TFMTablo::ComputeAndPrint()
{
    followGrid(*this);
    // BindStatement must come first: it picks the statement and clears the computed flag. Leaving
    // the period dialog makes Compute return false, and nothing is printed.
    TFMTabBas f;
    f.BindStatement();
    if (f.Compute())
        f.Print();
}

void TFMTablo::OpenComputationWindow()
{
    followGrid(*this);
    FSDM->OpenForm(u"TFMTabBas"_s, 0, true);
}

bool TFMTablo::eventFilter(QObject *watched, QEvent *event)
{
    if (TriggerFunctionKey(this, watched, event, {F2MaliTabloBasm1, F3MaliTabloTanmlama1}))
        return true;
    // The release is consumed here. The window opens inside RunShowingErrors because an exception
    // must not leave a Qt event handler.
    if (watched == PanelTitle && event->type() == QEvent::MouseButtonRelease) {
        FSDM->RunShowingErrors([this] { OpenComputationWindow(); });
        return true;
    }
    return TFStdDev::eventFilter(watched, event);
}
