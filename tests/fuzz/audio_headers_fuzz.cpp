// Arbitrary bytes as a sound file, read by what the kit reads of it before any decoder: the
// WAVE chunks, a WAVE's sizes that do not fit the file given the data's own, the FLAC STREAMINFO
// and last frame, an Ogg FLAC's last page, what a header declares the samples decode to, the
// links of a chained Ogg Vorbis stream and the runs of one format of an MP3. Nothing may read
// outside the bytes, and what is read must lie within them.
// The decoders themselves are fuzzed with what the kit lets through by vorbis_setup_fuzz and
// audio_track_record_fuzz.
// Seeds: tests/data/audio/headers_corpus.
#include "media/audio_declared_size.h"
#include "media/flac_header.h"
#include "media/mp3_frames.h"
#include "media/ogg_flac_length.h"
#include "media/ogg_vorbis_links.h"
#include "media/wave_header.h"
#include "media/wave_pipe_sizes.h"

#include <SDL3/SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Kestrova;

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

SDL_IOStream* open(const std::vector<uint8_t>& bytes) { return SDL_IOFromConstMem(bytes.data(), bytes.size()); }

// The view that gives a WAVE sizes within the file (written for a pipe, cut short, RF64) reads
// as many bytes as the data holds, the same bytes but for the magic and the size fields.
void checkPipeSizes(const std::vector<uint8_t>& bytes) {
    SDL_IOStream* io = withWaveSizesToTheEnd(open(bytes));
    if (!io) return;
    check(SDL_GetIOSize(io) == Sint64(bytes.size()));
    std::vector<uint8_t> seen(bytes.size() + 1);
    check(SDL_ReadIO(io, seen.data(), seen.size()) == bytes.size());
    size_t changed = 0;
    for (size_t i = 0; i < bytes.size(); ++i) changed += seen[i] != bytes[i];
    check(changed <= 12);
    SDL_CloseIO(io);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // An exact-size copy, so that the sanitizer sees any read past the data.
    const std::vector<uint8_t> bytes(data, data + size);
    SDL_IOStream* io = open(bytes);
    if (!io) return 0;
    WaveHeader wave;
    if (readWaveHeader(io, wave)) check(wave.dataSizeAt < 0 || wave.dataSizeAt + 4 <= Sint64(size));
    SDL_SeekIO(io, 0, SDL_IO_SEEK_SET);
    FlacStreamInfo flac;
    if (readFlacStreamInfo(io, flac)) check(flac.channels >= 1 && flac.channels <= 8 && flac.frames >= 0);
    SDL_SeekIO(io, 0, SDL_IO_SEEK_SET);
    check(flacFramesByLastFrame(io) >= -1);
    SDL_SeekIO(io, 0, SDL_IO_SEEK_SET);
    check(oggFlacFramesByLastPage(io) >= -1);
    SDL_SeekIO(io, 0, SDL_IO_SEEK_SET);
    check(declaredDecodedBytes(io) >= -1);
    SDL_SeekIO(io, 0, SDL_IO_SEEK_SET);
    const std::vector<AudioLink> links = oggVorbisLinks(io);
    int64_t end = 0;
    for (const AudioLink& link : links) {
        check(link.start >= end && link.start < link.end && link.end <= int64_t(size));
        end = link.end;
    }
    check(linkFramesAtRate(links, 48000) >= 0);
    SDL_SeekIO(io, 0, SDL_IO_SEEK_SET);
    end = 0;
    for (const AudioLink& run : mp3FormatRuns(io)) {
        check(run.start >= end && run.start < run.end && run.end <= int64_t(size) && run.frames > 0);
        end = run.end;
    }
    SDL_CloseIO(io);
    checkPipeSizes(bytes);

    return 0;
}
