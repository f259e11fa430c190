#pragma once
#include <QStringList>

class TFSDM;
struct ProgramProfile;

// Registers the tables, views and schema steps of every subsystem once.
void registerCompanySchema();

// Registers the windows of every subsystem with the open-form routine once.
void registerCompanyForms();

// The start both programs share, on the profile the program's main() built: the prompt services (the scripted one
// when OMK_UI_REPLIES or OMK_UI_TRACE is set), the shared data module and the company
// database at this program's schema (brought up to it only when the profile allows).
// Returns false when the program must end.
bool startSharedCore(TFSDM &sdm, const ProgramProfile &profile, const QStringList &arguments);
