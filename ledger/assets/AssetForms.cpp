/*
 * Adds the fixed-asset windows to the one shared form registry, so registerAssetForms has to run
 * before any of them is looked up there.
 */
#include "AssetForms.h"

#include "TFDEMTRANS.h"
#include "TFDemGrup.h"
#include "TFDemKayip.h"
#include "TFDemSozlesme.h"
#include "TFDemSts.h"
#include "TFDemiade.h"
#include "TFDemirbas.h"
#include "TFEntDemirbas.h"
#include "forms/FormRegistry.h"

void registerAssetForms()
{
    FormRegistry &r = FormRegistry::instance();
    r.add<TFDemirbas>();
    r.add<TFDemGrup>();
    r.add<TFDemSozlesme>();
    r.add<TFDemKayip>();
    r.add<TFDEMTRANS>();
    r.add<TFDemSts>();
    r.add<TFDemiade>();
    r.add<TFEntDemirbas>();
}
