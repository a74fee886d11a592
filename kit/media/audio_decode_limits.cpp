#include "media/audio_decode_limits.h"

#include "media/audio_declared_size.h"
#include "media/audio_file_loops.h"
#include "media/audio_io_view.h"
#include "media/mp3_frames.h"
#include "media/ogg_vorbis_links.h"

#include <algorithm>
#include <cstdint>
#include <vector>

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
    // Tracks from archives and buffers are always decoded into memory: only a file streams.
    if (decodedBytes < 0)
        SDL_SetError("the audio decodes to more than the %lld MiB a track decoded into memory may keep, as "
                     "every archive and buffer track is; stream it from its file in ALM_STREAM mode",
                     limit);
    else
        SDL_SetError("the audio decodes to %lld MiB, more than the %lld MiB a track decoded into memory may "
                     "keep, as every archive and buffer track is; stream it from its file in ALM_STREAM mode",
                     (long long)((decodedBytes + kBytesPerMiB - 1) / kBytesPerMiB), limit);
}

// The bytes `frames` frames of `spec` take, saturated.
int64_t framesToBytes(int64_t frames, const SDL_AudioSpec& spec) {
    const int64_t frameBytes = SDL_AUDIO_FRAMESIZE(spec);
    return frames > INT64_MAX / frameBytes ? INT64_MAX : frames * frameBytes;
}

// The bytes of samples the stream may decode to, or -1 with SDL's error set when it declares
// a length beyond the limit. A declared length of 0 is no length: FLAC files written through a
// pipe say 0 for "unknown".
int64_t decodedByteLimit(MIX_AudioDecoder* decoder, const SDL_AudioSpec& spec) {
    const Sint64 declared = SDL_GetNumberProperty(MIX_GetAudioDecoderProperties(decoder),
                                                  MIX_PROP_METADATA_DURATION_FRAMES_NUMBER, -1);
    if (declared <= 0) return kMaxDecodedAudioBytes;
    const int64_t declaredBytes = framesToBytes(declared, spec);
    if (declaredBytes > kMaxDecodedAudioBytes) {
        refuseAsTooLong(declaredBytes);
        return -1;
    }
    // Decoders may pad the end a little; a second more than declared is still the same stream.
    return std::min(kMaxDecodedAudioBytes, declaredBytes + framesToBytes(spec.freq, spec));
}

// Samples decoded so far, in SDL's memory.
struct DecodedSamples {
    uint8_t* data = nullptr;
    int64_t size = 0;
    int64_t capacity = 0;

    // Room for `more` bytes after the kept ones; false with SDL's error set out of memory.
    bool reserve(int64_t more) {
        if (capacity - size >= more) return true;
        const int64_t grown = std::max({2 * capacity, size + more, int64_t(4) * kDecodeChunkBytes});
        auto* larger = static_cast<uint8_t*>(SDL_realloc(data, size_t(grown)));
        if (!larger) return false;
        data = larger;
        capacity = grown;
        return true;
    }
};

// Appends decoded chunks to `samples` until the end of the stream; false with SDL's error set
// on a decoding error, on running out of memory or past `limit` bytes.
bool decodeAll(MIX_AudioDecoder* decoder, const SDL_AudioSpec& spec, int64_t limit, DecodedSamples& samples) {
    for (;;) {
        if (!samples.reserve(kDecodeChunkBytes)) return false;
        const int decoded = MIX_DecodeAudio(decoder, samples.data + samples.size, kDecodeChunkBytes, &spec);
        if (decoded < 0) return false;
        if (decoded == 0) return true;
        samples.size += decoded;
        if (samples.size > kMaxDecodedAudioBytes) {
            refuseAsTooLong(-1);
            return false;
        }
        if (samples.size > limit) {
            SDL_SetError("the audio decodes to more than the length it declares");
            return false;
        }
    }
}

// Moves what the converter holds to the end of `samples`; false with SDL's error set out of
// memory or past kMaxDecodedAudioBytes.
bool drainConverter(SDL_AudioStream* converter, DecodedSamples& samples) {
    for (int available; (available = SDL_GetAudioStreamAvailable(converter)) > 0;) {
        if (available > kMaxDecodedAudioBytes - samples.size) {
            refuseAsTooLong(-1);
            return false;
        }
        if (!samples.reserve(available)) return false;
        const int got = SDL_GetAudioStreamData(converter, samples.data + samples.size, available);
        if (got < 0) return false;
        samples.size += got;
    }
    return true;
}

// Decodes one link in its own format, `spec`, and appends it to `samples` converted to
// `target`; false with SDL's error set as decodeAll.
bool decodeConverted(MIX_AudioDecoder* decoder, const SDL_AudioSpec& spec, const SDL_AudioSpec& target,
                     DecodedSamples& samples) {
    const int64_t limit = decodedByteLimit(decoder, spec);
    if (limit < 0) return false;
    SDL_AudioStream* converter = SDL_CreateAudioStream(&spec, &target);
    void* chunk = SDL_malloc(kDecodeChunkBytes);
    bool decoded = converter && chunk;
    for (int64_t linkBytes = 0; decoded;) {
        const int got = MIX_DecodeAudio(decoder, chunk, kDecodeChunkBytes, &spec);
        if (got <= 0) {
            decoded = got == 0 && SDL_FlushAudioStream(converter) && drainConverter(converter, samples);
            break;
        }
        linkBytes += got;
        if (linkBytes > limit) {
            SDL_SetError("the audio decodes to more than the length it declares");
            decoded = false;
        } else {
            decoded = SDL_PutAudioStreamData(converter, chunk, got) && drainConverter(converter, samples);
        }
    }
    SDL_free(chunk);
    SDL_DestroyAudioStream(converter);
    return decoded;
}

// The kinds of data whose links the kit finds itself.
enum class Linked { None, OggVorbis, Mp3 };

// Whether a decoder of the mixer takes the data of io, and whether that is its Vorbis or an MP3
// decoder; false with SDL's error set and io closed when none does. Only headers are read, and
// io is left where it was: the mixer's loader would read the whole data into memory to say as
// much.
bool probeDecoder(SDL_IOStream* io, Linked& linked) {
    const Sint64 start = SDL_TellIO(io);
    MIX_AudioDecoder* probe = createSamplesDecoder(io, false);
    if (probe) {
        const char* name =
            SDL_GetStringProperty(MIX_GetAudioDecoderProperties(probe), MIX_PROP_AUDIO_DECODER_STRING, "");
        linked = SDL_strcmp(name, "VORBIS") == 0                                   ? Linked::OggVorbis
                 : SDL_strcmp(name, "MPG123") == 0 || SDL_strcmp(name, "DRMP3") == 0 ? Linked::Mp3
                                                                                     : Linked::None;
        MIX_DestroyAudioDecoder(probe);
        if (SDL_SeekIO(io, start, SDL_IO_SEEK_SET) == start) return true;
        SDL_SetError("the audio stream cannot be read again");
    }
    SDL_CloseIO(io);
    return false;
}

// A decoder of io, which it closes when destroyed (io is closed too when none is made), and
// its format within the limits; null with SDL's error set.
MIX_AudioDecoder* createDecoder(SDL_IOStream* io, SDL_AudioSpec& spec) {
    MIX_AudioDecoder* decoder = createSamplesDecoder(io, true);
    if (!decoder) return nullptr;
    if (MIX_GetAudioDecoderFormat(decoder, &spec) && formatWithinLimits(spec)) return decoder;
    MIX_DestroyAudioDecoder(decoder);
    return nullptr;
}

// The links of a chained Ogg Vorbis stream in io when the mixer's Vorbis decoder takes it, or
// the runs of one format of an MP3 when an MP3 decoder does (none otherwise), and which of the
// two it is, leaving io where it was; false with SDL's error set and io closed when no decoder
// takes the data or it cannot be read again. A decoder is opened again afterwards, since
// reading the links moves io under it.
bool findDecoderAndLinks(SDL_IOStream* io, Linked& linked, std::vector<AudioLink>& links) {
    if (!probeDecoder(io, linked)) return false;
    if (linked == Linked::None) return true;
    const Sint64 start = SDL_TellIO(io);
    links = linked == Linked::OggVorbis ? oggVorbisLinks(io) : mp3FormatRuns(io);
    if (SDL_SeekIO(io, start, SDL_IO_SEEK_SET) == start) return true;
    SDL_SetError("the audio stream cannot be read again");
    SDL_CloseIO(io);
    return false;
}

// The format a chain whose links differ is decoded to: floats, as many channels as its widest
// link and the highest rate of its links, so that no link loses what it holds.
SDL_AudioSpec widestFormat(const std::vector<AudioLink>& links) {
    SDL_AudioSpec target{SDL_AUDIO_F32, 0, 0};
    for (const AudioLink& link : links) {
        target.channels = std::max(target.channels, link.channels);
        target.freq = std::max(target.freq, link.rate);
    }
    return target;
}

// Audio on the mixer from samples (which it takes over) or null, freeing them, with SDL's
// error set.
MIX_Audio* keepDecoded(MIX_Mixer* mixer, DecodedSamples& samples, const SDL_AudioSpec& spec) {
    if (samples.size == 0) {
        // A truncated file can decode to nothing at all: such a track could never play.
        SDL_SetError("the audio decodes to no samples");
        SDL_free(samples.data);
        return nullptr;
    }
    MIX_Audio* audio = MIX_LoadRawAudioNoCopy(mixer, samples.data, size_t(samples.size), &spec, true);
    if (!audio) SDL_free(samples.data);
    return audio;
}

// Decodes each link of the chain in io (which it closes) with a decoder of its own, which
// never sees a change of format, and converts it to the chain's widest format.
MIX_Audio* decodeLinkByLink(MIX_Mixer* mixer, SDL_IOStream* io, const std::vector<AudioLink>& links) {
    const SDL_AudioSpec target = widestFormat(links);
    const Sint64 start = SDL_TellIO(io);
    const int64_t declaredBytes = framesToBytes(linkFramesAtRate(links, target.freq), target);
    bool decoded = formatWithinLimits(target) && start >= 0;
    if (decoded && declaredBytes > kMaxDecodedAudioBytes) {
        refuseAsTooLong(declaredBytes);
        decoded = false;
    }
    DecodedSamples samples;
    for (size_t i = 0; decoded && i < links.size(); ++i) {
        SDL_IOStream* link = openIoView(io, start + links[i].start, links[i].end - links[i].start, {}, false);
        SDL_AudioSpec spec{};
        Linked linked = Linked::None;
        MIX_AudioDecoder* decoder = link && probeDecoder(link, linked) ? createDecoder(link, spec) : nullptr;
        decoded = decoder && decodeConverted(decoder, spec, target, samples);
        if (decoder) MIX_DestroyAudioDecoder(decoder);
    }
    SDL_CloseIO(io);
    if (decoded) return keepDecoded(mixer, samples, target);
    SDL_free(samples.data);
    return nullptr;
}

// The frames, in `spec`, that the decoder gives from where it is to the end of its stream or
// to a decoding error, where a playing track stops too; -1 with SDL's error set out of memory.
int64_t framesToTheEnd(MIX_AudioDecoder* decoder, const SDL_AudioSpec& spec) {
    void* chunk = SDL_malloc(kDecodeChunkBytes);
    if (!chunk) return -1;
    int64_t bytes = 0;
    for (int got; (got = MIX_DecodeAudio(decoder, chunk, kDecodeChunkBytes, &spec)) > 0;) bytes += got;
    SDL_free(chunk);
    return bytes / SDL_AUDIO_FRAMESIZE(spec);
}

// Joined MP3 files whose format changes, as they stream: the mixer plays them through one
// decoder over all of them, which trims only the encoder delay and padding the first file's
// header gives, and plays in the first file's format, every later file converted to it, its
// positions counted at that rate. What it gives differs from the files' own lengths and
// nothing but decoding tells it, so it is decoded here once, keeping nothing. spec is the
// chain's widest format, as decodeWithinLimits gives it; frames at its rate make the same
// milliseconds as the played frames make at the first file's rate, so that the position where
// the sound ends is its length. False with SDL's error set as measureWithoutDecoding.
bool measureAsStreamed(SDL_IOStream* io, const std::vector<AudioLink>& links, SDL_AudioSpec& spec, int64_t& frames) {
    SDL_AudioSpec played{};
    MIX_AudioDecoder* decoder = createDecoder(io, played);
    if (!decoder) return false;
    const int64_t decoded = framesToTheEnd(decoder, played);
    MIX_DestroyAudioDecoder(decoder);
    if (decoded < 0) return false;
    if (decoded == 0) {
        // A truncated file can decode to nothing at all: such a track could never play.
        SDL_SetError("the audio decodes to no samples");
        return false;
    }
    spec = widestFormat(links);
    const int64_t ms = decoded * 1000 / played.freq;
    // Rounded up: the frames then make ms again, and not one less.
    frames = (ms * spec.freq + 999) / 1000;
    return true;
}

}  // namespace

bool declaredWithinLimits(SDL_IOStream* io) {
    const Sint64 start = SDL_TellIO(io);
    const int64_t declared = declaredDecodedBytes(io);
    if (start < 0 || SDL_SeekIO(io, start, SDL_IO_SEEK_SET) != start) {
        SDL_SetError("the audio stream cannot be read again");
        return false;
    }
    if (declared <= kMaxDecodedAudioBytes) return true;
    refuseAsTooLong(declared);
    return false;
}

bool measureWithoutDecoding(SDL_IOStream* io, SDL_AudioSpec& spec, int64_t& frames) {
    std::vector<AudioLink> links;
    Linked linked = Linked::None;
    if (!findDecoderAndLinks(io, linked, links)) return false;
    if (linked == Linked::Mp3 && linksChangeFormat(links)) return measureAsStreamed(io, links, spec, frames);
    const bool chainChangesFormat = linksChangeFormat(links);
    if (chainChangesFormat) {
        // The first link alone, so that the chunk decoded below never meets a change of format.
        const Sint64 start = SDL_TellIO(io);
        SDL_IOStream* first = start >= 0 ? openIoView(io, start + links[0].start, links[0].end - links[0].start, {}, true)
                                         : nullptr;
        if (!first) {
            SDL_CloseIO(io);
            return false;
        }
        io = first;
    }
    MIX_AudioDecoder* decoder = createDecoder(io, spec);
    if (!decoder) return false;
    frames = SDL_GetNumberProperty(MIX_GetAudioDecoderProperties(decoder), MIX_PROP_METADATA_DURATION_FRAMES_NUMBER, -1);
    // A truncated file can declare a length and decode to nothing at all: such a track could
    // never play. One chunk tells.
    void* chunk = SDL_malloc(kDecodeChunkBytes);
    const int decoded = chunk ? MIX_DecodeAudio(decoder, chunk, kDecodeChunkBytes, &spec) : -1;
    SDL_free(chunk);
    MIX_DestroyAudioDecoder(decoder);
    if (decoded == 0) SDL_SetError("the audio decodes to no samples");
    if (decoded > 0 && chainChangesFormat) {
        // The mixer plays each link at its own rate; the length it declares counts their frames
        // as if all had the first link's.
        spec = widestFormat(links);
        frames = linkFramesAtRate(links, spec.freq);
    }
    return decoded > 0;
}

MIX_Audio* decodeWithinLimits(MIX_Mixer* mixer, SDL_IOStream* io) {
    std::vector<AudioLink> links;
    Linked linked = Linked::None;
    if (!findDecoderAndLinks(io, linked, links)) return nullptr;
    if (linksChangeFormat(links)) return decodeLinkByLink(mixer, io, links);
    SDL_AudioSpec spec{};
    MIX_AudioDecoder* decoder = createDecoder(io, spec);
    if (!decoder) return nullptr;
    DecodedSamples samples;
    const int64_t limit = decodedByteLimit(decoder, spec);
    const bool decoded = limit >= 0 && decodeAll(decoder, spec, limit, samples);
    MIX_DestroyAudioDecoder(decoder);
    if (decoded) return keepDecoded(mixer, samples, spec);
    SDL_free(samples.data);
    return nullptr;
}

}  // namespace Kestrova
