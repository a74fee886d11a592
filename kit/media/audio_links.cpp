#include "media/audio_links.h"

namespace Kestrova {

bool linksChangeFormat(const std::vector<AudioLink>& links) {
    for (const AudioLink& link : links)
        if (link.channels != links.front().channels || link.rate != links.front().rate) return true;
    return false;
}

int64_t linkFramesAtRate(const std::vector<AudioLink>& links, int rate) {
    double frames = 0;
    for (const AudioLink& link : links)
        if (link.rate > 0) frames += double(link.frames) * rate / link.rate;
    // Past what any limit allows; lengths are whatever the data says.
    return frames < 0x1p62 ? int64_t(frames) : int64_t(1) << 62;
}

}  // namespace Kestrova
