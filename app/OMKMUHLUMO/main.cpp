// OMKMUHLUMO: the journal-numbering program, on the same database and settings.
#include <QApplication>

#include "AllSubsystems.h"
#include "TFSDM.h"

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TFSDM sdm;
    if (!startSharedCore(sdm, app.arguments()))
        return 1;
    TFSDM::ShowStatusText(u"Başlangıç ayarları okundu: "_s + sdm.GetDataSourceName(), 0);
    return 0;
}
