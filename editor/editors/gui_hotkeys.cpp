// The table of shortcut keys, built once in the order the Key combo box lists them.
#include "editors/gui_hotkeys.h"

#include <array>

namespace {

// Must equal what the constructor writes: 1 for None, 26 letters, 10 digits, 8 named keys and 12
// function keys. A smaller count would write past the array; a larger one would leave entries with
// a null caption.
constexpr int COUNT = 57;

// Entries point into the caption arrays of the same object, so a copied table would still refer to
// the original's captions.
struct HotkeyTable {
    std::array<GuiHotkey, COUNT> entries{};
    // Captions of the letters and digits live here, one zero-terminated pair of bytes each.
    char letters[26][2] = {};
    char digits[10][2] = {};
    char functionKeys[12][4] = {};

    HotkeyTable() {
        int n = 0;
        entries[n++] = {"None", 0};
        for (int i = 0; i < 26; ++i) {
            letters[i][0] = static_cast<char>('A' + i);
            // The caption is upper case but the code is the lower-case character: "A" goes with
            // 97.
            entries[n++] = {letters[i], static_cast<uint32_t>('a' + i)};
        }
        for (int i = 0; i < 10; ++i) {
            digits[i][0] = static_cast<char>('0' + i);
            entries[n++] = {digits[i], static_cast<uint32_t>('0' + i)};
        }
        entries[n++] = {"Space", 32};
        entries[n++] = {"Enter", 13};
        entries[n++] = {"Esc", 27};
        entries[n++] = {"Tab", 9};
        entries[n++] = {"Up", 0x40000052};
        entries[n++] = {"Down", 0x40000051};
        entries[n++] = {"Left", 0x40000050};
        entries[n++] = {"Right", 0x4000004F};
        for (int i = 0; i < 12; ++i) {
            functionKeys[i][0] = 'F';
            // F1 to F9 need one digit; from i = 9 on there are two, so i = 11 gives "F12", which
            // fills the four bytes with its terminating zero.
            if (i < 9) {
                functionKeys[i][1] = static_cast<char>('1' + i);
            } else {
                functionKeys[i][1] = '1';
                functionKeys[i][2] = static_cast<char>('0' + i - 9);
            }
            entries[n++] = {functionKeys[i], static_cast<uint32_t>(0x4000003A + i)};
        }
    }
};

// Built on the first call and kept until the program ends, so references to entries stay valid.
const HotkeyTable& table() {
    static const HotkeyTable hotkeys;
    return hotkeys;
}

}  // namespace

int hotkeyCount() { return COUNT; }

const GuiHotkey& hotkeyEntry(int entry) {
    return table().entries[entry >= 1 && entry <= COUNT ? entry - 1 : 0];
}

int hotkeyEntryOf(uint32_t code) {
    for (int i = 0; i < COUNT; ++i)
        if (table().entries[i].code == code) return i + 1;
    return 1;
}
