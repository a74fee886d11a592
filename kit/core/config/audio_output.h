#pragma once
// The audio device of the configuration manager: the SDL3_mixer mixer opened on SDL's
// default playback device, the driver asked for and the master and tag gains.
#include <Kestrova/Config.h>
#include <SDL3/SDL_audio.h>

namespace Kestrova {

class AudioOutput : public CMemAllocator {
public:
    static constexpr int TAG_COUNT = 4;
    static constexpr float MAX_GAIN = 2.0f;

    AudioOutput() = default;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool isOpen() const { return status == 1; }
    // Opens the device; the caller closes a device that is already open first.
    bool open(eConfigAudioFreq freq, eConfigAudioSample sample, eConfigAudioMode mode);
    // Whether the device is open with that driver and the format open() would ask for.
    bool isOpenWith(int wantedDriver, eConfigAudioFreq freq, eConfigAudioSample sample, eConfigAudioMode mode) const;
    // Destroys the mixer, shuts SDL3_mixer down and quits SDL's audio subsystem.
    void shutdown();
    bool query(eConfigAudioFreq* freq, eConfigAudioSample* sample, eConfigAudioMode* mode) const;

    // Only stored while the device is closed; a value outside the driver table is refused.
    bool setDriver(int driver);
    int getDriver() const { return driver; }
    const char* driverInUse() const;

    bool setMasterGain(float gain);
    float getMasterGain() const { return masterGain; }
    // False for a tag outside 1 to 4; the gain is clamped and stored.
    bool storeTagGain(int tag, float gain);
    float getTagGain(int tag) const;
    MIX_Mixer* getMixer() const { return mixer; }

    // What the last successful open asked for, with the defaults filled in.
    int requestedFrequency() const { return frequency; }
    int requestedSampleFormat() const { return sampleFormat; }
    int requestedChannels() const { return channels; }

    static float clampGain(float gain);
    // The format SDL is asked for: the DEFAULT values become 44100 Hz, signed 16-bit, stereo.
    static SDL_AudioSpec requestedSpec(eConfigAudioFreq freq, eConfigAudioSample sample, eConfigAudioMode mode);

private:
    void useDriverHint();

    int status = 0;
    int driver = CAD_DEFAULT;
    int sampleFormat = CAS_S16;
    int frequency = CAF_22050;
    int channels = CAM_STEREO;
    float masterGain = 1.0f;
    float tagGains[TAG_COUNT] = {1.0f, 1.0f, 1.0f, 1.0f};
    MIX_Mixer* mixer = nullptr;
    // Whether the driver hint in SDL is ours, so that going back to the default
    // driver can take it away again.
    bool driverHintSet = false;
};

}  // namespace Kestrova
