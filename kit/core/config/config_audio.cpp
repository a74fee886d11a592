// The configuration manager's audio operations.
#include <SDL3_mixer/SDL_mixer.h>

#include "core/config/config_neighbours.h"
#include "core/config/config_pimpl.h"

namespace Kestrova {

// Opens a closed device directly, or replaces an open one. Listeners hear of a replacement while
// the old mixer still exists.
bool ConfigMgr::PIMPL::openAudio(int driver, eConfigAudioFreq freq, eConfigAudioSample sample,
                                 eConfigAudioMode mode) {
    if (!audio.isOpen()) {
        audio.setDriver(driver);
        return audio.open(freq, sample, mode);
    }
    mixerReplacing().notify();
    // SDL3_mixer destroys every decoded sound when it shuts down; held through the change,
    // the tracks' sounds outlive the old mixer and play on the new one.
    const bool held = MIX_Init();
    // Without the extra reference, the shutdown below destroys the sounds, so listeners must let
    // go of them first.
    if (!held) mixerClosing().notify();
    audio.shutdown();
    // Must follow shutdown(), since AudioOutput stores a driver only while closed.
    audio.setDriver(driver);
    const bool opened = audio.open(freq, sample, mode);
    // No new mixer took over, so listeners must let go before MIX_Quit returns the extra
    // reference. If that reference was not obtained, this is their second notice.
    if (!opened) mixerClosing().notify();
    if (held) MIX_Quit();
    return opened;
}

bool ConfigMgr::audioInit(eConfigAudioFreq freq, eConfigAudioSample sample, eConfigAudioMode mode) {
    PIMPL& p = configPart(*this);
    if (p.audio.getDriver() == CAD_OFF) return false;
    // Reuses the stored driver, so a choice made through audioSetDriver counts only if the device
    // was closed at that moment.
    return p.openAudio(p.audio.getDriver(), freq, sample, mode);
}

bool ConfigMgr::audioClose() {
    AudioOutput& audio = configPart(*this).audio;
    if (!audio.isOpen()) return true;
    // Sent before the mixer is destroyed, so that listeners can still release what depends on it.
    mixerClosing().notify();
    audio.shutdown();
    return true;
}

bool ConfigMgr::audioIsReady(eConfigAudioFreq* freq, eConfigAudioSample* sample, eConfigAudioMode* mode) {
    return configPart(*this).audio.query(freq, sample, mode);
}

bool ConfigMgr::audioSetDriver(eConfigAudioDriver driver) { return configPart(*this).audio.setDriver(driver); }

eConfigAudioDriver ConfigMgr::audioGetDriver() {
    return static_cast<eConfigAudioDriver>(configPart(*this).audio.getDriver());
}

const char* ConfigMgr::audioGetDriverInUse() const { return configPart(*this).audio.driverInUse(); }

bool ConfigMgr::audioSetMasterGain(float gain) { return configPart(*this).audio.setMasterGain(gain); }

float ConfigMgr::audioGetMasterGain() const { return configPart(*this).audio.getMasterGain(); }

bool ConfigMgr::audioSetTagGain(eAudioTrackTag tag, float gain) {
    AudioOutput& audio = configPart(*this).audio;
    if (!audio.storeTagGain(tag, gain)) return false;
    // Passes the stored gain rather than the argument: 3.0 goes out as 2.0. The mixer is null
    // while the device is closed.
    tagGainChanged().notify(tag, audio.getTagGain(tag), audio.getMixer());
    return true;
}

float ConfigMgr::audioGetTagGain(eAudioTrackTag tag) const { return configPart(*this).audio.getTagGain(tag); }

// The pointer ends with the device: closing or reopening audio destroys that mixer, so fetch it
// again afterwards.
MIX_Mixer* ConfigMgr::audioGetMixer() { return configPart(*this).audio.getMixer(); }

}  // namespace Kestrova
