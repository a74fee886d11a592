#pragma once
// The links of a chained Ogg Vorbis stream: files joined one after the other, each with a
// format of its own (audio_links.h).
#include <SDL3/SDL_iostream.h>

#include "media/audio_links.h"

#include <vector>

namespace Kestrova {

// The links from io's position to the end whose Vorbis stream opens with an identification
// header, pages found as libogg finds them; a link starts at the first page of a stream that
// follows a page of an earlier one, and its frames are the last granule position of its Vorbis
// stream. Reads the whole data; the position is left anywhere.
std::vector<AudioLink> oggVorbisLinks(SDL_IOStream* io);

}  // namespace Kestrova
