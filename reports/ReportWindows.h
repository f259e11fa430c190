#pragma once
#include <functional>

// Registers the report windows with the open-form routine and installs them as the text
// reports' windows (textreport/TextReportWindows.h). The program calls it once at start;
// tests call it too. Calling it again does no harm.
void registerReportWindows();

// A user's action in a report window: its refusals and errors are shown to the user.
void runShowingErrors(const std::function<void()> &action);
