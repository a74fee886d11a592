#pragma once
// The configuration manager's private part: the screens by id, the audio device and
// the pause of the update loop.
#include <Kestrova/Config.h>

#include <SDL3/SDL_events.h>

#include "core/config/audio_output.h"
#include "core/config/kept_setup_dialog.h"
#include "core/config/screen_pimpl.h"
#include "core/framework/pimpl_manager.h"

namespace Kestrova {

class ConfigMgr::PIMPL : public PIMPL_M {
public:
    PIMPL() : PIMPL_M(kFirstScreenId, ZeroId::FirstObject) {}

    // The update loop's drawing step: every screen's render callback (shown or not) with
    // arg, in registry order. The last callback's answer, or -1 when no screen has one.
    int callRenderCallbacks(int arg);
    // Text input on the window of every shown screen.
    int setTextInput(bool on);
    // The window system's word that a screen's window has a new size (SDL's resize events):
    // a window manager may give a window another size than Screen::setSize asked, answer
    // after setSize stopped waiting, or change it later (the user drags its edge), so the
    // screen takes the real size then and tells whoever stands on it. Other events change
    // nothing.
    void followWindowSize(const SDL_Event& event);
    // Presents every shown screen and counts the frame on it; a hidden screen's frame is
    // presented unseen and not counted, so that what the frame drew is given back with it.
    int render();

    // Images drop their textures of the screen before it is destroyed with its renderer.
    Registry::iterator destroyScreen(Registry::iterator position);
    void destroyAllScreens();

    // Opens the device with that driver and format. An open device is replaced, keeping
    // the audio tracks loaded on it (what plays stops); when the new one cannot be opened,
    // audio ends closed and the tracks are closed with it, as audioClose does.
    bool openAudio(int driver, eConfigAudioFreq freq, eConfigAudioSample sample, eConfigAudioMode mode);

    AudioOutput audio;
    uint8_t mtFriendly = 0;
    // The setup dialog, whose settings last as long as this part.
    KeptSetupDialog setup{nullptr, nullptr};
};

inline ConfigMgr::PIMPL& configPart(const ConfigMgr& manager) { return partOf<ConfigMgr::PIMPL>(manager); }

}  // namespace Kestrova
