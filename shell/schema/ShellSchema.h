#pragma once

// Tables of the shell: OTEL (the company information of the report heads). Safe to call more
// than once.
void registerShellSchema();
