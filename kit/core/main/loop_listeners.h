#pragma once
// The modules above the ground floor that step and draw with the update loop: each adds its
// listeners when it is made and removes them when it goes.
#include <SDL3/SDL_events.h>

#include "core/framework/listeners.h"

namespace Kestrova {

// Every logic step, after cursors and sprites, with the step in seconds.
Listeners<float>& loopStepListeners();

// Every SDL event the loop passes on, before the GUI sees it: a module whose state follows the
// input (the pointer's position) is then up to date with each event as it is handled, however
// many events a slow frame left waiting.
Listeners<const SDL_Event&>& passedEventListeners();

// Every drawn frame, after the screens' render callbacks and before the GUI.
Listeners<>& frameDrawListeners();

// Asked after each event the loop passes on: a module with a text field that holds the keyboard
// sets the flag, so that SDL keeps turning keys into text for it.
Listeners<bool&>& keyboardHolderListeners();

// Every kit event a widget sends, as it happens and before it is queued: its code, the id of the
// panel it stands in or frames (0 for none) and its own id. A modal wait answered by its panel's
// own widgets takes its answer here, whatever the queue holds, and keeps its panel's events out
// of the queue (`kept`): none is left there for the game once the wait is over.
Listeners<int, int, int, bool&>& widgetEventListeners();

}  // namespace Kestrova
