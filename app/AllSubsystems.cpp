#include "AllSubsystems.h"

#include <QCoreApplication>

#include "TFSDM.h"
#include "db/Schema.h"
#include "schema/CoreSchema.h"
#include "ui/ScriptedPromptService.h"

void registerCompanySchema()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerCoreSchema();
}

bool startSharedCore(TFSDM &sdm, const QStringList &arguments)
{
    QCoreApplication::setApplicationName(QStringLiteral("OMK 2008"));
    TFSDM::ProgramKey = QStringLiteral("OMK");
    TFSDM::TemplateDatabaseName = QStringLiteral("RawOMK.MDB");
    TFSDM::SettingsPrefix = QStringLiteral("OMK ");
    TFSDM::ProgramKind = 1024;
    TFSDM::CommandLineParams = arguments.mid(1);
    registerCompanySchema();
    ScriptedPromptService::installFromEnvironment();

    sdm.Create();
    if (!sdm.DatabaseAvailable)
        return false;
    try {
        SchemaBuilder::apply(sdm.DB, SchemaRegistry::instance());
    } catch (const DbError &e) {
        sdm.ShowError(e.userText() + (e.engineText().isEmpty() ? QString() : QStringLiteral("\n") + e.engineText()));
        return false;
    }
    return true;
}
