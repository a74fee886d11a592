#include "core/config/config_neighbours.h"

#include <Kestrova/Audio.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>

#include "core/config/screen_pimpl.h"

namespace Kestrova {

// Seam: the GFX module keeps no renderer-bound resources yet; its release is called from
// here once it does.
void releaseGfxRenderResources() {}

void dropImageTexturesOf(int screenId) {
    if (Main::isInit()) Main::instance().imageMgr().close(screenId);
}

void closeAllAudioTracks() {
    if (Main::isInit()) Main::instance().audioTrackMgr().close(0);
}

// Seam: the audio-track manager has no tracks on the mixer yet; its gain update is called
// from here once it does.
void applyTagGainToTracks(int, float, MIX_Mixer*) {}

// Seam: the default console has no frame to size yet; it follows the first screen's logical
// size from here once it does.
void Screen::PIMPL::resizeDefaultConsole() const {}

void Screen::PIMPL::releaseRendererBoundResources() {
    releaseGfxRenderResources();
    dropImageTexturesOf(static_cast<int>(id));
}

}  // namespace Kestrova
