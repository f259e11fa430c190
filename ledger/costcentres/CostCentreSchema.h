#pragma once

// The cost centres (MASMER) that voucher lines and accounts name by MASMERID.
void registerCostCentreSchema();
