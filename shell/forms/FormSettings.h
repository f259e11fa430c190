#pragma once

class TFStdDev;

// The per-form settings of the entry forms, kept in FORMLAR: the row is made with the
// form's defaults the first time the form opens, then applied at every creation.
namespace FormSettings {

void LoadFormSettings(TFStdDev &form);
// Re-creates the controls designed at run time (FORMDETAY); run-time design itself comes
// with the designers, so nothing is created yet.
void LoadDesignedControls(TFStdDev &form);

} // namespace FormSettings
