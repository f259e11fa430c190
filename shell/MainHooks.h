#pragma once
#include <functional>
#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

// The main window's way into routines that live in other subsystems (integration data
// modules, database maintenance, the service utilities, the query-report runner). Each
// subsystem registers its routines by name from its registration function; the main window
// skips a routine that is not registered, and its menu item is shown disabled.
namespace MainHooks {

using Routine = std::function<void()>;

void add(const QString &name, Routine routine);
void remove(const QString &name);
bool has(const QString &name);
QStringList names();
// Runs the routine; false when none is registered under that name.
bool run(const QString &name);

// The query-report runner over Rpr\<fileName>; unset, report items are disabled.
inline std::function<void(const QString &fileName)> RunQueryReport;

// Whether the posting window of that class may open on its integration database (the user
// told why not); unset, it may.
inline std::function<bool(const QString &formClass)> IntegrationWindowReady;

} // namespace MainHooks

// The names the main window asks for.
namespace MainRoutine {
// The first showing. The mapping tables and the schema patches with the rounding function
// are run at every start: what they make belongs in the schema registry (tables, server
// prelude, numbered steps), which changes the database only when a start finds it outdated;
// a routine here only checks, and does no DDL on a current database.
inline const QString CreateIntegrationModule = u"CreateIntegrationModule"_s; // TFDMEnt
inline const QString CreateRevenueMappingTables = u"CreateRevenueMappingTables"_s;
inline const QString ApplySchemaPatches = u"ApplySchemaPatches"_s; // with the rounding function
// Login again frees the integration data modules; they are made again on demand.
inline const QString FreeIntegrationModule = u"FreeIntegrationModule"_s;
inline const QString FreePersonnelIntegrationModule = u"FreePersonnelIntegrationModule"_s;
// "Integration database ready": TFDMEnt made when missing, its database opened when it has none.
inline const QString EnsureIntegrationDatabase = u"EnsureIntegrationDatabase"_s;
// TFDMPersEnt made when missing and its database opened when it has none.
inline const QString EnsurePersonnelIntegrationDatabase = u"EnsurePersonnelIntegrationDatabase"_s;
inline const QString SelectVoucherTransferCompany = u"SelectVoucherTransferCompany"_s;
// Company databases.
inline const QString SwitchDatabaseTemporarily = u"SwitchDatabaseTemporarily"_s;
inline const QString CreateCompanyDatabase = u"CreateCompanyDatabase"_s;
inline const QString UpgradeDatabaseVersion = u"UpgradeDatabaseVersion"_s;
inline const QString CompactDatabase = u"CompactDatabase"_s;
inline const QString ShrinkSqlServerDatabase = u"ShrinkSqlServerDatabase"_s;
// The service utilities of the "Servis" menus.
inline const QString RepairCounters = u"RepairCounters"_s; // "Sayaç Bakımı"
inline const QString RepairVoucherCounter =
    u"RepairVoucherCounter"_s; // "Muhasebe Fiş Sayacını Düzelt"
inline const QString RepairEndAccounts = u"RepairEndAccounts"_s;     // "Uç Hesaplari Düzenle"
inline const QString CheckParentAccounts = u"CheckParentAccounts"_s; // "Üst Hesap Kontrol"
inline const QString DeleteOrphanVoucherLines =
    u"DeleteOrphanVoucherLines"_s; // "Fişi Olmayan Satırları Sil"
inline const QString ResetJournalNumbers =
    u"ResetJournalNumbers"_s;                                // "Yevmiye Numaralarını Sıfırla"
inline const QString FillCostCentres = u"FillCostCentres"_s; // "Masraf Merkezlerini Düzenle"
inline const QString RepairChequeStatuses =
    u"RepairChequeStatuses"_s; // "Çek ve Senet Statülerini Düzenle"
inline const QString CheckBranchCodes = u"CheckBranchCodes"_s;         // "Şube Kodu Kontrol "
inline const QString RebuildCariIslemView = u"RebuildCariIslemView"_s; // "Cari İşlemleri Düzenle"
inline const QString RepairStockLastPurchase =
    u"RepairStockLastPurchase"_s; // "Stok Son Alış Fiyatlarını Düzenle"
inline const QString AddCurrencyToCariIsl =
    u"AddCurrencyToCariIsl"_s;                                     // "Cari İşlemlere Döviz Ekle"
inline const QString EditStatementNames = u"EditStatementNames"_s; // "Mali Tablo Tanımları"
} // namespace MainRoutine
