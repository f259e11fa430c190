/*
 * Hands the general ledger's windows to the form registry, one entry per window class, so that
 * other code can open a window by name without including its header. The asset, statement and
 * repair modules add their own entries through the three calls at the end.
 */
#include "LedgerForms.h"

#include "chart/TFHesap.h"
#include "locks/TFHesapKilit.h"
#include "locks/TFKilit.h"
#include "vouchers/TFMUHFIS.h"
#include "chart/TFSubeTanim.h"
#include "books/TFDefteriKebir.h"
#include "activity/TFGelirGider.h"
#include "activity/TFGelirGider2.h"
#include "ageing/TFYaslan.h"
#include "budget/TFButceDeger.h"
#include "budget/TFButceGiris.h"
#include "cashflow/TFFINANSTMP.h"
#include "books/TFKasaDefteri.h"
#include "books/TFMizan.h"
#include "books/TFMuavin.h"
#include "books/TFMutabakat.h"
#include "books/TFYevmiyeNo.h"
#include "books/TFYeviyeDefteri.h"
#include "assets/AssetForms.h"
#include "closings/TFAcKapanis.h"
#include "costcentres/TFMasmerkez.h"
#include "closings/TFDonemKapa.h"
#include "closings/TFKurFark.h"
#include "forms/FormRegistry.h"
#include "maintenance/LedgerRepairs.h"
#include "rates/TFKurGir.h"
#include "rates/TFKurOku.h"
#include "statements/StatementForms.h"

void registerLedgerForms()
{
    FormRegistry::instance().add<TFHesap>();
    FormRegistry::instance().add<TFSubeTanim>();
    FormRegistry::instance().add<TFKilit>();
    FormRegistry::instance().add<TFHesapKilit>();
    // The chart of accounts opens this window by the text "TFMUHFIS" in BitBtn5Click. The compiler
    // does not tie that text to the class, so a new class name has to be followed up there by
    // hand.
    FormRegistry::instance().add<TFMUHFIS>();
    FormRegistry::instance().add<TFKurGir>();
    FormRegistry::instance().add<TFKurOku>();
    FormRegistry::instance().add<TFMizan>();
    // The journal-numbering program adds a window of its own under this name in its
    // registerWindows, which does not call this function.
    FormRegistry::instance().add<TFYevmiyeNo>();
    FormRegistry::instance().add<TFYeviyeDefteri>();
    FormRegistry::instance().add<TFDefteriKebir>();
    FormRegistry::instance().add<TFMuavin>();
    FormRegistry::instance().add<TFKasaDefteri>();
    FormRegistry::instance().add<TFMutabakat>();
    FormRegistry::instance().add<TFYaslan>();
    FormRegistry::instance().add<TFGelirGider>();
    FormRegistry::instance().add<TFGelirGider2>();
    FormRegistry::instance().add<TFDonemKapa>();
    FormRegistry::instance().add<TFAcKapanis>();
    FormRegistry::instance().add<TFKurFark>();
    FormRegistry::instance().add<TFButceGiris>();
    FormRegistry::instance().add<TFButceDeger>();
    FormRegistry::instance().add<TFFINANSTMP>();
    FormRegistry::instance().add<TFMasmerkez>();
    registerAssetForms();
    registerStatementForms();
    registerLedgerRepairs();
}
