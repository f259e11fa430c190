#pragma once

// The table of the temporary tax-period closing, GECICIDONEM: the closing rows of each
// branch. Safe to call more than once.
void registerClosingSchema();
