#include "media/audio_declared_size.h"

#include "media/flac_header.h"
#include "media/wave_header.h"

#include <algorithm>

namespace Kestrova {

namespace {

constexpr uint16_t kWavePcm = 1;
constexpr uint16_t kWaveFloat = 3;
constexpr uint16_t kWaveAlaw = 6;
constexpr uint16_t kWaveMulaw = 7;

// The bytes the mixer's WAVE decoder makes of one sample: 8- and 16-bit integers stay as they
// are, everything else becomes 32 bits; 0 for encodings whose frames the header does not give.
int64_t waveDecodedSampleBytes(const WaveHeader& header) {
    switch (header.encoding) {
    case kWavePcm: return header.bitsPerSample <= 8 ? 1 : header.bitsPerSample <= 16 ? 2 : 4;
    case kWaveFloat:
    case kWaveAlaw:
    case kWaveMulaw: return 4;
    default: return 0;
    }
}

int64_t waveDecodedBytes(SDL_IOStream* io, int64_t start, const WaveHeader& header) {
    const int64_t sampleBytes = waveDecodedSampleBytes(header);
    if (!header.hasFormat || header.dataSizeAt < 0 || sampleBytes == 0 || header.blockAlign == 0) return -1;
    const Sint64 size = SDL_GetIOSize(io);
    const int64_t dataStart = start + header.dataSizeAt + 4;
    if (size < dataStart) return -1;
    // Samples past the end of the data are not there to decode; a size written for a pipe reaches it.
    const int64_t dataBytes = std::min<int64_t>(header.dataSize, size - dataStart);
    return dataBytes / header.blockAlign * header.channels * sampleBytes;
}

// The mixer's FLAC decoder makes 8, 16 or 32-bit samples, and six channels of three.
int64_t flacDecodedBytes(const FlacStreamInfo& info) {
    if (info.frames == 0) return -1;
    const int64_t sampleBytes = info.bitsPerSample <= 8 ? 1 : info.bitsPerSample <= 16 ? 2 : 4;
    const int64_t channels = info.channels == 3 ? 6 : info.channels;
    return info.frames * channels * sampleBytes;
}

}  // namespace

int64_t declaredDecodedBytes(SDL_IOStream* io) {
    const Sint64 start = SDL_TellIO(io);
    if (start < 0) return -1;
    WaveHeader wave;
    if (readWaveHeader(io, wave)) return waveDecodedBytes(io, start, wave);
    FlacStreamInfo flac;
    if (SDL_SeekIO(io, start, SDL_IO_SEEK_SET) == start && readFlacStreamInfo(io, flac)) return flacDecodedBytes(flac);
    return -1;
}

}  // namespace Kestrova
