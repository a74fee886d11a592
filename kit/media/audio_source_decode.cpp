#include "media/audio_source_decode.h"

#include <climits>

namespace Kestrova {

namespace {
constexpr int kErrOutOfMemory = -1535;
}

int decodeOwnedBuffer(AudioTrack::PIMPL& track, uint8_t* buffer, int32_t size, MIX_Mixer* mixer, bool keepBytes) {
    SDL_IOStream* io = SDL_IOFromConstMem(buffer, size_t(size));
    if (!io) {
        CMem::free(buffer);
        return kErrMemoryStream;
    }
    MIX_Audio* audio = MIX_LoadAudio_IO(mixer, io, true, true);
    if (!audio) {
        CMem::free(buffer);
        return kErrUndecodable;
    }
    SharedAudio* shared = SharedAudio::make(audio, keepBytes ? buffer : nullptr, size);
    if (!shared) {
        MIX_DestroyAudio(audio);
        CMem::free(buffer);
        return kErrOutOfMemory;
    }
    track.shareSource(shared);
    shared->release();  // the track's reference is now the only one
    if (!keepBytes) CMem::free(buffer);
    describeDecodedAudio(track, audio, size);
    return 0;
}

void describeDecodedAudio(AudioTrack::PIMPL& track, MIX_Audio* audio, int64_t encodedSize) {
    AudioInfo& info = track.info;
    if (encodedSize > 0) info.sizeBytes = encodedSize > INT_MAX ? INT_MAX : int32_t(encodedSize);
    const Sint64 frames = MIX_GetAudioDuration(audio);
    const Sint64 ms = frames > 0 ? MIX_AudioFramesToMS(audio, frames) : 0;
    info.durationMs = ms > 0 ? (ms > INT_MAX ? INT_MAX : int32_t(ms)) : 0;
    SDL_AudioSpec spec{};
    if (MIX_GetAudioFormat(audio, &spec)) {
        info.frequency = spec.freq;
        info.channels = spec.channels;
    }
    const double seconds = info.durationMs / 1000.0;
    if (info.durationMs > 0 && encodedSize > 0 && seconds > 0.001)
        info.bitrateKbps = int32_t(double(encodedSize) * 8 / seconds / 1000);
}

}  // namespace Kestrova
