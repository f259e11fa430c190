/*
 * Hosts the rights list on TFStdAdo and refreshes its caption after the base has handled a show
 * the program itself started.
 */
#include "TFYetkiTAdo.h"

#include <QLabel>
#include <QShowEvent>

#include "TFSDM.h"

using namespace Qt::StringLiterals;

TFYetkiTAdo::TFYetkiTAdo() : TFStdAdo(nullptr, u"FYetkiT"_s)
{
    setWindowTitle(u"Yetki Tanımlama"_s);
    setUpRightsList(tDBG);
    SetListDataSet(tDBG);
    buildRightsControls(this, DBG, TSG, StdMenu, [this] { RequeryList(); });
}

void TFYetkiTAdo::showEvent(QShowEvent *event)
{
    TFStdAdo::showEvent(event);
    if (!event->spontaneous())
        showRightsCaption(Panel1);
}
