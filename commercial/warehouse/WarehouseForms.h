#pragma once

// Registers the warehouse windows: the slips TFDepoFis and the slips by barcode TFDEPOFIS2.
void registerWarehouseForms();
