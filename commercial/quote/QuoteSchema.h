#pragma once

// The quotes and contracts: heads TEKLIF and their lines TEKLIFISL.
void registerQuoteSchema();
