#pragma once
// What a WAVE or native FLAC file's header says its samples decode to, read before any decoder
// sees the data, so that a sound too long to keep in memory is refused at the cost of its
// header: the mixer's decoders, and the kit's checks before them, read the whole data first.
#include <SDL3/SDL_iostream.h>

#include <cstdint>

namespace Kestrova {

// The bytes of samples the mixer's decoders make of the data from io's position on, as its
// WAVE or FLAC header declares them; -1 for other data, a header that does not say (a FLAC's
// 0 samples, a compressed WAVE) or that cannot be read. A WAVE's samples end where the data
// does, whatever size it gives them. The position is left anywhere.
int64_t declaredDecodedBytes(SDL_IOStream* io);

}  // namespace Kestrova
