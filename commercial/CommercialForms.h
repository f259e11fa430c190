#pragma once

// Registers the windows of the commercial documents with the open-form routine: the stock
// cards TFSStok, the stock groups TFStokgrup, the barcode list TFSBARKOD and the stock
// movements TFSTOKISL.
void registerCommercialForms();
