#pragma once
// The links of a chained Ogg Vorbis stream: files joined one after the other, each with a
// format of its own. The mixer's Vorbis decoder switches its SDL audio stream to a later link's
// format as it reaches it, and for a link of 3, 5, 6, 7 or 8 channels it gives the stream a
// channel map that SDL's queue reads again after freeing it while it converts, so that decoding such a
// chain into memory reads freed memory and crashes. Its declared length also adds the links'
// frames as if they had the first link's rate.
#include <SDL3/SDL_iostream.h>

#include <cstdint>
#include <vector>

namespace Kestrova {

struct OggVorbisLink {
    // The link's bytes, counted from where the reading started.
    int64_t start = 0;
    int64_t end = 0;
    int channels = 0;
    int rate = 0;
    // The last granule position of its Vorbis stream: its length in frames at its own rate.
    int64_t frames = 0;
};

// The links from io's position to the end whose Vorbis stream opens with an identification
// header, pages found as libogg finds them; a link starts at the first page of a stream that
// follows a page of an earlier one. Reads the whole data; the position is left anywhere.
std::vector<OggVorbisLink> oggVorbisLinks(SDL_IOStream* io);

// True for more than one link where some link's channel count or rate differs from the first's.
bool linksChangeFormat(const std::vector<OggVorbisLink>& links);

// The links' lengths, each at its own rate, added up as frames at `rate`.
int64_t linkFramesAtRate(const std::vector<OggVorbisLink>& links, int rate);

}  // namespace Kestrova
