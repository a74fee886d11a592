#pragma once
// The modules above the ground floor that step and draw with the update loop: each adds its
// listeners when it is made and removes them when it goes.
#include "core/framework/listeners.h"

namespace Kestrova {

// Every logic step, after cursors and sprites, with the step in seconds.
Listeners<float>& loopStepListeners();

// Every drawn frame, after the screens' render callbacks and before the GUI.
Listeners<>& frameDrawListeners();

}  // namespace Kestrova
