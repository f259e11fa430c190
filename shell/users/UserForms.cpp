/*
 * Adds the user and rights forms to the shared registry.
 */
#include "UserForms.h"

#include "TFUser.h"
#include "TFYetkiT.h"
#include "forms/FormRegistry.h"

void registerUserForms()
{
    FormRegistry &r = FormRegistry::instance();
    r.add<TFUser>();
    r.add<TFYetkiT>();
}
