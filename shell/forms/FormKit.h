#pragma once

// The form kit a window is built from: a table of editors bound to its dataset with their
// captions and list captions, lookups, the list's columns (FormEditors.h), named buttons
// and menu items whose actions show their errors the shared way (FormActions.h), and the
// typed-into grids of a document's lines (TypedLines.h).
#include "forms/FormActions.h"
#include "forms/FormEditors.h"
#include "forms/TypedLines.h"
