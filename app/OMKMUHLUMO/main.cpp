// OMKMUHLUMO: the journal-numbering program, on the same database and settings.
#include <QApplication>

#include "AllSubsystems.h"
#include "ProgramProfile.h"
#include "TFSDM.h"
#include "UtilityProgram.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const ProgramProfile profile = JournalUtility::Profile();
    TFSDM sdm;
    if (!startSharedCore(sdm, profile, app.arguments()))
        return 1;
    return JournalUtility::Run(app);
}
