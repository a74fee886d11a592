/*
 * Turns window flag bits into words in one pass over a fixed table, so the table's order is the
 * order of the words, and a bit without an entry adds nothing.
 */
#include "core/config/window_flag_words.h"

namespace Kestrova {

namespace {
struct FlagWord {
    uint64_t flag;
    const char* word;
};

// The fullscreen bit is handled on its own, as its word depends on the mode.
const FlagWord FLAG_WORDS[] = {
    {0x2, "opengl "},
    {0x4, "occluded "},
    {0x8, "hidden "},
    {0x10, "borderless "},
    {0x20, "resizable "},
    {0x40, "minimized "},
    {0x80, "maximized "},
    {0x100, "input_grabbed_focus "},
    {0x200, "input_focus "},
    {0x400, "mouse_focus "},
    {0x800, "not_owned_by_Zov "},
    {0x2000, "high_dpi "},
    {0x10000, "always_on_top "},
    {0x20000, "utility "},
    {0x40000, "tooltip "},
    {0x80000, "popup_menu "},
    {0x100000, "keyboard_focus "},
    {0x10000000, "vulkan "},
    {0x20000000, "metal "},
    {0x40000000, "transparent "},
    {0x80000000, "not_focusable "},
};
}  // namespace

// Appends to out without clearing it. Flags 0x600 with mode 0 add "window input_focus mouse_focus
// ": bit 0x1 is unset, then 0x200 and 0x400 match in the table.
void appendWindowFlagWords(uint64_t flags, int screenMode, string& out) {
    if (flags & 0x1)
        out += screenMode == 1 ? "fullscreen " : "exclusive-fullscreen ";
    else
        out += "window ";
    for (const FlagWord& entry : FLAG_WORDS)
        if (flags & entry.flag) out += entry.word;
}

}  // namespace Kestrova
