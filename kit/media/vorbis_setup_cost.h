#pragma once
// What the set-up header of a Vorbis stream makes the mixer's decoders build before they decode
// a sample. libvorbis (which the mixer tries first) and stb_vorbis (which it tries next) build
// tables from every codebook, residue, floor and mapping the header declares, and a few hundred
// bytes declare gigabytes of them, or a book whose sort overflows the decoding thread's stack.
#include <cstdint>
#include <vector>

namespace Kestrova {

// The tables one set-up may make a decoder build, as estimated in vorbis_setup_cost.cpp: the
// entries, vectors and values of every codebook, a row for each entry of each residue's
// classification book, and what each book, floor, residue, mapping and mode keeps. The set-ups
// of real encoders (libvorbis, ffmpeg's own encoder, sox: mono and stereo, 8 to 48 kHz,
// qualities -1 to 10) estimate under 1 MiB, so a chain of some 35 such streams still fits
// (vorbis_header_check.h counts a chain's set-ups together).
inline constexpr int64_t kMaxVorbisSetupBytes = int64_t(32) << 20;

// The entries one codebook may give code words to. libvorbis sorts a book's code words on the
// stack of the thread that opens or reaches the stream, 12 bytes for each, so a book of a
// million entries overflows even a main thread's 8 MiB. At this bound the sort takes 192 KiB;
// decoding a residue then takes at most 64 KiB (16 bytes for each line of half the longest
// block), and the rest of either decoder's stack use is fixed or follows the channel count.
// A thread with a 1 MiB stack thus decodes any set-up the kit accepts. The largest book of any
// encoder measured has 6561 entries (3^8, in the tables of libvorbis and of ffmpeg), of which
// at most 625 have code words.
inline constexpr int64_t kMaxVorbisCodedEntries = 16384;

// The bytes of tables `setup`, the whole set-up packet (from "\x05vorbis") of a stream of
// `channels` channels, makes a decoder build, as estimated; -1 when it goes beyond either bound
// above (reading stops there) or gives a vector table no dimensions, which libvorbis would
// divide by. The header is read as both decoders read it: the count goes on through everything
// either of them would still build, and ends only where both refuse the header, which they do
// before building anything more. 0 for a packet that is no set-up header.
int64_t vorbisSetupBytes(const std::vector<uint8_t>& setup, int channels);

}  // namespace Kestrova
