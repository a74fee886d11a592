#pragma once
// What screens and the audio device tell the modules above them. Those modules add their
// listeners as they are made and remove them as they go, so nothing is told while a module
// is missing.
#include <Kestrova/Config.h>

#include "core/framework/listeners.h"

namespace Kestrova {

// The screens' renderers are about to change or go: what was made on any renderer (lighting
// targets and the like) is let go.
Listeners<>& renderersChanging();

// The screen of that id is about to lose its renderer: textures made for it are let go.
Listeners<int>& screenRendererGoing();

// The mixer is about to close: everything playing on it is closed first.
Listeners<>& mixerClosing();

// The mixer is about to be replaced by another one (the device opened again in a new
// format): what plays on it stops, and what was loaded stays for the next mixer.
Listeners<>& mixerReplacing();

// The gain of the tag changed on the mixer (which may be null).
Listeners<int, float, MIX_Mixer*>& tagGainChanged();

// The screen of that id has a new size or logical size (its window may not exist yet): what
// stands against its edges is placed again.
Listeners<int>& screenResized();

}  // namespace Kestrova
