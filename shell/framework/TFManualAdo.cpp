/*
 * Joins ManualParts to the list form; manualKey sees each filtered event first, and the base only
 * what it declines.
 */
#include "TFManualAdo.h"

using namespace Qt::StringLiterals;

TFManualAdo::TFManualAdo() : TFStdAdo(nullptr, u"FManual"_s)
{
    setWindowTitle(u"Manual"_s);
    setUpManual(tDBG);
    SetListDataSet(tDBG);
    buildManualCard(Panel3, this);
}

bool TFManualAdo::eventFilter(QObject *watched, QEvent *event)
{
    return manualKey(watched, event) || TFStdAdo::eventFilter(watched, event);
}
