#pragma once

// Tables of the general ledger's own windows: the branches SUBELER, the statement templates
// MTBL and MTBLSTR, and the sample templates MTBLDOLU and MTBLSTRDOLU that an empty statement
// list is filled from. Safe to call more than once.
void registerLedgerSchema();
