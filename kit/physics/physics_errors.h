#pragma once
// Failure codes of the collision-set operations and the physics console group.
namespace Kestrova::PhysicsError {

inline constexpr int BAD_ARGUMENT = -511;      // bad name, geometry, id or motion
inline constexpr int NOT_FINITE = -510;        // a point, rotation or moved box is not finite
inline constexpr int DEGENERATE = -509;        // a box that is not finite or spans no area
inline constexpr int NO_SET = -1791;           // no open set of that id
inline constexpr int NO_COLLIDER = -1790;      // the set holds no collider of that id
inline constexpr int TAKEN = -2047;            // the name of an open set
inline constexpr int REPORT_FAILED = -2047;    // the console's report could not be written
inline constexpr int IDS_EXHAUSTED = -2559;    // set or collider ids
inline constexpr int SLOTS_EXHAUSTED = -2558;  // collider slots
inline constexpr int NO_MEMORY = -1535;        // a set or collider record

}  // namespace Kestrova::PhysicsError
