#pragma once

// Registers the group-sales tracking windows with the window registry.
void registerSalesForms();
