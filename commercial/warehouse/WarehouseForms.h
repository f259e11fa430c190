#pragma once

// Registers the warehouse windows: the slips TFDepoFis.
void registerWarehouseForms();
