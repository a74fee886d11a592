#pragma once
// The kit's PNG encoder over libpng: every file it writes names the kit in six text chunks.
#include <SDL3/SDL.h>

namespace Kestrova {

// Whether libpng takes the surface's size: sides of 1 to 1,000,000 pixels, its default limit.
bool canWritePNG(const SDL_Surface* surface);

// Writes `surface` as a PNG into `stream` and closes the stream: a palette as a palette, RGB24
// and other formats without alpha as RGB, formats with alpha as RGBA. A colour key stays
// transparent in the file (its palette entry, or for RGB the transparent colour of a tRNS
// chunk; with alpha, its pixels' alpha). True when the whole file was written and the stream
// closed cleanly; otherwise false with SDL's error text set.
bool writePNG(SDL_Surface* surface, SDL_IOStream* stream);

}  // namespace Kestrova
