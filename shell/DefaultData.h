#pragma once

class TDDSet;
class TFDM;

// The rows a new or empty company takes for granted: stock units, invoice groups and kinds,
// the seven fixed counterparties -1 to -7, the first branch "01" "MERKEZ" and a main
// warehouse. Only what is missing is added, so it runs at every start; it also decides the
// workstation's main warehouse (TFDM::MainWarehouseId) and, in a company with a single
// branch, the branch of a user who has none. A failing statement is reported and the next
// step goes on.
void SeedDefaultData();

// The after-open handler of the statement list: an empty list offers to copy the sample
// statements of MTBLDOLU and MTBLSTRDOLU (filled with the program's own samples while they
// are empty), then opens the list again.
void tMTblAfterOpen(TDDSet &statementList);
// Hooks tMTblAfterOpen to the main data module's statement list, after the handler it had.
void InstallStatementSeeding(TFDM &dm);
