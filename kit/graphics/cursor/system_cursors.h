#pragma once
// Names of SDL's system cursors, in SDL's order. SDL releases before 3.4 know only the first
// 20; the others are refused when they are built.
namespace Kestrova::SystemCursors {

inline constexpr int COUNT = 34;

extern const char* const NAMES[COUNT];

}  // namespace Kestrova::SystemCursors
