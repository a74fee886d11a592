#pragma once
// The pages of Ogg data, found as the mixer's decoders find them. Any bytes may hold "OggS"
// every few bytes, each claiming a page of up to 64 KiB; checking each claim by reading its
// page again would cost the data's size times 64 KiB, so the reader reads every byte once and
// checks a claimed page's CRC from the CRCs of the data before and after it.
#include <SDL3/SDL_iostream.h>

#include <cstdint>
#include <vector>

namespace Kestrova {

struct OggPage {
    // Where the page starts, counted from the reader's first byte.
    int64_t offset = 0;
    // -1 when no packet ends on the page.
    int64_t granule = -1;
    uint8_t flags = 0;
    uint32_t serial = 0;
    std::vector<uint8_t> lacing;
    std::vector<uint8_t> body;
};

// Reads the pages from io's position on, never seeking. Checked, a page is looked for as libogg
// looks for one (skipping any other bytes), and one whose CRC fails is passed over from its
// next byte on; unchecked, as stb_vorbis reads them, each page must follow the last, and one
// whose body the data's end cuts is the last, read with zeros for its missing bytes. Keeps at
// most some 200 KiB of the data at a time.
class OggPageReader {
public:
    OggPageReader(SDL_IOStream* io, bool checked);

    // The next page; false at the end of the data, or unchecked at anything that is no page.
    bool read(OggPage& page);
    // The bytes of every page whose CRC was checked, passed or failed: what libogg checksums
    // to find the same pages. About the data's size for real Ogg data.
    int64_t checkedPageBytes() const { return checkedBytes; }
    // The bytes read from io so far.
    int64_t bytesRead() const { return windowStart + int64_t(window.size()) - start; }

private:
    // Makes the bytes from `at` (never before an earlier call's) to at + size present; false
    // when the data ends first.
    bool have(int64_t at, size_t size);
    const uint8_t* bytesAt(int64_t at) const { return window.data() + (at - windowStart); }
    // Where the next "OggS" starts from `from` on, or -1 when the data ends first.
    int64_t findCapture(int64_t from);
    // The CRC of the page of `size` bytes at `at`, its own CRC field counted as zero.
    uint32_t pageCrc(int64_t at, size_t size) const;

    SDL_IOStream* io;
    bool checked;
    bool ended = false;
    int64_t start;
    int64_t next;
    int64_t checkedBytes = 0;
    int64_t windowStart;
    std::vector<uint8_t> window;
    // The CRC of the window's first i bytes at i.
    std::vector<uint32_t> prefixCrc{0};
};

}  // namespace Kestrova
