// The tables of a test program's companies: those of the layer the program tests and of the
// layers under it, which are all it links. omk_tests() compiles this file once for each set of
// tables its folders name (OMK_TABLES_<LIBRARY> for each library of the set, or
// OMK_TABLES_ALL for the whole program's), into the test programs that have that set.
#include "TestDb.h"

#ifdef OMK_TABLES_ALL
#include "AllSubsystems.h"
#else
#include "schema/CoreSchema.h"
#endif
#ifdef OMK_TABLES_SHELL
#include "schema/ShellSchema.h"
#endif
#ifdef OMK_TABLES_LEDGER
#include "schema/LedgerTables.h"
#endif
#ifdef OMK_TABLES_COMMERCIAL
#include "schema/CommercialSchema.h"
#endif
#ifdef OMK_TABLES_INTEGRATION
#include "IntegrationSchema.h"
#endif

void TestDb::registerLayerSchema()
{
    static bool done = false;
    if (done)
        return;
    done = true;
#ifdef OMK_TABLES_ALL
    registerCompanySchema();
#else
    registerCoreSchema();
#endif
#ifdef OMK_TABLES_SHELL
    registerShellSchema();
#endif
#ifdef OMK_TABLES_LEDGER
    registerLedgerTables();
#endif
#ifdef OMK_TABLES_COMMERCIAL
    registerCommercialSchema();
#endif
#ifdef OMK_TABLES_INTEGRATION
    registerIntegrationSchema();
#endif
}
