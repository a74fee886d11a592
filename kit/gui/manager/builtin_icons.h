#pragma once
// The message-box icons built into the kit: 40 by 40 PNG images kept in the library's data,
// made into images on first request.
#include <cstddef>

namespace Kestrova::BuiltinIcons {

// In the order info, warning, question, error.
inline constexpr int COUNT = 4;

struct Entry {
    const char* name;  // the image's name, "@zov/image/..."
    const unsigned char* png;
    size_t size;
};

extern const Entry ENTRIES[COUNT];

}  // namespace Kestrova::BuiltinIcons
