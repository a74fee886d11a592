#pragma once
// Short names for the anchored coordinates the editor places its widgets with.
#include <Kestrova/Position.h>

namespace Placement {

inline Kestrova::Position absolute(float value) { return {value, Kestrova::Position::ABSOLUTE}; }
inline Kestrova::Position left(float value) { return {value, Kestrova::Position::LEFT}; }
inline Kestrova::Position right(float value) { return {value, Kestrova::Position::RIGHT}; }
inline Kestrova::Position top(float value) { return {value, Kestrova::Position::TOP}; }
inline Kestrova::Position bottom(float value) { return {value, Kestrova::Position::BOTTOM}; }
inline Kestrova::Position centre(float value) { return {value, Kestrova::Position::CENTER}; }

}  // namespace Placement
