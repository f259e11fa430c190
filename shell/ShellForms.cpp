/*
 * Registers the shell's tables first, then its window classes in the one shared FormRegistry, and
 * then calls the registration functions for the user forms, the framework forms and the company
 * database routines. A new shell window needs its header and an add line here.
 */
#include "ShellForms.h"

#include "TFBekle.h"
#include "TFConfig.h"
#include "TFDBSec.h"
#include "TFDYSec.h"
#include "TFDestek.h"
#include "TFLogin.h"
#include "TFMesaj.h"
#include "TFOtel.h"
#include "TFSifreD.h"
#include "TFSifreGir.h"
#include "companydb/CompanyDbRoutines.h"
#include "forms/FormRegistry.h"
#include "forms/design/TFFormList.h"
#include "framework/FrameworkForms.h"
#include "schema/ShellSchema.h"
#include "users/UserForms.h"

void registerShellForms()
{
    registerShellSchema();
    FormRegistry &r = FormRegistry::instance();
    r.add<TFLogin>();
    r.add<TFDYSec>();
    r.add<TFDBSec>();
    r.add<TFConfig>();
    r.add<TFMesaj>();
    r.add<TFSifreGir>();
    r.add<TFSifreD>();
    r.add<TFOtel>();
    r.add<TFBekle>();
    r.add<TFDestek>();
    r.add<TFFormList>();
    registerUserForms();
    registerFrameworkForms();
    registerCompanyDbRoutines();
}
