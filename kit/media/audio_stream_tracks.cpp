// PCM stream tracks: tracks whose samples the application pushes in while they play, such as
// a video's sound. The SDL audio stream does its own locking against the mixer's thread.
#include <Kestrova/Main.h>

#include "media/audio_track_mgr_pimpl.h"
#include "media/audio_track_pimpl.h"

#include <climits>

namespace Kestrova {

namespace {

constexpr int kErrEmptyName = -511;
constexpr int kErrBadSpec = -510;
constexpr int kErrNoStream = -2008;

// Null for a null track as well as for one without a PCM stream, so the callers below need a
// single test.
SDL_AudioStream* streamOf(AudioTrack* track) { return track ? trackPart(*track).pcmStream : nullptr; }

}  // namespace

int AudioTrackMgr::PIMPL::createStreamTrack(const string& name, const SDL_AudioSpec& spec, eAudioTrackTag tag) {
    if (name.empty()) return kErrEmptyName;
    // A format of 0 is SDL's unknown format, so it is refused along with negative values.
    if (spec.freq <= 0 || spec.channels <= 0 || int(spec.format) <= 0) return kErrBadSpec;
    string unique;
    const int named = makeUniqueName(name, unique, "_c", true, kNameLimit);
    if (named != 0) return named;

    AudioTrack* made = nullptr;
    const int id = createTrack(Main::instance().audioTrackMgr(), unique, made);
    if (id < 0) return id;
    AudioTrack::PIMPL& t = trackPart(*made);
    // Both ends have the same format, so the stream converts nothing and serves as a queue of the
    // pushed samples.
    t.pcmStream = SDL_CreateAudioStream(&spec, &spec);
    if (!t.pcmStream) {
        // The track already has its id here, so it is closed rather than left without a stream.
        close(id);
        return kErrNoStream;
    }
    t.isPcmStream = 1;
    t.pcmSpec = spec;
    t.tag = tag;
    t.loadMode = ALM_STREAM;
    t.sourcePath.clear();
    t.sourceKey.clear();
    t.info = AudioInfo();
    t.info.format = AF_PCM_STREAM;
    t.info.frequency = spec.freq;
    t.info.channels = spec.channels;
    // Bits per second over 1000: 16-bit stereo at 48000 Hz gives 2 * 48000 * 2 * 8 / 1000 = 1536.
    t.info.bitrateKbps = int32_t(uint32_t(SDL_AUDIO_BYTESIZE(spec.format)) * uint32_t(spec.freq) *
                                 uint32_t(spec.channels) * 8u / 1000u);
    return id;
}

// SDL copies the bytes, so the caller may reuse its buffer on return. It refuses a length that is
// not a whole number of sample frames.
bool AudioTrackMgr::PIMPL::putStreamData(int id, const void* data, int bytes) {
    if (!data || bytes <= 0) return false;
    SDL_AudioStream* stream = streamOf(track(id));
    return stream && SDL_PutAudioStreamData(stream, data, bytes);
}

// In bytes. An empty queue, a track without a stream and an SDL error (negative) all give 0.
int AudioTrackMgr::PIMPL::getStreamQueued(int id) {
    SDL_AudioStream* stream = streamOf(track(id));
    const int queued = stream ? SDL_GetAudioStreamQueued(stream) : 0;
    return queued > 0 ? queued : 0;
}

// Lets out the samples SDL holds back for conversion while it waits for more input; more data may
// still be pushed afterwards.
bool AudioTrackMgr::PIMPL::flushStream(int id) {
    SDL_AudioStream* stream = streamOf(track(id));
    return stream && SDL_FlushAudioStream(stream);
}

bool AudioTrackMgr::PIMPL::clearStream(int id) {
    SDL_AudioStream* stream = streamOf(track(id));
    return stream && SDL_ClearAudioStream(stream);
}

int AudioTrackMgr::PIMPL::getStreamPosition(int id) {
    AudioTrack* found = track(id);
    if (!streamOf(found)) return -1;
    MIX_Track* sound = trackPart(*found).current();
    if (!sound) return -1;
    const Sint64 frames = MIX_GetTrackPlaybackPosition(sound);
    if (frames < 0) return -1;
    const Sint64 ms = MIX_TrackFramesToMS(sound, frames);
    if (ms < 0) return -1;
    return ms > INT_MAX ? INT_MAX : int(ms);
}

bool AudioTrackMgr::PIMPL::isStreamActive(int id) {
    AudioTrack* found = track(id);
    if (!found || !trackPart(*found).isPcmStream) return false;
    AudioTrack::PIMPL& t = trackPart(*found);
    // Ended playbacks are reaped before current() is read. A paused track counts as active, and
    // needs its own test because the mixer does not call it playing.
    t.reapEnded();
    MIX_Track* sound = t.current();
    return sound && (MIX_TrackPlaying(sound) || MIX_TrackPaused(sound));
}

int AudioTrackMgr::PIMPL::getDeviceLatency() {
    MIX_Mixer* mixer = kitMixer();
    if (!mixer) return 0;
    const SDL_PropertiesID properties = MIX_GetMixerProperties(mixer);
    if (!properties) return 0;
    const auto device = SDL_AudioDeviceID(SDL_GetNumberProperty(properties, MIX_PROP_MIXER_DEVICE_NUMBER, 0));
    if (!device) return 0;
    SDL_AudioSpec spec{};
    int frames = 0;
    if (!SDL_GetAudioDeviceFormat(device, &spec, &frames) || spec.freq <= 0 || frames <= 0) return 0;
    // The length of one device buffer, widened before multiplying: 1024 frames at 48000 Hz give 21
    // ms. A result of 0 also stands for unknown.
    return int(int64_t(frames) * 1000 / spec.freq);
}

}  // namespace Kestrova
