#pragma once

// The ledger's cheque and note cards (CEKSENET), recorded from the voucher lines.
void registerChequeCardSchema();
