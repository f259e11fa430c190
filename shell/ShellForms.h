#pragma once

// Registers the shell's windows in the FormRegistry (TFLogin, TFDYSec, TFDBSec, TFConfig,
// TFMesaj, TFSifreGir, TFSifreD, TFOtel, TFBekle, TFDestek, the users and rights editors and
// the small framework windows) and the shell's tables (OTEL) in
// the schema registry. The program calls it once at start, before the shared data module is
// created; calling it again changes nothing.
void registerShellForms();
