/*
 * Splits a chained Ogg stream into its Vorbis links in one pass over the pages. A page may end the
 * open link and start another, then name its Vorbis stream, then move its frame count on. A link
 * is kept only if a Vorbis header turned up in it.
 */
#include "media/ogg_vorbis_links.h"

#include "media/ogg_page_reader.h"

#include <cstring>

namespace Kestrova {

namespace {

constexpr uint8_t kFirstPage = 0x02;
constexpr size_t kIdentificationSize = 16;

struct LinkInProgress {
    AudioLink link;
    uint32_t vorbisSerial = 0;
    bool hasVorbis = false;
};

// The Vorbis identification header: "\x01vorbis", a version, the channel count and the rate.
bool readIdentification(const OggPage& page, AudioLink& link) {
    if (page.body.size() < kIdentificationSize || std::memcmp(page.body.data(), "\x01vorbis", 7) != 0) return false;
    const uint8_t* rate = page.body.data() + 12;
    link.channels = page.body[11];
    // Stored low byte first: 44 AC 00 00 is 0x44 + (0xAC << 8) = 44100.
    link.rate = int(uint32_t(rate[0]) | uint32_t(rate[1]) << 8 | uint32_t(rate[2]) << 16 | uint32_t(rate[3]) << 24);
    return true;
}

}  // namespace

std::vector<AudioLink> oggVorbisLinks(SDL_IOStream* io) {
    std::vector<AudioLink> links;
    OggPageReader pages(io, true);
    OggPage page;
    LinkInProgress current;
    bool inLink = false;
    bool afterFirstPages = false;
    const auto finish = [&](int64_t end) {
        current.link.end = end;
        if (current.hasVorbis) links.push_back(current.link);
    };
    while (pages.read(page)) {
        const bool opening = page.flags & kFirstPage;
        // Multiplexed streams open with their first pages together, so only an opening page that
        // follows a non-opening one starts a new link.
        if (opening && (!inLink || afterFirstPages)) {
            if (inLink) finish(page.offset);
            current = LinkInProgress();
            current.link.start = page.offset;
            inLink = true;
            afterFirstPages = false;
        }
        if (!opening) afterFirstPages = true;
        if (opening && !current.hasVorbis && readIdentification(page, current.link)) {
            current.hasVorbis = true;
            current.vorbisSerial = page.serial;
        }
        // A page on which no packet ends has granule -1 and leaves the count as it was.
        if (current.hasVorbis && page.serial == current.vorbisSerial && page.granule >= 0)
            current.link.frames = page.granule;
    }
    // No later page ends the last link, so the end of the data does.
    if (inLink) finish(pages.bytesRead());
    return links;
}

}  // namespace Kestrova
