#include "media/vorbis_header_check.h"

#include "media/ogg_page_reader.h"
#include "media/vorbis_setup_cost.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace Kestrova {

namespace {

constexpr uint8_t kContinuedPacket = 0x01;
constexpr uint8_t kFirstPage = 0x02;
constexpr size_t kHeaderPackets = 3;

using Bytes = std::vector<uint8_t>;

constexpr const char* kCommentsTooLong = "the Vorbis comments run past their header";
constexpr const char* kTablesTooLarge = "the Vorbis set-up declares tables larger than the kit decodes";
constexpr const char* kTooMuchWork = "the Vorbis set-up asks more work of each sample than the kit decodes";

uint32_t littleEndian32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// The three header packets of one stream, joined from its pages. Checked, packets are joined
// as libogg joins them: a page that does not continue a packet drops the unfinished one, and a
// continuation with nothing to continue is skipped. Unchecked, every page's segments are
// joined in order.
class StreamHeaders {
public:
    void take(const OggPage& page, bool checked) {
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

bool opensVorbisStream(const OggPage& page) {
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
    OggPageReader pages(io, true);
    std::unordered_map<uint32_t, StreamHeaders> opening;
    int64_t total = 0;
    OggPage page;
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
// must open a Vorbis stream, whatever their stream or CRC, a page the data's end cuts as far as
// the data goes and zeros after it.
const char* firstStreamRefusal(SDL_IOStream* io) {
    OggPageReader pages(io, false);
    StreamHeaders stream;
    OggPage page;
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
