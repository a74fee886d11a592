#pragma once
// The private part of an audio track: its source, its settings and the mixer tracks it has
// started. The mixer reports the end of a mixer track on its own thread, so the sets of mixer
// tracks are guarded by the track's own lock; everything else belongs to the application's
// thread.
#include <Kestrova/Audio.h>
#include <SDL3/SDL.h>
#include <SDL3_mixer/SDL_mixer.h>

#include "core/framework/pimpl.h"
#include "core/framework/spin_lock.h"
#include "media/shared_audio.h"

#include <unordered_set>

namespace Kestrova {

inline constexpr int kAudioTrackVersion = 10;

using MixerTrackSet = std::unordered_set<MIX_Track*, std::hash<MIX_Track*>, std::equal_to<MIX_Track*>,
                                         stl_allocator<MIX_Track*>>;

class AudioTrack::PIMPL : public PIMPL_O {
public:
    PIMPL(uint32_t objectId, const string& objectName);
    ~PIMPL() override;

    // Starts one more mixer track; the codes of AudioTrack::fadeIn.
    int start(int fadeMs, int repeats);
    // Destroys the mixer tracks whose end the mixer reported.
    void reapEnded();
    // Destroys every mixer track of this track at once.
    void release();
    // The live mixer tracks and the current one, read under the lock; the mixer may be called
    // with them afterwards, since only this thread destroys them.
    MixerTrackSet liveSnapshot();
    MIX_Track* current();
    // Runs fn(track) for every live mixer track; false when any call failed.
    template <class Fn>
    bool forEachLive(Fn fn) {
        bool ok = true;
        for (MIX_Track* track : liveSnapshot()) ok = fn(track) && ok;
        return ok;
    }
    bool hasKeptBytes() const { return sharedAudio && sharedAudio->bytes && sharedAudio->size > 0; }
    // Drops this track's hold on its decoded source and takes `source` (which may be null)
    // with a reference of its own.
    void shareSource(SharedAudio* source);
    // Text after the last '.' of the source path; empty without one.
    string sourceExtension() const;
    bool isMemoryTrackWithAudio() const { return loadMode == ALM_MEMORY && sharedAudio && sharedAudio->audio; }

    SharedAudio* sharedAudio = nullptr;
    string sourcePath;
    string sourceKey;
    SpinLock lock;
    MixerTrackSet liveTracks;
    MixerTrackSet stoppedTracks;
    MIX_Track* currentTrack = nullptr;
    SDL_AudioStream* pcmStream = nullptr;
    SDL_AudioSpec pcmSpec{};
    uint8_t isPcmStream = 0;
    uint8_t releasing = 0;
    eAudioTrackTag tag = ATT_SFX;
    int loadMode = 0;
    string mixerTag;
    float pitch = 1.0f;
    uint8_t panLeft = 255;
    uint8_t panRight = 255;
    uint8_t spatialDistance = 0;
    int16_t spatialAngle = 0;
    double loopStart = -1.0;
    double loopEnd = -1.0;
    AudioInfo info;

private:
    int bindSource(MIX_Track* track);
    int applyStartSettings(MIX_Track* track);
    void destroyMixerTrack(MIX_Track* track);
    static void SDLCALL onMixerTrackEnded(void* self, MIX_Track* track);
};

inline AudioTrack::PIMPL& trackPart(const AudioTrack& track) { return partOf<AudioTrack::PIMPL>(track); }

// 3D place of a sound on a circle around the listener.
MIX_Point3D spatialPoint(int16_t angleDegrees, uint8_t distance);

// The mixer the configuration manager opened, or null.
MIX_Mixer* kitMixer();
// The configuration manager's gain of a tag.
float kitTagGain(int tag);

}  // namespace Kestrova
