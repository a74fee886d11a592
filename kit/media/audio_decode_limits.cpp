#include "media/audio_decode_limits.h"

#include <algorithm>

namespace Kestrova {

namespace {

constexpr int kDecodeChunkBytes = 64 * 1024;

// The bytes of samples the stream may decode to, or -1 with SDL's error set when its format
// is beyond the limits.
int64_t decodedByteLimit(MIX_AudioDecoder* decoder, const SDL_AudioSpec& spec) {
    if (spec.channels < 1 || spec.channels > kMaxDecodedChannels || spec.freq < 1 || spec.freq > kMaxDecodedRate) {
        SDL_SetError("audio of %d channels at %d Hz is beyond what the kit decodes", spec.channels, spec.freq);
        return -1;
    }
    const int64_t frameBytes = SDL_AUDIO_FRAMESIZE(spec);
    const Sint64 declared = SDL_GetNumberProperty(MIX_GetAudioDecoderProperties(decoder),
                                                  MIX_PROP_METADATA_DURATION_FRAMES_NUMBER, -1);
    if (declared < 0) return kMaxDecodedAudioBytes;
    // Decoders may pad the end a little; a second more than declared is still the same stream.
    const int64_t declaredFrames = std::min<int64_t>(declared, kMaxDecodedAudioBytes / frameBytes);
    return std::min(kMaxDecodedAudioBytes, (declaredFrames + spec.freq) * frameBytes);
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
        if (size > limit) {
            SDL_SetError("the audio decodes to more than its declared length or the kit's limit");
            return false;
        }
    }
}

}  // namespace

MIX_Audio* decodeWithinLimits(MIX_Mixer* mixer, SDL_IOStream* io) {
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
    // The decoder closes io when it is destroyed, but not when it cannot be made.
    MIX_AudioDecoder* decoder = MIX_CreateAudioDecoder_IO(io, true, 0);
    if (!decoder) {
        SDL_CloseIO(io);
        return nullptr;
    }
    SDL_AudioSpec spec{};
    uint8_t* samples = nullptr;
    int64_t size = 0;
    int64_t limit = -1;
    if (MIX_GetAudioDecoderFormat(decoder, &spec)) limit = decodedByteLimit(decoder, spec);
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
