#pragma once

// Registers the main window's routines on company databases (MainHooks): the temporary
// switch, a new company, the version upgrade, compacting a file and shrinking a server
// database.
void registerCompanyDbRoutines();
