#pragma once
// Where a line of text starts inside the width it is aligned in.
#include <Kestrova/WidgetTextEdit.h>

#include <cstdint>

namespace Kestrova {

inline int64_t alignmentOffset(eWidgetTextAlign align, int64_t width, int64_t textWidth) {
    switch (align) {
        case WTA_CENTER: return (width - textWidth) / 2;
        case WTA_RIGHT: return width - textWidth;
        default: return 0;
    }
}

}  // namespace Kestrova
