#pragma once

// Registers the base forms that the open-form routine builds by themselves (the generic
// table windows TFStdDev, TFStdAdo, TFStdOMK and TFStdDao).
void registerBaseForms();
