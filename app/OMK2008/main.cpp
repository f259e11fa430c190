// OMK2008: the main program.
#include <QApplication>

#include "AllSubsystems.h"
#include "TFSDM.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TFSDM sdm;
    if (!startSharedCore(sdm, app.arguments()))
        return 1;
    // The start-up settings are read and the company database is ready: the login comes here.
    TFSDM::ShowStatusText(QStringLiteral("Başlangıç ayarları okundu: ") + sdm.GetDataSourceName(), 0);
    return 0;
}
