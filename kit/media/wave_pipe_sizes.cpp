#include "media/wave_pipe_sizes.h"

#include "media/audio_io_view.h"
#include "media/wave_header.h"

#include <algorithm>

namespace Kestrova {

namespace {

constexpr int64_t kRiffSizeAt = 4;
constexpr int64_t kRiffHeaderBytes = 8;

// A size field for the bytes from `from` to `end`, within what the field holds.
uint32_t sizeToEnd(int64_t from, int64_t end) {
    return uint32_t(std::clamp<int64_t>(end - from, 0, int64_t(kWaveSizeUnknown) - 1));
}

}  // namespace

SDL_IOStream* withWaveSizesToTheEnd(SDL_IOStream* io) {
    const Sint64 start = SDL_TellIO(io);
    WaveHeader header;
    const bool wave = start >= 0 && readWaveHeader(io, header);
    if (start < 0 || SDL_SeekIO(io, start, SDL_IO_SEEK_SET) != start) {
        SDL_SetError("the audio stream cannot be read again");
        SDL_CloseIO(io);
        return nullptr;
    }
    const bool riffUnknown = wave && header.riffSize == kWaveSizeUnknown;
    const bool dataUnknown = wave && header.dataSizeAt >= 0 && header.dataSize == kWaveSizeUnknown;
    if (!riffUnknown && !dataUnknown) return io;
    const Sint64 size = SDL_GetIOSize(io);
    const int64_t length = size - start;
    IoViewPatches patches;
    if (riffUnknown) patches.fields[0] = {kRiffSizeAt, sizeToEnd(kRiffHeaderBytes, length)};
    if (dataUnknown) patches.fields[1] = {header.dataSizeAt, sizeToEnd(header.dataSizeAt + 4, length)};
    if (size < start) {
        SDL_SetError("the size of the audio stream is unknown");
        SDL_CloseIO(io);
        return nullptr;
    }
    SDL_IOStream* view = openIoView(io, start, length, patches, true);
    if (!view) SDL_CloseIO(io);
    return view;
}

}  // namespace Kestrova
