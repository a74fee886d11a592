#pragma once
// The kit's PNG encoder over libpng: every file it writes names the kit in six text chunks.
#include <SDL3/SDL.h>

namespace Kestrova {

// Writes `surface` as a PNG into `stream` and closes the stream. True when the whole file
// was written and the stream closed cleanly; otherwise false with SDL's error text set.
bool writePNG(SDL_Surface* surface, SDL_IOStream* stream);

}  // namespace Kestrova
