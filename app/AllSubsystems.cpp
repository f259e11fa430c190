#include "AllSubsystems.h"

#include "schema/CoreSchema.h"

void registerCompanySchema()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerCoreSchema();
}
