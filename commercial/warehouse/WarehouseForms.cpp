#include "WarehouseForms.h"

#include "TFDepoFis.h"
#include "forms/FormRegistry.h"

void registerWarehouseForms()
{
    FormRegistry &r = FormRegistry::instance();
    r.add<TFDepoFis>();
}
