#include "CommercialForms.h"

#include "cheques/TFCek.h"
#include "cheques/TFCekBordro.h"
#include "cheques/TFSMakbuz.h"
#include "forms/FormRegistry.h"
#include "stock/TFSBARKOD.h"
#include "stock/TFSStok.h"
#include "stock/TFSTOKISL.h"
#include "stock/TFStokgrup.h"

void registerCommercialForms()
{
    FormRegistry &r = FormRegistry::instance();
    r.add<TFSStok>();
    r.add<TFStokgrup>();
    r.add<TFSBARKOD>();
    r.add<TFSTOKISL>();
    r.add<TFCek>();
    r.add<TFCekBordro>();
    r.add<TFSMakbuz>();
}
