#pragma once

// Registers the fixed-asset register's windows with the open-form routine.
void registerAssetForms();
