/*
 * Brings a program from its profile to a company database whose schema matches the registered one.
 * The schema steps and the profile's windows are registered first, then the prompt services and
 * hooks are installed, and only after that does sdm.Create() run. The start ends with false when
 * no database is available, when the schema is behind and the profile may not upgrade it, or when
 * the check or upgrade throws DbError; the last two also show a message.
 */
#include "AllSubsystems.h"

#include <QCoreApplication>

#include "QtPromptService.h"
#include "ShellHooks.h"
#include "text/WorkstationLocale.h"
#include "ProgramProfile.h"
#include "TFSDM.h"
#include "db/Schema.h"
#include "schema/CoreSchema.h"
#include "schema/CommercialSchema.h"
#include "IntegrationSchema.h"
#include "frame/IntegrationVoucherNumbers.h"
#include "schema/LedgerTables.h"
#include "schema/ShellSchema.h"
#include "ui/ScriptedPromptService.h"

using namespace Qt::StringLiterals;

void registerCompanySchema()
{
    // The flag makes a second call return at once, so no subsystem registers its schema twice in
    // one process.
    static bool done = false;
    if (done)
        return;
    done = true;
    registerCoreSchema();
    registerShellSchema();
    registerLedgerTables();
    registerCommercialSchema();
    registerIntegrationSchema();
}

bool startSharedCore(TFSDM &sdm, const ProgramProfile &profile, const QStringList &arguments)
{
    QCoreApplication::setApplicationName(profile.title);
    WorkstationLocale::install();
    ProgramProfile::use(profile);
    TFSDM::CommandLineParams = arguments.mid(1);
    registerCompanySchema();
    if (profile.registerWindows)
        profile.registerWindows();
    // Real dialogs; a headless run's scripted service takes their place (or records what
    // they answer when only a trace is asked for).
    static QtPromptService qtPrompts;
    // The service is installed by address and is needed after this function returns, hence the
    // static object.
    PromptService::install(&qtPrompts);
    if (QCoreApplication::instance())
        installQtTurkishTranslations(*QCoreApplication::instance());
    ScriptedPromptService::installFromEnvironment();
    installShellHooks(sdm);
    installIntegrationVoucherNumbering();

    sdm.Create();
    if (!sdm.DatabaseAvailable)
        return false;
    try {
        if (profile.upgradesSchema) {
            SchemaBuilder::apply(sdm.DB, SchemaRegistry::instance());
        } else if (!SchemaBuilder::isCurrent(sdm.DB, SchemaRegistry::instance())) {
            sdm.ShowError(u"Bu veritabanı programın bu sürümüne göre güncellenmemiş. Lütfen "
                          "önce ana programı (OMK 2008) çalıştırınız."_s);
            return false;
        }
    } catch (const DbError &e) {
        sdm.ShowError(e.message());
        return false;
    }
    return true;
}
