/*
 * Adds the seven sales windows to the shared form registry by their classes, without creating any
 * window here.
 */
#include "SalesForms.h"

#include "SalesCards.h"
#include "TFGorusme.h"
#include "TFSTAKIP.h"
#include "forms/FormRegistry.h"

void registerSalesForms()
{
    FormRegistry &r = FormRegistry::instance();
    r.add<TFSTAnaFirma>();
    r.add<TFSTFirma>();
    r.add<TFSTYetkili>();
    r.add<TFSTUrunler>();
    r.add<TFSTAKIP>();
    r.add<TFGorusme>();
    r.add<TFSTGorusme>();
}
