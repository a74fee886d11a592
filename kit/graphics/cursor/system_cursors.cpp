/*
 * Holds the name table from which the cursor manager creates its system cursors at startup.
 */
#include "graphics/cursor/system_cursors.h"

namespace Kestrova::SystemCursors {

// The position in the table becomes the cursor's local id and then the SDL_SystemCursor value:
// System-Hand at index 11 is SDL's pointer cursor. Reordering or inserting a name would give later
// names the wrong shape.
const char* const NAMES[COUNT] = {
    "System-Arrow",          "System-Ibeam",        "System-Wait",           "System-Crosshair",
    "System-Smallwait",      "System-Arrow-NW-SE",  "System-Arrow-NE-SW",    "System-Arrow-W-E",
    "System-Arrow-N-S",      "System-Arrow-ALL",    "System-No",             "System-Hand",
    "System-Window-TopLeft", "System-Window-Top",   "System-Window-TopRight", "System-Window-Right",
    "System-Window-BottomRight", "System-Window-Bottom", "System-Window-BottomLeft", "System-Window-Left",
    "System-ContextMenu",    "System-Help",         "System-Cell",           "System-VerticalText",
    "System-Alias",          "System-Copy",         "System-NoDrop",         "System-Grab",
    "System-Grabbing",       "System-ColumnResize", "System-RowResize",      "System-AllScroll",
    "System-ZoomIn",         "System-ZoomOut",
};

}  // namespace Kestrova::SystemCursors
