#pragma once
// The shortcut keys the GUI tab offers for buttons and check boxes: "None", the letters, the
// digits, Space, Enter, Esc, Tab, the arrows and F1 to F12, each with its SDL key code.
#include <cstdint>

struct GuiHotkey {
    const char* caption;
    uint32_t code;
};

// 57.
int hotkeyCount();
// Entry 1 to hotkeyCount(); entry 1 ("None", 0) for any other number.
const GuiHotkey& hotkeyEntry(int entry);
// The entry of a key code; 1 ("None") for a code that is not in the table.
int hotkeyEntryOf(uint32_t code);
