#pragma once
// What screens need of the modules that draw on them. Each does nothing while the kit
// is being built or torn down, when the modules cannot be reached.

namespace Kestrova {

// The GFX module gives back what it holds on any renderer (lighting targets and the like).
void releaseGfxRenderResources();

// Every image lets go of its texture for that screen.
void dropImageTexturesOf(int screenId);

}  // namespace Kestrova
