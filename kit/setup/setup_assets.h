#pragma once
// The setup dialog's built-in pictures, made by tools/setup_assets.py, in the order of the
// index names below.
#include <cstddef>

namespace Kestrova::SetupAssets {

struct Entry {
    const char* name;
    const unsigned char* png;
    size_t size;
};

enum Index : int {
    CURSOR,
    ICON,
    FONT,
    LOGO,
    MAIN_BG,
    GENERAL_BG,
    VIDEO_BG,
    AUDIO_BG,
    TAB,
    BUTTON,
    CHECKBOX,
    RADIO,
    HSLIDER,
    COUNT
};

extern const Entry ENTRIES[COUNT];

}  // namespace Kestrova::SetupAssets
