#pragma once

// The account locks HSPKILIT: ranges of account codes closed for voucher entry up to a
// date; HSPKILITID is drawn from the counter "HSPKILIT". Safe to call more than once.
void registerLedgerLockSchema();

// What the chart of accounts reads besides the core's tables: the budget rows BUTCE of an
// account, and the view qHESAPISL of the voucher lines with their heads and the code of
// their account (the account ledger and the monthly totals). Safe to call more than once.
void registerLedgerChartSchema();
