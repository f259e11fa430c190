#pragma once
#include <QStringList>

class TFSDM;

// Registers the tables, views and schema steps of every subsystem once.
void registerCompanySchema();

// Registers the windows of every subsystem with the open-form routine once.
void registerCompanyForms();

// The start both programs share: identity values, the prompt services (the scripted one
// when OMK_UI_REPLIES or OMK_UI_TRACE is set), the shared data module and the company
// database brought up to this program's schema. Returns false when the program must end.
bool startSharedCore(TFSDM &sdm, const QStringList &arguments);
