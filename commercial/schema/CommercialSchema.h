#pragma once

// Tables of the commercial documents that the start of the program already needs: the stock
// units SBIRIM, the invoice groups FATGRUP and kinds FATTUR, the warehouses DEPO (seeded with
// the default data) and the payment plan PLAN (counted in the main window's greeting). Safe
// to call more than once.
void registerCommercialSchema();
