#pragma once

// Registers the current-account windows (cards, transactions, cash boxes, banks, the plan
// and the small registers) with the FormRegistry.
void registerAccountsForms();
