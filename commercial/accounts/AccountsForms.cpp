#include "AccountsForms.h"

#include "TFCari.h"
#include "TFCariIsl2.h"
#include "forms/FormRegistry.h"

void registerAccountsForms()
{
    FormRegistry &r = FormRegistry::instance();
    r.add<TFCari>();
    r.add<TFCariIsl2>();
}
