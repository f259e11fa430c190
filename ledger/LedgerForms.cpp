#include "LedgerForms.h"

#include "TFHesap.h"
#include "TFHesapKilit.h"
#include "TFKilit.h"
#include "TFMUHFIS.h"
#include "TFSubeTanim.h"
#include "assets/AssetForms.h"
#include "forms/FormRegistry.h"
#include "rates/TFKurGir.h"
#include "rates/TFKurOku.h"

void registerLedgerForms()
{
    FormRegistry::instance().add<TFHesap>();
    FormRegistry::instance().add<TFSubeTanim>();
    FormRegistry::instance().add<TFKilit>();
    FormRegistry::instance().add<TFHesapKilit>();
    FormRegistry::instance().add<TFMUHFIS>();
    FormRegistry::instance().add<TFKurGir>();
    FormRegistry::instance().add<TFKurOku>();
    registerAssetForms();
}
