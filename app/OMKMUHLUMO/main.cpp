// OMKMUHLUMO: the journal-numbering program, on the same database and settings.
#include <QApplication>

#include "AllSubsystems.h"
#include "ProgramProfile.h"
#include "ShellForms.h"
#include "TFSDM.h"
#include "forms/BaseForms.h"

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The identity values are the main program's. Its own window is yet to come; so far it
    // has the shell's (the database choice, the login) and the base forms. The company
    // database is the main program's to bring up to the schema both are built with.
    ProgramProfile profile;
    profile.title = u"OMK 2005"_s;
    profile.registerWindows = [] {
        registerBaseForms();
        registerShellForms();
    };
    TFSDM sdm;
    if (!startSharedCore(sdm, profile, app.arguments()))
        return 1;
    TFSDM::ShowStatusText(u"Başlangıç ayarları okundu: "_s + sdm.GetDataSourceName(), 0);
    return 0;
}
