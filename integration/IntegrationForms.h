#pragma once

// Registers the posting windows with the open-form routine and the integration data modules'
// routines with the main window (made after the login, freed at the next one, made and
// connected on demand by the hotel and payroll posting items).
void registerIntegrationForms();
