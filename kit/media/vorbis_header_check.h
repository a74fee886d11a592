#pragma once
// What the headers of an Ogg Vorbis stream make a decoder allocate before it decodes a
// sample. A few bits of the set-up header declare a codebook of 16 million entries of 65535
// dimensions, and a comment header declares strings of 4 GiB; decoders build their tables
// and read those strings first, taking gigabytes and seconds for a file of a few kilobytes.
#include <SDL3/SDL_iostream.h>

#include <cstdint>

namespace Kestrova {

// The decoder tables the kit lets the codebooks of one stream take, as estimated below.
inline constexpr int64_t kMaxVorbisCodebookBytes = int64_t(32) << 20;

// False when the data from io's position on is an Ogg Vorbis stream whose headers, read as
// either decoder of the mixer reads them (pages checked and searched for as libogg does, or
// taken one after the other as they come), declare codebooks whose tables would take more
// than kMaxVorbisCodebookBytes or comments longer than their packet. True for anything else,
// which the decoders judge themselves. The position is left anywhere.
bool vorbisHeadersFit(SDL_IOStream* io);

}  // namespace Kestrova
