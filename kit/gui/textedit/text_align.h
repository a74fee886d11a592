#pragma once
// Where a line of text starts inside the width it is aligned in.
#include <Kestrova/WidgetTextEdit.h>

namespace Kestrova {

inline int alignmentOffset(eWidgetTextAlign align, int width, int textWidth) {
    switch (align) {
        case WTA_CENTER: return (width - textWidth) / 2;
        case WTA_RIGHT: return width - textWidth;
        default: return 0;
    }
}

}  // namespace Kestrova
