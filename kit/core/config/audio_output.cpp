/*
 * Owns one mixer device together with the settings that outlive it: the driver, the master gain
 * and the tag gains. Opening starts SDL audio, then SDL3_mixer, then the device; a stage that
 * fails takes back the earlier ones, and the object counts as open only after the last. Shutting
 * down undoes the stages in reverse. A driver has to be chosen while the device is closed, whereas
 * gains can change at any time. Tag gains are only stored here, and applying them is left to
 * others.
 */
#include "core/config/audio_output.h"

#include <SDL3/SDL.h>
#include <SDL3_mixer/SDL_mixer.h>

#include "core/config/audio_drivers.h"
#include "core/log/default_log.h"

namespace Kestrova {

namespace {
void logAudioError(const char* format, const char* sdlError) {
    if (Log* log = defaultLog()) log->msg(LL_ERROR, format, sdlError);
}
}  // namespace

float AudioOutput::clampGain(float gain) {
    // Comparisons with NaN are false, so the test is negated; gain < 0 would let NaN through.
    if (!(gain >= 0.0f)) return 0.0f;  // NaN falls here too
    return gain > MAX_GAIN ? MAX_GAIN : gain;
}

void AudioOutput::useDriverHint() {
    if (driver != CAD_DEFAULT) {
        // Override priority makes the hint win over the environment variable. CAD_OFF has no name
        // to pass, and open() returns before calling this for it.
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, audioDriverName(driver), SDL_HINT_OVERRIDE);
        driverHintSet = true;
    } else if (driverHintSet) {
        // A driver asked for earlier would otherwise stay forced for good.
        SDL_ResetHint(SDL_HINT_AUDIO_DRIVER);
        driverHintSet = false;
    }
}

bool AudioOutput::open(eConfigAudioFreq freq, eConfigAudioSample sample, eConfigAudioMode mode) {
    if (driver == CAD_OFF) return false;

    // SDL reads the driver hint when its audio subsystem starts, so setting it while the subsystem
    // already runs would not change the driver.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) useDriverHint();
    // Counted by SDL, so that shutting down takes back only this reference.
    if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) {
        logAudioError("\n[ConfigMgr] Error: couldn't initialize SDL audio subsystem (%s)\n",
                  SDL_GetError());
        return false;
    }
    if (!MIX_Init()) {
        logAudioError("\n[ConfigMgr] Error: couldn't initialize SDL3_mixer library (%s)\n",
                  SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }

    const SDL_AudioSpec spec = requestedSpec(freq, sample, mode);
    MIX_Mixer* created = MIX_CreateMixerDevice(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec);
    if (!created) {
        // Logged before the cleanup, because later SDL calls may replace the error text.
        logAudioError("\n[ConfigMgr] Error: couldn't create mixer device (%s)\n", SDL_GetError());
        MIX_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }

    mixer = created;
    status = 1;
    frequency = spec.freq;
    sampleFormat = spec.format;
    channels = spec.channels;
    masterGain = clampGain(masterGain);
    // A new mixer does not inherit the old one's gain, so the stored gain is applied at each open.
    MIX_SetMixerGain(mixer, masterGain);
    return true;
}

// Shared by open() and isOpenWith() so that both fill in defaults alike: CAF_DEFAULT matches a
// device opened with CAF_44100.
SDL_AudioSpec AudioOutput::requestedSpec(eConfigAudioFreq freq, eConfigAudioSample sample, eConfigAudioMode mode) {
    SDL_AudioSpec spec;
    spec.format = static_cast<SDL_AudioFormat>(sample == CAS_DEFAULT ? CAS_S16 : sample);
    spec.channels = mode == CAM_DEFAULT ? CAM_STEREO : mode;
    spec.freq = freq == CAF_DEFAULT ? CAF_44100 : freq;
    return spec;
}

bool AudioOutput::isOpenWith(int wantedDriver, eConfigAudioFreq freq, eConfigAudioSample sample,
                             eConfigAudioMode mode) const {
    const SDL_AudioSpec spec = requestedSpec(freq, sample, mode);
    return isOpen() && driver == wantedDriver && frequency == spec.freq && sampleFormat == int(spec.format) &&
           channels == spec.channels;
}

// Gives back one SDL3_mixer and one SDL audio reference even without a mixer, so call it once for
// each successful open().
void AudioOutput::shutdown() {
    if (mixer) MIX_DestroyMixer(mixer);
    mixer = nullptr;
    MIX_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    status = 0;
}

bool AudioOutput::query(eConfigAudioFreq* freq, eConfigAudioSample* sample, eConfigAudioMode* mode) const {
    if (!isOpen()) return false;
    SDL_AudioSpec spec;
    if (!MIX_GetMixerFormat(mixer, &spec)) return false;
    if (freq) *freq = static_cast<eConfigAudioFreq>(spec.freq);
    if (sample) *sample = static_cast<eConfigAudioSample>(spec.format);
    if (mode) *mode = static_cast<eConfigAudioMode>(spec.channels);
    return true;
}

bool AudioOutput::setDriver(int wanted) {
    if (!isAudioDriverValid(wanted)) return false;
    // True means the driver is valid, not that it was stored: while the device is open the old one
    // stays.
    if (!isOpen()) driver = wanted;
    return true;
}

const char* AudioOutput::driverInUse() const { return isOpen() ? SDL_GetCurrentAudioDriver() : nullptr; }

bool AudioOutput::setMasterGain(float gain) {
    masterGain = clampGain(gain);
    // Without a device the gain is just kept for the next open(), which counts as success.
    return mixer ? MIX_SetMixerGain(mixer, masterGain) : true;
}

bool AudioOutput::storeTagGain(int tag, float gain) {
    if (tag < 1 || tag > TAG_COUNT) return false;
    // Tags count from 1 and the array from 0, so tag 4 uses tagGains[3].
    tagGains[tag - 1] = clampGain(gain);
    return true;
}

float AudioOutput::getTagGain(int tag) const {
    if (tag < 1 || tag > TAG_COUNT) return 1.0f;
    return tagGains[tag - 1];
}

}  // namespace Kestrova
