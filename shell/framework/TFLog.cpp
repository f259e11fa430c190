/*
 * Shows the LOG table as a list with a record page built here in code. The constructor creates one
 * bound, read-only editor for each entry of a small table, adds the memo for the content, and
 * hands the dataset to the list. showEvent then switches off the buttons that change records, and
 * ShowRecClick opens the current row.
 */
#include "TFLog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "dbcontrols/DBCaption.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBMemo.h"
#include "forms/FormActions.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

TFLog::TFLog() : TFStdAdo(nullptr, u"FLog"_s)
{
    setWindowTitle(u"Log Listesi"_s);
    tDBG->eTableName = u"LOG"_s;
    tDBG->eOrder = u"TARIH DESC,SAAT DESC"_s;
    tDBG->eAllowedUpdateKinds = {}; // the log is only read here
    // Each entry refers to the member pointer itself, so the assignment in the loop fills ETarih,
    // ESaat and the others.
    const struct
    {
        TDBEdit *&edit;
        const char *name, *field, *caption;
    } edits[] = {{ETarih, "ETarih", "TARIH", "Tarih"},
                 {ESaat, "ESaat", "SAAT", "Saat"},
                 {ETable, "ETable", "TABLE", "Dosya"},
                 {EUser, "EUser", "USER", "Kullanıcı"},
                 {EDegisiklik, "EDegisiklik", "DEGISIKLIK", "DEGISIKLIK"}};
    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    int row = 0;
    for (const auto &e : edits) {
        tDBG->FieldLabels.insert(QLatin1String(e.field), QString::fromUtf8(e.caption));
        e.edit = new TDBEdit(card);
        e.edit->setObjectName(QLatin1String(e.name));
        e.edit->bind(tDBG, QLatin1String(e.field));
        e.edit->setReadOnly(true);
        // The label's name swaps the leading E for L: "ETarih" gives "LTarih".
        addCaptionedEditor(g, row++, QString::fromUtf8(e.caption), e.edit,
                           QLatin1Char('L') + QLatin1String(e.name).mid(1));
    }
    MIcerik = new TDBMemo(card);
    MIcerik->setObjectName(u"MIcerik"_s);
    MIcerik->bind(tDBG, u"ICERIK1"_s);
    MIcerik->setReadOnly(true);
    g->addWidget(MIcerik, row++, 0, 1, 2);
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);

    ShowRec = new QPushButton(u" &Göster"_s, Panel4);
    ShowRec->setObjectName(u"ShowRec"_s);
    ShowRec->setFocusPolicy(Qt::NoFocus);
    if (auto *bar = qobject_cast<QBoxLayout *>(Panel4->layout()))
        bar->insertWidget(bar->indexOf(EditRec) + 1, ShowRec);
    connectGuarded(ShowRec, &QPushButton::clicked, this, [this] { ShowRecClick(); });
    SetListDataSet(tDBG);
}

void TFLog::showEvent(QShowEvent *event)
{
    // The base runs first, so the states set below hold after it.
    TFStdAdo::showEvent(event);
    if (event->spontaneous())
        return;
    for (QPushButton *b : {NewRec, EditRec, DeleteRec, CloneRec})
        b->setEnabled(false);
    ShowRec->setEnabled(true);
    DBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListReadOnly = true;
}

void TFLog::ShowRecClick()
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    // The dataset follows the grid's current row; without one it stays where it is.
    if (DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    Operation = u"YENILE"_s;
    RecordShow();
}
