/*
 * Adds four window classes by type to the one FormRegistry that instance() returns.
 */
#include "FrameworkForms.h"

#include "TFGeneric.h"
#include "TFHelp.h"
#include "TFLog.h"
#include "TFManual.h"
#include "forms/FormRegistry.h"

void registerFrameworkForms()
{
    FormRegistry &r = FormRegistry::instance();
    r.add<TFLog>();
    r.add<TFHelp>();
    r.add<TFManual>();
    r.add<TFGeneric>();
}
