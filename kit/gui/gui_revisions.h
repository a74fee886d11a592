#pragma once
// Counters of the GUI module that let widgets notice changes without being told: the theme
// revision moves with every change that can alter a widget's skin, the visibility revision
// whenever a widget is shown or hidden. Both wrap around.
#include <cstdint>

namespace Kestrova {

uint32_t getThemeRevision();
void bumpThemeRevision();
uint32_t getVisibilityRevision();
void bumpVisibilityRevision();

}  // namespace Kestrova
