// OMK2008: the main program.
#include <QApplication>

#include "AllSubsystems.h"
#include "ProgramBlock.h"
#include "TFSDM.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TFSDM sdm;
    if (!startSharedCore(sdm, app.arguments()))
        return 1;
    return RunMainProgram(app, sdm);
}
