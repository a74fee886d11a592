#include "media/wave_pipe_sizes.h"

#include "core/log/default_log.h"
#include "media/audio_io_view.h"
#include "media/wave_header.h"

#include <algorithm>

namespace Kestrova {

namespace {

constexpr int64_t kRiffSizeAt = 4;
constexpr int64_t kRiffHeaderBytes = 8;
// "RIFF" read as a little-endian field, for the magic of an RF64 file.
constexpr uint32_t kRiffMagic = 0x46464952u;
// What sox writes for the data size of a WAVE it cannot go back to (its RIFF size follows
// from it, past the end as well).
constexpr uint32_t kSoxPipeDataSize = 0x7FFFF000u;

// A size field for the bytes from `from` to `end`, within what the field holds.
uint32_t sizeToEnd(int64_t from, int64_t end) {
    return uint32_t(std::clamp<int64_t>(end - from, 0, int64_t(kWaveSizeUnknown) - 1));
}

bool writtenForAPipe(uint32_t size) { return size == kWaveSizeUnknown || size == kSoxPipeDataSize; }

// The data size to give the decoder, or -1 when the header's own is right. `length` counts the
// bytes of the file from the header's start.
int64_t mendedDataSize(const WaveHeader& header, int64_t length) {
    if (header.dataSizeAt < 0) return -1;
    const int64_t available = std::max<int64_t>(length - (header.dataSizeAt + 4), 0);
    if (header.rf64 ? header.ds64DataSize < 0 : writtenForAPipe(header.dataSize)) return available;
    const int64_t declared = header.rf64 ? header.ds64DataSize : int64_t(header.dataSize);
    if (declared <= available) return header.rf64 ? declared : -1;
    const int64_t whole = header.blockAlign > 0 ? available - available % header.blockAlign : available;
    if (Log* log = defaultLog())
        log->msg(LL_WARNING,
                 "\n[AudioTrackMgr] Warning: a WAVE cut short: its data chunk declares %lld bytes, the file holds "
                 "%lld; it is read up to its last whole frame.\n",
                 (long long)declared, (long long)available);
    return whole;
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
    if (!wave) return io;
    const Sint64 size = SDL_GetIOSize(io);
    if (size < start) {
        SDL_SetError("the size of the audio stream is unknown");
        SDL_CloseIO(io);
        return nullptr;
    }
    const int64_t length = size - start;
    const bool riffPastTheEnd = int64_t(header.riffSize) > length - kRiffHeaderBytes;
    const int64_t dataSize = mendedDataSize(header, length);
    if (!header.rf64 && !riffPastTheEnd && dataSize < 0) return io;
    IoViewPatches patches;
    if (header.rf64) patches.fields[0] = {0, kRiffMagic};
    if (header.rf64 || riffPastTheEnd) patches.fields[1] = {kRiffSizeAt, sizeToEnd(kRiffHeaderBytes, length)};
    if (dataSize >= 0) patches.fields[2] = {header.dataSizeAt, sizeToEnd(0, dataSize)};
    SDL_IOStream* view = openIoView(io, start, length, patches, true);
    if (!view) SDL_CloseIO(io);
    return view;
}

}  // namespace Kestrova
