/*
 * Registers the integration windows and installs MainHooks callbacks that create, connect and free
 * two data modules, FDMEnt and FDMPersEnt. Both follow one pattern: the module is created when its
 * global is null, its database is opened when the connection names none, and dependent windows are
 * destroyed before the module.
 */
#include "IntegrationForms.h"
#include "revenue/RevenueMappingForms.h"
#include "revenue/RevenueMappingTables.h"

#include "MainHooks.h"
#include "TFDM.h"
#include "agency/TFAcentaFatEnt.h"
#include "transfer/TFAktarTarih.h"
#include "frame/TFDMEnt.h"
#include "owndocs/TFEntOMK.h"
#include "transfer/TFMuhFisAktarim.h"
#include "agency/TFAcentaFatEntGG.h"
#include "nightreport/TFGelirEnt.h"
#include "revenue/TFGelirEntegrasyon.h"
#include "nightreport/TFOnburoEnt.h"
#include "payroll/TFPersEnt.h"
#include "TFSDM.h"
#include "hotelstock/TFSayimEnt.h"
#include "hotelstock/TFStokFisEnt.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"

using namespace Qt::StringLiterals;

namespace {

// The name is asked for only on an open connection; a connected one with an empty name still
// counts as having none.
bool namesNoDatabase(const TSarvonaDB &connection)
{
    return !connection.Connected() || TFSDM::GetConnectionDatabaseName(connection).isEmpty();
}

} // namespace

void registerIntegrationForms()
{
    registerRevenueMappingCheck();
    FormRegistry::instance().add<TFOnburoEnt>();
    FormRegistry::instance().add<TFEntOMK>();
    FormRegistry::instance().add<TFStokFisEnt>();
    FormRegistry::instance().add<TFSayimEnt>();
    FormRegistry::instance().add<TFAcentaFatEnt>();
    FormRegistry::instance().add<TFPersEnt>();
    FormRegistry::instance().add<TFAktarTarih>();
    FormRegistry::instance().add<TFAcentaFatEntGG>();
    FormRegistry::instance().add<TFGelirEntegrasyon>();
    FormRegistry::instance().add<TFGelirEnt>();
    registerRevenueMappingForms();
    FormRegistry::instance().add<TFMuhFisAktarim>();
    MainHooks::IntegrationWindowReady = [](const QString &formClass) {
        return IntegrationWindowReady(formClass);
    };
    MainHooks::add(MainRoutine::SelectVoucherTransferCompany,
                   [] { SelectVoucherTransferCompany(); });

    MainHooks::add(MainRoutine::CreateIntegrationModule, [] {
        // The new object is not stored here: later steps read FDMEnt, so the constructor has to
        // set that global.
        if (!FDMEnt)
            new TFDMEnt(FDM);
    });
    MainHooks::add(MainRoutine::FreeIntegrationModule, [] {
        // A posting window open on a tab reads the hotel module: it goes first.
        for (const QString &name :
             {u"FOnburoEnt"_s, u"FStokFisEnt"_s, u"FSayimEnt"_s, u"FAcentaFatEnt"_s,
              u"FAcentaFatEntGG"_s, u"FGelirEntegrasyon"_s, u"FGelirEnt"_s, u"FGelirMuhTanim"_s,
              u"FPanGelir"_s, u"FGelirKDV"_s, u"FGunlukSatislar"_s})
            if (QDialog *open = Forms::FindForm(name)) {
                // close() runs the window's close handling while the module still exists; the
                // immediate delete, unlike deleteLater, ensures the window is gone before FDMEnt
                // is.
                open->close();
                delete open;
            }
        delete FDMEnt;
    });
    MainHooks::add(MainRoutine::EnsureIntegrationDatabase, [] {
        if (!FDMEnt)
            new TFDMEnt(FDM);
        if (namesNoDatabase(FDMEnt->DBEnt))
            OpenIntegrationDatabase();
    });
    MainHooks::add(MainRoutine::FreePersonnelIntegrationModule, [] {
        if (QDialog *open = Forms::FindForm(u"FPersEnt"_s)) {
            open->close();
            delete open;
        }
        // Deleting a null pointer does nothing, so this may run when no module was created.
        delete FDMPersEnt;
    });
    MainHooks::add(MainRoutine::EnsurePersonnelIntegrationDatabase, [] {
        if (!FDMPersEnt)
            new TFDMPersEnt(FDM);
        // Tested for an existing module too, so a disconnected one is opened again and a
        // connected, named one is left alone.
        if (namesNoDatabase(FDMPersEnt->DBEnt))
            OpenPersonnelIntegrationDatabase();
    });
}
