#pragma once
// Decodes a JPEG through libjpeg into a new surface: RGB24, or BGRA32 holding the four
// channels as stored when the picture has four components.
#include <SDL3/SDL.h>

namespace Kestrova {

// Reads one JPEG from `stream`, which stays open. Returns the surface, owned by the caller, or
// nullptr when libjpeg stops on the data or memory runs out; then the stream is back where it
// stood and nothing decoded so far is kept.
SDL_Surface* decodeJpeg(SDL_IOStream* stream);

}  // namespace Kestrova
