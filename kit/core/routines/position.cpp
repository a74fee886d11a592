/*
 * Turns an anchor and an offset into a coordinate along one axis.
 */
#include <Kestrova/Position.h>

namespace Kestrova {

// With an object of 20 in a container of 100 and a value of 5, the room is 80: CENTER gives 45,
// RIGHT and BOTTOM give 85, and other anchors give 5.
float Position::resolve(float objectSize, float containerSize) const {
    // Negative when the object is larger than its container; a centred object with no offset then
    // overhangs both sides equally.
    float room = containerSize - objectSize;
    switch (anchor) {
        case CENTER: return value + room * 0.5f;
        case RIGHT:
        case BOTTOM: return value + room;
        default: return value;
    }
}

}  // namespace Kestrova
