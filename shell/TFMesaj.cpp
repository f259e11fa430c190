/*
 * Shows the message list on the entry form family. The constructor binds list and controls to
 * tDBG, the first show sets the start filter, and saving goes through saveMessage with the
 * callbacks that host() supplies.
 */
#include "TFMesaj.h"

#include <QShowEvent>

#include "ShellHooks.h"
#include "TFSDM.h"

using namespace Qt::StringLiterals;

TFMesaj::TFMesaj() : TFStdDev(nullptr, u"FMesaj"_s)
{
    setWindowTitle(u"Mesaj Listesi"_s);
    setUpMessageList(tDBG);
    SetListDataSet(tDBG);
    buildMessageControls(TSG, Panel3, host());
    FormCreate();
}

MessageListParts::Host TFMesaj::host()
{
    // TFStdDev::AKaydetExecute is named in full on purpose: a virtual call would lead back to the
    // override below, which itself hands over to saveMessage.
    return {[this] { return TFStdDev::AKaydetExecute(); }, [this] { BtnVazgecClick(); },
            [this] { RequeryList(); }};
}

void TFMesaj::showEvent(QShowEvent *event)
{
    if (!event->spontaneous() && FSDM && !tDBG->Active()) {
        setStartFilter();
        translateShellForm(this);
    }
    TFStdDev::showEvent(event);
}

void TFMesaj::PCChange()
{
    TFStdDev::PCChange();
    if (CurrentPage() == 1)
        showMessageState(tDBG->State() == DataSetState::Insert, BtnKaydet);
}

bool TFMesaj::AKaydetExecute()
{
    return saveMessage(host());
}
