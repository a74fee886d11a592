#pragma once
// The position helpers of the GUI tab's X and Y rows: combo entry 1 "Abs", 2 "Left" / "Top",
// 3 "Center", 4 "Right" / "Bottom", and the anchors of Kestrova::Position they stand for.
#include <Kestrova/Position.h>

#include <cstdint>

// The anchor of an entry; "Abs" for an entry outside 1 to 4.
inline uint32_t xAnchorOfEntry(int entry) {
    switch (entry) {
    case 2: return Kestrova::Position::LEFT;
    case 3: return Kestrova::Position::CENTER;
    case 4: return Kestrova::Position::RIGHT;
    default: return Kestrova::Position::ABSOLUTE;
    }
}
inline uint32_t yAnchorOfEntry(int entry) {
    switch (entry) {
    case 2: return Kestrova::Position::TOP;
    case 3: return Kestrova::Position::CENTER;
    case 4: return Kestrova::Position::BOTTOM;
    default: return Kestrova::Position::ABSOLUTE;
    }
}
// The entry of an anchor; 1 ("Abs") for any anchor that is not one of the axis's.
inline int entryOfXAnchor(uint32_t anchor) {
    if (anchor == Kestrova::Position::CENTER) return 3;
    if (anchor == Kestrova::Position::LEFT) return 2;
    if (anchor == Kestrova::Position::RIGHT) return 4;
    return 1;
}
inline int entryOfYAnchor(uint32_t anchor) {
    if (anchor == Kestrova::Position::CENTER) return 3;
    if (anchor == Kestrova::Position::TOP) return 2;
    if (anchor == Kestrova::Position::BOTTOM) return 4;
    return 1;
}
