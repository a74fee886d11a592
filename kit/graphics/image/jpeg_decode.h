#pragma once
// Decodes a JPEG through libjpeg into a new, opaque RGB24 surface, whatever its colour space
// (grey, YCbCr, RGB, and CMYK or YCCK turned from inks into light), turned and mirrored as its
// Exif orientation says it is shown.
#include <SDL3/SDL.h>

namespace Kestrova {

// Reads one JPEG from `stream`, which stays open. Returns the surface, owned by the caller, or
// nullptr when libjpeg stops on the data or memory runs out; then the stream is back where it
// stood and nothing decoded so far is kept.
SDL_Surface* decodeJpeg(SDL_IOStream* stream);

}  // namespace Kestrova
