#pragma once
// A part of another stream, seen as a whole stream of its own, with a few 32-bit fields of it
// replaced: one link of a chained Ogg file for a decoder of its own, or a WAVE header whose
// sizes do not fit the file (written for a pipe, cut short, or RF64's) given the sizes the file
// has.
#include <SDL3/SDL_iostream.h>

#include <cstdint>

namespace Kestrova {

struct IoViewPatch {
    // Where the field lies in the view; a patch at -1 replaces nothing.
    int64_t at = -1;
    // Written little-endian.
    uint32_t value = 0;
};

struct IoViewPatches {
    IoViewPatch fields[3];
};

// The `length` bytes of base from `start`, with `patches` applied; reading moves base's
// position. Closing the view closes base when closeBase is set; null with SDL's error set (and
// base left open) when it cannot be made.
SDL_IOStream* openIoView(SDL_IOStream* base, int64_t start, int64_t length, const IoViewPatches& patches,
                         bool closeBase);

}  // namespace Kestrova
