#include "media/vorbis_header_check.h"

#include "media/vorbis_setup_cost.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace Kestrova {

namespace {

constexpr int kPageHeaderSize = 27;
constexpr uint8_t kContinuedPacket = 0x01;
constexpr uint8_t kFirstPage = 0x02;
constexpr size_t kSearchBlock = 4096;
constexpr size_t kHeaderPackets = 3;

using Bytes = std::vector<uint8_t>;

constexpr const char* kCommentsTooLong = "the Vorbis comments run past their header";
constexpr const char* kTablesTooLarge = "the Vorbis set-up declares tables larger than the kit decodes";
constexpr const char* kTooMuchWork = "the Vorbis set-up asks more work of each sample than the kit decodes";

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

// The pages of the data in order. Checked, a page is looked for as libogg does (skipping any
// other bytes) and one whose CRC fails is passed over from its next byte on; unchecked, each
// page must follow the last.
class PageReader {
public:
    PageReader(SDL_IOStream* io, bool checked) : io(io), checked(checked), next(SDL_TellIO(io)) {}

    bool read(Page& page) {
        while (next >= 0) {
            const int64_t at = checked ? findCapture(next) : next;
            if (at < 0) return false;
            std::array<uint8_t, kPageHeaderSize + 255> header{};
            if (!readAt(at, header.data(), kPageHeaderSize) || std::memcmp(header.data(), "OggS", 4) != 0 ||
                header[4] != 0) {
                if (!lookOnAfter(at)) return false;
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
                if (!lookOnAfter(at)) return false;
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
    bool lookOnAfter(int64_t at) {
        next = at + 1;
        return checked;
    }

    bool readAt(int64_t at, void* out, size_t size) {
        if (size == 0) return true;
        return SDL_SeekIO(io, at, SDL_IO_SEEK_SET) == at && SDL_ReadIO(io, out, size) == size;
    }

    // Where the next "OggS" starts from `from` on, or -1 when the data ends first.
    int64_t findCapture(int64_t from) {
        static constexpr uint8_t kCapture[] = {'O', 'g', 'g', 'S'};
        for (int64_t at = from;;) {
            if (SDL_SeekIO(io, at, SDL_IO_SEEK_SET) != at) return -1;
            const size_t got = SDL_ReadIO(io, block.data(), block.size());
            if (got < sizeof kCapture) return -1;
            const auto end = block.begin() + std::ptrdiff_t(got);
            const auto found = std::search(block.begin(), end, std::begin(kCapture), std::end(kCapture));
            if (found != end) return at + (found - block.begin());
            at += int64_t(got - (sizeof kCapture - 1));
        }
    }

    SDL_IOStream* io;
    bool checked;
    int64_t next;
    std::array<uint8_t, kSearchBlock> block{};
};

// The three header packets of one stream, joined from its pages. Checked, packets are joined
// as libogg joins them: a page that does not continue a packet drops the unfinished one, and a
// continuation with nothing to continue is skipped. Unchecked, every page's segments are
// joined in order.
class StreamHeaders {
public:
    void take(const Page& page, bool checked) {
        size_t segment = 0;
        size_t offset = 0;
        if (checked) {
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
        for (; segment < page.lacing.size() && !complete(); ++segment) {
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
    bool complete() const { return packets.size() >= kHeaderPackets; }

    std::vector<Bytes> packets;

private:
    Bytes partial;
    bool inPacket = false;
};

bool opensVorbisStream(const Page& page) {
    return (page.flags & kFirstPage) && page.body.size() >= 7 && std::memcmp(page.body.data(), "\x01vorbis", 7) == 0;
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

// Why the kit refuses a stream with these headers, or null. A stream cut before its set-up
// decodes nothing, but its comments were read.
const char* headersRefusal(const std::vector<Bytes>& packets, VorbisSetupCost& cost) {
    cost = VorbisSetupCost();
    if (packets.size() > 1 && !commentsFit(packets[1])) return kCommentsTooLong;
    if (packets.size() < kHeaderPackets) return nullptr;
    cost = vorbisSetupCost(packets[0], packets[2]);
    if (cost.tableBytes < 0) return kTablesTooLarge;
    if (cost.workPerValue > kMaxVorbisWorkPerValue) return kTooMuchWork;
    return nullptr;
}

// The streams as libvorbisfile reads them: every Vorbis stream that opens anywhere in the data,
// chained after another or beside it, whose set-ups together must fit, since libvorbisfile
// keeps the tables of every link it opens and builds them again for the link it reaches.
const char* everyStreamRefusal(SDL_IOStream* io) {
    PageReader pages(io, true);
    std::unordered_map<uint32_t, StreamHeaders> opening;
    int64_t total = 0;
    Page page;
    VorbisSetupCost cost;
    while (pages.read(page)) {
        if (opensVorbisStream(page)) opening[page.serial] = StreamHeaders();
        const auto stream = opening.find(page.serial);
        if (stream == opening.end()) continue;
        stream->second.take(page, true);
        if (!stream->second.complete()) continue;
        if (const char* refusal = headersRefusal(stream->second.packets, cost)) return refusal;
        if (cost.tableBytes > kMaxVorbisSetupBytes - total) return kTablesTooLarge;
        total += cost.tableBytes;
        opening.erase(stream);
    }
    for (const auto& [serial, stream] : opening)
        if (const char* refusal = headersRefusal(stream.packets, cost)) return refusal;
    return nullptr;
}

// The first stream as stb_vorbis reads it: the pages one after the other from the first, which
// must open a Vorbis stream, whatever their stream or CRC.
const char* firstStreamRefusal(SDL_IOStream* io) {
    PageReader pages(io, false);
    StreamHeaders stream;
    Page page;
    if (!pages.read(page) || !opensVorbisStream(page)) return nullptr;
    do stream.take(page, false);
    while (!stream.complete() && pages.read(page));
    VorbisSetupCost cost;
    return headersRefusal(stream.packets, cost);
}

}  // namespace

const char* vorbisHeadersRefusal(SDL_IOStream* io) {
    const int64_t start = SDL_TellIO(io);
    if (start < 0) return nullptr;
    if (const char* refusal = everyStreamRefusal(io)) return refusal;
    if (SDL_SeekIO(io, start, SDL_IO_SEEK_SET) != start) return nullptr;
    return firstStreamRefusal(io);
}

}  // namespace Kestrova
