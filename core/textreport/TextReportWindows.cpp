/*
 * Keeps one program-wide pointer, null until install sets it, never deleted here.
 */
#include "TextReportWindows.h"

namespace {
TextReportWindows *g_windows = nullptr;
}

TextReportWindows *TextReportWindows::current()
{
    return g_windows;
}

void TextReportWindows::install(TextReportWindows *windows)
{
    g_windows = windows;
}
