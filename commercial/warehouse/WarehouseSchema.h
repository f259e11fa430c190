#pragma once

// Tables of the warehouse windows: the work lines DEPOFISISL2 of the slips being edited by
// barcode. Safe to call more than once.
void registerWarehouseSchema();
