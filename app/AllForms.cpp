// Apart from the start: a program that registers fewer windows links without the others.
#include "AllSubsystems.h"

#include "CommercialForms.h"
#include "IntegrationForms.h"
#include "LedgerForms.h"
#include "ReportWindows.h"
#include "ShellForms.h"
#include "forms/BaseForms.h"

void registerCompanyForms()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerBaseForms();
    registerShellForms();
    registerReportWindows();
    registerLedgerForms();
    registerIntegrationForms();
    registerCommercialForms();
}
