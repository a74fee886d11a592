#include "media/vorbis_header_check.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace Kestrova {

namespace {

constexpr int kPageHeaderSize = 27;
constexpr uint8_t kContinuedPacket = 0x01;
constexpr uint8_t kFirstPage = 0x02;
// libogg looks this far for the next page before it gives up.
constexpr int64_t kPageSearchBytes = 65536;
constexpr size_t kHeaderPackets = 3;
constexpr uint32_t kCodebookSync = 0x564342;
constexpr int kMaxCodewordLength = 32;
// What a decoder keeps per codebook entry (length, code word, sorted code word and index,
// tree nodes), per number of a vector table, and per value read for the table.
constexpr int64_t kBytesPerEntry = 32;
constexpr int64_t kBytesPerVectorNumber = 4;
constexpr int64_t kBytesPerLookupValue = 8;

using Bytes = std::vector<uint8_t>;

constexpr std::array<uint32_t, 256> kCrcTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t crc = i << 24;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        table[i] = crc;
    }
    return table;
}();

uint32_t pageCrc(const uint8_t* header, size_t headerSize, const Bytes& body) {
    uint32_t crc = 0;
    for (size_t i = 0; i < headerSize; ++i) {
        const uint8_t byte = i >= 22 && i < 26 ? 0 : header[i];
        crc = (crc << 8) ^ kCrcTable[(crc >> 24) ^ byte];
    }
    for (uint8_t byte : body) crc = (crc << 8) ^ kCrcTable[(crc >> 24) ^ byte];
    return crc;
}

uint32_t littleEndian32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

struct Page {
    uint8_t flags = 0;
    uint32_t serial = 0;
    Bytes lacing;
    Bytes body;
};

// The pages of the data in order. Checked, a page is looked for as libogg does (skipping
// other bytes for a while) and one whose CRC fails is passed over from its next byte on;
// unchecked, each page must follow the last.
class PageReader {
public:
    PageReader(SDL_IOStream* io, bool checked) : io(io), checked(checked), next(SDL_TellIO(io)) {}

    bool read(Page& page) {
        if (next < 0) return false;
        for (int64_t searched = 0; searched <= kPageSearchBytes;) {
            int64_t at = next;
            if (checked) {
                at = findCapture(next, kPageSearchBytes - searched);
                if (at < 0) return false;
                searched += at - next;
            }
            std::array<uint8_t, kPageHeaderSize + 255> header{};
            if (!readAt(at, header.data(), kPageHeaderSize) || std::memcmp(header.data(), "OggS", 4) != 0 ||
                header[4] != 0) {
                if (!lookOnAfter(at, searched)) return false;
                continue;
            }
            const size_t segments = header[26];
            if (!readAt(at + kPageHeaderSize, header.data() + kPageHeaderSize, segments)) return false;
            page.lacing.assign(header.begin() + kPageHeaderSize, header.begin() + kPageHeaderSize + segments);
            size_t bodySize = 0;
            for (uint8_t value : page.lacing) bodySize += value;
            page.body.resize(bodySize);
            const int64_t bodyAt = at + kPageHeaderSize + int64_t(segments);
            if (!readAt(bodyAt, page.body.data(), bodySize)) return false;
            if (checked && pageCrc(header.data(), kPageHeaderSize + segments, page.body) != littleEndian32(&header[22])) {
                if (!lookOnAfter(at, searched)) return false;
                continue;
            }
            page.flags = header[5];
            page.serial = littleEndian32(&header[14]);
            next = bodyAt + int64_t(bodySize);
            return true;
        }
        return false;
    }

private:
    // Unchecked reading ends at anything that is no page (false); checked reading looks on from
    // the byte after.
    bool lookOnAfter(int64_t at, int64_t& searched) {
        if (!checked) return false;
        next = at + 1;
        ++searched;
        return true;
    }

    bool readAt(int64_t at, void* out, size_t size) {
        if (size == 0) return true;
        return SDL_SeekIO(io, at, SDL_IO_SEEK_SET) == at && SDL_ReadIO(io, out, size) == size;
    }

    int64_t findCapture(int64_t from, int64_t limit) {
        if (SDL_SeekIO(io, from, SDL_IO_SEEK_SET) != from) return -1;
        uint8_t window[4] = {};
        int64_t count = 0;
        for (int64_t at = from; at - from <= limit + 3; ++at) {
            uint8_t byte = 0;
            if (SDL_ReadIO(io, &byte, 1) != 1) return -1;
            std::memmove(window, window + 1, 3);
            window[3] = byte;
            if (++count >= 4 && std::memcmp(window, "OggS", 4) == 0) return at - 3;
        }
        return -1;
    }

    SDL_IOStream* io;
    bool checked;
    int64_t next;
};

// The first three packets of the Vorbis stream. Checked, only pages of the stream whose first
// page opens with the identification header count, and packets are joined as libogg joins
// them: a page that does not continue a packet drops the unfinished one, and a continuation
// with nothing to continue is skipped. Unchecked, every page's segments are joined in order.
std::vector<Bytes> headerPackets(SDL_IOStream* io, bool checked) {
    PageReader pages(io, checked);
    std::vector<Bytes> packets;
    Bytes partial;
    bool inPacket = false, haveSerial = false;
    uint32_t serial = 0;
    Page page;
    while (packets.size() < kHeaderPackets && pages.read(page)) {
        size_t segment = 0;
        size_t offset = 0;
        if (checked) {
            if (!haveSerial) {
                // Every stream's first page comes before any other page.
                if (!(page.flags & kFirstPage)) break;
                const bool opens = (page.flags & kFirstPage) && page.body.size() >= 7 &&
                                   std::memcmp(page.body.data(), "\x01vorbis", 7) == 0;
                if (!opens) continue;
                haveSerial = true;
                serial = page.serial;
            }
            if (page.serial != serial) continue;
            if (!(page.flags & kContinuedPacket)) {
                partial.clear();
                inPacket = false;
            } else if (!inPacket) {
                while (segment < page.lacing.size()) {
                    offset += page.lacing[segment];
                    if (page.lacing[segment++] < 255) break;
                }
            }
        }
        for (; segment < page.lacing.size() && packets.size() < kHeaderPackets; ++segment) {
            const uint8_t size = page.lacing[segment];
            partial.insert(partial.end(), page.body.begin() + std::ptrdiff_t(offset), page.body.begin() + std::ptrdiff_t(offset + size));
            offset += size;
            inPacket = size == 255;
            if (!inPacket) {
                packets.push_back(std::move(partial));
                partial.clear();
            }
        }
    }
    return packets;
}

// Bits of a packet, least significant first, as Vorbis packs them.
class BitReader {
public:
    explicit BitReader(const Bytes& packet) : data(packet), bitsLeft(int64_t(packet.size()) * 8) {}

    // -1 when the packet ends first.
    int64_t read(int count) {
        if (count > bitsLeft) {
            bitsLeft = 0;
            return -1;
        }
        int64_t value = 0;
        for (int bit = 0; bit < count; ++bit, ++position) {
            if (data[size_t(position >> 3)] >> (position & 7) & 1) value |= int64_t(1) << bit;
        }
        bitsLeft -= count;
        return value;
    }
    bool skip(int64_t count) {
        if (count > bitsLeft) return false;
        position += count;
        bitsLeft -= count;
        return true;
    }
    void skipBytes(int count) { skip(int64_t(count) * 8); }

private:
    const Bytes& data;
    int64_t position = 0;
    int64_t bitsLeft;
};

int bitsFor(int64_t value) {
    int bits = 0;
    for (; value > 0; value >>= 1) ++bits;
    return bits;
}

// r^dims, or more than limit once it passes limit.
int64_t powerUpTo(int64_t r, int64_t dims, int64_t limit) {
    int64_t result = 1;
    for (int64_t i = 0; i < dims && result <= limit; ++i) result *= r;
    return result;
}

// The largest r whose dims-th power is at most entries: the values a vector table of the
// first kind holds.
int64_t lookup1Values(int64_t entries, int64_t dims) {
    int64_t r = int64_t(std::floor(std::pow(double(entries), 1.0 / double(dims))));
    while (r > 0 && powerUpTo(r, dims, entries) > entries) --r;
    while (powerUpTo(r + 1, dims, entries) <= entries) ++r;
    return r;
}

// The codeword lengths: five bits each, a flag first when the book is sparse, or runs of
// rising lengths when ordered. False when the packet ends or a run overflows.
bool skipLengths(BitReader& bits, int64_t entries) {
    if (bits.read(1) == 1) {
        int64_t length = bits.read(5) + 1;
        for (int64_t entry = 0; entry < entries; ++length) {
            const int64_t run = bits.read(bitsFor(entries - entry));
            if (length < 1 || length > kMaxCodewordLength || run < 0) return false;
            entry += run;
            if (entry > entries) return false;
        }
        return true;
    }
    const int64_t sparse = bits.read(1);
    if (sparse < 0) return false;
    for (int64_t entry = 0; entry < entries; ++entry) {
        const int64_t used = sparse ? bits.read(1) : 1;
        if (used < 0 || (used && bits.read(5) < 0)) return false;
    }
    return true;
}

// Adds what each codebook declares to tableBytes until the packet or the books end, or the
// budget is passed (false). A book the decoders would refuse ends the count: they stop there.
bool codebooksFit(const Bytes& setup) {
    if (setup.size() < 7 || std::memcmp(setup.data(), "\x05vorbis", 7) != 0) return true;
    BitReader bits(setup);
    bits.skipBytes(7);
    const int64_t books = bits.read(8) + 1;
    int64_t tableBytes = 0;
    for (int64_t book = 0; book < books; ++book) {
        if (bits.read(24) != kCodebookSync) return true;
        const int64_t dims = bits.read(16);
        const int64_t entries = bits.read(24);
        if (entries < 0) return true;
        tableBytes += entries * kBytesPerEntry;
        if (tableBytes > kMaxVorbisCodebookBytes) return false;
        if (!skipLengths(bits, entries)) return true;
        const int64_t lookup = bits.read(4);
        if (lookup != 1 && lookup != 2) return true;
        if (dims == 0) return false;
        bits.skip(64);
        const int64_t valueBits = bits.read(4) + 1;
        if (bits.read(1) < 0) return true;
        const int64_t values = lookup == 1 ? lookup1Values(entries, dims) : entries * dims;
        tableBytes += values * kBytesPerLookupValue + entries * dims * kBytesPerVectorNumber;
        if (tableBytes > kMaxVorbisCodebookBytes) return false;
        if (!bits.skip(values * valueBits)) return true;
    }
    return true;
}

// The vendor string and each comment must lie inside the packet: a decoder allocates and
// reads the length it is given.
bool commentsFit(const Bytes& comments) {
    if (comments.size() < 7 || std::memcmp(comments.data(), "\x03vorbis", 7) != 0) return true;
    size_t at = 7;
    const auto lengthFits = [&] {
        if (comments.size() - at < 4) return false;
        const uint32_t length = littleEndian32(&comments[at]);
        at += 4;
        if (length > comments.size() - at) return false;
        at += length;
        return true;
    };
    if (!lengthFits() || comments.size() - at < 4) return false;
    const uint32_t count = littleEndian32(&comments[at]);
    at += 4;
    for (uint32_t i = 0; i < count; ++i)
        if (!lengthFits()) return false;
    return true;
}

bool headersFit(SDL_IOStream* io, int64_t start, bool checked) {
    if (SDL_SeekIO(io, start, SDL_IO_SEEK_SET) != start) return true;
    const std::vector<Bytes> packets = headerPackets(io, checked);
    if (packets.empty() || packets[0].size() < 7 || std::memcmp(packets[0].data(), "\x01vorbis", 7) != 0) return true;
    if (packets.size() > 1 && !commentsFit(packets[1])) return false;
    return packets.size() < 3 || codebooksFit(packets[2]);
}

}  // namespace

bool vorbisHeadersFit(SDL_IOStream* io) {
    const int64_t start = SDL_TellIO(io);
    if (start < 0) return true;
    return headersFit(io, start, true) && headersFit(io, start, false);
}

}  // namespace Kestrova
