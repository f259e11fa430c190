#pragma once

// What the chart of accounts reads besides the core's tables: the budget rows BUTCE of an
// account, and the view qHESAPISL of the voucher lines with their heads and the code of
// their account (the account ledger and the monthly totals). Safe to call more than once.
void registerLedgerChartSchema();
