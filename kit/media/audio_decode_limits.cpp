#include "media/audio_decode_limits.h"

#include <algorithm>
#include <cstdint>

namespace Kestrova {

namespace {

constexpr int kDecodeChunkBytes = 64 * 1024;
constexpr int64_t kBytesPerMiB = int64_t(1) << 20;

// False with SDL's error set for a format beyond the limits.
bool formatWithinLimits(const SDL_AudioSpec& spec) {
    if (spec.channels >= 1 && spec.channels <= kMaxDecodedChannels && spec.freq >= 1 && spec.freq <= kMaxDecodedRate)
        return true;
    SDL_SetError("audio of %d channels at %d Hz is beyond what the kit decodes", spec.channels, spec.freq);
    return false;
}

// The reason a sound too long to keep in memory is refused; decodedBytes is -1 when the
// source does not declare its length.
void refuseAsTooLong(int64_t decodedBytes) {
    const long long limit = kMaxDecodedAudioBytes / kBytesPerMiB;
    if (decodedBytes < 0)
        SDL_SetError("the audio decodes to more than the %lld MiB a track decoded into memory may keep; "
                     "load it in stream mode, which keeps no samples",
                     limit);
    else
        SDL_SetError("the audio decodes to %lld MiB, more than the %lld MiB a track decoded into memory may "
                     "keep; load it in stream mode, which keeps no samples",
                     (long long)((decodedBytes + kBytesPerMiB - 1) / kBytesPerMiB), limit);
}

// The bytes of samples the stream may decode to, or -1 with SDL's error set when it declares
// a length beyond the limit.
int64_t decodedByteLimit(MIX_AudioDecoder* decoder, const SDL_AudioSpec& spec) {
    const int64_t frameBytes = SDL_AUDIO_FRAMESIZE(spec);
    const Sint64 declared = SDL_GetNumberProperty(MIX_GetAudioDecoderProperties(decoder),
                                                  MIX_PROP_METADATA_DURATION_FRAMES_NUMBER, -1);
    if (declared < 0) return kMaxDecodedAudioBytes;
    if (declared > kMaxDecodedAudioBytes / frameBytes) {
        refuseAsTooLong(declared > INT64_MAX / frameBytes ? INT64_MAX : declared * frameBytes);
        return -1;
    }
    // Decoders may pad the end a little; a second more than declared is still the same stream.
    return std::min(kMaxDecodedAudioBytes, (declared + spec.freq) * frameBytes);
}

// Appends decoded chunks to `samples` (SDL's memory) until the end of the stream; false with
// SDL's error set on a decoding error, on running out of memory or past `limit` bytes.
bool decodeAll(MIX_AudioDecoder* decoder, const SDL_AudioSpec& spec, int64_t limit, uint8_t*& samples,
               int64_t& size) {
    int64_t capacity = 0;
    for (;;) {
        if (capacity - size < kDecodeChunkBytes) {
            const int64_t grown = std::max<int64_t>(2 * capacity, 4 * kDecodeChunkBytes);
            auto* larger = static_cast<uint8_t*>(SDL_realloc(samples, size_t(grown)));
            if (!larger) return false;
            samples = larger;
            capacity = grown;
        }
        const int decoded = MIX_DecodeAudio(decoder, samples + size, kDecodeChunkBytes, &spec);
        if (decoded < 0) return false;
        if (decoded == 0) return true;
        size += decoded;
        if (size > kMaxDecodedAudioBytes) {
            refuseAsTooLong(-1);
            return false;
        }
        if (size > limit) {
            SDL_SetError("the audio decodes to more than the length it declares");
            return false;
        }
    }
}

// A decoder of io, which it closes when destroyed (io is closed here when none is made), and
// its format within the limits; null with SDL's error set.
MIX_AudioDecoder* openDecoder(MIX_Mixer* mixer, SDL_IOStream* io, SDL_AudioSpec& spec) {
    // SDL_mixer's decoder leaks when no format takes the data; its loader, which decodes
    // nothing yet here, says first whether one does.
    const Sint64 start = SDL_TellIO(io);
    MIX_Audio* probe = MIX_LoadAudio_IO(mixer, io, false, false);
    if (!probe || SDL_SeekIO(io, start, SDL_IO_SEEK_SET) != start) {
        // Destroying nothing would replace the loader's reason with a complaint of its own.
        if (probe) MIX_DestroyAudio(probe);
        SDL_CloseIO(io);
        return nullptr;
    }
    MIX_DestroyAudio(probe);
    MIX_AudioDecoder* decoder = MIX_CreateAudioDecoder_IO(io, true, 0);
    if (!decoder) {
        SDL_CloseIO(io);
        return nullptr;
    }
    if (MIX_GetAudioDecoderFormat(decoder, &spec) && formatWithinLimits(spec)) return decoder;
    MIX_DestroyAudioDecoder(decoder);
    return nullptr;
}

}  // namespace

bool measureWithoutDecoding(MIX_Mixer* mixer, SDL_IOStream* io, SDL_AudioSpec& spec, int64_t& frames) {
    MIX_AudioDecoder* decoder = openDecoder(mixer, io, spec);
    if (!decoder) return false;
    frames = SDL_GetNumberProperty(MIX_GetAudioDecoderProperties(decoder), MIX_PROP_METADATA_DURATION_FRAMES_NUMBER, -1);
    // A truncated file can declare a length and decode to nothing at all: such a track could
    // never play. One chunk tells.
    void* chunk = SDL_malloc(kDecodeChunkBytes);
    const int decoded = chunk ? MIX_DecodeAudio(decoder, chunk, kDecodeChunkBytes, &spec) : -1;
    SDL_free(chunk);
    MIX_DestroyAudioDecoder(decoder);
    if (decoded == 0) SDL_SetError("the audio decodes to no samples");
    return decoded > 0;
}

MIX_Audio* decodeWithinLimits(MIX_Mixer* mixer, SDL_IOStream* io) {
    SDL_AudioSpec spec{};
    MIX_AudioDecoder* decoder = openDecoder(mixer, io, spec);
    if (!decoder) return nullptr;
    uint8_t* samples = nullptr;
    int64_t size = 0;
    const int64_t limit = decodedByteLimit(decoder, spec);
    const bool decoded = limit >= 0 && decodeAll(decoder, spec, limit, samples, size);
    MIX_DestroyAudioDecoder(decoder);
    if (!decoded || size == 0) {
        // A truncated file can decode to nothing at all: such a track could never play.
        if (decoded) SDL_SetError("the audio decodes to no samples");
        SDL_free(samples);
        return nullptr;
    }
    MIX_Audio* audio = MIX_LoadRawAudioNoCopy(mixer, samples, size_t(size), &spec, true);
    if (!audio) SDL_free(samples);
    return audio;
}

}  // namespace Kestrova
