// OMK2008: the main program.
#include <QApplication>

#include "AllSubsystems.h"
#include "ProgramBlock.h"
#include "ProgramProfile.h"
#include "TFSDM.h"

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramProfile profile;
    profile.title = u"OMK 2008"_s;
    // Only the function is stored here; startSharedCore calls it after the schema is registered
    // and before sdm.Create().
    profile.registerWindows = registerCompanyForms;
    profile.upgradesSchema = true;
    TFSDM sdm;
    if (!startSharedCore(sdm, profile, app.arguments()))
        return 1;
    return RunMainProgram(app, sdm);
}
