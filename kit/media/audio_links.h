#pragma once
// The links of a sound made of several joined one after the other (chained Ogg streams, MP3
// files joined with `cat`), each with a format of its own. The mixer's decoders switch their
// stream to a later link's format as they reach it, and count the length they declare as if
// every link had the first one's rate.
#include <cstdint>
#include <vector>

namespace Kestrova {

struct AudioLink {
    // The link's bytes, counted from where the reading started.
    int64_t start = 0;
    int64_t end = 0;
    int channels = 0;
    int rate = 0;
    // Its length in frames at its own rate.
    int64_t frames = 0;
};

// True for more than one link where some link's channel count or rate differs from the first's.
bool linksChangeFormat(const std::vector<AudioLink>& links);

// The links' lengths, each at its own rate, added up as frames at `rate`.
int64_t linkFramesAtRate(const std::vector<AudioLink>& links, int rate);

}  // namespace Kestrova
