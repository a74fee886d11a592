#pragma once
// The private part of the audio-track manager: the registry of tracks, the switch that keeps
// encoded source bytes, and the operations the configuration manager and videos reach it by.
#include <Kestrova/Audio.h>
#include <SDL3/SDL.h>
#include <SDL3_mixer/SDL_mixer.h>

#include "core/framework/pimpl_manager.h"

namespace Kestrova {

class AudioTrackMgr::PIMPL : public PIMPL_M {
public:
    PIMPL() : PIMPL_M(0x20000000, ZeroId::NoObject) {}

    // Once per logic tick, from the update loop: mixer tracks whose end the mixer reported are
    // destroyed on the application's thread.
    void update();

    // After the configuration manager stored a tag gain: every track of the tag takes it on
    // the mixer. -1 for a null mixer, else 0.
    int updateGain(eAudioTrackTag tag, float gain, MIX_Mixer* mixer);

    // PCM stream tracks: a track fed with raw samples by the application (a video's sound).
    // Its playback position is how much of the pushed audio the mixer has played, and a new
    // play replaces the sound that reads the stream.
    //
    // A track whose input and output are both `spec`, under name made unique with "_c" (it
    // may begin with '@' or '#'; at most 63 characters). The track id; -511 empty name or name
    // too long; -510 a spec with a frequency, channel count or format of 0 or less; -2008 no
    // SDL audio stream; the creation's own codes.
    int createStreamTrack(const string& name, const SDL_AudioSpec& spec, eAudioTrackTag tag);
    // Appends bytes of samples in the track's spec. False for null data, bytes <= 0, an
    // unknown id or a track without a stream.
    bool putStreamData(int id, const void* data, int bytes);
    // Bytes pushed and not yet taken by the mixer; 0 without such a stream.
    int getStreamQueued(int id);
    // Marks the end of the input, so the stream's tail is converted too.
    bool flushStream(int id);
    // Drops everything queued.
    bool clearStream(int id);
    // Milliseconds played by the track's current sound; -1 without a stream, a sound or a
    // known position.
    int getStreamPosition(int id);
    // Whether the stream track sounds (playing or paused); its finished sounds are destroyed
    // first. False for any other track.
    bool isStreamActive(int id);
    // The mixer device's buffer length in ms; 0 when it cannot be read.
    int getDeviceLatency();

    // A new track under name, which may begin with '@' or '#' (the creation itself refuses
    // them). The id, or the creation's code; -1791 when the new track cannot be found.
    int createTrack(AudioTrackMgr& manager, const string& name, AudioTrack*& made);

    // Every AudioTrack of the registry, in its order.
    template <class Fn>
    void forEachTrack(Fn fn) {
        for (auto& entry : registry)
            if (auto* track = dynamic_cast<AudioTrack*>(entry.second)) fn(*track);
    }
    AudioTrack* track(int id) const { return id == 0 ? nullptr : dynamic_cast<AudioTrack*>(get(id)); }
    // Every track's finished mixer tracks destroyed.
    void reapAll();

    bool keepSourceData = false;
};

// The word reports show for a tag: "Music", "SFX", "Voice" or "Custom".
const char* audioTagWord(int tag);

inline AudioTrackMgr::PIMPL& managerPart(const AudioTrackMgr& manager) { return partOf<AudioTrackMgr::PIMPL>(manager); }

}  // namespace Kestrova
