#include "core/config/config_neighbours.h"

#include <Kestrova/Audio.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>

#include "core/config/screen_pimpl.h"
#include "core/main/kit_modules.h"
#include "core/main/main_pimpl.h"
#include "graphics/gfx/gfx_pimpl.h"
#include "media/audio_track_mgr_pimpl.h"

namespace Kestrova {

void releaseGfxRenderResources() {
    if (Main::PIMPL* kit = mainPartOrNull(); kit && kit->gfx) partOf<GFX::PIMPL>(*kit->gfx).releaseRenderResources();
}

void dropImageTexturesOf(int screenId) {
    if (Main::isInit()) Main::instance().imageMgr().close(screenId);
}

void closeAllAudioTracks() {
    if (Main::isInit()) Main::instance().audioTrackMgr().close(0);
}

void applyTagGainToTracks(int tag, float gain, MIX_Mixer* mixer) {
    if (Main::PIMPL* kit = mainPartOrNull(); kit && kit->audioTrackMgr)
        partOf<AudioTrackMgr::PIMPL>(*kit->audioTrackMgr).updateGain(static_cast<eAudioTrackTag>(tag), gain, mixer);
}

void Screen::PIMPL::resizeDefaultConsole() const {
    GUIMgr* gui = kitGUIMgr();
    Console* console = gui ? gui->getConsole(GUIMgr::DEFAULT_CONSOLE) : nullptr;
    if (console) console->baseWidget().setSize(logicalWidth, static_cast<int>(logicalHeight * 0.75));
}

void Screen::PIMPL::releaseRendererBoundResources() {
    releaseGfxRenderResources();
    dropImageTexturesOf(static_cast<int>(id));
}

}  // namespace Kestrova
