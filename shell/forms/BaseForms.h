#pragma once

// Registers the base forms that the open-form routine builds by themselves (the generic
// table window TFStdDev).
void registerBaseForms();
