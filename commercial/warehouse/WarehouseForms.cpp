/*
 * Adds the four warehouse windows to the shared FormRegistry, each by its class.
 */
#include "WarehouseForms.h"

#include "TFDEPOFIS2.h"
#include "TFDepoFis.h"
#include "TFStokSayim.h"
#include "TFTalepFis.h"
#include "forms/FormRegistry.h"

void registerWarehouseForms()
{
    FormRegistry &r = FormRegistry::instance();
    r.add<TFDepoFis>();
    r.add<TFDEPOFIS2>();
    r.add<TFTalepFis>();
    r.add<TFStokSayim>();
}
