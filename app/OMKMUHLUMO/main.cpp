// OMKMUHLUMO: the journal-numbering program, on the same database and settings.
#include <QApplication>

#include "AllSubsystems.h"
#include "TFSDM.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TFSDM sdm;
    if (!startSharedCore(sdm, app.arguments()))
        return 1;
    TFSDM::ShowStatusText(QStringLiteral("Başlangıç ayarları okundu: ") + sdm.GetDataSourceName(), 0);
    return 0;
}
