/*
 * Hosts the rights list on TFStdDev, setting up the dataset before the controls built over it.
 */
#include "TFYetkiT.h"

#include <QLabel>
#include <QShowEvent>

#include "TFSDM.h"

using namespace Qt::StringLiterals;

TFYetkiT::TFYetkiT() : TFStdDev(nullptr, u"FYetkiT"_s)
{
    setWindowTitle(u"Yetki Tanımlama"_s);
    setUpRightsList(tDBG);
    SetListDataSet(tDBG);
    buildRightsControls(this, DBG, TSG, StdMenu, [this] { RequeryList(); });
    FormCreate();
}

void TFYetkiT::showEvent(QShowEvent *event)
{
    // The label is set before the base shows the form, the title only afterwards.
    if (!event->spontaneous())
        showRightsCaption(nullptr);
    TFStdDev::showEvent(event);
    if (!event->spontaneous())
        showRightsCaption(PanelTitle);
}
