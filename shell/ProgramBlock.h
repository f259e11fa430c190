#pragma once

class QApplication;
class TFSDM;

// The rest of the main program once the shared core has started on a company database: the
// main data module, the main window (maximised, its start of work run right after it is shown)
// and the message loop. Returns the program's exit code; without a database no window is shown.
int RunMainProgram(QApplication &app, TFSDM &sdm);
