#pragma once
// What the headers of an Ogg Vorbis stream make a decoder allocate before it decodes a
// sample. A few bits of the set-up header declare codebooks and residues whose tables take
// gigabytes, or a codebook whose sort overflows the decoding thread's stack, and a comment
// header declares strings of 4 GiB; decoders build their tables and read those strings first,
// taking gigabytes and seconds, or crashing, for a file of a few kilobytes. Other set-ups make
// every packet of a few bits cost a decoder hundreds of steps for each sample.
#include <SDL3/SDL_iostream.h>

namespace Kestrova {

// Why the data from io's position on cannot be decoded within the kit's bounds, or null: it
// holds Ogg Vorbis streams whose headers, read as either decoder of the mixer reads them,
// declare set-ups beyond what vorbis_setup_cost.h allows (their tables, or the work each
// sample of a packet may take), or comments longer than their packet. libvorbisfile (pages
// checked and searched for as libogg does) reads every stream of a chain and keeps their
// tables, so all the streams that open anywhere in the data count, their set-ups together;
// stb_vorbis (pages taken one after the other as they come, the last read on past the data's
// end) reads only the first. Null for anything else, which the decoders judge themselves.
// Reads the whole data; the position is left anywhere.
const char* vorbisHeadersRefusal(SDL_IOStream* io);

}  // namespace Kestrova
