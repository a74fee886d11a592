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
// The identification header: "\x01vorbis", a 32-bit version, then the channel count.
constexpr size_t kChannelsAt = 11;

using Bytes = std::vector<uint8_t>;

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

// What the set-up of a stream with these headers makes a decoder build, or -1 when its headers
// go beyond what the kit decodes.
int64_t setupBytes(const std::vector<Bytes>& packets) {
    if (packets.size() > 1 && !commentsFit(packets[1])) return -1;
    if (packets.size() < kHeaderPackets) return 0;
    const int channels = packets[0].size() > kChannelsAt ? packets[0][kChannelsAt] : 0;
    return vorbisSetupBytes(packets[2], channels);
}

// The streams as libvorbisfile reads them: every Vorbis stream that opens anywhere in the data,
// chained after another or beside it, whose set-ups together must fit, since libvorbisfile
// keeps the tables of every link it opens and builds them again for the link it reaches.
bool everyStreamFits(SDL_IOStream* io) {
    OggPageReader pages(io, true);
    std::unordered_map<uint32_t, StreamHeaders> opening;
    int64_t total = 0;
    OggPage page;
    while (pages.read(page)) {
        if (opensVorbisStream(page)) opening[page.serial] = StreamHeaders();
        const auto stream = opening.find(page.serial);
        if (stream == opening.end()) continue;
        stream->second.take(page, true);
        if (!stream->second.complete()) continue;
        const int64_t bytes = setupBytes(stream->second.packets);
        if (bytes < 0 || bytes > kMaxVorbisSetupBytes - total) return false;
        total += bytes;
        opening.erase(stream);
    }
    // A stream that ends before its set-up still had its comments read.
    for (const auto& [serial, stream] : opening)
        if (setupBytes(stream.packets) < 0) return false;
    return true;
}

// The first stream as stb_vorbis reads it: the pages one after the other from the first, which
// must open a Vorbis stream, whatever their stream or CRC.
bool firstStreamFits(SDL_IOStream* io) {
    OggPageReader pages(io, false);
    StreamHeaders stream;
    OggPage page;
    if (!pages.read(page) || !opensVorbisStream(page)) return true;
    do stream.take(page, false);
    while (!stream.complete() && pages.read(page));
    return setupBytes(stream.packets) >= 0;
}

}  // namespace

bool vorbisHeadersFit(SDL_IOStream* io) {
    const int64_t start = SDL_TellIO(io);
    if (start < 0) return true;
    if (!everyStreamFits(io)) return false;
    return SDL_SeekIO(io, start, SDL_IO_SEEK_SET) != start || firstStreamFits(io);
}

}  // namespace Kestrova
