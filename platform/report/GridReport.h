#pragma once
#include <QList>
#include <QString>

#include "ReportDocument.h"

// The print of a list grid as it stands: its shown columns side by side, scaled to the
// page's width, on A4 portrait with 12.7 mm margins (13.5 mm at the top). The title is the
// variable [Baslik] in Arial 14, the print date and time at the top right, the user
// ([Kullanici]) at the bottom left and "Sayfa n / m" at the bottom right. The rows come
// from the dataset "frDB".
namespace GridReport {

struct Column
{
    QString field;
    QString caption;
    int width = 80; // the grid's width in pixels; only the proportions count
    bool number = false;
};

ReportDocument build(const QList<Column> &columns);

} // namespace GridReport
