#pragma once

// The account locks HSPKILIT: ranges of account codes closed for voucher entry up to a
// date; HSPKILITID is drawn from the counter "HSPKILIT". Safe to call more than once.
void registerLedgerLockSchema();
