#pragma once
// The STREAMINFO block that opens a native FLAC file: its format and the samples it declares.
// A FLAC written through a pipe cannot go back to write its length and declares 0 samples,
// which FLAC defines as "unknown".
#include <SDL3/SDL_iostream.h>

#include <cstdint>

namespace Kestrova {

struct FlacStreamInfo {
    int minBlock = 0;
    int maxBlock = 0;
    int rate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    // Frames (samples of each channel); 0 when the file does not say.
    int64_t frames = 0;
};

// Reads "fLaC" and the STREAMINFO block that must follow it, from io's position on (after an
// ID3v2 tag, which some writers put first); false for anything else. The position is left
// anywhere.
bool readFlacStreamInfo(SDL_IOStream* io, FlacStreamInfo& info);

// The frames of a native FLAC from io's position on that does not say how many it holds, as the
// header of its last frame numbers them (the header nearest the end whose CRC and fields agree
// with the STREAMINFO), reading the STREAMINFO and the last MiB alone; -1 for anything else,
// a FLAC that says, or one whose last frame is not found. The position is left anywhere.
int64_t flacFramesByLastFrame(SDL_IOStream* io);

}  // namespace Kestrova
