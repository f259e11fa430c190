/*
 * Builds the ledger's schema by calling one registration function after another, branches and
 * statement tables first; it keeps no state of its own.
 */
#include "LedgerTables.h"

#include "LedgerChartSchema.h"
#include "LedgerLockSchema.h"
#include "LedgerSchema.h"
#include "assets/AssetSchema.h"
#include "budget/BudgetSchema.h"
#include "cashflow/CashFlowSchema.h"
#include "closings/ClosingSchema.h"

void registerLedgerTables()
{
    registerLedgerSchema();
    registerLedgerLockSchema();
    registerLedgerChartSchema();
    registerAssetSchema();
    registerClosingSchema();
    registerBudgetSchema();
    registerCashFlowSchema();
}
