/*
 * Shows the message list on the list form family, with the save button as the way into
 * saveMessage. The controls follow the dataset's stateChanged signal, so a change of state from
 * any source updates them.
 */
#include "TFMesajAdo.h"

#include <QPushButton>
#include <QShowEvent>

#include "ShellHooks.h"
#include "TFSDM.h"
#include "data/TDDSet.h"

using namespace Qt::StringLiterals;

TFMesajAdo::TFMesajAdo() : TFStdAdo(nullptr, u"FMesaj"_s)
{
    setWindowTitle(u"Mesaj Listesi"_s);
    setUpMessageList(tDBG);
    SetListDataSet(tDBG);
    buildMessageControls(TSG, Panel3, host());
    connect(tDBG, &TDDSet::stateChanged, this, [this](DataSetState state) {
        showMessageState(state == DataSetState::Insert, BtnKaydet);
    });
}

MessageListParts::Host TFMesajAdo::host()
{
    return {[this] { return TFStdAdo::BtnKaydetClick(); }, [this] { BtnVazgecClick(); },
            [this] { RequeryList(); }};
}

void TFMesajAdo::showEvent(QShowEvent *event)
{
    // The filter is set before the base class handles the show and only while tDBG is closed, so a
    // list that is already open keeps the filter it has.
    if (!event->spontaneous() && FSDM && !tDBG->Active()) {
        setStartFilter();
        translateShellForm(this);
    }
    TFStdAdo::showEvent(event);
}

bool TFMesajAdo::BtnKaydetClick()
{
    return saveMessage(host());
}
