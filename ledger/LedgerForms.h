#pragma once

// Registers the general ledger's windows with the open-form routine.
void registerLedgerForms();
