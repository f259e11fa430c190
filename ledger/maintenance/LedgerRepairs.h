#pragma once

// The ledger's repairs of the "Servis" menus (voucher counter, end and parent accounts,
// voucher lines without a head, journal numbers, cost centres), registered with the main
// window's routines, and the backup table of the lines they remove.
void registerLedgerRepairs();
void registerLedgerMaintenanceSchema();
