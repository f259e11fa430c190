#include "ProgramBlock.h"

#include <QApplication>

#include "DefaultData.h"
#include "TFDM.h"
#include "TFMain.h"
#include "TFSDM.h"
#include "forms/FormShowing.h"

int RunMainProgram(QApplication &app, TFSDM &sdm)
{
    if (!sdm.DatabaseAvailable)
        return 1;
    TFDM dm;
    InstallStatementSeeding(dm);
    TFMain main;
    // Other windows may still be open when the main window closes: the program ends anyway.
    QObject::connect(&main, &TFMain::programEnd, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    main.Start();
    const int result = app.exec();
    // The tab windows still open close while the main window and the data modules are there.
    Forms::ProgramEnding = true;
    Forms::CloseShownForms();
    return result;
}
