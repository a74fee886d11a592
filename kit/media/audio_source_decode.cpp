#include "media/audio_source_decode.h"

#include "media/audio_decode_limits.h"
#include "media/audio_file_loops.h"
#include "media/flac_header.h"
#include "media/ogg_flac_length.h"
#include "media/ogg_search_cost.h"
#include "media/vorbis_header_check.h"
#include "media/wave_header.h"
#include "media/wave_pipe_sizes.h"

#include <climits>

namespace Kestrova {

namespace {

constexpr int kErrOutOfMemory = -1535;
constexpr uint16_t kMaxWaveChannels = 255;

bool waveChannelsFit(const WaveHeader& header) {
    return header.channels >= 1 && header.channels <= kMaxWaveChannels;
}

// False only for RIFF WAVE data whose format chunk gives 0 or more than 255 channels.
bool waveChannelsFit(SDL_IOStream* io) {
    WaveHeader header;
    return !readWaveHeader(io, header) || !header.hasFormat || waveChannelsFit(header);
}

// Fills the track's info from the format and length (in frames, negative when unknown) of its
// audio and the encoded size.
void describeAudio(AudioTrack::PIMPL& track, const SDL_AudioSpec& spec, int64_t frames, int64_t encodedSize) {
    AudioInfo& info = track.info;
    if (encodedSize > 0) info.sizeBytes = encodedSize > INT_MAX ? INT_MAX : int32_t(encodedSize);
    const int64_t ms = frames > 0 && spec.freq > 0 ? frames * 1000 / spec.freq : 0;
    info.durationMs = ms > INT_MAX ? INT_MAX : int32_t(ms);
    if (spec.freq > 0) {
        info.frequency = spec.freq;
        info.channels = spec.channels;
    }
    const double seconds = info.durationMs / 1000.0;
    if (info.durationMs > 0 && encodedSize > 0 && seconds > 0.001)
        info.bitrateKbps = int32_t(double(encodedSize) * 8 / seconds / 1000);
}

// False, with io closed and SDL's error set, for data refused before any decoder sees it.
bool acceptedBeforeDecoding(SDL_IOStream* io) {
    const Sint64 start = SDL_TellIO(io);
    const auto rewound = [&] { return SDL_SeekIO(io, start, SDL_IO_SEEK_SET) == start; };
    const char* refusal = nullptr;
    if (!waveChannelsFit(io))
        refusal = "WAVE channel count out of range";
    else if (!rewound())
        refusal = "the audio stream cannot be read again";
    else if (!oggSearchWithinBound(io))
        refusal = "the data holds Ogg page captures whose search would cost the decoders far more than its size";
    else if (!rewound())
        refusal = "the audio stream cannot be read again";
    else
        refusal = vorbisHeadersRefusal(io);
    if (!refusal && !rewound()) refusal = "the audio stream cannot be read again";
    if (!refusal) return true;
    SDL_CloseIO(io);
    SDL_SetError("%s", refusal);
    return false;
}

// True when the mixer's WAVE decoder, the first the mixer tries, takes the data from io's
// position on: no decoder that reads Ogg pages then ever sees it, so the searches through the
// whole data that guard those decoders are not needed, and only the headers are read. io is
// left where it was, or the answer is false.
bool takenByWaveDecoder(SDL_IOStream* io) {
    const Sint64 start = SDL_TellIO(io);
    WaveHeader header;
    // A count the decoder would divide by zero on is for acceptedBeforeDecoding to refuse.
    bool taken = start >= 0 && readWaveHeader(io, header) && header.hasFormat && waveChannelsFit(header);
    if (SDL_SeekIO(io, start, SDL_IO_SEEK_SET) != start) return false;
    if (!taken) return false;
    MIX_AudioDecoder* decoder = createSamplesDecoder(io, false, "WAV");
    if (decoder) MIX_DestroyAudioDecoder(decoder);
    return decoder && SDL_SeekIO(io, start, SDL_IO_SEEK_SET) == start;
}

}  // namespace

MIX_Audio* decodeWholeStream(MIX_Mixer* mixer, SDL_IOStream* io) {
    io = withWaveSizesToTheEnd(io);
    if (!io) return nullptr;
    if (!declaredWithinLimits(io)) {
        SDL_CloseIO(io);
        return nullptr;
    }
    return acceptedBeforeDecoding(io) ? decodeWithinLimits(mixer, io) : nullptr;
}

int describeStreamedSource(AudioTrack::PIMPL& track, SDL_IOStream* io, int64_t encodedSize) {
    SDL_AudioSpec spec{};
    int64_t frames = -1;
    io = withWaveSizesToTheEnd(io);
    if (!io) return kErrUndecodable;
    int64_t counted = -1;
    if (!takenByWaveDecoder(io)) {
        // A FLAC written through a pipe, or into Ogg, does not say its length; its last frame's
        // header does, or its last page.
        const Sint64 start = SDL_TellIO(io);
        counted = flacFramesByLastFrame(io);
        if (counted < 0 && start >= 0 && SDL_SeekIO(io, start, SDL_IO_SEEK_SET) == start)
            counted = oggFlacFramesByLastPage(io);
        if (start < 0 || SDL_SeekIO(io, start, SDL_IO_SEEK_SET) != start) {
            SDL_SetError("the audio stream cannot be read again");
            SDL_CloseIO(io);
            return kErrUndecodable;
        }
        if (!acceptedBeforeDecoding(io)) return kErrUndecodable;
    }
    if (!measureWithoutDecoding(io, spec, frames)) return kErrUndecodable;
    if (frames <= 0) frames = counted;
    describeAudio(track, spec, frames, encodedSize);
    return 0;
}

int decodeOwnedBuffer(AudioTrack::PIMPL& track, uint8_t* buffer, int32_t size, MIX_Mixer* mixer, bool keepBytes) {
    SDL_IOStream* io = SDL_IOFromConstMem(buffer, size_t(size));
    if (!io) {
        CMem::free(buffer);
        return kErrMemoryStream;
    }
    MIX_Audio* audio = decodeWholeStream(mixer, io);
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
    SDL_AudioSpec spec{};
    if (!MIX_GetAudioFormat(audio, &spec)) spec = SDL_AudioSpec{};
    describeAudio(track, spec, MIX_GetAudioDuration(audio), encodedSize);
}

}  // namespace Kestrova
