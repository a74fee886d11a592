#pragma once
// What screens and the audio device need of the modules around them. Each does nothing
// while the kit is being built or torn down, when the modules cannot be reached.
#include <Kestrova/Config.h>

namespace Kestrova {

// The GFX module gives back what it holds on any renderer (lighting targets and the like).
void releaseGfxRenderResources();

// Every image lets go of its texture for that screen.
void dropImageTexturesOf(int screenId);

// Every audio track is closed before the mixer they play on goes away.
void closeAllAudioTracks();

// The tracks of that tag take the gain on the mixer (which may be null).
void applyTagGainToTracks(int tag, float gain, MIX_Mixer* mixer);

}  // namespace Kestrova
