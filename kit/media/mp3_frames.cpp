#include "media/mp3_frames.h"

#include <cstring>

namespace Kestrova {

namespace {

constexpr size_t kHeaderBytes = 4;
constexpr size_t kId3HeaderBytes = 10;
// Far more than a frame and the header after it take: no frame is longer than 2,881 bytes.
constexpr size_t kWindowBytes = 64 * 1024;

struct FrameHeader {
    int64_t bytes = 0;
    int samples = 0;
    int rate = 0;
    int channels = 0;
};

// Bit rates in kbit/s by version (MPEG-1, or MPEG-2 and 2.5) and layer (I, II, III).
constexpr int kBitrates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
constexpr int kRates[3] = {44100, 48000, 32000};

// The frame a header describes; false for bytes that are no header, or one of free format,
// whose length the header does not give.
bool readHeader(const uint8_t* h, FrameHeader& frame) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
    const int version = (h[1] >> 3) & 3;  // 0 MPEG-2.5, 1 reserved, 2 MPEG-2, 3 MPEG-1
    const int layer = 4 - ((h[1] >> 1) & 3);  // 4 reserved
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
    const bool mpeg1 = version == 3;
    const int64_t bitrate = int64_t(kBitrates[mpeg1 ? 0 : 1][layer - 1][bitrateIndex]) * 1000;
    frame.rate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    const int padding = (h[2] >> 1) & 1;
    frame.channels = (h[3] >> 6) == 3 ? 1 : 2;
    if (layer == 1) {
        frame.samples = 384;
        frame.bytes = (12 * bitrate / frame.rate + padding) * 4;
    } else {
        frame.samples = layer == 3 && !mpeg1 ? 576 : 1152;
        frame.bytes = int64_t(frame.samples) / 8 * bitrate / frame.rate + padding;
    }
    return frame.bytes > int64_t(kHeaderBytes);
}

// The size of an ID3v2 tag at the start of `head`, 0 without one.
int64_t id3Size(const uint8_t* head, size_t available) {
    if (available < kId3HeaderBytes || std::memcmp(head, "ID3", 3) != 0) return 0;
    const uint8_t* size = head + 6;
    if ((size[0] | size[1] | size[2] | size[3]) & 0x80) return 0;
    const int64_t body = int64_t(size[0]) << 21 | int64_t(size[1]) << 14 | int64_t(size[2]) << 7 | size[3];
    const bool footer = head[5] & 0x10;
    return int64_t(kId3HeaderBytes) + body + (footer ? int64_t(kId3HeaderBytes) : 0);
}

// Whether a tag starts at `bytes`: an ID3v2 tag, which opens the next of several joined files,
// or an ID3v1 tag, which closes a file.
bool tagStarts(const uint8_t* bytes, size_t available) {
    return id3Size(bytes, available) > 0 || (available >= 3 && std::memcmp(bytes, "TAG", 3) == 0);
}

// The data from io's position on, read a window at a time, going forward only.
class Window {
public:
    explicit Window(SDL_IOStream* io) : io(io) {}

    // The bytes from `offset` on, at least `want` of them unless the data ends first; null when
    // none are left. `available` receives how many there are.
    const uint8_t* at(int64_t offset, size_t want, size_t& available) {
        const int64_t end = start + int64_t(bytes.size());
        if (offset + int64_t(want) > end && !ended) {
            if (offset >= end) {
                bytes.clear();
                if (offset > end && SDL_SeekIO(io, offset - end, SDL_IO_SEEK_CUR) < 0) ended = true;
            } else {
                bytes.erase(bytes.begin(), bytes.begin() + std::ptrdiff_t(offset - start));
            }
            start = offset;
            fill();
        }
        const int64_t last = start + int64_t(bytes.size());
        if (offset < start || offset >= last) return nullptr;
        available = size_t(last - offset);
        return bytes.data() + (offset - start);
    }

private:
    void fill() {
        size_t have = bytes.size();
        bytes.resize(kWindowBytes);
        while (!ended && have < bytes.size()) {
            const size_t got = SDL_ReadIO(io, bytes.data() + have, bytes.size() - have);
            if (got == 0) ended = true;
            have += got;
        }
        bytes.resize(have);
    }

    SDL_IOStream* io;
    std::vector<uint8_t> bytes;
    int64_t start = 0;  // the offset of bytes[0] from where the reading started
    bool ended = false;
};

}  // namespace

std::vector<AudioLink> mp3FormatRuns(SDL_IOStream* io) {
    std::vector<AudioLink> runs;
    Window data(io);
    size_t available = 0;
    const uint8_t* head = data.at(0, kId3HeaderBytes, available);
    int64_t offset = head ? id3Size(head, available) : 0;
    for (;;) {
        const uint8_t* bytes = data.at(offset, kWindowBytes / 2, available);
        if (!bytes || available < kHeaderBytes) break;
        FrameHeader frame;
        FrameHeader next;
        // A frame counts when another follows it, or a tag (the last frame of a file joined to
        // the next, whose own tags come first), or the data ends with it.
        const bool counted =
            readHeader(bytes, frame) &&
            (int64_t(available) == frame.bytes ||
             (int64_t(available) >= frame.bytes + int64_t(kHeaderBytes) &&
              (readHeader(bytes + frame.bytes, next) || tagStarts(bytes + frame.bytes, available - size_t(frame.bytes)))));
        if (!counted) {
            ++offset;
            continue;
        }
        if (runs.empty() || runs.back().rate != frame.rate || runs.back().channels != frame.channels) {
            AudioLink run;
            run.start = offset;
            run.rate = frame.rate;
            run.channels = frame.channels;
            runs.push_back(run);
        }
        runs.back().frames += frame.samples;
        offset += frame.bytes;
        runs.back().end = offset;
    }
    return runs;
}

}  // namespace Kestrova
