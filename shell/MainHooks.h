#pragma once
#include <functional>
#include <QString>
#include <QStringList>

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

} // namespace MainHooks

// The names the main window asks for.
namespace MainRoutine {
// The first showing. The mapping tables and the schema patches with the rounding function
// are run at every start: what they make belongs in the schema registry (tables, server
// prelude, numbered steps), which changes the database only when a start finds it outdated;
// a routine here only checks, and does no DDL on a current database.
inline const QString CreateIntegrationModule = QStringLiteral("CreateIntegrationModule"); // TFDMEnt
inline const QString CreateRevenueMappingTables = QStringLiteral("CreateRevenueMappingTables");
inline const QString ApplySchemaPatches = QStringLiteral("ApplySchemaPatches"); // with the rounding function
// Login again frees the integration data modules; they are made again on demand.
inline const QString FreeIntegrationModule = QStringLiteral("FreeIntegrationModule");
inline const QString FreePersonnelIntegrationModule = QStringLiteral("FreePersonnelIntegrationModule");
// "Integration database ready": TFDMEnt made when missing, its database opened when it has none.
inline const QString EnsureIntegrationDatabase = QStringLiteral("EnsureIntegrationDatabase");
// TFDMPersEnt made when missing and its database opened when it has none.
inline const QString EnsurePersonnelIntegrationDatabase = QStringLiteral("EnsurePersonnelIntegrationDatabase");
inline const QString SelectVoucherTransferCompany = QStringLiteral("SelectVoucherTransferCompany");
// Company databases.
inline const QString SwitchDatabaseTemporarily = QStringLiteral("SwitchDatabaseTemporarily");
inline const QString CreateCompanyDatabase = QStringLiteral("CreateCompanyDatabase");
inline const QString UpgradeDatabaseVersion = QStringLiteral("UpgradeDatabaseVersion");
inline const QString CompactDatabase = QStringLiteral("CompactDatabase");
inline const QString ShrinkSqlServerDatabase = QStringLiteral("ShrinkSqlServerDatabase");
// The service utilities of the "Servis" menus.
inline const QString RepairCounters = QStringLiteral("RepairCounters");                       // "Sayaç Bakımı"
inline const QString RepairVoucherCounter = QStringLiteral("RepairVoucherCounter");           // "Muhasebe Fiş Sayacını Düzelt"
inline const QString RepairEndAccounts = QStringLiteral("RepairEndAccounts");                 // "Uç Hesaplari Düzenle"
inline const QString CheckParentAccounts = QStringLiteral("CheckParentAccounts");             // "Üst Hesap Kontrol"
inline const QString DeleteOrphanVoucherLines = QStringLiteral("DeleteOrphanVoucherLines");   // "Fişi Olmayan Satırları Sil"
inline const QString ResetJournalNumbers = QStringLiteral("ResetJournalNumbers");             // "Yevmiye Numaralarını Sıfırla"
inline const QString FillCostCentres = QStringLiteral("FillCostCentres");                     // "Masraf Merkezlerini Düzenle"
inline const QString RepairChequeStatuses = QStringLiteral("RepairChequeStatuses");           // "Çek ve Senet Statülerini Düzenle"
inline const QString CheckBranchCodes = QStringLiteral("CheckBranchCodes");                   // "Şube Kodu Kontrol "
inline const QString RebuildCariIslemView = QStringLiteral("RebuildCariIslemView");           // "Cari İşlemleri Düzenle"
inline const QString RepairStockLastPurchase = QStringLiteral("RepairStockLastPurchase");     // "Stok Son Alış Fiyatlarını Düzenle"
inline const QString AddCurrencyToCariIsl = QStringLiteral("AddCurrencyToCariIsl");           // "Cari İşlemlere Döviz Ekle"
inline const QString EditStatementNames = QStringLiteral("EditStatementNames");               // "Mali Tablo Tanımları"
} // namespace MainRoutine
