/*
 * Adds the account windows to the same shared FormRegistry that registerCommercialForms fills,
 * which calls this function between its own additions. A further account window needs its include
 * and one add line here.
 */
#include "AccountsForms.h"

#include "TFCari.h"
#include "TFCariIsl2.h"
#include "TFDoviz.h"
#include "TFGelGid.h"
#include "TFISDUZ.h"
#include "TFPlan.h"
#include "TFSFiyatInd.h"
#include "TFSatisT.h"
#include "TFSBanka.h"
#include "TFSKasa.h"
#include "TFSTCari.h"
#include "forms/FormRegistry.h"

void registerAccountsForms()
{
    FormRegistry &r = FormRegistry::instance();
    r.add<TFCari>();
    r.add<TFCariIsl2>();
    r.add<TFSKasa>();
    r.add<TFSBanka>();
    r.add<TFGelGid>();
    r.add<TFSTCari>();
    r.add<TFPlan>();
    r.add<TFSatisT>();
    r.add<TFDoviz>();
    r.add<TFISDUZ>();
    r.add<TFSFiyatInd>();
}
