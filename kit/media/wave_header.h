#pragma once
// The chunks of a RIFF WAVE file up to its samples: the format and where the samples lie. A
// WAVE written through a pipe cannot go back to write its sizes and leaves them 0xFFFFFFFF,
// which readers take as "to the end of the file". An RF64 file (or BW64, the same layout) is a
// WAVE whose sizes may pass 4 GiB: its 32-bit sizes say 0xFFFFFFFF and a "ds64" chunk before
// the others gives them in 64 bits.
#include <SDL3/SDL_iostream.h>

#include <cstdint>

namespace Kestrova {

inline constexpr uint32_t kWaveSizeUnknown = 0xFFFFFFFFu;

struct WaveHeader {
    bool hasFormat = false;
    // The format tag, or the sub-format's for WAVE_FORMAT_EXTENSIBLE.
    uint16_t encoding = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint32_t riffSize = 0;
    // Where the data chunk's size field lies from the header's start, -1 without a data chunk.
    int64_t dataSizeAt = -1;
    uint32_t dataSize = 0;
    // An RF64 file, and the data size its ds64 chunk gives (-1 without one).
    bool rf64 = false;
    int64_t ds64DataSize = -1;
};

// Reads the chunks from io's position up to the data chunk (at most 64 chunks before it);
// false for data that does not open as RIFF WAVE or RF64 WAVE. A chunk cut short ends the
// reading with what was read. The position is left anywhere.
bool readWaveHeader(SDL_IOStream* io, WaveHeader& header);

}  // namespace Kestrova
