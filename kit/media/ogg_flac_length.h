#pragma once
// The length of a FLAC stream in Ogg (ffmpeg's `-c:a flac -f ogg`, .oga): its STREAMINFO is
// written before the samples are and says 0, "unknown"; the last page's granule position
// counts the samples.
#include <SDL3/SDL_iostream.h>

#include <cstdint>

namespace Kestrova {

// The frames of the Ogg FLAC stream from io's position on whose STREAMINFO does not say, as
// the granule position of its last page in the last 128 KiB gives them; -1 for anything else,
// a stream that says, or one whose last page is not found there. The position is left anywhere.
int64_t oggFlacFramesByLastPage(SDL_IOStream* io);

}  // namespace Kestrova
