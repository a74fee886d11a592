#pragma once
// A WAVE written through a pipe leaves its RIFF and data sizes 0xFFFFFFFF, "to the end of the
// file" for other readers; the mixer's WAVE decoder takes them as sizes past the end and
// refuses the file. It is given the sizes the file has.
#include <SDL3/SDL_iostream.h>

namespace Kestrova {

// io itself, back at its position, for anything but a WAVE with such sizes; for one, a view of
// io (which the view closes) whose sizes reach the end of the data. Null with SDL's error set
// and io closed when io cannot be read again or the view cannot be made.
SDL_IOStream* withWaveSizesToTheEnd(SDL_IOStream* io);

}  // namespace Kestrova
