/*
 * Joins ManualParts to the entry form: dataset set up first, then bound, the card built, and
 * FormCreate called last.
 */
#include "TFManual.h"

using namespace Qt::StringLiterals;

TFManual::TFManual() : TFStdDev(nullptr, u"FManual"_s)
{
    setWindowTitle(u"Manual"_s);
    setUpManual(tDBG);
    SetListDataSet(tDBG);
    buildManualCard(Panel3, this);
    FormCreate();
}

bool TFManual::eventFilter(QObject *watched, QEvent *event)
{
    return manualKey(watched, event) || TFStdDev::eventFilter(watched, event);
}
