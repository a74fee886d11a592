#pragma once
// What the set-up header of a Vorbis stream makes the mixer's decoders build before they decode
// a sample, and what it makes each packet cost them. libvorbis (which the mixer tries first)
// and stb_vorbis (which it tries next) build tables from every codebook, residue, floor and
// mapping the header declares, and a few hundred bytes declare gigabytes of them, or a book
// whose sort overflows the decoding thread's stack. Its floors, residues and couplings can
// also ask hundreds of steps for every sample of a packet only a few bits long, so that
// kilobytes decode for minutes.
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

// The work decoding may take for each value of a block's spectrum (half the block's samples,
// in every channel), in steps of about a multiply-add, as estimated in vorbis_setup_cost.cpp:
// the inverse transform, the floors, the residues' partitions and stages, and the coupling
// steps of the costliest mode. Work that reads bits of a packet is bounded by the packet's
// size and not counted: it is what a set-up makes a packet of a few bits cost. Real encoders'
// set-ups (libvorbis through ffmpeg and sox, ffmpeg's own encoder: 1 to 8 channels, 8 to
// 48 kHz, qualities -1 to 10, and the system's sounds) estimate 40 to 62, the inverse
// transform alone 22 to 26, and decode at 8 to 50 ns a value (white noise at quality 10 is
// the slowest, its code words being many). A floor of type 0 of order 255 estimates 536 and
// decodes at 170 ns a value; 256 coupling steps, 542 and 140 ns; residue partitions of one
// value through eight stages, 382 and 100 ns. Within this bound no set-up makes a packet's
// values cost more than the code words of real sound at the highest quality do.
inline constexpr int64_t kMaxVorbisWorkPerValue = 128;

struct VorbisSetupCost {
    // The bytes of tables the set-up makes a decoder build; -1 when it goes beyond
    // kMaxVorbisSetupBytes or kMaxVorbisCodedEntries (reading stops there) or gives a vector
    // table no dimensions, which libvorbis would divide by. The header is read as both decoders
    // read it: the count goes on through everything either of them would still build, and ends
    // only where both refuse the header, which they do before building anything more.
    int64_t tableBytes = 0;
    // The work for each value, as above; 0 when no packet can be decoded with this set-up
    // (both decoders refuse it, or the identification header's block sizes).
    int64_t workPerValue = 0;
};

// What `setup`, the whole set-up packet (from "\x05vorbis"), costs a decoder of the stream
// that `identification` (its first packet, from "\x01vorbis") opens. All 0 for packets that
// are no such headers.
VorbisSetupCost vorbisSetupCost(const std::vector<uint8_t>& identification, const std::vector<uint8_t>& setup);

}  // namespace Kestrova
