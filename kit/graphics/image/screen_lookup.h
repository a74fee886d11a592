#pragma once
// How images find the screen a drawing call names.
#include "graphics/image/texture_table.h"

namespace Kestrova {

inline constexpr int kErrUnknownScreen = -1782;
inline constexpr int kErrScreenWithoutWindow = -1772;

inline bool isScreenTarget(int target) { return target == 0 || (uint32_t(target) & 0xFF000000u) == 0x04000000u; }

// The screen of a target (0 is the first screen): 0 with its handles; -1782 when there is
// no such screen; -1772 when it has no window.
int lookUpScreen(int target, ScreenHandles& screen);

}  // namespace Kestrova
