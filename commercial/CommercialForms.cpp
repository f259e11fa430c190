/*
 * Fills the shared FormRegistry with the window classes of the commercial part. Most are added
 * here by type, while the accounts, warehouse and sales groups go through registration functions
 * of their own, so one call to registerCommercialForms covers them too. The repairs are registered
 * ahead of the first window.
 */
#include "CommercialForms.h"
#include "service/CommercialRepairs.h"

#include "accounts/AccountsForms.h"
#include "cheques/TFCek.h"
#include "cheques/TFCekBordro.h"
#include "cheques/TFSMakbuz.h"
#include "forms/FormRegistry.h"
#include "invoice/TFCARIESLE.h"
#include "ledgercheques/TFCekSenet.h"
#include "pos/TFBYPOS.h"
#include "pos/TFElSip.h"
#include "pos/TFFatSec.h"
#include "pos/TFPosLogin.h"
#include "sales/SalesForms.h"
#include "spa/TFTHTanim.h"
#include "student/TFOGRENCI.h"
#include "invoice/TFSSAFATURA.h"
#include "stock/TFSBARKOD.h"
#include "stock/TFSStok.h"
#include "stock/TFSTOKISL.h"
#include "stock/TFStokgrup.h"
#include "phonebook/TFGELENTEL.h"
#include "phonebook/TFRehber.h"
#include "quote/TFTeklif.h"
#include "waybill/TFIrsaliye.h"
#include "warehouse/WarehouseForms.h"

void registerCommercialForms()
{
    // A reference, so each add lands in the one shared instance; a window class needs its header
    // above as well as its line here.
    FormRegistry &r = FormRegistry::instance();
    registerCommercialRepairs();
    r.add<TFSStok>();
    r.add<TFStokgrup>();
    r.add<TFSBARKOD>();
    r.add<TFSTOKISL>();
    r.add<TFSSAFATURA>();
    r.add<TFCARIESLE>();
    r.add<TFIrsaliye>();
    r.add<TFTeklif>();
    r.add<TFRehber>();
    r.add<TFGELENTEL>();
    r.add<TFBYPOS>();
    r.add<TFPosLogin>();
    r.add<TFFatSec>();
    r.add<TFElSip>();
    registerAccountsForms();
    r.add<TFCek>();
    r.add<TFCekBordro>();
    r.add<TFSMakbuz>();
    r.add<TFCekSenet>();
    registerWarehouseForms();
    registerSalesForms();
    r.add<TFTHTanim>();
    r.add<TFOGRENCI>();
}
