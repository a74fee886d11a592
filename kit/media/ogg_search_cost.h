#pragma once
// What finding the Ogg pages of some data costs the mixer's decoders. libogg, under the
// Vorbis, Opus and Ogg FLAC decoders, checksums every page a capture pattern claims before it
// knows whether the page is real, and looks on from the next byte when it is not: "OggS" every
// 32 bytes, each claiming 56 KB, makes a megabyte cost them gigabytes of checksums and seconds.
#include <SDL3/SDL_iostream.h>

#include <cstdint>

namespace Kestrova {

// The bytes of pages libogg checksums to walk Ogg data are at most this many times the data's
// size, plus kOggSearchSlackBytes; real Ogg data is checksummed about once.
inline constexpr int kMaxOggSearchFactor = 4;
inline constexpr int64_t kOggSearchSlackBytes = int64_t(1) << 20;

// False when walking the data from io's position on as libogg walks it checksums more than the
// bound above. Reads the whole data once; the position is left anywhere.
bool oggSearchWithinBound(SDL_IOStream* io);

}  // namespace Kestrova
