#pragma once

// Registers the tables, views and schema steps of every subsystem once.
void registerCompanySchema();
