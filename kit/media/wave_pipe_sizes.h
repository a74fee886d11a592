#pragma once
// A WAVE's sizes as the mixer's WAVE decoder needs them: within the file. A WAVE written
// through a pipe leaves its RIFF and data sizes 0xFFFFFFFF ("to the end of the file" for other
// readers), or, from sox, 0x7FFFF024 and 0x7FFFF000; a recording stopped or a download cut
// short declares more data than the file holds; an RF64 WAVE gives its sizes in a ds64 chunk.
// The decoder refuses each as a size past the end or an unknown format: it is given the sizes
// the file has.
#include <SDL3/SDL_iostream.h>

namespace Kestrova {

// io itself, back at its position, for anything but a WAVE whose sizes need mending; for one, a
// view of io (which the view closes) read as a RIFF WAVE whose data reaches the end of the file,
// or, when a size that was not written for a pipe promises more than is there, up to the last
// whole frame, with a warning in the log. Null with SDL's error set and io closed when io
// cannot be read again or the view cannot be made.
SDL_IOStream* withWaveSizesToTheEnd(SDL_IOStream* io);

}  // namespace Kestrova
