#pragma once

// Every table, view and schema step of the ledger's folders (the chart, the locks, fixed
// assets, the closings, budgets, the cash-flow table), in the order a company is built.
void registerLedgerTables();
