#include "media/audio_streamed_content.h"

#include <cstdint>
#include <cstring>

namespace Kestrova {

namespace {

// An MPEG audio frame header: eleven sync bits, a layer other than the reserved 0, and a bit
// rate and sample rate index other than the invalid ones. ADTS (AAC) has layer 0.
bool mpegAudioFrame(const uint8_t* head) {
    const int layer = (head[1] >> 1) & 3;
    const int bitrateIndex = head[2] >> 4;
    const int rateIndex = (head[2] >> 2) & 3;
    return head[0] == 0xFF && (head[1] & 0xE0) == 0xE0 && layer != 0 && bitrateIndex != 15 && rateIndex != 3;
}

}  // namespace

bool holdsStreamedContent(SDL_IOStream* io) {
    uint8_t head[4];
    if (SDL_ReadIO(io, head, sizeof head) != sizeof head) return false;
    return std::memcmp(head, "OggS", 4) == 0 || std::memcmp(head, "fLaC", 4) == 0 ||
           std::memcmp(head, "ID3", 3) == 0 || mpegAudioFrame(head);
}

}  // namespace Kestrova
