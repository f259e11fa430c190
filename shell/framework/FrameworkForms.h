#pragma once

// Registers the small framework windows (TFLog, TFHelp, TFManual, TFGeneric).
void registerFrameworkForms();
