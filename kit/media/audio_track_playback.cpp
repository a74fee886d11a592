// Mixer tracks of an audio track: starting one, filing it when the mixer reports its end,
// and destroying finished ones on the application's thread.
//
// The mixer calls the end callback while it holds its own lock, and the callback then takes
// the track's lock. So the application thread never calls into the mixer while it holds the
// track's lock: it reads what it needs under the lock and calls the mixer afterwards. Mixer
// tracks are destroyed only on the application thread, so a pointer read under the lock stays
// valid there until that thread destroys it.
#include <Kestrova/Config.h>

#include "core/log/default_log.h"
#include "core/main/kit_modules.h"
#include "media/audio_file_loops.h"
#include "media/audio_track_pimpl.h"
#include "media/wave_pipe_sizes.h"

#include <cmath>
#include <cstdio>

namespace Kestrova {

namespace {

// start() returns the code of the first step that fails. kErrNoSource covers several cases: no
// mixer, a PCM track without its stream, a load mode with nothing to play, and a source the mixer
// refuses.
constexpr int kErrNoSource = -2047;
constexpr int kErrTrackNotCreated = -1535;
constexpr int kErrFileNotOpened = -767;
constexpr int kErrFileRefused = -254;
constexpr int kErrTagRefused = -253;
constexpr int kErrGainRefused = -252;
constexpr int kErrPitchRefused = -251;
constexpr int kErrPositionRefused = -250;
constexpr int kErrStereoRefused = -249;
constexpr int kErrNoProperties = -1534;
constexpr int kErrCallbackRefused = -248;
constexpr int kErrPlayRefused = -247;

// Pi divided by 180, so 90 degrees become about 1.5708 radians.
constexpr double kRadiansPerDegree = 0.017453292;

}  // namespace

MIX_Mixer* kitMixer() {
    ConfigMgr* config = kitConfigMgr();
    return config ? config->audioGetMixer() : nullptr;
}

// Without a configuration manager the gain is neutral, 1.0.
float kitTagGain(int tag) {
    ConfigMgr* config = kitConfigMgr();
    return config ? config->audioGetTagGain(static_cast<eAudioTrackTag>(tag)) : 1.0f;
}

// Angle 0 lies on the positive z axis and 90 on the positive x axis: distance 10 gives about (0,
// 0, 10) and (10, 0, 0). Height is always 0.
MIX_Point3D spatialPoint(int16_t angleDegrees, uint8_t distance) {
    const double a = angleDegrees * kRadiansPerDegree;
    const double d = distance;
    return MIX_Point3D{float(std::sin(a) * d), 0.0f, float(std::cos(a) * d)};
}

AudioTrack::PIMPL::PIMPL(uint32_t objectId, const string& objectName) : PIMPL_O(objectId, objectName) {
    char text[16];
    // The object id makes the mixer tag specific to this track: id 0x20000001 gives
    // "ATT_20000001". That is 12 characters and a terminator, which fits the 16 bytes.
    std::snprintf(text, sizeof text, "ATT_%08x", objectId);
    mixerTag = text;
}

AudioTrack::PIMPL::~PIMPL() {
    // The mixer tracks go first because they may still be reading the shared audio or the PCM
    // stream released below.
    release();
    shareSource(nullptr);
    if (pcmStream) SDL_DestroyAudioStream(pcmStream);
}

void AudioTrack::PIMPL::shareSource(SharedAudio* source) {
    // The new reference is taken before the old one is dropped. If both are the same object, the
    // reverse order could bring its count to zero and free it just before it is stored again.
    if (source) source->addRef();
    if (sharedAudio) sharedAudio->release();
    sharedAudio = source;
}

string AudioTrack::PIMPL::sourceExtension() const {
    const size_t dot = sourcePath.rfind('.');
    // "theme.ogg" gives "ogg"; a path ending in a dot gives an empty string.
    return dot == string::npos ? string() : sourcePath.substr(dot + 1);
}

// Runs on the mixer's thread, so it only moves the pointer from the live to the stopped set and
// leaves destruction to reapEnded(). A track no longer in liveTracks is ignored. If the current
// track ended, any remaining live one takes its place; the set has no order, so it need not be the
// newest.
void SDLCALL AudioTrack::PIMPL::onMixerTrackEnded(void* self, MIX_Track* track) {
    PIMPL& p = *static_cast<PIMPL*>(self);
    p.lock.lock();
    if (!p.releasing && p.liveTracks.erase(track)) {
        if (p.currentTrack == track) p.currentTrack = p.liveTracks.empty() ? nullptr : *p.liveTracks.begin();
        p.stoppedTracks.insert(track);
    }
    p.lock.unlock();
}

void AudioTrack::PIMPL::destroyMixerTrack(MIX_Track* track) {
    // The callback is detached first so the mixer no longer holds a pointer to this object for the
    // track. The PCM stream is unhooked as well, because it belongs to this object and outlives
    // the mixer track.
    MIX_SetTrackStoppedCallback(track, nullptr, nullptr);
    if (isPcmStream) MIX_SetTrackAudioStream(track, nullptr);
    MIX_DestroyTrack(track);
}

// The set is swapped out under the lock and destroyed after unlocking. Calling the mixer with the
// lock held could deadlock with an end callback, which takes the two locks in the opposite order.
void AudioTrack::PIMPL::reapEnded() {
    MixerTrackSet ended;
    lock.lock();
    if (!stoppedTracks.empty()) ended.swap(stoppedTracks);
    lock.unlock();
    for (MIX_Track* track : ended) destroyMixerTrack(track);
}

// Gathers live and finished tracks in one step under the lock, then destroys them outside it. The
// flag is cleared at the end so that ends of sounds started later are filed again.
void AudioTrack::PIMPL::release() {
    MixerTrackSet gathered;
    lock.lock();
    releasing = 1;
    gathered.swap(liveTracks);
    gathered.insert(stoppedTracks.begin(), stoppedTracks.end());
    stoppedTracks.clear();
    currentTrack = nullptr;
    lock.unlock();
    // With `releasing` set, an end reported meanwhile leaves the sets alone.
    for (MIX_Track* track : gathered) destroyMixerTrack(track);
    lock.lock();
    releasing = 0;
    lock.unlock();
}

// Picks the source by kind: the PCM stream, decoded audio shared in memory, or a file opened anew
// for each start. Because of that last case, several sounds of one streamed track each have their
// own read position.
int AudioTrack::PIMPL::bindSource(MIX_Track* track) {
    if (isPcmStream) {
        if (!pcmStream) return kErrNoSource;
        return MIX_SetTrackAudioStream(track, pcmStream) ? 0 : kErrNoSource;
    }
    const bool memory = isMemoryTrackWithAudio();
    const bool stream = loadMode == ALM_STREAM && !sourcePath.empty();
    if (!memory && !stream) {
        if (Log* log = defaultLog())
            log->msg(LL_WARNING,
                     "[AudioTrack] Warning: Track '%s' is not correctly loaded or mode is unknown (Mode: %d).\n",
                     name.c_str(), loadMode);
        return kErrNoSource;
    }
    if (memory) return MIX_SetTrackAudio(track, sharedAudio->audio) ? 0 : kErrNoSource;
    SDL_IOStream* io = SDL_IOFromFile(sourcePath.c_str(), "rb");
    if (io) io = withWaveSizesToTheEnd(io);
    if (!io) return kErrFileNotOpened;
    return setTrackSamplesStream(track, io) ? 0 : kErrFileRefused;
}

int AudioTrack::PIMPL::applyStartSettings(MIX_Track* track) {
    // The tag is what lets updateGain() reach this sound later. The gain set next is the one in
    // force now.
    if (!MIX_TagTrack(track, mixerTag.c_str())) return kErrTagRefused;
    if (!MIX_SetTrackGain(track, kitTagGain(tag))) return kErrGainRefused;
    if (pitch != 1.0f && !MIX_SetTrackFrequencyRatio(track, pitch)) return kErrPitchRefused;
    // A 3D position takes precedence over panning, and distance 0 means no position. Full pan on
    // both sides (255, 255) is neutral and is not sent.
    if (spatialDistance != 0) {
        const MIX_Point3D point = spatialPoint(spatialAngle, spatialDistance);
        if (!MIX_SetTrack3DPosition(track, &point)) return kErrPositionRefused;
    } else if (panLeft != 255 || panRight != 255) {
        // Maps 0..255 to 0.0..1.0, so 255 gives 1.0 and 51 gives 0.2.
        const MIX_StereoGains gains{panLeft / 255.0f, panRight / 255.0f};
        if (!MIX_SetTrackStereo(track, &gains)) return kErrStereoRefused;
    }
    return 0;
}

// Each step runs only while result is 0, so the first failure skips the rest and reaches the
// shared cleanup. Unless the track is a PCM stream, sounds already running go on, and the new one
// becomes current.
int AudioTrack::PIMPL::start(int fadeMs, int repeats) {
    reapEnded();
    MIX_Mixer* mixer = kitMixer();
    if (!mixer) return kErrNoSource;
    // A stream has one reader: a new start replaces the sound that reads it.
    if (isPcmStream) release();
    MIX_Track* track = MIX_CreateTrack(mixer);
    if (!track) return kErrTrackNotCreated;

    int result = bindSource(track);
    if (result == 0) result = applyStartSettings(track);
    SDL_PropertiesID options = 0;
    if (result == 0) {
        options = SDL_CreateProperties();
        if (!options) result = kErrNoProperties;
    }
    if (result == 0) {
        SDL_SetNumberProperty(options, MIX_PROP_PLAY_LOOPS_NUMBER, repeats);
        if (fadeMs > 0) SDL_SetNumberProperty(options, MIX_PROP_PLAY_FADE_IN_MILLISECONDS_NUMBER, fadeMs);
        // Loop points are held in seconds and passed in whole milliseconds: 1.5 becomes 1500.
        // Negative values, the default, mean unset.
        if (loopStart >= 0) SDL_SetNumberProperty(options, MIX_PROP_PLAY_LOOP_START_MILLISECOND_NUMBER, int(loopStart * 1000));
        if (loopEnd >= 0) SDL_SetNumberProperty(options, MIX_PROP_PLAY_MAX_MILLISECONDS_NUMBER, int(loopEnd * 1000));
        if (!MIX_SetTrackStoppedCallback(track, onMixerTrackEnded, this)) {
            SDL_DestroyProperties(options);
            result = kErrCallbackRefused;
        }
    }
    // The track is not in any set yet, so it is destroyed directly and without the lock.
    if (result != 0) {
        if (isPcmStream) MIX_SetTrackAudioStream(track, nullptr);
        MIX_DestroyTrack(track);
        return result;
    }

    // The track is filed before it plays. A very short sound may end on the mixer's thread at
    // once, and the callback would ignore a track it does not find in liveTracks, leaving it never
    // reaped.
    lock.lock();
    liveTracks.insert(track);
    currentTrack = track;
    lock.unlock();
    const bool playing = MIX_PlayTrack(track, options);
    SDL_DestroyProperties(options);
    if (playing) return 0;
    // The track never played, so it is taken out of the live set before it is destroyed; otherwise
    // a later snapshot would hand out a dead pointer.
    lock.lock();
    liveTracks.erase(track);
    if (currentTrack == track) currentTrack = nullptr;
    lock.unlock();
    destroyMixerTrack(track);
    return kErrPlayRefused;
}

}  // namespace Kestrova
