#pragma once

// The form kit a window is built from: a table of editors bound to its dataset with their
// captions and list captions, lookups, the list's columns (FormEditors.h), and named buttons
// and menu items whose actions show their errors the shared way (FormActions.h).
#include "forms/FormActions.h"
#include "forms/FormEditors.h"
